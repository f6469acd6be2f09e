# window tests
find_package(Qt6 REQUIRED COMPONENTS Test)
# Window tests need a QApplication, so they bring their own main.
add_executable(test_app
  app/app_test_main.cpp
  app/app_logic_test.cpp
  app/settings_dialog_test.cpp
  app/main_window_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/test_support.cpp)
target_include_directories(test_app PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(test_app PRIVATE lumtrex_app lumtrex_pixels GTest::gtest Qt6::Test)
gtest_discover_tests(test_app DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
