# Whole-process timing of the C preprocessor library through cppclient on a
# generated unit (400 guarded headers, 20,000 macro definitions used nested,
# 5,000 conditional lines), beside "clang -E" on the same unit in the same
# run, after checking that both give the same tokens:
#   ninja bench_preproc
if(TARGET cppclient)
  add_custom_target(bench_preproc
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/preproc.py
            --cppclient $<TARGET_FILE:cppclient> --clang clang-14 --runs 5
    DEPENDS cppclient
    USES_TERMINAL
    VERBATIM)
endif()
