# libFuzzer targets, built only when configured with clang and -DTAVIX_FUZZ=ON (not part of CI):
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTAVIX_FUZZ=ON -DTAVIX_BENCH=OFF
#   cmake --build build-fuzz --target fuzz_decode && ./build-fuzz/fuzz_decode -max_total_time=300
# Targets: fuzz_decode (received streams), fuzz_table, fuzz_project, fuzz_theme, fuzz_bitmap (file
# readers) and fuzz_paint (a theme and a stream painted).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TAVIX_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

set(TAVIX_FUZZ_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -g)
# Both libraries are instrumented: the file and bitmap readers live in the platform library.
foreach(lib tavix_core tavix_platform)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${TAVIX_FUZZ_FLAGS})
  target_link_options(${lib} INTERFACE -fsanitize=address,undefined)
endforeach()

foreach(name Decode Table Project Theme Bitmap Paint)
  string(TOLOWER ${name} lower)
  add_executable(fuzz_${lower} ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/${name}Fuzz.cpp)
  target_compile_options(fuzz_${lower} PRIVATE -fsanitize=fuzzer ${TAVIX_FUZZ_FLAGS})
  target_link_options(fuzz_${lower} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_${lower} PRIVATE tavix_core tavix_platform)
endforeach()
