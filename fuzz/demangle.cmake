# The symbol name demangler, seeded with mangled names of real and hostile
# shapes (the first byte of each input chooses the option word). Every
# input, however hostile, is answered in milliseconds: one that takes a
# second fails the run.
zorv_fuzzer(demangle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/demangle.cpp
  DEPS util
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/demangle
  RUNS 1000000)
set_property(TEST fuzz.demangle APPEND PROPERTY ENVIRONMENT ZORV_FUZZ_TIMEOUT=1)
