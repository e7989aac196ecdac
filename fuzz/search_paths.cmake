# The readers of the search paths: the path files and variables of the
# environment, the runtime's directory-list files read for "--RTS=", and
# the cross-reference tools' project file.
zorv_fuzzer(search_paths
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_paths.cpp
  DEPS bind tools/xref scan tree paths core os util
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/search_paths
  RUNS 100000)
