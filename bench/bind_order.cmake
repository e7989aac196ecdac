# Whole-process timing of the binder on generated programs of 5,000 and
# 20,000 units (a wide fan-out and a long chain): the check and the whole
# bind beside reading the same library information files (plainly, and
# scanned as the binder scans them) and tsort over the same graph, in the
# same run:
#   ninja bench_bind_order
add_executable(bind_order_read ${CMAKE_CURRENT_LIST_DIR}/bind_order_read.cpp)
target_compile_options(bind_order_read PRIVATE ${ZORV_WARNINGS})
target_link_libraries(bind_order_read PRIVATE zorv_paths)
add_executable(read_files ${CMAKE_CURRENT_LIST_DIR}/read_files.cpp)
target_compile_options(read_files PRIVATE ${ZORV_WARNINGS})
if(TARGET zorvbind)
  add_custom_target(bench_bind_order
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/bind_order.py
            --zorvbind $<TARGET_FILE:zorvbind> --reader $<TARGET_FILE:bind_order_read>
            --read-files $<TARGET_FILE:read_files> --sizes 5000,20000
    DEPENDS zorvbind bind_order_read read_files ruz-runtime
    USES_TERMINAL
    VERBATIM)
endif()
