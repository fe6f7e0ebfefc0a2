# One static library per src/ folder, made of every source file in it (and its
# subfolders). A folder without sources gets no target, so the list of
# libraries grows as folders get code. ZEV_LIBRARIES collects them in order.
set(ZEV_LIBRARIES "" CACHE INTERNAL "")

# A fresh build parses the same standard and Qt headers for every source
# file; precompiled once, they cut the time of a build from nothing. Off for
# day-to-day builds, which should see a missing include.
option(ZEV_PRECOMPILE_HEADERS "Precompile the headers that most sources include" OFF)
set(ZEV_PRECOMPILED_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <functional> <memory> <mutex>
    <optional> <span> <string> <string_view> <vector>
    <QApplication> <QFont> <QImage> <QObject> <QPainter> <QString> <QTimer> <QWidget>)
# Test programs take GoogleTest's headers too, in a set of their own.
# The first target of a set compiles its headers; the rest reuse the result,
# which their flags allow since every project target shares them.
# Usage: zev_precompile_headers(target [TEST])
function(zev_precompile_headers target)
  if(NOT ZEV_PRECOMPILE_HEADERS)
    return()
  endif()
  set(set_name LIBRARY)
  set(headers ${ZEV_PRECOMPILED_HEADERS})
  if(ARGV1 STREQUAL "TEST")
    set(set_name TEST)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  get_property(owner GLOBAL PROPERTY ZEV_PRECOMPILED_HEADERS_${set_name})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  elseif(set_name STREQUAL "TEST")
    # A build may make only some test programs: the tests' headers belong to
    # a target of their own that every test program can wait for.
    set(source ${CMAKE_BINARY_DIR}/zev_test_headers.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "")
    endif()
    add_library(zev_test_headers OBJECT ${source})
    target_link_libraries(zev_test_headers PRIVATE ${ZEV_LIBRARIES} GTest::gtest GTest::gmock)
    target_precompile_headers(zev_test_headers PRIVATE ${headers})
    set_property(GLOBAL PROPERTY ZEV_PRECOMPILED_HEADERS_TEST zev_test_headers)
    target_precompile_headers(${target} REUSE_FROM zev_test_headers)
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY ZEV_PRECOMPILED_HEADERS_${set_name} ${target})
  endif()
endfunction()

# OBJECTS: the library's object files go whole into every program that lists
# it, for files that register themselves at start-up and that no code names
# (a static archive would drop them).
function(zev_library name)
  cmake_parse_arguments(ARG "OBJECTS" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp ${CMAKE_SOURCE_DIR}/src/${name}/*.h)
  set(deps "")
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT dep MATCHES "^zev_" OR TARGET ${dep})
      list(APPEND deps ${dep})
    endif()
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # Header-only so far: an interface target keeps the dependency chain whole.
    add_library(zev_${name} INTERFACE)
    target_include_directories(zev_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(zev_${name} INTERFACE ${deps})
  else()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.h)
    set(kind STATIC)
    if(ARG_OBJECTS)
      set(kind OBJECT)
    endif()
    add_library(zev_${name} ${kind} ${sources} ${headers})
    target_include_directories(zev_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(zev_${name} PUBLIC ${deps})
    zev_precompile_headers(zev_${name})
  endif()
  set(ZEV_LIBRARIES ${ZEV_LIBRARIES} zev_${name} CACHE INTERNAL "")
endfunction()

# moc runs for a target outside src/ only when one of its sources declares a
# class with Q_OBJECT: for the others it would only compile an empty file.
# Looked for whenever cmake runs, as the test command always does first, in
# every target of the folder and the folders below it.
# Usage: zev_moc_where_declared(folder)
function(zev_moc_where_declared folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(declared OFF)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      if(NOT source MATCHES "\\$<" AND EXISTS ${source})
        file(STRINGS ${source} lines REGEX "Q_OBJECT|Q_GADGET")
        if(lines)
          set(declared ON)
        endif()
      endif()
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC ${declared})
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS folders)
    zev_moc_where_declared(${child})
  endforeach()
endfunction()

# A GoogleTest program linked with every project library and the tests' shared
# support. GUI tests run on the offscreen platform, so no test needs a display.
function(zev_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${ZEV_LIBRARIES} zev_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  zev_precompile_headers(${name} TEST)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 120)
endfunction()
