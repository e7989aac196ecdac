# Whole-process timing of the binder's elaboration order on generated
# programs of 5,000 and 20,000 units (a wide fan-out and a long chain),
# beside reading the same library information files alone and tsort over
# the same graph, in the same run:
#   ninja bench_bind_order
add_executable(bind_order_read ${CMAKE_CURRENT_LIST_DIR}/bind_order_read.cpp)
target_compile_options(bind_order_read PRIVATE ${ZORV_WARNINGS})
target_link_libraries(bind_order_read PRIVATE zorv_paths)
if(TARGET zorvbind)
  add_custom_target(bench_bind_order
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/bind_order.py
            --zorvbind $<TARGET_FILE:zorvbind> --reader $<TARGET_FILE:bind_order_read>
            --sizes 5000,20000 --runs 5
    DEPENDS zorvbind bind_order_read ruz-runtime
    USES_TERMINAL
    VERBATIM)
endif()
