# The readers of zorvname: the compiler's unit listing and the glob
# patterns of the command line.
zorv_fuzzer(name_listing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/name_listing.cpp
  DEPS tools/name
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/name_listing
  RUNS 200000)
