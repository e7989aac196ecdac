#pragma once
// A scratch directory of the running test process. CTest runs every test of
// a unit-test executable as a process of its own, in parallel, so files that
// tests write must not be shared between processes.
const char *zorv_test_scratch_dir();
