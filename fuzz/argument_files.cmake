# The readers of argument and response files: the argument-vector library
# with "@file" expansion, the command driver's argument files and the
# binder's nested response files.
zorv_fuzzer(argument_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/argument_files.cpp
  DEPS bind tools/driver util
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/argument_files
  RUNS 15000)
