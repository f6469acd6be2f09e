lumtrex_test(test_pixels SOURCES imaging/bitmap_test.cpp imaging/exts_depth_test.cpp imaging/quantize_test.cpp LIBS lumtrex_pixels)
