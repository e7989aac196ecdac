# Runs a libFuzzer target for a bounded, deterministic number of runs:
# a fresh working corpus seeded from the committed seeds, a fixed seed.
# A target with a per-input time limit sets ZORV_FUZZ_TIMEOUT (seconds) in
# the test's environment: an input that runs longer fails the run.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(EXISTS ${SEEDS})
  file(GLOB seeds ${SEEDS}/*)
  if(seeds)
    file(COPY ${seeds} DESTINATION ${WORK})
  endif()
endif()
set(limit)
if(DEFINED ENV{ZORV_FUZZ_TIMEOUT})
  set(limit -timeout=$ENV{ZORV_FUZZ_TIMEOUT})
endif()
execute_process(COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -max_len=65536 ${limit} ${WORK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a failure (status ${rc})")
endif()
