#include "build/lib/mlib.hpp"

#include <sys/stat.h>


#include "build/lib/mlib_utl.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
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
  struct stat S, T;
  return ::stat(Source.c_str(), &S) == 0 && ::lstat(Target.c_str(), &T) == 0 &&
         S.st_dev == T.st_dev && S.st_ino == T.st_ino;
}

// Creates a new file beside Target under a temporary name that nothing
// held (Temp), removed at exit and by an ending signal until it is renamed
// or deleted: a failure routine ends the tool through exit.
Os::File_Descriptor Create_Beside(const std::string &Target, std::string &Temp) {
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
// included) removes it.
bool Complete(Os::File_Descriptor FD, const std::string &Temp, bool Written, unsigned Bits,
              Os::Precise_Time Time) {
  bool Done = Written && Os::Set_Permissions(FD, Bits);
  if (Done && Time.Known())
    Done = Os::Set_File_Times(FD, Os::No_Precise_Time, Time);
  Done = Os::Close(FD) && Done;
  if (!Done)
    Os::Delete_File(Temp);
  return Done;
}

unsigned New_File_Bits() {
  return 0666 & ~Os::Creation_Mask();
}

} // namespace

void Staged_Products::Add(const std::string &Temp, const std::string &Target,
                          std::string Failure) {
  Product P{Temp, Target, std::move(Failure)};
  struct stat St;
  if (::lstat(Temp.c_str(), &St) == 0) {
    P.Device = St.st_dev;
    P.Inode = St.st_ino;
  }
  Products.push_back(std::move(P));
}

bool Staged_Products::Holds_Product(const std::string &Path) const {
  struct stat St;
  if (::lstat(Path.c_str(), &St) != 0)
    return false;
  for (const Product &P : Products)
    if (P.Inode != 0 && P.Device == St.st_dev && P.Inode == St.st_ino)
      return true;
  return false;
}

std::string Staged_Products::Put_In_Place() {
  std::string Message;
  bool Stopped = false;
  {
    const Os::Ending_Signals_Held Held;
    for (Product &P : Products) {
      if (!Stopped && Os::Rename_File(P.Temp, P.Target)) {
        P.Temp.clear();
        continue;
      }
      Os::Delete_File(P.Temp);
      P.Temp.clear();
      P.Inode = 0;
      if (!Stopped && !P.Failure.empty()) {
        Message = P.Failure;
        Stopped = true;
      }
    }
  }
  return Message;
}

void Staged_Products::Abandon() {
  for (Product &P : Products)
    if (!P.Temp.empty()) {
      Os::Delete_File(P.Temp);
      P.Temp.clear();
      P.Inode = 0;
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
  Os::Delete_File(Temp);
  return false;
}

bool Write_File_Replacing(const std::string &Path, std::string_view Contents, bool Read_Only,
                          Staged_Products *Into, const std::string &Failure) {
  std::string Temp;
  const Os::File_Descriptor FD = Create_Beside(Path, Temp);
  if (FD == Os::Invalid_FD)
    return false;
  const bool Written = Os::Write(FD, Contents.data(), Contents.size()) == Contents.size();
  const unsigned Bits = Read_Only ? New_File_Bits() & ~0222u : New_File_Bits();
  return Complete(FD, Temp, Written, Bits, Os::No_Precise_Time) &&
         Put_In_Place(Temp, Path, Into, Failure);
}

bool Copy_File(const std::string &File, const std::string &To_Dir, Copy_Mode Mode,
               Staged_Products *Into, const std::string &Failure) {
  // Looked at first: a FIFO's open would wait for a writer.
  if (!Os::Is_Regular_File(File.c_str()))
    return false;
  const Os::File_Descriptor In = Os::Open_Read(File);
  if (In == Os::Invalid_FD)
    return false;
  struct stat St;
  const std::string Target = Join(To_Dir, Os::Base_Name_Of(File));
  if (::fstat(In, &St) != 0 || !S_ISREG(St.st_mode)) {
    Os::Close(In);
    return false;
  }
  if (Is_Same_File(File, Target)) {
    Os::Close(In);
    return true;
  }
  std::string Temp;
  const Os::File_Descriptor Out = Create_Beside(Target, Temp);
  if (Out == Os::Invalid_FD) {
    Os::Close(In);
    return false;
  }
  // Streamed: the file is never held whole.
  bool Written = true;
  char Buffer[64 * 1024];
  for (;;) {
    const long Count = Os::Read(In, Buffer, sizeof Buffer);
    if (Count <= 0) {
      Written = Count == 0;
      break;
    }
    const std::size_t Size = static_cast<std::size_t>(Count);
    if (Os::Write(Out, Buffer, Size) != Size) {
      Written = false;
      break;
    }
  }
  Os::Close(In);
  const unsigned Bits = Mode == Copy_Mode::Full ? St.st_mode & 0777 : New_File_Bits();
  const Os::Precise_Time Time =
      Mode == Copy_Mode::None
          ? Os::No_Precise_Time
          : Os::Precise_Time{St.st_mtim.tv_sec, static_cast<std::int32_t>(St.st_mtim.tv_nsec)};
  return Complete(Out, Temp, Written, Bits, Time) && Put_In_Place(Temp, Target, Into, Failure);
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
  for (const std::string &File : Files) {
    const std::string Base = Os::Base_Name_Of(File);
    if (Interfaces.empty()) {
      Verbose_Copy(File, To_Dir);
      Success = Copy_File(File, To_Dir, Preserve, Into, Failure);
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
      Success = Os::Is_Regular_File(File.c_str()) && Os::Read_Whole_File(File, Text);
      if (Success) {
        // The first line that begins with "P" gets " SL" after its "P".
        std::size_t Mark = std::string::npos;
        for (std::size_t J = 0; J + 4 <= Text.size(); ++J)
          if ((Text[J] == '\n' || Text[J] == '\r') && Text[J + 1] == 'P') {
            Mark = J + 2;
            break;
          }
        Success = Mark != std::string::npos;
        // Never over the file itself (a directory of copies that is the
        // object directory).
        if (Success && !Is_Same_File(File, Target)) {
          Text.insert(Mark, " SL");
          Success = Write_File_Replacing(Target, Text, true, Into, Failure);
        }
      }
    }
    if (!Success)
      break;
  }
  if (!Success)
    Com_Fail_Now(Failure);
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
