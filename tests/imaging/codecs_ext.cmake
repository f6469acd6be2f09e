# FFmpeg is linked here too: the video tests encode their own small clips.
lumtrex_test(test_codecs_ext SOURCES imaging/codecs_ext_test.cpp LIBS lumtrex_codecs_ext PkgConfig::FFMPEG)
