#include "build/lib/mlib.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "build/lib/mlib_utl.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/paths.hpp"
#include "project/model/prj_com.hpp"

namespace Mlib {

namespace fs = std::filesystem;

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

bool Write_File_Replacing(const std::string &Path, std::string_view Contents) {
  return Os::Write_Output_File(Path, Contents);
}

bool Copy_File(const std::string &File, const std::string &To_Dir, Copy_Mode Mode) {
  std::string Contents;
  if (!Os::Is_Regular_File(File.c_str()) || !Os::Read_Whole_File(File, Contents))
    return false;
  const std::string Target = Join(To_Dir, Os::Base_Name_Of(File));
  if (!Write_File_Replacing(Target, Contents))
    return false;
  std::error_code Ec;
  if (Mode != Copy_Mode::None) {
    fs::last_write_time(Target, fs::last_write_time(File, Ec), Ec);
    if (Ec)
      return false;
  }
  if (Mode == Copy_Mode::Full) {
    fs::permissions(Target, fs::status(File, Ec).permissions(), Ec);
    if (Ec)
      return false;
  }
  return true;
}

// A symbolic link is left alone: changing it would change the file it
// points to, which may lie outside the library's directories.
void Set_Writable(const std::string &Path) {
  struct stat St;
  if (::lstat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode))
    ::chmod(Path.c_str(), (St.st_mode & 07777) | S_IWUSR);
}

void Set_Non_Writable(const std::string &Path) {
  struct stat St;
  if (::lstat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode))
    ::chmod(Path.c_str(), St.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH));
}

void Build_Library(const String_List &Ofiles, const std::string &Output_File,
                   const std::string &Output_Dir) {
  if (Opt::Verbose_Mode && !Opt::Quiet_Output) {
    Output::Write_Line("building a library...");
    Output::Write_Line("   make " + Output_File);
  }
  Utl::Ar(Output_Dir + "lib" + Output_File + ".a", Ofiles);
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
                    const String_List &Interfaces) {
  const std::string To_Dir(Namet::Name_Spelling(To));
  bool Success = true;
  for (const std::string &File : Files) {
    const std::string Base = Os::Base_Name_Of(File);
    if (Interfaces.empty()) {
      Verbose_Copy(File, To_Dir);
      Set_Writable(Join(To_Dir, Base));
      Success = Copy_File(File, To_Dir, Preserve);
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
      Set_Writable(Join(To_Dir, Base));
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
        if (Success) {
          Text.insert(Mark, " SL");
          const std::string Target = Join(To_Dir, Canonical);
          Success = Write_File_Replacing(Target, Text);
          if (Success)
            Set_Non_Writable(Target);
        }
      }
    }
    if (!Success)
      break;
  }
  if (!Success)
    Com_Fail_Now("could not copy ALI files to library dir");
}

void Create_Sym_Links(const std::string &Lib_Path, const std::string &Lib_Version,
                      const std::string &Lib_Dir, const std::string &Maj_Version) {
  std::error_code Ec;
  if (Maj_Version.empty()) {
    Os::Delete_File(Lib_Path);
    fs::create_symlink(Lib_Version, Lib_Path, Ec);
    return;
  }
  const std::string Maj_Path = Lib_Dir + Os::Directory_Separator + Maj_Version;
  Os::Delete_File(Maj_Path);
  fs::create_symlink(Lib_Version, Maj_Path, Ec);
  Os::Delete_File(Lib_Path);
  fs::create_symlink(Maj_Version, Lib_Path, Ec);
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
