# Shared target settings: warnings as errors in our code, GBK literals above the platform layer.

function(quenbo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-error=deprecated-declarations)
endfunction()

# Texts above the platform layer are GBK byte strings; literals are compiled as GBK.
function(quenbo_gbk_target target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
  quenbo_warnings(${target})
endfunction()

# A library made of every .cpp file in one folder; while the folder has none yet it is an
# interface library, so that the layers above can already be configured. Public headers are
# included as "layer/module.h" relative to src/; the folder itself is a private include
# directory, so that its own headers are reachable from its own files only.
#   quenbo_module(target folder [GBK] [FLAT] [PUBLIC libs...] [PRIVATE libs...] [NEUTRAL files...])
# FLAT takes only the folder's own files, not those of its sub-folders.
function(quenbo_module target folder)
  cmake_parse_arguments(M "GBK;FLAT" "" "PUBLIC;PRIVATE;NEUTRAL" ${ARGN})
  if(M_FLAT)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  endif()
  # A platform module holds two backends: *_win32.cpp files for Windows, the others for Linux.
  # On Windows a module also takes the backend-neutral files its NEUTRAL list names.
  if(WIN32)
    set(chosen)
    foreach(source IN LISTS sources)
      get_filename_component(name ${source} NAME)
      if(name MATCHES "_win32\\.cpp$" OR name IN_LIST M_NEUTRAL OR NOT source MATCHES "/src/platform/")
        list(APPEND chosen ${source})
      endif()
    endforeach()
    set(sources ${chosen})
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${M_PUBLIC})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src PRIVATE ${folder})
  target_link_libraries(${target} PUBLIC ${M_PUBLIC} PRIVATE ${M_PRIVATE})
  if(M_GBK)
    quenbo_gbk_target(${target})
  else()
    quenbo_warnings(${target})
  endif()
endfunction()

# One GoogleTest executable whose tests carry a CTest label. Tests run headless.
#   quenbo_test(NAME name LABEL label [label ...] SOURCES ... LIBS ... [GBK] [GUI] [TIMEOUT seconds, default 300]
#               [LOCK name])
# GUI tests get a main() that starts the platform's application object first
# (tests/support/gui_test_main.cpp); the others use GoogleTest's own main().
function(quenbo_test)
  cmake_parse_arguments(T "GBK;GUI" "NAME;TIMEOUT;LOCK" "LABEL;SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE quenbo_gui_test_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE quenbo_test_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_GBK)
    quenbo_gbk_target(${T_NAME})
  else()
    quenbo_warnings(${T_NAME})
  endif()
  set(label ${T_LABEL})
  # Tests that share a LOCK never run at the same time (for example two clusters would race
  # for the same block of free ports).
  set(lock)
  if(T_LOCK)
    set(lock RESOURCE_LOCK ${T_LOCK})
  endif()
  if(WIN32)
    # Under Wine every process start costs seconds: each test program runs once, all its cases
    # in one process (GoogleTest's output names a failing case), labelled windows besides its own.
    # A hang costs minutes, not the run: a case ends its program after QUENBO_WINE_CASE_LIMIT
    # seconds (naming the case), and scripts/wine-run ends a program after
    # QUENBO_WINE_PROGRAM_LIMIT seconds and starts Wine afresh for the next one. CTest's own
    # time-out comes last, should Wine itself not end.
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    math(EXPR ctest_timeout "${QUENBO_WINE_PROGRAM_LIMIT} + 60")
    set_tests_properties(${T_NAME} PROPERTIES LABELS "windows;${label}" TIMEOUT ${ctest_timeout} ${lock}
                         ENVIRONMENT "QUENBO_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/test-artifacts;QUENBO_TEST_CASE_LIMIT=${QUENBO_WINE_CASE_LIMIT};QUENBO_WINE_PROGRAM_LIMIT=${QUENBO_WINE_PROGRAM_LIMIT}")
    return()
  endif()
  # Discovery hands the properties on as one flat list, so every value must be a single item:
  # a list value (two variables in ENVIRONMENT) would swallow the properties after it. A program
  # with several labels is therefore one CTest test (GoogleTest's output names a failing case).
  list(LENGTH label label_count)
  if(label_count GREATER 1)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${label}" TIMEOUT ${T_TIMEOUT} ${lock}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUENBO_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/test-artifacts")
    return()
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label}
               TIMEOUT ${T_TIMEOUT} ${lock}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "QUENBO_TEST_ARTIFACTS=set:${CMAKE_BINARY_DIR}/test-artifacts")
endfunction()
