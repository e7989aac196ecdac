# Runs a libFuzzer target for a bounded, deterministic number of runs:
# a fresh working corpus seeded from the committed seeds, a fixed seed.
# TIMEOUT is the time limit of one input, in seconds: wide enough for a
# sanitized build on a busy machine, so that only a hang fails the run
# (how long hostile inputs take is measured by the benchmarks). The inputs
# that fail are written beside the working corpus, whatever directory the
# target works in.
file(REMOVE_RECURSE ${WORK} ${WORK}-artifacts)
file(MAKE_DIRECTORY ${WORK} ${WORK}-artifacts)
if(EXISTS ${SEEDS})
  file(GLOB seeds ${SEEDS}/*)
  if(seeds)
    file(COPY ${seeds} DESTINATION ${WORK})
  endif()
endif()
execute_process(COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -max_len=65536 -timeout=${TIMEOUT}
                        -artifact_prefix=${WORK}-artifacts/ ${WORK}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a failure (status ${rc}); the input is in ${WORK}-artifacts")
endif()
