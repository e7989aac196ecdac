# The link driver's reader of the object and option list of a bound body,
# with the response file it makes for long lists.
zorv_fuzzer(link_binder_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_binder_file.cpp
  DEPS tools/link paths core os
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/link_binder_file
  RUNS 30000)
