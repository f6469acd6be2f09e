# Pixel effects, blends and resampling: each against one memcpy of its buffer.
add_executable(bench_effects effects_bench.cpp)
target_link_libraries(bench_effects PRIVATE lumtrex_effects benchmark::benchmark)
