# Codecs on libraries: JPEG (libjpeg-turbo), PNG (libpng), photo time and
# metadata copying (exiv2).
add_library(lumtrex_codecs_lib STATIC
  jpeg_codec.cpp
  png_codec.cpp
  photo_time.cpp
  jpeg_metadata.cpp
)
target_compile_options(lumtrex_codecs_lib PRIVATE ${LUMTREX_PIXEL_FLAGS})
target_link_libraries(lumtrex_codecs_lib PUBLIC lumtrex_pixels PRIVATE JPEG::JPEG PNG::PNG PkgConfig::EXIV2)
