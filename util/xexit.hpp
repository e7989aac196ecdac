#pragma once
// Orderly end of a program of the utility library, with an optional
// clean-up hook run first.

// Clean-up hook run by xexit before the process ends; none by default.
extern void (*_xexit_cleanup)();

// Runs the clean-up hook when one is set, then ends the process through
// the C library's exit with the status.
[[noreturn]] void xexit(int status);
