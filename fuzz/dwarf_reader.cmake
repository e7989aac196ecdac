# The debug-information and ELF readers of the backtrace library, seeded
# with the sections and the file of a small program compiled with inlined
# calls.
zorv_fuzzer(dwarf_reader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dwarf_reader.cpp
  DEPS util
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/dwarf_reader
  RUNS 70000)
