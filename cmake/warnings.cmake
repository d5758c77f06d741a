# One warning set for every target of ours; third-party headers come in as SYSTEM.
add_library(kv_warnings INTERFACE)
target_compile_options(kv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference -Wimplicit-fallthrough
  -Werror=return-type)
# GCC 12 at -O2/-O3 reports std::variant and std::expected members as maybe
# uninitialized and inlined libstdc++ copies as overlapping, where none are:
# optimised GCC 12 builds leave these three out; the debug and sanitizer
# builds (CI's) keep them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kv_warnings INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo>:-Wno-maybe-uninitialized -Wno-restrict -Wno-null-dereference>)
endif()
