lumtrex_test(test_codecs_lib SOURCES imaging/jpeg_png_test.cpp imaging/photo_time_test.cpp LIBS lumtrex_codecs_lib)
