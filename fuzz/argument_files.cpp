// Fuzzes the readers of argument and response files. The first byte
// chooses the reader: 0 the argument-vector library (splitting, writing
// back, "@file" expansion), 1 the command driver's argument files, 2 the
// binder's nested response files. The rest holds up to four files, "f0" to
// "f3", separated by lines that are exactly "--next--"; the expansion
// starts from "@f0".
//
// Both expanders end the run on a response file that names itself, and
// after 2000 "@" words (the library) or response files (the binder); an
// input that would end the run so is only split, never expanded: the
// library's end leaves what it allocated behind, and the binder's, made
// to end one input only, would leave its chain of open files behind for
// the next.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bind/zorvbind.hpp"
#include "tools/driver/zorvcmd.hpp"
#include "util/argv.hpp"

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

constexpr int File_Count = 4;

std::string Name_Of(int J) { return "f" + std::to_string(J); }

void Enter_Scratch_Directory() {
  char Template[] = "/tmp/argument_files_fuzz.XXXXXX";
  Check(mkdtemp(Template) != nullptr);
  Check(chdir(Template) == 0);
}

std::vector<std::string> Split_Files(std::string_view Input) {
  constexpr std::string_view Marker = "\n--next--\n";
  std::vector<std::string> Files;
  while (static_cast<int>(Files.size()) < File_Count - 1) {
    const std::size_t Cut = Input.find(Marker);
    if (Cut == std::string_view::npos) break;
    Files.emplace_back(Input.substr(0, Cut));
    Input.remove_prefix(Cut + Marker.size());
  }
  Files.emplace_back(Input);
  while (static_cast<int>(Files.size()) < File_Count) Files.emplace_back();
  for (int J = 0; J < File_Count; ++J)
    std::ofstream(Name_Of(J), std::ios::binary | std::ios::trunc) << Files[static_cast<size_t>(J)];
  return Files;
}

// The words of each file as one expander sees them, or false when a file
// would end the run by itself.
using Splitter = bool (*)(const std::string &Text, std::vector<std::string> &Words);

bool Library_Words(const std::string &Text, std::vector<std::string> &Words) {
  char **V = buildargv(Text.c_str());
  for (int J = 0; V != nullptr && V[J] != nullptr; ++J) Words.emplace_back(V[J]);
  freeargv(V);
  return true;
}

bool Binder_Words(const std::string &Text, std::vector<std::string> &Words) {
  std::string Error;
  return Zorvbind::Split_Response_File_Text(Text, Words, Error);
}

// Whether expanding "@f0" stays within Budget response files, names no file
// of its own chain again and names no directory: the conditions under which
// the expanders go on rather than end the run.
bool Expansion_Is_Bounded(const std::vector<std::string> &Files, Splitter Split, long Budget) {
  std::vector<std::vector<int>> Nested(File_Count);
  std::vector<long> At_Words(File_Count, 0);
  for (int J = 0; J < File_Count; ++J) {
    std::vector<std::string> Words;
    if (!Split(Files[static_cast<size_t>(J)], Words)) return false;
    for (const std::string &W : Words) {
      if (W.empty() || W[0] != '@') continue;
      ++At_Words[static_cast<size_t>(J)];
      if (W.size() < 2) continue;
      const std::string Target = W.substr(1);
      int K = 0;
      while (K < File_Count && Target != Name_Of(K)) ++K;
      struct stat St;
      if (K == File_Count) {
        if (::stat(Target.c_str(), &St) == 0) return false;  // some other file of the system
        continue;
      }
      Nested[static_cast<size_t>(J)].push_back(K);
    }
  }
  // Depth-first over the chain of open files, counting every expansion.
  long Count = 0;
  std::vector<bool> Open(File_Count, false);
  auto Walk = [&](auto &&Self, int J) -> bool {
    Count += 1 + At_Words[static_cast<size_t>(J)];
    if (Open[static_cast<size_t>(J)] || Count > Budget) return false;
    Open[static_cast<size_t>(J)] = true;
    for (int K : Nested[static_cast<size_t>(J)])
      if (!Self(Self, K)) return false;
    Open[static_cast<size_t>(J)] = false;
    return true;
  };
  return Walk(Walk, 0);
}

void Library(const std::vector<std::string> &Files) {
  // Splitting and writing back give the same words again.
  char **V = buildargv(Files[0].c_str());
  std::FILE *Out = std::tmpfile();
  Check(Out != nullptr);
  Check(writeargv(V, Out) == 0);
  const long Length = std::ftell(Out);
  std::string Written(static_cast<size_t>(Length), '\0');
  std::rewind(Out);
  Check(std::fread(Written.data(), 1, Written.size(), Out) == Written.size());
  std::fclose(Out);
  char **Again = buildargv(Written.c_str());
  // An empty argument is written as an empty line, which only a line read
  // by itself gives back; read whole, the text gives back the rest.
  bool Has_Empty = false;
  for (int J = 0; V != nullptr && V[J] != nullptr; ++J) Has_Empty = Has_Empty || V[J][0] == '\0';
  if (countargv(V) > 0 && !Has_Empty) {
    Check(countargv(Again) == countargv(V));
    for (int J = 0; V[J] != nullptr; ++J) Check(std::strcmp(V[J], Again[J]) == 0);
  }
  freeargv(Again);
  freeargv(V);

  if (!Expansion_Is_Bounded(Files, Library_Words, 1000)) return;
  char Program[] = "prog";
  char First[] = "@f0";
  char *Args[] = {Program, First, nullptr};
  int Argc = 2;
  char **Argv = Args;
  expandargv(&Argc, &Argv);
  Check(Argc == countargv(Argv));
  Check(std::strcmp(Argv[0], "prog") == 0);
  if (Argv != Args) freeargv(Argv);
}

void Driver(const std::vector<std::string> &Files) {
  std::vector<std::string> Args;
  Zorvcmd::Append_Argument_Lines(Files[0], Args);
  for (const std::string &A : Args) Check(!A.empty() && A.find('\n') == std::string::npos);
}

void Binder(const std::vector<std::string> &Files) {
  std::vector<std::string> Words;
  std::string Error;
  (void)Zorvbind::Split_Response_File_Text(Files[0], Words, Error);
  if (!Expansion_Is_Bounded(Files, Binder_Words, 1000)) return;
  for (const std::string &W : Zorvbind::Expanded_Arguments({"@f0"})) Check(W != "@");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  static const bool Ready = (Enter_Scratch_Directory(), true);
  (void)Ready;
  if (Size == 0) return 0;
  const std::string_view Input(reinterpret_cast<const char *>(Data + 1), Size - 1);
  const std::vector<std::string> Files = Split_Files(Input);
  switch (Data[0] % 3) {
    case 0: Library(Files); break;
    case 1: Driver(Files); break;
    default: Binder(Files); break;
  }
  return 0;
}
