# Shared helpers for the project's targets.

# Warnings every target of ours compiles with.
function(bazaar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wcast-align -Woverloaded-virtual -Wnull-dereference
                                           -Wimplicit-fallthrough)
endfunction()

# bazaar_library(NAME SOURCES... [DEPS ...]): a subsystem library whose headers are included
# from the repository root ("economy/PseudoCash.h").
function(bazaar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  bazaar_warnings(${name})
endfunction()

# bazaar_test(NAME SOURCES... DEPS ...): a GoogleTest executable registered with CTest. Its main
# (tests/support/TestMain.cpp) selects the headless SDL video and audio drivers.
function(bazaar_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET bazaar_test_main)  # compiled once, shared by every test program
    add_library(bazaar_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(bazaar_test_main PUBLIC GTest::gtest GTest::gmock)
    target_compile_definitions(bazaar_test_main PRIVATE BAZAAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} bazaar_test_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE BAZAAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  bazaar_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# bazaar_bench(NAME SOURCES... DEPS ...): a Google Benchmark executable (not run by CTest).
function(bazaar_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE BAZAAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  bazaar_warnings(${name})
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt, in name order,
# so subsystems can add their own test, bench and tool folders without editing a shared file.
function(bazaar_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
