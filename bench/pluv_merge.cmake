# Whole-process timing of pluv-tool merge and rewrite on two generated
# profile trees of 2,000 and 20,000 count files, beside copying the same
# trees: `ninja pluv_merge_bench`.
add_custom_target(pluv_merge_bench
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/pluv_merge.py
    --tool $<TARGET_FILE:pluv-tool> --work ${CMAKE_CURRENT_BINARY_DIR}/pluv_merge_work
  DEPENDS pluv-tool
  USES_TERMINAL)
