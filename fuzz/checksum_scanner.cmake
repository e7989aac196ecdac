# The checksum scanner of Ada sources, under every wide-character encoding
# method.
zorv_fuzzer(checksum_scanner
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/checksum_scanner.cpp
  DEPS scan tree paths core os
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/checksum_scanner
  RUNS 12000)
