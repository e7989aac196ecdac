# The two coverage programs: thin mains over the coverage library.
zorv_program(pluv-tool SOURCES ${CMAKE_CURRENT_LIST_DIR}/main/pluv_tool.cpp DEPS coverage diag util os)
zorv_program(pluv-dump SOURCES ${CMAKE_CURRENT_LIST_DIR}/main/pluv_dump.cpp DEPS coverage diag util os)
