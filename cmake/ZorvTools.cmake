# Finds the tools and libraries the build and the tests use, and says which
# Debian package to install when one is missing.

function(zorv_require_program var package)
  find_program(${var} NAMES ${ARGN}
    PATHS /usr/lib/llvm-14/bin /usr/lib/llvm-14/build/utils/lit
    NO_CACHE)
  if(NOT ${var})
    message(FATAL_ERROR "Cannot find ${ARGV2}: install the Debian package '${package}' (apt-get install ${package})")
  endif()
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()

find_package(GTest QUIET)
if(NOT GTest_FOUND)
  message(FATAL_ERROR "Cannot find GoogleTest: install the Debian packages 'libgtest-dev' and 'libgmock-dev'")
endif()
if(NOT TARGET GTest::gmock)
  message(FATAL_ERROR "Cannot find GoogleMock: install the Debian package 'libgmock-dev'")
endif()
include(GoogleTest)

# The benchmarks link Google Benchmark built here in release mode from the
# sources scripts/benchmark-source fetches from Debian's archive: the
# packaged library is built without NDEBUG and marks every report as taken
# from a debug build. Without those sources the packaged library serves.
set(ZORV_BENCHMARK_SOURCE ${PROJECT_SOURCE_DIR}/out/deps/benchmark-1.7.1 CACHE PATH
  "Sources of Google Benchmark to build in release mode for the benchmarks")
if(ZORV_BENCHMARKS)
  if(EXISTS ${ZORV_BENCHMARK_SOURCE}/CMakeLists.txt)
    set(BENCHMARK_ENABLE_TESTING OFF CACHE BOOL "" FORCE)
    set(BENCHMARK_ENABLE_GTEST_TESTS OFF CACHE BOOL "" FORCE)
    set(BENCHMARK_ENABLE_WERROR OFF CACHE BOOL "" FORCE)
    set(BENCHMARK_ENABLE_INSTALL OFF CACHE BOOL "" FORCE)
    set(BENCHMARK_INSTALL_DOCS OFF CACHE BOOL "" FORCE)
    add_subdirectory(${ZORV_BENCHMARK_SOURCE} ${CMAKE_BINARY_DIR}/deps/benchmark EXCLUDE_FROM_ALL SYSTEM)
    foreach(t benchmark benchmark_main)
      target_compile_definitions(${t} PRIVATE NDEBUG)
      target_compile_options(${t} PRIVATE -O2 -w)
    endforeach()
  else()
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
      message(FATAL_ERROR "Cannot find Google Benchmark: run scripts/benchmark-source, or install the Debian package 'libbenchmark-dev'")
    endif()
  endif()
endif()

# Debian's own interpreter sees the Python packages the setup installs from
# Debian's archive (psutil gives lit its per-test time limit).
if(NOT Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 COMPONENTS Interpreter QUIET)
if(NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "Cannot find python3: install the Debian package 'python3'")
endif()

zorv_require_program(ZORV_LIT llvm-14-tools lit.py lit llvm-lit)
zorv_require_program(ZORV_FILECHECK llvm-14-tools FileCheck)
zorv_require_program(ZORV_NOT llvm-14-tools not)
zorv_require_program(ZORV_SPLIT_FILE llvm-14-tools split-file)
# The dependency-rule tests have make read the rules.
zorv_require_program(ZORV_MAKE make make)
get_filename_component(ZORV_LLVM_TOOLS_DIR ${ZORV_FILECHECK} DIRECTORY)
get_filename_component(ZORV_SPLIT_DIR ${ZORV_SPLIT_FILE} DIRECTORY)
get_filename_component(ZORV_NOT_DIR ${ZORV_NOT} DIRECTORY)
if(NOT ZORV_SPLIT_DIR STREQUAL ZORV_LLVM_TOOLS_DIR OR NOT ZORV_NOT_DIR STREQUAL ZORV_LLVM_TOOLS_DIR)
  message(FATAL_ERROR "FileCheck, not and split-file must come from one LLVM: install the Debian package 'llvm-14-tools'")
endif()
