add_library(lumtrex_codecs_own STATIC
  bmp_codec.cpp
  tga_codec.cpp
  gif_codec.cpp
)
target_compile_options(lumtrex_codecs_own PRIVATE ${LUMTREX_PIXEL_FLAGS})
target_link_libraries(lumtrex_codecs_own PUBLIC lumtrex_pixels PRIVATE GIF::GIF)
