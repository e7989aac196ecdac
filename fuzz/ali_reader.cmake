# The library information reader, in every reading mode, with the source
# table built from what it read.
zorv_fuzzer(ali_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ali_reader.cpp
  DEPS paths
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/ali_reader
  RUNS 1500000)
