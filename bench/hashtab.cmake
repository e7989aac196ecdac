# The generic hash table and the splay tree against the standard containers
# on the same keys, as ratios.
zorv_benchmark(hashtab_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hashtab.cpp DEPS util)
