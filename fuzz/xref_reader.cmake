# The reader of cross-reference sections, with derived types, type
# hierarchies and the pattern forms of the finder.
zorv_fuzzer(xref_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/xref_reader.cpp
  DEPS tools/xref
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/xref_reader
  RUNS 300000)
