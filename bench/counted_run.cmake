# The runner of the whole-process benchmarks (benchlib.py): it starts one
# command and reports the wall time, processor time and peak memory of that
# command alone.
add_executable(bench_counted_run ${CMAKE_CURRENT_LIST_DIR}/counted_run.cpp)
target_compile_options(bench_counted_run PRIVATE ${ZORV_WARNINGS})
