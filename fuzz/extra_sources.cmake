# Sources a fuzz target builds in besides its own file (code internal to a
# library); used by the fuzz build and by the seed replay of tests/fuzz_seeds.
function(vorn_fuzz_extra_sources name out)
  set(_extra "")
  if(name STREQUAL "multipart_fuzz")
    # The upload parser is internal to vornweb.
    set(_extra ${PROJECT_SOURCE_DIR}/web/files/multipart.cpp ${PROJECT_SOURCE_DIR}/web/files/upload_name.cpp)
  endif()
  set(${out} ${_extra} PARENT_SCOPE)
endfunction()
