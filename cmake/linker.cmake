# mold links the sanitizer test programs in a fraction of the default linker's
# time and memory; where it is absent the toolchain's own linker is used.
find_program(KV_MOLD mold)
if(KV_MOLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=mold" KV_HAS_MOLD)
  if(KV_HAS_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()
