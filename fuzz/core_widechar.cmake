# The wide-character decoders of source texts under every encoding method,
# with the re-encoding of what they decode, and the re-casing of names that
# hold such characters.
zorv_fuzzer(core_widechar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_widechar.cpp
  DEPS core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/core_widechar
  RUNS 200000)
