# editor tests
lumtrex_test(test_editor
  SOURCES
    editor/settings_test.cpp
    editor/shapes_test.cpp
    editor/view_naming_test.cpp
    editor/render_test.cpp
    editor/text_test.cpp
  LIBS lumtrex_editor_core)
