# One library per folder: every *.cpp of the folder except *Test.cpp builds the
# library; the *Test.cpp files build one GoogleTest program registered with CTest.
#
#   vexel_module(<name> [DEPS libs...] [TEST_DEPS libs...] [EXCLUDE files...]
#                [TEST_TIMEOUT seconds] [HEAVY "n=filter"...])
#
# TEST_TIMEOUT is for tests that play whole matches, which a loaded machine
# makes slower than the default limit of scripts/test. Each HEAVY entry names
# by a GoogleTest filter the tests that run client processes of their own:
# ctest counts each as n of its parallel jobs, so that a loaded machine does
# not starve their clients' frames for seconds.
#
# Headers are included from the project root: #include "engine/core/Time.h".
function(vexel_module name)
  cmake_parse_arguments(M "" "TEST_TIMEOUT" "DEPS;TEST_DEPS;EXCLUDE;HEAVY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  list(FILTER sources EXCLUDE REGEX "Test\\.cpp$")
  foreach(ex IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
    list(REMOVE_ITEM tests ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()

  set_property(GLOBAL APPEND PROPERTY VEXEL_MODULES ${name})
  set_property(GLOBAL PROPERTY _vexel_module_dir_${name} ${CMAKE_CURRENT_SOURCE_DIR})

  if(sources)
    add_library(${name} ${VEXEL_LIBRARY_TYPE} ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()

  if(tests AND BUILD_TESTING)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} GTest::gmock GTest::gtest_main)
    # No VEXEL_ASSETS: the tests find the assets as a program built here does.
    set(properties)
    if(M_TEST_TIMEOUT)
      set(properties TIMEOUT ${M_TEST_TIMEOUT})
    endif()
    set(discover DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    if(M_HEAVY)
      set(light)
      foreach(entry IN LISTS M_HEAVY)
        string(REGEX MATCH "^([0-9]+)=(.+)$" matched "${entry}")
        if(NOT matched)
          message(FATAL_ERROR "vexel_module(${name}): HEAVY entry '${entry}' is not n=filter")
        endif()
        gtest_discover_tests(${name}_tests ${discover} TEST_FILTER "${CMAKE_MATCH_2}" PROPERTIES
                             ${properties} PROCESSORS ${CMAKE_MATCH_1})
        string(APPEND light ":${CMAKE_MATCH_2}")
      endforeach()
      string(SUBSTRING "${light}" 1 -1 light)
      gtest_discover_tests(${name}_tests ${discover} TEST_FILTER "-${light}" PROPERTIES ${properties} PROCESSORS 1)
    elseif(properties)
      gtest_discover_tests(${name}_tests ${discover} PROPERTIES ${properties})
    else()
      gtest_discover_tests(${name}_tests ${discover})
    endif()
  endif()
endfunction()

# Adds every child folder that has a CMakeLists.txt, so a new library needs no
# edit of its parent.
function(vexel_subdirectories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A libFuzzer target, built only when VEXEL_FUZZ is on (scripts/fuzz, clang):
#
#   vexel_fuzz(<name> SOURCE <file> DEPS libs... [COVERAGE libs...])
#
# COVERAGE names the libraries whose code the fuzzer should see (instrumented
# with -fsanitize=fuzzer-no-link). Seeds: the checked-in files of
# fuzz/<name>/ beside the source, plus whatever an executable fuzz/<name>.seeds
# writes into the folder it is given. scripts/fuzz runs every target.
function(vexel_fuzz name)
  if(NOT VEXEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SOURCE" "DEPS;COVERAGE" ${ARGN})
  foreach(lib IN LISTS F_COVERAGE)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${F_SOURCE})
  target_link_libraries(${name} PRIVATE ${F_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  get_filename_component(src_dir ${CMAKE_CURRENT_SOURCE_DIR}/${F_SOURCE} DIRECTORY)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/${name}.target
       CONTENT "$<TARGET_FILE:${name}> ${src_dir}\n")
endfunction()
