# Precompiled headers (targets pch_<set>, outside every layer), built once per set and shared by every target of a
# layer (REUSE_FROM), so that a set costs one compile, not one per library:
#   std        the standard library            libraries that do not link engine_core
#   core       std + the scene core headers    libraries that link engine_core
#   test       std + GoogleTest                tests of core-free libraries
#   test_core  test + core + engine::testing   tests of libraries that link engine_core
# Only headers that rarely change belong here: touching one rebuilds its layer.
# Off for fuzz builds, whose libraries differ in their instrumentation flags.
option(VEXEL_PCH "Precompiled headers shared by the libraries and tests" ON)

set(VEXEL_PCH_STD
    <algorithm> <array> <chrono> <cmath> <coroutine> <cstdint> <functional> <limits> <map> <memory>
    <optional> <span> <string> <string_view> <type_traits> <unordered_map> <utility> <variant> <vector>)
set(VEXEL_PCH_CORE ${PROJECT_SOURCE_DIR}/engine/core/Behaviour.h ${PROJECT_SOURCE_DIR}/engine/core/SceneObject.h)
set(VEXEL_PCH_TEST <gmock/gmock.h> <gtest/gtest.h>)
set(VEXEL_PCH_TESTING ${PROJECT_SOURCE_DIR}/engine/core/Testing.h)

function(_vexel_pch_set name)
  add_library(pch_${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/Empty.cpp)
  cmake_parse_arguments(P "" "" "HEADERS;LINK" ${ARGN})
  target_link_libraries(pch_${name} PRIVATE ${P_LINK})
  target_precompile_headers(pch_${name} PRIVATE ${P_HEADERS})
  # A header's image holds the absolute paths of the headers it read, so one
  # cached from another work tree would pull that tree's headers in: build it here.
  set_target_properties(pch_${name} PROPERTIES C_COMPILER_LAUNCHER "" CXX_COMPILER_LAUNCHER "")
endfunction()

# Called once every library is declared: the layer of each follows from what
# it links (recorded by the graph check).
function(vexel_apply_pch)
  if(NOT VEXEL_PCH OR VEXEL_FUZZ)
    return()
  endif()
  _vexel_pch_set(std HEADERS ${VEXEL_PCH_STD})
  _vexel_pch_set(core HEADERS ${VEXEL_PCH_STD} ${VEXEL_PCH_CORE} LINK engine_core)
  _vexel_pch_set(test HEADERS ${VEXEL_PCH_STD} ${VEXEL_PCH_TEST} LINK GTest::gmock GTest::gtest)
  _vexel_pch_set(test_core HEADERS ${VEXEL_PCH_STD} ${VEXEL_PCH_TEST} ${VEXEL_PCH_CORE} ${VEXEL_PCH_TESTING}
                 LINK engine_core GTest::gmock GTest::gtest)

  get_property(modules GLOBAL PROPERTY VEXEL_MODULES)
  foreach(module IN LISTS modules)
    get_property(reach GLOBAL PROPERTY _vexel_graph_reach_${module})
    set(core OFF)
    if("engine_core" IN_LIST reach)
      set(core ON)
    endif()
    get_target_property(type ${module} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      if(core)
        target_precompile_headers(${module} REUSE_FROM pch_core)
      else()
        target_precompile_headers(${module} REUSE_FROM pch_std)
      endif()
    endif()
    if(TARGET ${module}_tests)
      if(core OR module STREQUAL "engine_core")
        target_precompile_headers(${module}_tests REUSE_FROM pch_test_core)
      else()
        target_precompile_headers(${module}_tests REUSE_FROM pch_test)
      endif()
    endif()
  endforeach()
endfunction()
