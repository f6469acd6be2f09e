# The tests write EXIF into their fixtures and build odd PNG layouts themselves.
lumtrex_test(test_codecs_lib SOURCES imaging/jpeg_png_test.cpp imaging/photo_time_test.cpp
  LIBS lumtrex_codecs_lib PkgConfig::EXIV2 PNG::PNG)
