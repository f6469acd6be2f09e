add_library(lumtrex_codecs_ext STATIC
  magick_codec.cpp
  tiff_codec.cpp
  raw_codec.cpp
  video_frame.cpp
)
target_link_libraries(lumtrex_codecs_ext PUBLIC lumtrex_pixels
  PRIVATE PkgConfig::MAGICKXX TIFF::TIFF PkgConfig::LIBRAW PkgConfig::FFMPEG)
