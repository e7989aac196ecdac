# Demangling 100,000 names taken, when the benchmark starts, from the symbol
# tables of this build's own object files, and the fuzzer's crafted names
# against real ones.
zorv_benchmark(demangle_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/demangle.cpp DEPS util)
target_compile_definitions(demangle_bench PRIVATE
  DEMANGLE_BENCH_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/collect_mangled_names.sh"
  DEMANGLE_BENCH_BUILD_DIR="${CMAKE_BINARY_DIR}"
  DEMANGLE_BENCH_NAMES="${CMAKE_CURRENT_BINARY_DIR}/demangle_names.txt"
  DEMANGLE_BENCH_CRAFTED="${PROJECT_SOURCE_DIR}/fuzz/corpus/demangle")
