lumtrex_test(test_effects
  SOURCES
    imaging/adjust_test.cpp
    imaging/blend_test.cpp
    imaging/blur_sharpen_test.cpp
    imaging/resample_test.cpp
    imaging/fit_gradient_test.cpp
  LIBS lumtrex_effects)

# The resize command, run as a program.
lumtrex_test(test_resize_cli SOURCES cli/resize_cli_test.cpp LIBS lumtrex_imaging)
add_dependencies(test_resize_cli lumtrex-cli)
