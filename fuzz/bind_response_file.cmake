# The binder's reader of response-file texts.
zorv_fuzzer(bind_response_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bind_response_file.cpp
  DEPS bind scan tree paths core os util
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/bind_response_file
  RUNS 200000)
