# The readers of switch texts and project search path texts of the build
# tool: the normalisation of compiler switches and the project search path
# built from the environment and the project path file.
zorv_fuzzer(build_switches
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/build_switches.cpp
  DEPS project/env project/model scan tree paths core os
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/build_switches
  RUNS 200000)
