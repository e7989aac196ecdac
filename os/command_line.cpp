/*
 * Keeps one process-wide copy of the command line, filled by Initialize_Command_Line or, when a
 * query comes first, from /proc/self/cmdline. Both ways leave at least one entry in Args, so
 * Command_Name can index it without a check.
 */
#include "os/command_line.hpp"

#include <cstdio>

namespace Os {
namespace {

struct Command_Line_State {
  bool Set = false;
  std::vector<std::string> Args; // Args[0] is the command's name
  char **Envp = nullptr;
};

Command_Line_State &State() {
  static Command_Line_State S;
  return S;
}

// Fallback when main() did not record the command line: the kernel's copy.
void Read_Own_Command_Line(Command_Line_State &S) {
  // Set before the read, so a failed open is not tried again by later queries.
  S.Set = true;
  S.Args.clear();
  std::FILE *F = std::fopen("/proc/self/cmdline", "rb");
  if (F == nullptr) {
    S.Args.emplace_back();
    return;
  }
  std::string Current;
  bool Any = false;
  int C;
  while ((C = std::fgetc(F)) != EOF) {
    Any = true;
    // Each NUL ends an argument, so empty ones are kept: the bytes a, NUL, NUL give "a" and "".
    if (C == '\0') {
      S.Args.push_back(Current);
      Current.clear();
    } else {
      Current.push_back(static_cast<char>(C));
    }
  }
  if (!Current.empty())
    S.Args.push_back(Current);
  std::fclose(F);
  if (!Any || S.Args.empty())
    S.Args.assign(1, std::string());
}

const Command_Line_State &Get() {
  Command_Line_State &S = State();
  if (!S.Set)
    Read_Own_Command_Line(S);
  return S;
}

} // namespace

void Initialize_Command_Line(int argc, char **argv, char **envp) {
  Command_Line_State &S = State();
  S.Set = true;
  S.Args.clear();
  for (int J = 0; J < argc && argv != nullptr; ++J)
    S.Args.emplace_back(argv[J] != nullptr ? argv[J] : "");
  if (S.Args.empty())
    S.Args.emplace_back();
  // Only the pointer is kept, whereas the arguments are copied: the vector must outlive its use.
  S.Envp = envp;
}

int Argument_Count() { return static_cast<int>(Get().Args.size()) - 1; }

const std::string &Argument(int N) {
  static const std::string Empty;
  const auto &Args = Get().Args;
  if (N < 1 || N >= static_cast<int>(Args.size()))
    return Empty;
  return Args[static_cast<size_t>(N)];
}

const std::string &Command_Name() { return Get().Args[0]; }

char **Initial_Environment() { return Get().Envp; }

} // namespace Os
