/*
 * Turns names into absolute, normalised paths and finds files along ':'-separated lists.
 * Normalisation works on a queue of name parts: the base directory's parts go in first, then the
 * name's, and a part taken off the front is skipped, extends the result, shortens it, or is
 * replaced by the parts of the link it names. The PATH search passes its hit through the same
 * normalisation with links kept, while the search of a given list returns the joined name as
 * built. No state is kept between calls, but results for relative names can depend on the
 * process's current directory.
 */
#include "os/paths.hpp"

#include <cerrno>
#include <climits>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "os/env.hpp"
#include "os/file_attributes.hpp"

namespace Os {
namespace {

// Symbolic links followed in one normalisation before the rest of the
// name is taken as written (a loop of links ends here).
constexpr int Max_Link_Steps = 64;

// Empty pieces are dropped, so "//a/" adds just "a". The pieces are gathered first and inserted as
// one block, which keeps their order at the front too.
void Split_Into(std::string_view Text, std::deque<std::string> &Parts, bool At_Front) {
  std::vector<std::string> Pieces;
  size_t J = 0;
  while (J <= Text.size()) {
    size_t K = Text.find('/', J);
    if (K == std::string_view::npos)
      K = Text.size();
    if (K > J)
      Pieces.emplace_back(Text.substr(J, K - J));
    J = K + 1;
  }
  if (At_Front)
    Parts.insert(Parts.begin(), Pieces.begin(), Pieces.end());
  else
    Parts.insert(Parts.end(), Pieces.begin(), Pieces.end());
}

// Result must hold a '/', as the absolute result being built does. "/a/b" becomes "/a"; "/a" and
// "/" both give "/", so ".." at the root stays there.
void Pop_Last(std::string &Result) {
  size_t Slash = Result.rfind('/');
  Result.erase(Slash == 0 ? 1 : Slash);
}

std::string Raw_Current_Dir() {
  std::string Buf(PATH_MAX, '\0');
  for (;;) {
    if (::getcwd(Buf.data(), Buf.size()) != nullptr) {
      Buf.resize(std::char_traits<char>::length(Buf.c_str()));
      return Buf;
    }
    // ERANGE says only that the buffer was too small, so the call is repeated with twice the room.
    if (errno != ERANGE)
      break;
    Buf.resize(Buf.size() * 2);
  }
  // The current directory is gone or unreadable: fall back on what the
  // shell told us, else the root.
  auto Pwd = Getenv("PWD");
  if (Pwd && Is_Absolute_Path(*Pwd))
    return *Pwd;
  return "/";
}

} // namespace

bool Is_Absolute_Path(std::string_view Name) { return !Name.empty() && Name[0] == '/'; }

namespace {

// The length of Dir without its one trailing separator when Dir is an
// absolute name already in normal form (no empty, "." or ".." part);
// 0 otherwise. The root gives 1.
size_t Normal_Directory_Length(std::string_view Dir) {
  if (!Is_Absolute_Path(Dir))
    return 0;
  const size_t End = Dir.size() > 1 && Dir.back() == '/' ? Dir.size() - 1 : Dir.size();
  // "//" also ends up here and gives 0, which sends it the general way.
  if (End == 1)
    return Dir.size() == 1 ? 1 : 0;
  // J may equal End, so that a doubled separator at the end is seen: in "/usr//" End is 5, and the
  // part at 5 is empty.
  for (size_t J = 1; J <= End;) {
    size_t K = Dir.find('/', J);
    if (K == std::string_view::npos || K > End)
      K = End;
    const std::string_view Part = Dir.substr(J, K - J);
    if (Part.empty() || Part == "." || Part == "..")
      return 0;
    J = K + 1;
  }
  return End;
}

} // namespace

std::string Normalize_Pathname(std::string_view Name, std::string_view Directory,
                               bool Resolve_Links) {
  if (Name.empty())
    return std::string();
  // A file name without directory part in a directory in normal form, the
  // common case of the build tools, is the two joined.
  if (!Resolve_Links && Name != "." && Name != ".." && Name.find('/') == std::string_view::npos) {
    if (const size_t Len = Normal_Directory_Length(Directory); Len > 0) {
      // The root contributes no text of its own, as the separator added next would otherwise make
      // "//name".
      std::string Result(Directory.substr(0, Len == 1 ? 0 : Len));
      Result += '/';
      Result += Name;
      return Result;
    }
  }
  std::deque<std::string> Parts;
  if (!Is_Absolute_Path(Name)) {
    std::string Base;
    if (Directory.empty())
      Base = Raw_Current_Dir();
    else if (Is_Absolute_Path(Directory))
      Base = std::string(Directory);
    else
      Base = Raw_Current_Dir() + "/" + std::string(Directory);
    Split_Into(Base, Parts, false);
  }
  Split_Into(Name, Parts, false);

  std::string Result = "/";
  int Links = 0;
  while (!Parts.empty()) {
    std::string Part = std::move(Parts.front());
    Parts.pop_front();
    if (Part == ".")
      continue;
    // With links resolved, Result already holds the link's target, so this is the target's parent.
    // With links kept the step is purely textual: "/l/.." is "/" wherever l leads.
    if (Part == "..") {
      Pop_Last(Result);
      continue;
    }
    std::string Candidate = Result.size() == 1 ? "/" + Part : Result + "/" + Part;
    if (Resolve_Links && Links < Max_Link_Steps) {
      struct stat St;
      if (::lstat(Candidate.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
        // Some file systems, such as /proc, report size 0 for a link, hence the fallback size.
        // readlink writes no final null, so N alone gives the length.
        std::string Target(static_cast<size_t>(St.st_size > 0 ? St.st_size : PATH_MAX), '\0');
        ssize_t N = ::readlink(Candidate.c_str(), Target.data(), Target.size());
        if (N > 0) {
          Target.resize(static_cast<size_t>(N));
          ++Links;
          if (Is_Absolute_Path(Target))
            Result = "/";
          // Result still names the link's directory, against which a relative target counts: for
          // "/a/l/x" with l leading to "../b", the queue becomes "..", "b", "x" and the result
          // "/b/x".
          Split_Into(Target, Parts, true);
          continue;
        }
      }
    }
    Result = std::move(Candidate);
  }
  return Result;
}

std::string Get_Current_Dir() {
  std::string Dir = Raw_Current_Dir();
  if (Dir.empty() || Dir.back() != '/')
    Dir.push_back('/');
  return Dir;
}

bool Change_Dir(const std::string &Dir) { return ::chdir(Dir.c_str()) == 0; }

std::optional<std::string> Locate_Exec_On_Path(std::string_view Name) {
  if (Name.empty())
    return std::nullopt;
  if (Name.find('/') != std::string_view::npos) {
    std::string N(Name);
    if (Is_Regular_File(N.c_str()))
      return Normalize_Pathname(N, "", false);
    return std::nullopt;
  }
  std::string Path = Getenv_Or_Empty("PATH");
  size_t J = 0;
  for (;;) {
    size_t K = Path.find(':', J);
    // An unset or empty PATH still yields one empty entry, so the current directory is tried.
    std::string Dir = Path.substr(J, K == std::string::npos ? std::string::npos : K - J);
    std::string Candidate = Dir.empty() ? std::string(Name) : Dir + "/" + std::string(Name);
    File_Attributes A;
    if (Is_Regular_File(Candidate.c_str(), A) && Is_Executable_File(Candidate.c_str(), A))
      return Normalize_Pathname(Candidate, "", false);
    if (K == std::string::npos)
      break;
    J = K + 1;
  }
  return std::nullopt;
}

std::optional<std::string> Locate_Regular_File(std::string_view Name, std::string_view Path) {
  if (Name.empty())
    return std::nullopt;
  std::string N(Name);
  if (Is_Absolute_Path(N))
    return Is_Regular_File(N.c_str()) ? std::optional<std::string>(N) : std::nullopt;
  size_t J = 0;
  for (;;) {
    size_t K = Path.find(':', J);
    std::string Dir(Path.substr(J, K == std::string_view::npos ? std::string_view::npos : K - J));
    // The emptiness test must come first, as back() needs a character. A relative entry gives a
    // relative result.
    std::string Candidate = Dir.empty() ? N : (Dir.back() == '/' ? Dir + N : Dir + "/" + N);
    if (Is_Regular_File(Candidate.c_str()))
      return Candidate;
    if (K == std::string_view::npos)
      break;
    J = K + 1;
  }
  return std::nullopt;
}

// Together with Base_Name_Of this splits a name without loss: "a/b" gives "a/" and "b", and "a/"
// gives "a/" and "".
std::string Dir_Name_Of(std::string_view Name) {
  size_t Slash = Name.rfind('/');
  if (Slash == std::string_view::npos)
    return std::string();
  return std::string(Name.substr(0, Slash + 1));
}

std::string Base_Name_Of(std::string_view Name) {
  size_t Slash = Name.rfind('/');
  if (Slash == std::string_view::npos)
    return std::string(Name);
  return std::string(Name.substr(Slash + 1));
}

} // namespace Os
