# Whole-process timing of the attribute look-ups of "zorvmake -s -P" when
# package Compiler gives switches to every body, beside the same no-op
# without them, in the same run:
#   ninja bench_prj_lookups
if(TARGET zorvmake)
  add_custom_target(bench_prj_lookups
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/prj_lookups.py
            --zorvmake $<TARGET_FILE:zorvmake> --ruz $<TARGET_FILE:ruz>
            --sizes 2000,10000
    DEPENDS zorvmake zorvbind zorvlink ruz-runtime
    USES_TERMINAL
    VERBATIM)
endif()
