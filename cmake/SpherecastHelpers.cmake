# Shared build settings for every target of ours.
add_library(sc_warnings INTERFACE)
target_compile_options(sc_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(SPHERECAST_WERROR)
  target_compile_options(sc_warnings INTERFACE -Werror)
endif()
# GCC 12's optimiser reports false -Wrestrict and -Wmaybe-uninitialized in the standard library's
# string and optional code; keep them as warnings in optimised builds.
target_compile_options(sc_warnings INTERFACE
  $<$<CONFIG:Release,RelWithDebInfo>:-Wno-error=restrict -Wno-error=maybe-uninitialized>)

add_library(sc_sanitize INTERFACE)
if(SPHERECAST_SANITIZE)
  target_compile_options(sc_sanitize INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(sc_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# sc_library(NAME DIR <dir> [DEPS ...]): a static library of every .cpp below DIR (not recursive
# into folders that are libraries of their own, listed in EXCLUDE).
function(sc_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} sc_sanitize PRIVATE sc_warnings)
endfunction()

# sc_test(NAME DIR <dir> DEPS ...): one GoogleTest executable of every .cpp in DIR.
function(sc_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} sc_test_support GTest::gtest_main GTest::gmock sc_sanitize sc_warnings)
  # One variable per property: gtest_discover_tests splits list values into separate arguments.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES
    ENVIRONMENT "SPHERECAST_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    ENVIRONMENT_MODIFICATION "SPHERECAST_BINARY_DIR=set:${CMAKE_BINARY_DIR}")
endfunction()
