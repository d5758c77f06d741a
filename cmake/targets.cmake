include(GoogleTest)

# kv_library(<name> SOURCES ... [DEPS ...]): a module of ours, a static library
# whose public headers are included as "module/header.h" from src/.
function(kv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE kv_warnings)
  # Its module, the first folder under src/, for the layer check (cmake/layers.cmake).
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" module "${folder}")
  set_target_properties(${name} PROPERTIES KV_MODULE ${module})
  set_property(GLOBAL APPEND PROPERTY KV_LIBRARIES ${name})
endfunction()

# kv_test(<name> SOURCES ... [DEPS ...] [LABELS <label>] [PER_CASE] [TIMEOUT <seconds>]): one GoogleTest
# binary, registered with CTest as one test that runs all its cases in one process, under its label
# (default: unit). A process per case costs the sanitizer start-up every time, so only a binary whose cases
# cannot share a process asks for PER_CASE (each case then becomes a CTest test of its own). Each test
# folder keeps one binary per label: every binary is linked against the sanitizer runtimes and its
# libraries once, and its sources compile together. TIMEOUT (default 300) bounds the whole binary.
# Binaries labelled tsan also run under ThreadSanitizer (target tsan_tests). Tests run from a scratch folder so
# a test that leaves files behind cannot disturb the source tree.
function(kv_test name)
  cmake_parse_arguments(ARG "PER_CASE" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock_main kv_warnings)
  target_compile_definitions(${name} PRIVATE
    KV_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # Test code is most of what the sanitizer builds compile, and optimising it buys
  # little: it compiles without, while the code under test keeps its build's level.
  # The sanitizers check unoptimised code just as well.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  # UBSan's null-pointer and alignment checks are nearly all that UBSan adds to
  # compiling a test file (a third of its cost), and of least use there: the
  # code under test keeps every check in its own files, and a null access in a
  # test still stops it under AddressSanitizer. (No effect without sanitizers.)
  target_compile_options(${name} PRIVATE -fno-sanitize=null,alignment)
  # AddressSanitizer's guards around each local of a test body are an eighth of a
  # test file's cost; the code under test keeps them in its own files, and the
  # heap and globals stay guarded everywhere.
  target_compile_options(${name} PRIVATE --param=asan-stack=0)
  set(timeout 300)
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  set(label unit)
  if(ARG_LABELS)
    list(LENGTH ARG_LABELS label_count)
    if(label_count GREATER 1)
      message(FATAL_ERROR "kv_test(${name}): give one label; put tests of another label in their own binary")
    endif()
    set(label ${ARG_LABELS})
  endif()
  if(label STREQUAL "tsan")
    set_property(GLOBAL APPEND PROPERTY KV_TSAN_TESTS ${name})
  endif()
  # Window tests share one machine-wide resource, the display numbers and the
  # screen: they take turns.
  set(serial_lock "")
  if(label STREQUAL "window")
    set(serial_lock RESOURCE_LOCK virtual_display)
  endif()
  # A hung test fails on its own instead of holding up the whole run.
  if(ARG_PER_CASE)
    # Discovered tests' properties pass through a generated script that splits
    # lists, so a second label would be lost silently: hence one label.
    gtest_discover_tests(${name}
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES LABELS ${label} TIMEOUT ${timeout} ${serial_lock}
      DISCOVERY_TIMEOUT 60)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${timeout} ${serial_lock})
  endif()
endfunction()

# kv_bench(<name> SOURCES ... [DEPS ...]): a Google Benchmark binary, run by `make bench`.
function(kv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main kv_warnings)
  set_property(GLOBAL APPEND PROPERTY KV_BENCHMARKS ${name})
endfunction()

# kv_fuzz(<name> SOURCES ... [DEPS ...]): a libFuzzer target in the fuzz preset; elsewhere the
# same target linked with the replay driver (fuzz/replay), so the builds CI runs keep it compiling.
function(kv_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kv_warnings)
  if(KV_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE kv_fuzz_replay)
  endif()
endfunction()
