# Pixel effects, blends and resampling.
add_library(lumtrex_effects STATIC
  depth_rule.cpp
  channel_ops.cpp
  adjust.cpp
  blend.cpp
  blur.cpp
  sharpen.cpp
  resample.cpp
  fit_size.cpp
  gradient.cpp
)
target_compile_options(lumtrex_effects PRIVATE ${LUMTREX_PIXEL_FLAGS})
target_link_libraries(lumtrex_effects PUBLIC lumtrex_pixels)
