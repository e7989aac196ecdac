# The relocation of installation paths ("@"/"$" keys and the clean-up of
# ".." steps) and the splitting of path lists.
zorv_fuzzer(paths_relocation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paths_relocation.cpp
  DEPS paths
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/paths_relocation
  RUNS 1000000)
