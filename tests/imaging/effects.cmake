lumtrex_test(test_effects
  SOURCES
    imaging/adjust_test.cpp
    imaging/blend_test.cpp
    imaging/blur_sharpen_test.cpp
    imaging/resample_test.cpp
    imaging/fit_gradient_test.cpp
  LIBS lumtrex_effects)
