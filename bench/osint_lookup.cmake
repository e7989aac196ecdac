# File lookup along the source search path and whole-file reading.
zorv_benchmark(osint_lookup_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/osint_lookup.cpp
  DEPS paths)
