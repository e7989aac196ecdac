# The reading of tree files: the node store, list store, aspect and unit
# sections, and the accessors over what was read.
zorv_fuzzer(tree_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_file.cpp
  DEPS tree scan paths core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/tree_file
  RUNS 20000)
