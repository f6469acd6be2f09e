# Pixel effects, blends and resampling: each against one memcpy of its buffer.
add_executable(bench_effects effects_bench.cpp)
target_link_libraries(bench_effects PRIVATE lumtrex_effects lumtrex_bench_support benchmark::benchmark)

# The converter's whole resize job as a program, for peer_resize.sh.
add_executable(bench_resize_job resize_job.cpp)
target_link_libraries(bench_resize_job PRIVATE lumtrex_effects lumtrex_codecs_lib lumtrex_bench_support)
