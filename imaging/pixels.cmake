add_library(lumtrex_pixels STATIC
  bitmap.cpp
  nearest_mapper.cpp
  quantize.cpp
  exts.cpp
  depth.cpp
)
target_include_directories(lumtrex_pixels PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(lumtrex_pixels PRIVATE ${LUMTREX_PIXEL_FLAGS})
target_link_libraries(lumtrex_pixels PUBLIC Qt6::Gui)
