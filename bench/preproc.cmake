# Whole-process timing of the C preprocessor library through cppclient on a
# generated plain C file of about 10 MB, beside "clang -E" on the same file
# in the same run (medians of interleaved runs), after checking that both
# give the same tokens:
#   ninja bench_preproc
if(TARGET cppclient)
  add_custom_target(bench_preproc
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/preproc.py
            --cppclient $<TARGET_FILE:cppclient> --clang clang-14 --runs 11
    DEPENDS cppclient
    USES_TERMINAL
    VERBATIM)
endif()
