lumtrex_test(test_tools SOURCES tools/naming_test.cpp LIBS lumtrex_tools_core)
