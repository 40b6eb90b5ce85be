# Every library the fuzz targets link is built with the coverage hooks and the
# sanitizers, so that libFuzzer sees inside the readers and a fault aborts the
# run at once; libstdc++'s checks turn an index out of range into a fault too.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TRIDALO_FUZZ needs clang (CC=clang CXX=clang++)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
add_link_options(-fsanitize=address,undefined)
