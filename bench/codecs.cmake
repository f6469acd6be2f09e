add_executable(bench_codecs codecs_bench.cpp)
target_link_libraries(bench_codecs PRIVATE lumtrex_imaging benchmark::benchmark)
