# The C-family preprocessor: a source file and a few headers from each
# input, read in any language kind, with and without expansion tracking,
# in traditional mode,
# with comments and with dependency output. The library's limits on
# nesting and expansion work keep every input short: one that takes ten
# seconds (the time limit of every fuzz run) fails the run.
zorv_fuzzer(preproc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preproc.cpp
  DEPS preproc diag util
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/preproc
  RUNS 40000)
