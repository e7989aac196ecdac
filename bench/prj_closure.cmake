# The import closure of generated project trees (a chain and a diamond
# lattice of 100 to 5,000 projects) against the same closure computed with
# standard containers.
zorv_benchmark(prj_closure_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prj_closure.cpp
  DEPS project/model)
