# Whole-process timing of zorvname's recursive directory walk over a
# generated tree of 5,000 directories, beside "find -type d" in the same
# run:
#   ninja bench_zorvname
if(TARGET zorvname)
  add_custom_target(bench_zorvname
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/zorvname_bench.py
            --zorvname $<TARGET_FILE:zorvname> --directories 5000
    DEPENDS zorvname
    USES_TERMINAL
    VERBATIM)
endif()
