# Animated GIF writer: octree and web-palette reduction of a frame, a whole
# animation write, and rotation; each against one memcpy of its frame.
add_executable(bench_animation animation_bench.cpp)
target_link_libraries(bench_animation PRIVATE lumtrex_animation lumtrex_bench_support benchmark::benchmark)
