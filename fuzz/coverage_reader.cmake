# The coverage count and notes file reader, seeded with files written by
# pluv-fixture from fuzz/coverage_reader.seeds.
zorv_fuzzer(coverage_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/coverage_reader.cpp
  DEPS coverage
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/coverage_reader
  RUNS 300000)
