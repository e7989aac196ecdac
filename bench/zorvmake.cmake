# Whole-process timing of the build engine on generated programs of 2,000
# and 10,000 units in two shapes: the full build with -j beside the same
# compilations run by xargs -P, and the no-op rebuild beside a no-op ninja
# build of the same dependency graph, on all processors, on one and on two,
# in the same run:
#   ninja bench_zorvmake
if(TARGET zorvmake)
  find_program(ZORV_NINJA NAMES ninja ninja-build)
  add_custom_target(bench_zorvmake
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/zorvmake.py
            --zorvmake $<TARGET_FILE:zorvmake> --ruz $<TARGET_FILE:ruz>
            --runner $<TARGET_FILE:bench_counted_run>
            --ninja ${ZORV_NINJA} --sizes 2000,10000
    DEPENDS zorvmake zorvbind zorvlink ruz-runtime bench_counted_run
    USES_TERMINAL
    VERBATIM)
endif()
