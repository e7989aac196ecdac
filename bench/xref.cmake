# Whole-process timing of zorvxref and zorvfind over 500 generated library
# information files of 200 entities each and one of 5000 derived types,
# beside reading the same files and sorting their lines with "sort":
#   ninja bench_xref
if(TARGET zorvxref AND TARGET zorvfind)
  add_custom_target(bench_xref
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/xref_bench.py
            --zorvxref $<TARGET_FILE:zorvxref> --zorvfind $<TARGET_FILE:zorvfind>
            --units 500 --entities 200 --derived 5000 --runs 5
    DEPENDS zorvxref zorvfind
    USES_TERMINAL
    VERBATIM)
endif()
