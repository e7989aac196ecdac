# Whole-process timing of zorvprep on a generated tree of 50 MB of sources,
# beside copying the same tree with "cp -r" in the same run:
#   ninja bench_zorvprep
if(TARGET zorvprep)
  add_custom_target(bench_zorvprep
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/zorvprep_bench.py
            --zorvprep $<TARGET_FILE:zorvprep> --megabytes 50
    DEPENDS zorvprep
    USES_TERMINAL
    VERBATIM)
endif()
