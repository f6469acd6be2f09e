# Pixel effects, blends and resampling.
add_library(lumtrex_effects STATIC
  effects_placeholder.cpp
)
target_compile_options(lumtrex_effects PRIVATE ${LUMTREX_PIXEL_FLAGS})
target_link_libraries(lumtrex_effects PUBLIC lumtrex_pixels)
