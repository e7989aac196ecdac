# Project processing after the parse: phase 1, the built-in default
# configuration and phase 2 with the search for sources, over a project
# file, one file it imports and a source list file.
zorv_fuzzer(prj_proc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prj_proc.cpp
  DEPS project/env project/proc project/parser project/model build/lib build/util scan tree paths core os
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/prj_proc
  RUNS 3000)
