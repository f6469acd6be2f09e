# Animated GIF model, reading, compositing and writing; rotation and mirroring.
add_library(lumtrex_animation STATIC
  gif_anim.cpp
  gif_writer.cpp
  gif_frames.cpp
  transform.cpp
)
target_compile_options(lumtrex_animation PRIVATE ${LUMTREX_PIXEL_FLAGS})
target_link_libraries(lumtrex_animation PUBLIC lumtrex_pixels lumtrex_codecs_own PRIVATE GIF::GIF)
