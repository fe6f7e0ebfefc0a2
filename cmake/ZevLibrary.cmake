# One static library per src/ folder, made of every source file in it (and its
# subfolders). A folder without sources gets no target, so the list of
# libraries grows as folders get code. ZEV_LIBRARIES collects them in order.
set(ZEV_LIBRARIES "" CACHE INTERNAL "")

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
  endif()
  set(ZEV_LIBRARIES ${ZEV_LIBRARIES} zev_${name} CACHE INTERNAL "")
endfunction()

# A GoogleTest program linked with every project library and the tests' shared
# support. GUI tests run on the offscreen platform, so no test needs a display.
function(zev_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${ZEV_LIBRARIES} zev_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 120)
endfunction()
