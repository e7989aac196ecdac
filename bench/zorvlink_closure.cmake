# The link driver's check of its output name against the files of the
# program: its own instructions beside those of the bind of the same
# generated, compiled closure (500 and 2,000 units; needs valgrind), and the wall
# time of a checked link beside one that has nothing to check:
#   ninja bench_zorvlink_closure
if(TARGET zorvlink AND TARGET zorvbind AND TARGET zorvmake)
  add_custom_target(bench_zorvlink_closure
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/zorvlink_closure.py
            --zorvlink $<TARGET_FILE:zorvlink> --zorvbind $<TARGET_FILE:zorvbind>
            --zorvmake $<TARGET_FILE:zorvmake>
            --sizes 500,2000
    DEPENDS zorvlink zorvbind zorvmake ruz-runtime
    USES_TERMINAL
    VERBATIM)
endif()
