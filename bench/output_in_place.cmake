# Whole-process timing of zorvprep writing a 50 MB output in place (onto a
# name with a second hard link) beside renaming it over a single-link name,
# in the same run:
#   ninja bench_output_in_place
if(TARGET zorvprep)
  add_custom_target(bench_output_in_place
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/output_in_place.py
            --zorvprep $<TARGET_FILE:zorvprep> --megabytes 50
            --runner $<TARGET_FILE:bench_counted_run>
    DEPENDS zorvprep bench_counted_run
    USES_TERMINAL
    VERBATIM)
endif()
