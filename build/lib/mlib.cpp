#include "build/lib/mlib.hpp"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "build/lib/mlib_utl.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/file_attributes.hpp"
#include "os/file_identity.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/signals.hpp"
#include "os/temp_files.hpp"
#include "os/paths.hpp"
#include "project/model/prj_com.hpp"

namespace Mlib {

namespace {

// The run-path option of the linker on this platform ("" when it has none),
// and whether each directory needs its own option.
constexpr const char *Run_Path_Option = "-Wl,-rpath,";
constexpr bool Separate_Run_Path_Option = false;

// Latin-1 letters and digits, as the character classification of the
// language has them.
bool Is_Letter(unsigned char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == 0xAA || C == 0xB5 ||
         C == 0xBA || (C >= 0xC0 && C != 0xD7 && C != 0xF7);
}

bool Is_Digit(unsigned char C) {
  return C >= '0' && C <= '9';
}

void Verbose_Copy(const std::string &File, const std::string &To) {
  if (Opt::Verbose_Mode)
    Output::Write_Line("Copying \"" + File + "\" to \"" + To + "\"");
}

} // namespace

std::string Join(const std::string &Dir, std::string_view Name) {
  std::string R = Dir;
  if (!R.empty() && R.back() != Os::Directory_Separator)
    R += Os::Directory_Separator;
  R += Name;
  return R;
}

void Fail_Now(std::string_view Message) {
  Fail(Message);
  throw Types::Unrecoverable_Error();
}

void Com_Fail_Now(std::string_view Message) {
  Prj::Com::Fail(Message);
  throw Types::Unrecoverable_Error();
}

namespace {

// Whether the name Target is the file Source itself (a link at Target is
// not followed: it is not the file it leads to).
bool Is_Same_File(const std::string &Source, const std::string &Target) {
  const std::optional<Os::File_Id> S = Os::File_Id_Of(Source, true);
  return S && S == Os::File_Id_Of(Target, false);
}

// The file at Path, a link not followed; none when there is none.
std::optional<Os::File_Id> Identity_Of(const std::string &Path) {
  return Os::File_Id_Of(Path, false);
}

// The file open as FD; none when that cannot be told.
std::optional<Os::File_Id> Identity_Of(Os::File_Descriptor FD) {
  struct stat St;
  if (::fstat(FD, &St) != 0)
    return std::nullopt;
  return Os::File_Id{St.st_dev, St.st_ino};
}

// Deletes Path while it still holds the file Id; errno is kept.
void Delete_If_Same(const std::string &Path, const std::optional<Os::File_Id> &Id) {
  const int Saved = errno;
  if (Id && Identity_Of(Path) == Id)
    Os::Delete_File(Path);
  errno = Saved;
}

// Creates a new file in Dir (with its final separator, or "" for the
// current directory) under a temporary name of the library Library
// (Path), registered for removal at exit and by an ending signal while it
// is the file made. Invalid_FD with errno set when none can be made.
Os::File_Descriptor Create_Library_Temp(const std::string &Dir, std::string_view Library,
                                        std::string &Path) {
  static unsigned long Counter = 0;
  const std::string Prefix =
      Dir + Temporary_Prefix(Library) + std::to_string(static_cast<long>(::getpid())) + "-";
  for (int Taken = 0; Taken < 1000; ++Taken) {
    Path = Prefix + std::to_string(++Counter) + ".tmp";
    // Registered before a signal can end the process with the file made.
    const Os::Ending_Signals_Held Held;
    const Os::File_Descriptor FD = Os::Create_New_File(Path, 0600);
    if (FD != Os::Invalid_FD) {
      struct stat St;
      if (::fstat(FD, &St) == 0)
        Os::Remove_On_Signal(Path, St.st_dev, St.st_ino, true);
      else
        Os::Remove_On_Signal(Path, true);
      return FD;
    }
    if (errno != EEXIST)
      break;
  }
  const int Saved = errno;
  Path.clear();
  errno = Saved;
  return Os::Invalid_FD;
}

// Creates a new file beside Target under a temporary name that nothing
// held (Temp): one of Into's when given, else a general one; removed at
// exit and by an ending signal until it is renamed or deleted (a failure
// routine ends the tool through exit).
Os::File_Descriptor Create_Beside(const std::string &Target, std::string &Temp,
                                  const Staged_Products *Into) {
  if (Into != nullptr)
    return Into->Create_Temporary(Target, Temp);
  const std::string Dir = Os::Dir_Name_Of(Target);
  std::string Simple;
  const Os::File_Descriptor FD = Os::Create_Temp_File(Dir, Simple);
  Temp.clear();
  if (FD == Os::Invalid_FD)
    return FD;
  Temp = Dir + Simple;
  const Os::Ending_Signals_Held Held;
  Os::Forget_Removal_Of(Temp);
  Os::Remove_On_Signal(Temp, true);
  return FD;
}

// Gives the new file FD at Temp its permission bits and, when known, its
// modification time, and closes it; on any failure (Written false
// included) removes it, errno telling the cause.
bool Complete(Os::File_Descriptor FD, const std::string &Temp, bool Written, unsigned Bits,
              Os::Precise_Time Time) {
  int Error = Written ? 0 : errno;
  // The file made, so that a failure removes it and nothing put at its
  // name meanwhile.
  const std::optional<Os::File_Id> Made = Identity_Of(FD);
  bool Done = Written && Os::Set_Permissions(FD, Bits);
  if (Done && Time.Known())
    Done = Os::Set_File_Times(FD, Os::No_Precise_Time, Time);
  if (!Done && Error == 0)
    Error = errno;
  if (!Os::Close(FD) && Done) {
    Done = false;
    Error = errno;
  }
  if (!Done) {
    Delete_If_Same(Temp, Made);
    errno = Error;
  }
  return Done;
}

unsigned New_File_Bits() {
  return 0666 & ~Os::Creation_Mask();
}

void Set_Why(std::string *Why, std::string Text) {
  if (Why != nullptr)
    *Why = std::move(Text);
}

std::string Cannot(const char *What, const std::string &File, int Error) {
  return std::string("cannot ") + What + " " + File + ": " + Os::Cause_Text(Error);
}

// Whether File is a regular file (links followed); else sets *Why.
bool Is_Readable_Regular_File(const std::string &File, std::string *Why) {
  struct stat St;
  if (::stat(File.c_str(), &St) != 0) {
    Set_Why(Why, Cannot("read", File, errno));
    return false;
  }
  if (!S_ISREG(St.st_mode)) {
    Set_Why(Why, File + " is not a regular file");
    return false;
  }
  return true;
}

} // namespace

std::string Temporary_Prefix(std::string_view Library_Name) {
  return "zorvlib-" + std::string(Library_Name) + "-";
}

namespace {

// The process id of a temporary's name, 0 when the name is not of that
// form.
long Temporary_Pid(std::string_view Simple_Name, std::string_view Library_Name) {
  const std::string Prefix = Temporary_Prefix(Library_Name);
  if (Simple_Name.substr(0, Prefix.size()) != Prefix)
    return 0;
  std::string_view Rest = Simple_Name.substr(Prefix.size());
  // "<pid>-<number>.tmp"
  long Value = 0;
  auto Digits = [&Rest, &Value] {
    std::size_t N = 0;
    Value = 0;
    while (N < Rest.size() && Is_Digit(static_cast<unsigned char>(Rest[N]))) {
      if (Value < 100000000)
        Value = Value * 10 + (Rest[N] - '0');
      ++N;
    }
    Rest.remove_prefix(N);
    return N > 0;
  };
  if (!Digits() || Rest.empty() || Rest.front() != '-')
    return 0;
  const long Pid = Value;
  Rest.remove_prefix(1);
  return Digits() && Rest == ".tmp" && Pid > 0 ? Pid : 0;
}

} // namespace

bool Is_Temporary_Name(std::string_view Simple_Name, std::string_view Library_Name) {
  return Temporary_Pid(Simple_Name, Library_Name) != 0;
}

void Reclaim_Temporaries(const std::string &Dir, std::string_view Library_Name,
                         Os::Precise_Time Before) {
  std::error_code Ec;
  std::filesystem::directory_iterator It(Dir.empty() ? std::string(".") : Dir, Ec);
  if (Ec)
    return;
  for (const std::filesystem::directory_iterator End; It != End; It.increment(Ec)) {
    if (Ec)
      return;
    const std::string Name = It->path().filename().string();
    const long Pid = Temporary_Pid(Name, Library_Name);
    // A build of this machine that is still running (another build of the
    // library started a moment before this one) keeps its own.
    if (Pid == 0 || (Pid != ::getpid() && (::kill(static_cast<pid_t>(Pid), 0) == 0 || errno == EPERM)))
      continue;
    const std::string Path = Join(Dir, Name);
    struct stat St;
    // The status change time, which no copy of time stamps sets: a
    // temporary made by a run that started before this one.
    if (::lstat(Path.c_str(), &St) != 0 || !S_ISREG(St.st_mode) ||
        !(Os::Precise_Time{St.st_ctim.tv_sec, static_cast<std::int32_t>(St.st_ctim.tv_nsec)} <
          Before))
      continue;
    Delete_If_Same(Path, Os::File_Id{St.st_dev, St.st_ino});
  }
}

Os::File_Descriptor Staged_Products::Create_Temporary(const std::string &Target,
                                                      std::string &Temp) const {
  if (Library.empty())
    return Create_Beside(Target, Temp, nullptr);
  return Create_Library_Temp(Os::Dir_Name_Of(Target), Library, Temp);
}

std::string Staged_Products::Reserve_Temporary(const std::string &Target) const {
  std::string Temp;
  const Os::File_Descriptor FD = Create_Temporary(Target, Temp);
  if (FD == Os::Invalid_FD)
    return "";
  Os::Close(FD);
  // The program makes the file anew: whatever the name then holds goes.
  Os::Delete_File(Temp);
  Os::Remove_On_Signal(Temp, true);
  return Temp;
}

void Staged_Products::Add(const std::string &Temp, const std::string &Target,
                          std::string Failure) {
  if (Failure.empty())
    Failure = "could not replace " + Target;
  Products.push_back(Product{Temp, Target, std::move(Failure), Identity_Of(Temp)});
}

bool Staged_Products::Holds_Product(const std::string &Path) const {
  const std::optional<Os::File_Id> Id = Identity_Of(Path);
  if (!Id)
    return false;
  for (const Product &P : Products)
    if (P.Made == Id)
      return true;
  return false;
}

std::string Staged_Products::Put_In_Place() {
  // One product's move: the previous file at its name, kept under a
  // temporary name (Backup, none when the name was free), and whether the
  // new one took the name.
  struct Move {
    Product *P;
    std::string Backup;
    std::optional<Os::File_Id> Previous;
    bool Placed = false;
  };
  std::vector<Move> Moves;
  std::string Message;
  auto Failed = [&](const Product &P, const char *What, const std::string &File, int Error) {
    Message = P.Failure + ": " + Cannot(What, File, Error);
  };
  const Os::Ending_Signals_Held Held;
  // A directory at a name is refused before anything moves.
  for (const Product &P : Products) {
    struct stat St;
    if (::lstat(P.Target.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) {
      Failed(P, "replace", P.Target, EISDIR);
      break;
    }
  }
  for (std::size_t J = 0; Message.empty() && J < Products.size(); ++J) {
    Product &P = Products[J];
    Move M{&P, "", {}, false};
    if (Identity_Of(P.Target)) {
      const Os::File_Descriptor FD = Create_Temporary(P.Target, M.Backup);
      if (FD == Os::Invalid_FD) {
        Failed(P, "make a temporary file beside", P.Target, errno);
        break;
      }
      const std::optional<Os::File_Id> Placeholder = Identity_Of(FD);
      Os::Close(FD);
      if (!Os::Rename_File(P.Target, M.Backup)) {
        const int Error = errno;
        Delete_If_Same(M.Backup, Placeholder);
        Failed(P, "replace", P.Target, Error);
        break;
      }
      // The name now holds the previous file, which only this run's
      // success removes.
      Os::Forget_Removal_Of(M.Backup);
      M.Previous = Identity_Of(M.Backup);
      struct stat St;
      if (::lstat(M.Backup.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) {
        Os::Rename_File(M.Backup, P.Target);
        Failed(P, "replace", P.Target, EISDIR);
        break;
      }
    }
    Moves.push_back(M);
    if (!Os::Rename_File(P.Temp, P.Target)) {
      Failed(P, "replace", P.Target, errno);
      break;
    }
    Moves.back().Placed = true;
    P.Temp.clear();
  }
  if (!Message.empty()) {
    // Every name gets back what it held, the latest move undone first.
    for (auto It = Moves.rbegin(); It != Moves.rend(); ++It) {
      Product &P = *It->P;
      if (!It->Backup.empty())
        Os::Rename_File(It->Backup, P.Target);
      else if (It->Placed)
        Delete_If_Same(P.Target, P.Made);
      P.Made.reset();
    }
    Abandon();
    return Message;
  }
  for (const Move &M : Moves)
    if (!M.Backup.empty())
      Delete_If_Same(M.Backup, M.Previous);
  return "";
}

void Staged_Products::Abandon() {
  for (Product &P : Products)
    if (!P.Temp.empty()) {
      Os::Delete_File(P.Temp);
      P.Temp.clear();
      P.Made.reset();
    }
}

bool Put_In_Place(const std::string &Temp, const std::string &Target, Staged_Products *Into,
                  std::string Failure) {
  if (Into != nullptr) {
    Into->Add(Temp, Target, std::move(Failure));
    return true;
  }
  if (Os::Rename_File(Temp, Target))
    return true;
  const int Error = errno;
  Os::Delete_File(Temp);
  errno = Error;
  return false;
}

bool Write_File_Replacing(const std::string &Path, std::string_view Contents, bool Read_Only,
                          Staged_Products *Into, const std::string &Failure, std::string *Why) {
  std::string Temp;
  const Os::File_Descriptor FD = Create_Beside(Path, Temp, Into);
  if (FD == Os::Invalid_FD) {
    Set_Why(Why, Cannot("make a temporary file beside", Path, errno));
    return false;
  }
  const bool Written = Os::Write(FD, Contents.data(), Contents.size()) == Contents.size();
  const unsigned Bits = Read_Only ? New_File_Bits() & ~0222u : New_File_Bits();
  if (!Complete(FD, Temp, Written, Bits, Os::No_Precise_Time)) {
    Set_Why(Why, Os::Write_Failure_Text(Path, errno));
    return false;
  }
  if (!Put_In_Place(Temp, Path, Into, Failure)) {
    Set_Why(Why, Cannot("replace", Path, errno));
    return false;
  }
  return true;
}

bool Copy_File(const std::string &File, const std::string &To_Dir, Copy_Mode Mode,
               Staged_Products *Into, const std::string &Failure, std::string *Why) {
  // Looked at first: a FIFO's open would wait for a writer.
  if (!Is_Readable_Regular_File(File, Why))
    return false;
  const Os::File_Descriptor In = Os::Open_Read(File);
  if (In == Os::Invalid_FD) {
    Set_Why(Why, Cannot("read", File, errno));
    return false;
  }
  struct stat St;
  const std::string Target = Join(To_Dir, Os::Base_Name_Of(File));
  if (::fstat(In, &St) != 0 || !S_ISREG(St.st_mode)) {
    Set_Why(Why, File + " is not a regular file");
    Os::Close(In);
    return false;
  }
  if (Is_Same_File(File, Target)) {
    Os::Close(In);
    return true;
  }
  std::string Temp;
  const Os::File_Descriptor Out = Create_Beside(Target, Temp, Into);
  if (Out == Os::Invalid_FD) {
    Set_Why(Why, Cannot("make a temporary file beside", Target, errno));
    Os::Close(In);
    return false;
  }
  // Streamed: the file is never held whole.
  bool Written = true;
  bool Read_Failed = false;
  char Buffer[64 * 1024];
  for (;;) {
    const long Count = Os::Read(In, Buffer, sizeof Buffer);
    if (Count <= 0) {
      Written = Count == 0;
      Read_Failed = !Written;
      break;
    }
    const std::size_t Size = static_cast<std::size_t>(Count);
    if (Os::Write(Out, Buffer, Size) != Size) {
      Written = false;
      break;
    }
  }
  const int Error = errno;
  Os::Close(In);
  errno = Error;
  const unsigned Bits = Mode == Copy_Mode::Full ? St.st_mode & 0777 : New_File_Bits();
  const Os::Precise_Time Time =
      Mode == Copy_Mode::None
          ? Os::No_Precise_Time
          : Os::Precise_Time{St.st_mtim.tv_sec, static_cast<std::int32_t>(St.st_mtim.tv_nsec)};
  if (!Complete(Out, Temp, Written, Bits, Time)) {
    Set_Why(Why, Read_Failed ? Cannot("read", File, errno) : Os::Write_Failure_Text(Target, errno));
    return false;
  }
  if (!Put_In_Place(Temp, Target, Into, Failure)) {
    Set_Why(Why, Cannot("replace", Target, errno));
    return false;
  }
  return true;
}

// A symbolic link is left alone: changing it would change the file it
// points to, which may lie outside the library's directories; so is a file
// with other links, whose mode is theirs too.
void Set_Writable(const std::string &Path) {
  struct stat St;
  if (::lstat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode) && St.st_nlink == 1)
    Os::Set_Permissions(Path, (St.st_mode & 07777) | S_IWUSR);
}

void Set_Non_Writable(const std::string &Path) {
  struct stat St;
  if (::lstat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode))
    Os::Set_Permissions(Path, St.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH));
}

void Build_Library(const String_List &Ofiles, const std::string &Output_File,
                   const std::string &Output_Dir, Staged_Products *Into) {
  if (Opt::Verbose_Mode && !Opt::Quiet_Output) {
    Output::Write_Line("building a library...");
    Output::Write_Line("   make " + Output_File);
  }
  Utl::Ar(Output_Dir + "lib" + Output_File + ".a", Ofiles, Into);
}

void Check_Library_Name(std::string_view Name) {
  const std::string Quoted = "illegal library name \"" + std::string(Name) + "\": ";
  if (Name.empty())
    Com_Fail_Now("library name cannot be empty");
  if (Name.size() > 20)
    Com_Fail_Now(Quoted + "too long");
  if (!Is_Letter(static_cast<unsigned char>(Name.front())))
    Com_Fail_Now(Quoted + "should start with a letter");
  for (char C : Name)
    if (!Is_Letter(static_cast<unsigned char>(C)) && !Is_Digit(static_cast<unsigned char>(C)))
      Com_Fail_Now(Quoted + "should include only letters and digits");
}

void Copy_ALI_Files(const String_List &Files, Types::Path_Name_Type To,
                    const String_List &Interfaces, Staged_Products *Into) {
  const std::string To_Dir(Namet::Name_Spelling(To));
  const std::string Failure = "could not copy ALI files to library dir";
  // The copies are new files renamed over their names: an old copy, read
  // only or not, a link or not, is replaced and never written through, so
  // nothing is made writable first.
  bool Success = true;
  std::string Why;
  for (const std::string &File : Files) {
    const std::string Base = Os::Base_Name_Of(File);
    if (Interfaces.empty()) {
      Verbose_Copy(File, To_Dir);
      Success = Copy_File(File, To_Dir, Preserve, Into, Failure, &Why);
    } else {
      std::string Canonical = Base;
      Osint::Canonical_Case_File_Name(Canonical);
      bool Is_Interface = false;
      for (const std::string &I : Interfaces)
        if (I == Canonical) {
          Is_Interface = true;
          break;
        }
      if (!Is_Interface)
        continue;
      Verbose_Copy(File, To_Dir);
      const std::string Target = Join(To_Dir, Canonical);
      std::string Text;
      Success = Is_Readable_Regular_File(File, &Why);
      if (Success && !Os::Read_Whole_File(File, Text)) {
        Why = Cannot("read", File, errno);
        Success = false;
      }
      if (Success) {
        // The first line that begins with "P" gets " SL" after its "P".
        std::size_t Mark = std::string::npos;
        for (std::size_t J = 0; J + 4 <= Text.size(); ++J)
          if ((Text[J] == '\n' || Text[J] == '\r') && Text[J + 1] == 'P') {
            Mark = J + 2;
            break;
          }
        Success = Mark != std::string::npos;
        if (!Success)
          Why = File + " has no P line";
        // Never over the file itself (a directory of copies that is the
        // object directory).
        if (Success && !Is_Same_File(File, Target)) {
          Text.insert(Mark, " SL");
          Success = Write_File_Replacing(Target, Text, true, Into, Failure, &Why);
        }
      }
    }
    if (!Success)
      break;
  }
  if (!Success)
    Com_Fail_Now(Failure + ": " + Why);
}

void Create_Sym_Links(const std::string &Lib_Path, const std::string &Lib_Version,
                      const std::string &Lib_Dir, const std::string &Maj_Version) {
  if (Maj_Version.empty()) {
    Os::Delete_File(Lib_Path);
    Os::Make_Symbolic_Link(Lib_Version, Lib_Path);
    return;
  }
  const std::string Maj_Path = Lib_Dir + Os::Directory_Separator + Maj_Version;
  Os::Delete_File(Maj_Path);
  Os::Make_Symbolic_Link(Lib_Version, Maj_Path);
  Os::Delete_File(Lib_Path);
  Os::Make_Symbolic_Link(Maj_Version, Lib_Path);
}

std::string Major_Id_Name(std::string_view Lib_Filename, std::string_view Lib_Version) {
  const std::string_view V = Lib_Version;
  if (V.size() < 2)
    return "";
  // Backwards over the digits of the minor, then of the major, number;
  // the first character is never examined.
  const std::size_t Last = V.size() - 1;
  std::size_t J = Last;
  while (J > 0 && Is_Digit(static_cast<unsigned char>(V[J])))
    --J;
  if (J == 0 || V[J] != '.' || J == Last)
    return "";
  const std::size_t M = J - 1;
  std::size_t K = M;
  while (K > 0 && Is_Digit(static_cast<unsigned char>(V[K])))
    --K;
  if (K == 0 || V[K] != '.' || K == M || V.substr(0, K) != Lib_Filename)
    return "";
  return std::string(V.substr(0, M + 1));
}

Types::String_Ptr Linker_Library_Path_Option() {
  const std::string_view Option = Run_Path_Option;
  if (Option.empty())
    return nullptr;
  return std::make_shared<std::string>(Option);
}

bool Separate_Run_Path_Options() {
  return Separate_Run_Path_Option;
}

} // namespace Mlib
