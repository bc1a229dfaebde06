# Small helpers shared by every folder's CMakeLists.txt.

# vq_library(NAME SOURCES... [DEPS libs...])
#   A static library of the layout; its sources are compiled with the
#   project's warnings, and DEPS are linked PUBLIC.
function(vq_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# vq_test(NAME SOURCES... DEPS libs... [LABELS labels...] [COST n])
#   A GoogleTest executable registered with CTest (one CTest test per
#   TEST()).  Tests run from a fresh temporary directory of their own,
#   without the environment's display and session bus
#   (tests/support/test_environment.cpp, linked into each); they find the
#   program folder in VQ318_TEST_DIST and write their screenshots into
#   VQ318_TEST_SCREENSHOTS (the build folder's screenshots/).
#   COST tells CTest to start the program's tests before those of a lower
#   cost when it has no times of its own yet (a fresh build folder): give
#   it to programs with tests of a minute or more, so they don't start last.
#   The test sources themselves compile at -O1 in an optimised build: the
#   code under test is the libraries', built as the program is, and the
#   test bodies (mostly GoogleTest's expansions) compile a third faster.
function(vq_test name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT TARGET vq_test_environment)
    add_library(vq_test_environment OBJECT ${CMAKE_SOURCE_DIR}/tests/support/test_environment.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE vq_test_environment ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  set(props ENVIRONMENT "VQ318_TEST_DIST=${VQ_DIST_DIR}"
            ENVIRONMENT_MODIFICATION "VQ318_TEST_SCREENSHOTS=set:${CMAKE_BINARY_DIR}/screenshots")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_COST)
    list(APPEND props COST ${ARG_COST})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# vq_program(TARGET OUTPUT_PATH)
#   Places a program in the program folder under its Windows file name,
#   e.g. vq_program(vq318 VQ318.exe) or vq_program(update Update/Update.exe).
function(vq_program target relpath)
  get_filename_component(dir ${VQ_DIST_DIR}/${relpath} DIRECTORY)
  get_filename_component(file ${relpath} NAME)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${dir} OUTPUT_NAME ${file} SUFFIX "")
  add_dependencies(dist ${target})
endfunction()

# vq_folder_library(NAME [DEPS libs...])
#   The library of the current folder: every *.cpp and *.c directly in it,
#   except program entry points (files ending in main.cpp).  A folder with
#   no sources yet gives an INTERFACE library, so dependents link already.
function(vq_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "main\\.cpp$")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
