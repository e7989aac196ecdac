#pragma once
// A scratch directory of the running test process. CTest runs every test of
// a unit-test executable as a process of its own, in parallel, so files that
// tests write must not be shared between processes.
const char *zorv_test_scratch_dir();

#include <functional>

// Runs Body as an ordinary user, for a test of what such a user is refused:
// in this process when it is not the super-user's; else in a child process
// that has become "nobody", whose failed assertions fail the test. False,
// with nothing run, where the super-user cannot become that user or the
// scratch directory is closed to it.
bool zorv_test_as_ordinary_user(const std::function<void()> &Body);
