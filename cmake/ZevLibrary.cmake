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
# The first target given the headers compiles them; the rest reuse its result,
# which their flags allow since every project target shares them.
function(zev_precompile_headers target)
  if(NOT ZEV_PRECOMPILE_HEADERS)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY ZEV_PRECOMPILED_HEADERS_OWNER)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ZEV_PRECOMPILED_HEADERS})
    set_property(GLOBAL PROPERTY ZEV_PRECOMPILED_HEADERS_OWNER ${target})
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

# A GoogleTest program linked with every project library. GUI tests run on the
# offscreen platform, so no test needs a display.
function(zev_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${ZEV_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  zev_precompile_headers(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 120)
endfunction()
