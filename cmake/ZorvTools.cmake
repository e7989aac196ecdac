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

if(ZORV_BENCHMARKS)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(FATAL_ERROR "Cannot find Google Benchmark: install the Debian package 'libbenchmark-dev'")
  endif()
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
