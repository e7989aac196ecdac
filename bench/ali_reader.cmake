# The library information reader over 10,000 generated files, beside the
# bare reading of the same files' bytes.
set(ali_reader_files ${CMAKE_CURRENT_BINARY_DIR}/ali_reader_files)
add_custom_command(
  OUTPUT ${ali_reader_files}/files.txt
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/ali_reader.py ${ali_reader_files} 10000
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ali_reader.py
  COMMENT "Generating the library information files of the reader benchmark"
  VERBATIM)
add_custom_target(ali_reader_files DEPENDS ${ali_reader_files}/files.txt)
zorv_benchmark(ali_reader_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ali_reader.cpp
  DEPS paths)
add_dependencies(ali_reader_bench ali_reader_files)
target_compile_definitions(ali_reader_bench PRIVATE ALI_READER_FILES="${ali_reader_files}")
