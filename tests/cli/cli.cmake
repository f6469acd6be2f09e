lumtrex_test(test_cli SOURCES cli/cli_test.cpp LIBS lumtrex_imaging)
add_dependencies(test_cli lumtrex-cli)
