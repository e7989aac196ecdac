# Scanning a generated 20 MB source text into tokens, beside a loop that
# only reads the same bytes.
zorv_benchmark(scan_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/scan.cpp DEPS scan tree paths core)
