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

# vq_test(NAME SOURCES... DEPS libs... [LABELS labels...])
#   A GoogleTest executable registered with CTest (one CTest test per
#   TEST()).  Tests run from a fresh temporary directory of their own,
#   without the environment's display and session bus
#   (tests/support/test_environment.cpp, linked into each); they find the
#   program folder in VQ318_TEST_DIST and write their screenshots into
#   VQ318_TEST_SCREENSHOTS (the build folder's screenshots/).
function(vq_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  set(props ENVIRONMENT "VQ318_TEST_DIST=${VQ_DIST_DIR}"
            ENVIRONMENT_MODIFICATION "VQ318_TEST_SCREENSHOTS=set:${CMAKE_BINARY_DIR}/screenshots")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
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
