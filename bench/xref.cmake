# Whole-process timing of zorvxref and zorvfind over 500 and 2,000
# generated library information files of 200 entities each, beside reading
# the same files and sorting their lines with "sort", and of zorvfind -t on
# chains of 5,000 and 40,000 derived types, in the same run:
#   ninja bench_xref
if(TARGET zorvxref AND TARGET zorvfind)
  add_custom_target(bench_xref
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/xref_bench.py
            --zorvxref $<TARGET_FILE:zorvxref> --zorvfind $<TARGET_FILE:zorvfind>
            --files 500,2000 --entities 200 --derived 5000,40000
    DEPENDS zorvxref zorvfind
    USES_TERMINAL
    VERBATIM)
endif()
