# The main window at rest (scripts/figures measures its CPU time under Xvfb): the program with the
# database port as its argument.
if(TARGET quenbo_client AND TARGET quenbo_dialogs)
  add_executable(at_rest_demo ${CMAKE_CURRENT_LIST_DIR}/at_rest_demo.cpp)
  target_link_libraries(at_rest_demo PRIVATE quenbo_client quenbo_dialogs platform_testing)
  quenbo_gbk_target(at_rest_demo)
endif()

# The floor beside it: a window that only changes the ticker's strip at the ticker's rate.
if(TARGET platform_testing)
  add_executable(at_rest_floor ${CMAKE_CURRENT_LIST_DIR}/at_rest_floor.cpp)
  target_link_libraries(at_rest_floor PRIVATE platform_window platform_testing)
  quenbo_warnings(at_rest_floor)
endif()
