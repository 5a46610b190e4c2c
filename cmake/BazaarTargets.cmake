# Shared helpers for the project's targets.
#
# Layers are enforced by include paths. No target sees the repository root: every folder that holds a
# target gets an include root of its own in the build tree (build/include-roots/<folder>/), which holds
# nothing but a link named like the folder ("economy" -> <source>/economy, "platform/core" ->
# <source>/platform/core). A library puts its folder's root on its PUBLIC include path, so
# `#include "economy/PseudoCash.h"` keeps working exactly where bazaar_economy is linked, and a target
# that does not link bazaar_market cannot find "market/..." at all.
#
# How a new target declares what it may use:
#   bazaar_library(bazaar_foo SOURCES Foo.cpp ... DEPS bazaar_economy ... PRIVATE_DEPS nlohmann_json::...)
#     DEPS are the libraries whose headers bazaar_foo's own headers include (its users see them too);
#     PRIVATE_DEPS are used only by its .cpp files. Without SOURCES it is a header-only library.
#   bazaar_executable(bazaar-foo SOURCES main.cpp DEPS bazaar_foo ...)
#   bazaar_test(foo_tests SOURCES FooTest.cpp DEPS bazaar_foo)   (GoogleTest, registered with CTest)
#   bazaar_bench(foo_bench SOURCES FooBench.cpp DEPS bazaar_foo)  (Google Benchmark)
# Link what you include, nothing more: scripts/check-layers.sh (run by CTest and CI) fails when a file
# includes a header of a folder that its target does not link (directly or through a PUBLIC dep), and
# when anything outside platform/ (or any header in platform/) includes SDL, libcurl, OpenSSL, libjpeg
# or SQLite headers.

option(BAZAAR_WERROR "Treat compiler warnings as errors (CI turns this on)" OFF)

# Warnings every target of ours compiles with.
function(bazaar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wcast-align -Woverloaded-virtual -Wnull-dereference
                                           -Wimplicit-fallthrough)
  if(BAZAAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # g++ finds potential null dereferences only when it optimizes, and then also inside inlined
    # library code (Boost.Asio's scheduler) and on checked look-ups: in optimized builds the warning
    # is shown but does not fail the build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-error=null-dereference>)
    endif()
  endif()
endfunction()

# The include root of a source folder (relative to the repository root, e.g. "platform/core"): a
# build-tree folder holding one link to that source folder under its own name.
function(bazaar_include_root folder out_var)
  string(REPLACE "/" "_" flat "${folder}")
  set(root ${PROJECT_BINARY_DIR}/include-roots/${flat})
  set(link ${root}/${folder})
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# Records what scripts/check-layers.sh needs of a target: its folder, its sources and its whole
# include path (with everything its links bring), written when the build system is generated.
function(_bazaar_layer_record target folder)
  set(file ${PROJECT_BINARY_DIR}/layers/${target}.txt)
  get_target_property(type ${target} TYPE)
  set(prop INCLUDE_DIRECTORIES)
  if(type STREQUAL "INTERFACE_LIBRARY")  # header-only: what its users get
    set(prop INTERFACE_INCLUDE_DIRECTORIES)
  endif()
  file(GENERATE OUTPUT ${file} CONTENT
"folder ${folder}
sources $<JOIN:$<TARGET_PROPERTY:${target},SOURCES>, >
includes $<JOIN:$<TARGET_PROPERTY:${target},${prop}>, >
")
endfunction()

function(_bazaar_folder out_var)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out_var} ${folder} PARENT_SCOPE)
endfunction()

# bazaar_library(NAME [SOURCES...] [DEPS ...] [PRIVATE_DEPS ...]): a subsystem library whose headers
# are included by folder ("economy/PseudoCash.h") wherever it is linked. Header-only without SOURCES.
function(bazaar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  _bazaar_folder(folder)
  bazaar_include_root(${folder} root)
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    bazaar_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  _bazaar_layer_record(${name} ${folder})
endfunction()

# bazaar_executable(NAME SOURCES... DEPS ...): a program; it sees its own folder and what it links.
function(bazaar_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _bazaar_folder(folder)
  bazaar_include_root(${folder} root)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${root})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  bazaar_warnings(${name})
  _bazaar_layer_record(${name} ${folder})
endfunction()

# bazaar_test(NAME SOURCES... DEPS ...): a GoogleTest executable registered with CTest. Its main
# (tests/support/TestMain.cpp, target bazaar_test_main) selects the headless SDL video and audio
# drivers. Tests of the tools add bazaar_tool_run to their DEPS for "tests/support/ToolRun.h".
function(bazaar_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  bazaar_executable(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} bazaar_test_main)
  target_compile_definitions(${name} PRIVATE BAZAAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # A test dereferences what it has just looked up (a component of the template it built); with
  # optimization g++ reports every such use as a potential null dereference. A missing one fails the
  # test anyway, so tests leave that warning to the code under test.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-null-dereference)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# bazaar_bench(NAME SOURCES... DEPS ...): a Google Benchmark executable (not run by CTest).
function(bazaar_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  bazaar_executable(${name} SOURCES ${ARG_SOURCES}
                    DEPS ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE BAZAAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# bazaar_add_subfolders([EXCEPT names...]): adds every direct sub-folder of the current folder that has
# a CMakeLists.txt, in name order, so subsystems can add their own test, bench and tool folders without
# editing a shared file.
function(bazaar_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(child IN_LIST ARG_EXCEPT)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A test of a command as a user runs it: it passes only when the command exits with STATUS and its
# output matches OUTPUT (a regular expression over standard output and error together). Use this instead
# of PASS_REGULAR_EXPRESSION, which ignores the exit status. Name targets in COMMAND as $<TARGET_FILE:...>.
#   bazaar_expect_test(NAME name STATUS 0 OUTPUT "regex" COMMAND program args...)
function(bazaar_expect_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;STATUS;OUTPUT" "COMMAND")
  add_test(NAME ${arg_NAME}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/support/expect-run.sh ${arg_STATUS} "${arg_OUTPUT}" ${arg_COMMAND})
endfunction()
