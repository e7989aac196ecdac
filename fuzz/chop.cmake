# zorvchop's reader of the compiler's unit listing and the cutting of its
# input along the listing.
zorv_fuzzer(chop
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chop.cpp
  DEPS tools/chop paths core os
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/chop
  RUNS 10000)
