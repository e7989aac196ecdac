# The symbol name demangler, seeded with mangled names of real and hostile
# shapes (the first byte of each input chooses the option word).
zorv_fuzzer(demangle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/demangle.cpp
  DEPS util
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/demangle
  RUNS 1000000)
