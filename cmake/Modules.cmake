# rrs_engine_module(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Declares engine/<name> as the library target engine_<name>; every module joins the `engine` target.
function(rrs_engine_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(engine_${name} ${RRS_LIBRARY_TYPE} ${M_SOURCES})
  target_include_directories(engine_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(engine_${name} PUBLIC RRS_ASSETS_DIR="${RRS_ASSETS_DIR}")
  if(M_DEPS)
    target_link_libraries(engine_${name} PUBLIC ${M_DEPS})
  endif()
  if(M_PRIVATE_DEPS)
    target_link_libraries(engine_${name} PRIVATE ${M_PRIVATE_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY RRS_ENGINE_MODULES engine_${name})
endfunction()

# One test executable per folder under tests/ that holds *_test.cpp files directly,
# unless the folder has a CMakeLists.txt of its own.
function(rrs_add_test_dir dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" tname "test_${rel}")
  string(REPLACE " " "_" tname "${tname}")
  add_executable(${tname} ${srcs})
  rrs_link_game(${tname})
  target_link_libraries(${tname} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${tname} PRIVATE RRS_TEST_DIR="${dir}" RRS_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT 600)
endfunction()

# Links the game and every engine module whole, so that types registering themselves from static
# initialisers in their own files are never dropped by the linker.
function(rrs_link_game target)
  get_property(mods GLOBAL PROPERTY RRS_ENGINE_MODULES)
  target_link_libraries(${target} PRIVATE "-Wl,--whole-archive" game ${mods} "-Wl,--no-whole-archive" game engine)
  if(RRS_LIBRARY_TYPE STREQUAL "SHARED")
    # Some tests reach past a module into its library (damaging the SQLite file on purpose).
    target_link_options(${target} PRIVATE "-Wl,--copy-dt-needed-entries")
  endif()
endfunction()
