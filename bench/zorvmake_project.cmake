# Whole-process timing of the build engine with project files: the program
# of bench_zorvmake spread over 100 projects, its full build and no-op
# rebuild beside the same program built without a project, in the same run:
#   ninja bench_zorvmake_project
if(TARGET zorvmake)
  add_custom_target(bench_zorvmake_project
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/zorvmake_project.py
            --zorvmake $<TARGET_FILE:zorvmake> --ruz $<TARGET_FILE:ruz>
            --sizes 2000,10000 --projects 100
    DEPENDS zorvmake zorvbind zorvlink ruz-runtime
    USES_TERMINAL
    VERBATIM)
endif()
