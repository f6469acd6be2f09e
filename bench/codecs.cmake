# JPEG and PNG codec speed; needs only the codec library.
add_executable(bench_codecs codecs_bench.cpp)
target_link_libraries(bench_codecs PRIVATE lumtrex_codecs_lib lumtrex_bench_support benchmark::benchmark)
