# The library builder's reader of the object and option list of a bound
# body.
zorv_fuzzer(mlib_binder_output
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mlib_binder_output.cpp
  DEPS build/lib build/util project/env project/proc project/parser project/model scan tree paths core os
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/mlib_binder_output
  RUNS 100000)
