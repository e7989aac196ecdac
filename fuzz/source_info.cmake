# The source info file and its stamps, read for a fixed project tree: the
# records registered when the stamps hold, the sources searched for and the
# cache written anew when they do not.
zorv_fuzzer(source_info
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/source_info.cpp
  DEPS project/env project/proc project/parser project/model build/lib build/util scan tree paths core os
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/source_info
  RUNS 3000)
