# editor tests
lumtrex_test(test_editor
  SOURCES
    editor/settings_test.cpp
    editor/shapes_test.cpp
    editor/view_naming_test.cpp
    editor/render_test.cpp
    editor/text_test.cpp
  LIBS lumtrex_editor_core)
lumtrex_test(test_editor_cli SOURCES editor/edit_cli_test.cpp LIBS lumtrex_editor_core)
add_dependencies(test_editor_cli lumtrex-cli)
