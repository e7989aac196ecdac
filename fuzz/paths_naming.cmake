# The readers of the naming and target texts: the naming pragmas of a
# configuration pragmas file, mapping files, "system.ads", and the crunch
# rule.
zorv_fuzzer(paths_naming
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paths_naming.cpp
  DEPS paths
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/paths_naming
  RUNS 300000)
