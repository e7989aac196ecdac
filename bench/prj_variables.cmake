# Whole-process timing of the processing of one large project file (1 to
# 10 MB, 20,000 variables a megabyte) by "zorvclean -n -P", beside "wc -w"
# of the same file, in the same run:
#   ninja bench_prj_variables
if(TARGET zorvclean)
  add_custom_target(bench_prj_variables
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/prj_variables.py
            --zorvclean $<TARGET_FILE:zorvclean> --sizes 1,2,4,5,8,10
    DEPENDS zorvclean
    USES_TERMINAL
    VERBATIM)
endif()
