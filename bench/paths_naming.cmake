# Unit names to file names: the crunch rule, and the naming of units
# through explicit entries, the mapping tables and the default patterns.
zorv_benchmark(paths_naming_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/paths_naming.cpp
  DEPS paths)
