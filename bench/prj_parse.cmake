# Parsing generated trees of 100, 1,000 and 5,000 project files beside the
# project-file scanner alone over the same files.
zorv_benchmark(prj_parse_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prj_parse.cpp
  DEPS project/parser)
