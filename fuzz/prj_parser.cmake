# The project file parser: a project file and one file it imports, loaded,
# parsed with and without comments and printed back.
zorv_fuzzer(prj_parser
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prj_parser.cpp
  DEPS project/parser
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/prj_parser
  RUNS 15000)
