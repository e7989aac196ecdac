# zorvprep's readers: a definition file and the source preprocessed under
# it, through the text space and the scanner.
zorv_fuzzer(prep
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/prep.cpp
  DEPS tools/prep scan tree paths core os
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/prep
  RUNS 3000)
