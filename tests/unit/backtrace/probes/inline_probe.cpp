// Prints its own backtrace, one frame a line as "function|file|line", from
// inside a chain of calls inlined into one another. The test finds the
// expected lines through the MARK comments.

#include "util/backtrace.hpp"

#include <cstdio>
#include <cstring>

namespace {

// Counts reported frames over the whole run; walk() copies it into sink.
int frames = 0;

void on_error(void *, const char *msg, int errnum) {
  std::printf("error|%s|%d\n", msg, errnum);
}

int on_frame(void *, std::uintptr_t, const char *filename, int lineno, const char *function) {
  const char *base = filename == nullptr ? "???" : std::strrchr(filename, '/');
  base = base == nullptr ? filename : (filename == nullptr ? base : base + 1);
  std::printf("%s|%s|%d\n", function == nullptr ? "???" : function, base, lineno);
  ++frames;
  // A nonzero result ends the walk, so the start-up frames that called main are not printed.
  return function != nullptr && std::strcmp(function, "main") == 0 ? 1 : 0;
}

backtrace_state *state;
// The volatile stores after each call keep that call from being the function's last action.
// Otherwise it could become a tail call, and the caller's frame would be gone from the stack.
volatile int sink;

} // namespace

__attribute__((noinline)) void walk(int skip) {
  backtrace_full(state, skip, on_frame, on_error, nullptr); // MARK:walk
  sink = frames;
}

// Forced inline, so this function has no stack frame of its own, while walk and outer_h on either
// side of the chain keep theirs.
static inline __attribute__((always_inline)) void inner_g(int skip) {
  walk(skip); // MARK:g
  sink = 1;
}

static inline __attribute__((always_inline)) void middle_f(int skip) {
  inner_g(skip); // MARK:f
  sink = 2;
}

__attribute__((noinline)) void outer_h(int skip) {
  middle_f(skip); // MARK:h
  sink = 3;
}

// The frame that starts a walk with skip 2 is two levels above the
// reported frames.
__attribute__((noinline)) void skip_two_leaf() {
  backtrace_full(state, 2, on_frame, on_error, nullptr);
  sink = 4;
}

__attribute__((noinline)) void skip_two_middle() {
  skip_two_leaf();
  sink = 5;
}

__attribute__((noinline)) void skip_two_top() {
  skip_two_middle(); // MARK:skip2
  sink = 6;
}

struct first_only {
  static int stop(void *, std::uintptr_t, const char *, int, const char *function) {
    std::printf("first|%s\n", function == nullptr ? "???" : function);
    // Any nonzero value would end the walk; an unusual one shows that backtrace_full hands back
    // the callback's own result.
    return 7;
  }
};

int main(int argc, char **argv) {
  // A null file name leaves it to the library to find the running program. Every mode below uses
  // this state, so it is created first.
  state = backtrace_create_state(nullptr, 0, on_error, nullptr);
  if (state == nullptr)
    return 2;
  const char *mode = argc > 1 ? argv[1] : "inline";
  if (std::strcmp(mode, "inline") == 0) {
    outer_h(0); // MARK:main
  } else if (std::strcmp(mode, "skip2") == 0) {
    skip_two_top();
  } else if (std::strcmp(mode, "stop") == 0) {
    int r = backtrace_full(state, 0, first_only::stop, on_error, nullptr);
    std::printf("result|%d\n", r);
  } else if (std::strcmp(mode, "unreadable") == 0 && argc > 2) {
    backtrace_state *bad = backtrace_create_state(argv[2], 0, on_error, nullptr);
    std::printf("first|%d\n", backtrace_pcinfo(bad, reinterpret_cast<std::uintptr_t>(&walk), on_frame, on_error, nullptr));
    std::printf("second|%d\n", backtrace_pcinfo(bad, reinterpret_cast<std::uintptr_t>(&walk), on_frame, on_error, nullptr));
  } else if (std::strcmp(mode, "syminfo") == 0) {
    // The address lies one byte into walk, so the lookup has to find the symbol that contains it
    // and not one that starts there. The callback prints 1 when the symbol's value is the start of
    // walk.
    backtrace_syminfo(
        state, reinterpret_cast<std::uintptr_t>(&walk) + 1,
        [](void *, std::uintptr_t, const char *name, std::uintptr_t value, std::uintptr_t) {
          std::printf("symbol|%s|%d\n", name == nullptr ? "???" : name,
                      value == reinterpret_cast<std::uintptr_t>(&walk) ? 1 : 0);
        },
        on_error, nullptr);
  }
  return 0;
}
