# Target helpers: one static library per subsystem directory, thin programs
# staged into an installation tree inside the build directory, unit tests,
# benchmarks and fuzzers.

set(ZORV_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(ZORV_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
set(ZORV_STAGE_BIN ${ZORV_STAGE_DIR}/bin)
set(ZORV_RUNTIME_REL lib/ruz/${ZORV_TARGET}/${ZORV_COMPILER_VERSION})
set(ZORV_STAGE_RUNTIME ${ZORV_STAGE_DIR}/${ZORV_RUNTIME_REL})
file(MAKE_DIRECTORY ${ZORV_STAGE_BIN}
  ${ZORV_STAGE_RUNTIME}/adainclude ${ZORV_STAGE_RUNTIME}/adalib)

set(ZORV_WARNINGS -Wall -Wextra)
if(ZORV_WERROR)
  list(APPEND ZORV_WARNINGS -Werror)
endif()

# Directory "a/b" gives the target "zorv_a_b"; the part "c" of it,
# written "a/b:c", gives "zorv_a_b_c".
function(zorv_target_name out dir)
  string(REPLACE "/" "_" name "${dir}")
  string(REPLACE ":" "_" name "${name}")
  set(${out} zorv_${name} PARENT_SCOPE)
endfunction()

function(zorv_target_names out)
  set(targets)
  foreach(d IN LISTS ARGN)
    zorv_target_name(t ${d})
    list(APPEND targets ${t})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# zorv_library([PART <part> SOURCES <file>...] DEPS <dir>... SYSTEM_LIBS <lib>...):
# the library of the current directory, built from every source file in it
# that no part of the directory takes. A directory that holds two layers
# declares its lower one first, as a part with its own files: a library
# below others that the rest of the directory builds on. Every library links
# only the libraries below it; tests/graph checks that no cycle runs through
# them.
function(zorv_library)
  cmake_parse_arguments(ARG "" "PART" "DEPS;SYSTEM_LIBS;SOURCES" ${ARGN})
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_PART)
    zorv_target_name(target ${dir}:${ARG_PART})
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(sources ${ARG_SOURCES})
    set_property(DIRECTORY APPEND PROPERTY ZORV_PART_SOURCES ${sources})
  else()
    zorv_target_name(target ${dir})
    file(GLOB sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    get_property(taken DIRECTORY PROPERTY ZORV_PART_SOURCES)
    if(taken)
      list(REMOVE_ITEM sources ${taken})
    endif()
  endif()
  zorv_target_names(deps ${ARG_DEPS})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${ZORV_GENERATED_DIR})
    target_compile_options(${target} PRIVATE ${ZORV_WARNINGS})
    target_link_libraries(${target} PUBLIC ${deps} ${ARG_SYSTEM_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${ZORV_GENERATED_DIR})
    target_link_libraries(${target} INTERFACE ${deps} ${ARG_SYSTEM_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZORV_LIBRARIES ${target})
endfunction()

# zorv_write_library_graph(<file>): every library of the project with the
# libraries of the project it links, one line each ("target: dep dep").
function(zorv_write_library_graph file)
  get_property(libraries GLOBAL PROPERTY ZORV_LIBRARIES)
  set(text "")
  foreach(lib IN LISTS libraries)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${lib} LINK_LIBRARIES)
    endif()
    set(deps)
    foreach(l IN LISTS links)
      if(l IN_LIST libraries)
        list(APPEND deps ${l})
      endif()
    endforeach()
    list(JOIN deps " " deps)
    string(APPEND text "${lib}: ${deps}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# zorv_program(<name> SOURCES <file>... DEPS <dir>...): a program of the
# toolset, staged into bin/ and installed.
function(zorv_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  zorv_target_names(deps ${ARG_DEPS})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${deps})
  # The programs are short-lived and started often by build scripts: the
  # C++ runtime is linked in, so that a start resolves and relocates no
  # shared runtime. Sanitizer builds keep the shared one their runtime
  # expects.
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORV_STAGE_BIN})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  set_property(GLOBAL APPEND PROPERTY ZORV_PROGRAMS ${name})
endfunction()

# zorv_unit_test(<name> DEPS <dir>...): one GoogleTest executable from every
# source file of the current directory.
function(zorv_unit_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zorv_target_names(deps ${ARG_DEPS})
  add_executable(${name} ${sources} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/test_scratch.cpp)
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS}
    -include ${PROJECT_SOURCE_DIR}/cmake/test_scratch.hpp)
  target_link_libraries(${name} PRIVATE ${deps} GTest::gmock GTest::gtest_main)
  # ZORV_TEST_BINARY_DIR is a directory of the test process's own, since
  # CTest runs the tests of one executable in parallel processes.
  target_compile_definitions(${name} PRIVATE
    ZORV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    ZORV_TEST_BUILD_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    "ZORV_TEST_BINARY_DIR=(::zorv_test_scratch_dir())"
    ZORV_STAGE_DIR="${ZORV_STAGE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# zorv_benchmark(<name> SOURCES <file>... DEPS <dir>...)
function(zorv_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  zorv_target_names(deps ${ARG_DEPS})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${deps} benchmark::benchmark)
endfunction()

# zorv_fuzzer(<name> SOURCES <file>... DEPS <dir>... CORPUS <dir> RUNS <n>
#             [TIMEOUT <seconds>]): a libFuzzer target; CTest runs it for a
# fixed number of runs with a fixed seed over its seed corpus, each input
# within the time limit (10 seconds unless given).
function(zorv_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  zorv_target_names(deps ${ARG_DEPS})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 200000)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 10)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${deps})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env
      ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DSEEDS=${ARG_CORPUS}
      -DWORK=${work} -DRUNS=${ARG_RUNS} -DTIMEOUT=${ARG_TIMEOUT}
      -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake)
endfunction()
