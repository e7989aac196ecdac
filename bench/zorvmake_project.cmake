# Whole-process timing of the build engine with project files: the programs
# of bench_zorvmake under a one-directory project (with and without a source
# info file) and spread over 100 projects, their full builds and no-op
# rebuilds beside the same programs built without a project, in the same
# run; and zorvclean -n -P on project files of 1 to 10 MB:
#   ninja bench_zorvmake_project
if(TARGET zorvmake)
  add_custom_target(bench_zorvmake_project
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/zorvmake_project.py
            --zorvmake $<TARGET_FILE:zorvmake> --ruz $<TARGET_FILE:ruz>
            --runner $<TARGET_FILE:bench_counted_run>
            --sizes 2000,10000 --projects 100
    DEPENDS zorvmake zorvbind zorvlink zorvclean ruz-runtime bench_counted_run
    USES_TERMINAL
    VERBATIM)
endif()
