# The source search of a project over a generated tree of 2,000 directories
# of 50 files under "**", against a bare walk of the same tree.
zorv_benchmark(prj_sources_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prj_sources.cpp
  DEPS project/proc build/lib project/parser project/env project/model scan tree paths core os)
