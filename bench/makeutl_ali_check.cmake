# The check of one library information file against a generated project
# tree (1,000 to 50,000 units, each with a body and a subunit, every one
# named by the file) against the raw cost of the same look-ups in standard
# hash sets.
zorv_benchmark(makeutl_ali_check_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/makeutl_ali_check.cpp
  DEPS build/util)
