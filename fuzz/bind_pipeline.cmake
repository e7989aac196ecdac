# The binder's whole run over up to four library information files and an
# elaboration order file: consistency checks, both ordering algorithms, the
# listings and the bound main program, against the staged runtime.
zorv_fuzzer(bind_pipeline
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bind_pipeline.cpp
  DEPS bind scan tree paths core os util
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/bind_pipeline
  RUNS 20000)
target_compile_definitions(bind_pipeline PRIVATE ZORV_FUZZ_RUNTIME="${ZORV_STAGE_RUNTIME}")
add_dependencies(bind_pipeline ruz-runtime)
