# Whole-process timing of zorvchop -w writing 2,000 unit files, beside
# "split" writing the same files in the same run:
#   ninja bench_zorvchop
if(TARGET zorvchop)
  add_custom_target(bench_zorvchop
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/zorvchop.py
            --zorvchop $<TARGET_FILE:zorvchop> --units 2000
    DEPENDS zorvchop
    USES_TERMINAL
    VERBATIM)
endif()
