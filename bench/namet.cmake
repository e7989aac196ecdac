# Name table look-up and entering against a standard hash map.
zorv_benchmark(namet_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/namet_bench.cpp DEPS core)
