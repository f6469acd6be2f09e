# giflib is linked directly as well: the GIF tests build their own fixture files with it.
lumtrex_test(test_codecs_own SOURCES imaging/bmp_tga_test.cpp imaging/gif_codec_test.cpp LIBS lumtrex_codecs_own GIF::GIF)
