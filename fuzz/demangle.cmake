# The symbol name demangler, seeded with mangled names of real and hostile
# shapes (the first byte of each input chooses the option word). Every
# input must end cleanly; how long the hostile shapes take is bounded by
# the parser's work budget (the demangler's unit tests) and measured by
# the demangler's benchmark, not timed here.
zorv_fuzzer(demangle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/demangle.cpp
  DEPS util
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/demangle
  RUNS 1000000)
