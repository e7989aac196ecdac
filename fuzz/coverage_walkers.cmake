# The record walkers of pluv-dump and of pluv-tool's profile reader, over
# one notes or count file.
zorv_fuzzer(coverage_walkers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/coverage_walkers.cpp
  DEPS coverage
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/coverage_walkers
  RUNS 100000)
