# The editor's render: whole uppic runs against one memcpy of the picture.
add_executable(bench_editor editor_bench.cpp)
target_link_libraries(bench_editor PRIVATE lumtrex_editor_core lumtrex_bench_support benchmark::benchmark)
