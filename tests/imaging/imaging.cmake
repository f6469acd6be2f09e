lumtrex_test(test_imaging SOURCES imaging/loader_test.cpp imaging/savepic_test.cpp LIBS lumtrex_imaging)
