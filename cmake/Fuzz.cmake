# libFuzzer targets, built only when configured with clang and -DTAVIX_FUZZ=ON (not part of CI):
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVIX_FUZZ=ON -DTAVIX_BENCH=OFF
#   cmake --build build-fuzz --target fuzz_decode && ./build-fuzz/fuzz_decode -max_total_time=300
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TAVIX_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

set(TAVIX_FUZZ_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -g)
target_compile_options(tavix_core PRIVATE -fsanitize=fuzzer-no-link ${TAVIX_FUZZ_FLAGS})
target_link_options(tavix_core INTERFACE -fsanitize=address,undefined)

add_executable(fuzz_decode ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/DecodeFuzz.cpp)
target_compile_options(fuzz_decode PRIVATE -fsanitize=fuzzer ${TAVIX_FUZZ_FLAGS})
target_link_options(fuzz_decode PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_decode PRIVATE tavix_core tavix_platform)
