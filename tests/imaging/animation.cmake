lumtrex_test(test_animation
  SOURCES imaging/gif_test_util.cpp imaging/gif_anim_test.cpp imaging/gif_writer_test.cpp
          imaging/transform_test.cpp imaging/gif_frames_test.cpp
  LIBS lumtrex_animation)
lumtrex_test(test_animation_cli
  SOURCES imaging/gif_test_util.cpp imaging/animation_cli_test.cpp
  LIBS lumtrex_animation)
add_dependencies(test_animation_cli lumtrex-cli)
