// Fuzzes the readers of the search paths: the path files named by
// ADA_PRJ_INCLUDE_FILE and ADA_PRJ_OBJECTS_FILE, the values of
// ADA_INCLUDE_PATH and ADA_OBJECTS_PATH, the runtime's directory-list files
// "ada_source_path" and "ada_object_path" (read for a "--RTS=" directory),
// and the project file that the cross-reference tools take with "-p".
//
// The first byte chooses the mode: bit 0 the cross-reference tools' road
// ("--RTS=" and "-p" as zorvxref takes them, then its project file and the
// default directories) rather than the binder's ("--RTS=" through its
// switch scanner, then the default directories); bit 1 "-I-" (no primary
// directory); bit 2 an empty variable for each empty part rather than none;
// bit 3 the runtime directory holds the subdirectories "adainclude" and
// "adalib", which stand for a list file that is missing.
// The rest is split at lines that are exactly "--next--" into: the include
// path file, the objects path file, the value of ADA_INCLUDE_PATH, that of
// ADA_OBJECTS_PATH, the runtime's "ada_source_path", its "ada_object_path"
// and the cross-reference project file. An empty part leaves its file out.
//
// The directories read are only named, and files looked up in them: no
// directory is walked. A runtime with neither list file nor directories
// ends the run through the shared exit routine, which ends that input. No
// input may crash a reader or make it read outside what it holds; every
// search directory ends with a separator, no object directory is listed
// twice, and the cross-reference tools' object list is walked to its end.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bind/switch_b.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "fuzz/fuzz_exit.hpp"
#include "fuzz/fuzz_tables.hpp"
#include "paths/osint.hpp"
#include "tools/xref/xr_cmdline.hpp"
#include "tools/xref/xr_tabls.hpp"

namespace {

std::string Dir;

constexpr int Part_Count = 7;
enum Part { Include_File, Objects_File, Include_Path, Objects_Path, Source_List, Object_List,
            Project_File };

void Check(bool Condition) {
  if (!Condition)
    __builtin_trap();
}

void Set_Up() {
  char Template[] = "/tmp/search_paths_fuzz.XXXXXX";
  if (mkdtemp(Template) == nullptr || chdir(Template) != 0)
    std::abort();
  Dir = std::string(Template) + "/";
  std::filesystem::create_directory(Dir + "rts");
  Output::Set_Special_Output([](std::string_view) {});
  Fuzz_Exit::Install();
}

// A file is made anew rather than truncated: the file system would write
// the old blocks out first.
void Put(const std::string &Name, std::string_view Text) {
  std::remove((Dir + Name).c_str());
  if (!Text.empty())
    std::ofstream(Dir + Name, std::ios::binary) << Text;
}

// A variable set to Value, left out for an empty one unless Empty_Set.
void Set_Variable(const char *Name, std::string_view Value, bool Empty_Set) {
  const std::string Text(Value.substr(0, Value.find('\0')));
  if (Text.empty() && !Empty_Set)
    unsetenv(Name);
  else
    setenv(Name, Text.c_str(), 1);
}

void Check_Search_Paths() {
  for (Types::Nat J = 1; J < Osint::Src_Search_Directories_Count(); ++J) {
    const std::string &D = Osint::Src_Search_Directory(J);
    Check(!D.empty() && Osint::Is_Directory_Separator(D.back()));
  }
  for (Types::Nat J = 1; J < Osint::Lib_Search_Directories_Count(); ++J) {
    const std::string &D = Osint::Lib_Search_Directory(J);
    Check(!D.empty() && Osint::Is_Directory_Separator(D.back()));
    for (Types::Nat K = 0; K < J; ++K)
      Check(Osint::Lib_Search_Directory(K) != D);
  }
  const Types::Nat Src = Osint::Nb_Dir_In_Src_Search_Path();
  for (Types::Pos P = 1; P <= Src; ++P)
    (void)Osint::Dir_In_Src_Search_Path(P);
  const Types::Nat Obj = Osint::Nb_Dir_In_Obj_Search_Path();
  for (Types::Pos P = 1; P <= Obj; ++P)
    (void)Osint::Dir_In_Obj_Search_Path(P);
  // A look-up along each path.
  (void)Osint::Find_File(Namet::Name_Find("system.ads"), Osint::File_Type::Source);
  (void)Osint::Find_File(Namet::Name_Find("system.ali"), Osint::File_Type::Library);
}

void Binder_Road() {
  Switch::B::Scan_Binder_Switches("--RTS=" + Dir + "rts");
  Osint::Add_Default_Search_Dirs();
  Check_Search_Paths();
}

void Xref_Road() {
  Xr_Cmdline::Common_Options Options;
  Xr_Cmdline::Common_Switch({"-RTS", Dir + "rts"}, Options);
  Xr_Cmdline::Common_Switch({"p", Dir + "project.adp"}, Options);
  Xr_Cmdline::Create_Project_File(Options);
  Check_Search_Paths();
  Check(Xr_Tabls::Directories != nullptr);
  // Every entry ends with a separator: the walk ends within the list, and
  // each entry is the one Current_Obj_Dir names.
  const std::size_t Most = Xr_Tabls::Directories->Obj_Dir.size();
  std::size_t Calls = 0;
  while (Xr_Tabls::Directories->Obj_Dir_Index < Most) {
    Check(Xr_Tabls::Next_Obj_Dir() == Xr_Tabls::Current_Obj_Dir());
    Check(++Calls <= Most);
  }
  Check(Xr_Tabls::Next_Obj_Dir().empty());
  Xr_Tabls::Reset_Obj_Dir();
  (void)Xr_Tabls::Parse_Zorvls_Src();
  (void)Xr_Tabls::Parse_Zorvls_Obj();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static const bool Ready = (Set_Up(), true);
  (void)Ready;
  if (Size == 0)
    return 0;
  const uint8_t Mode = Data[0];
  std::string_view Input(reinterpret_cast<const char *>(Data + 1), Size - 1);
  std::string_view Parts[Part_Count];
  constexpr std::string_view Marker = "\n--next--\n";
  for (int J = 0; J < Part_Count && !Input.empty(); ++J) {
    const size_t Cut = J + 1 < Part_Count ? Input.find(Marker) : std::string_view::npos;
    Parts[J] = Input.substr(0, Cut);
    Input = Cut == std::string_view::npos ? std::string_view() : Input.substr(Cut + Marker.size());
  }
  Fuzz_Tables::Bound_Names([] {});

  const bool Empty_Set = (Mode & 4) != 0;
  for (const char *Sub : {"rts/adainclude", "rts/adalib"}) {
    std::error_code Ec;
    if ((Mode & 8) != 0)
      std::filesystem::create_directory(Dir + Sub, Ec);
    else
      std::filesystem::remove(Dir + Sub, Ec);
  }
  Put("include.txt", Parts[Include_File]);
  Put("objects.txt", Parts[Objects_File]);
  Put("rts/ada_source_path", Parts[Source_List]);
  Put("rts/ada_object_path", Parts[Object_List]);
  Put("project.adp", Parts[Project_File]);
  Set_Variable(Osint::Project_Include_Path_File,
               Parts[Include_File].empty() ? "" : Dir + "include.txt", Empty_Set);
  Set_Variable(Osint::Project_Objects_Path_File,
               Parts[Objects_File].empty() ? "" : Dir + "objects.txt", Empty_Set);
  Set_Variable(Osint::Ada_Include_Path, Parts[Include_Path], Empty_Set);
  Set_Variable(Osint::Ada_Objects_Path, Parts[Objects_Path], Empty_Set);

  Osint::Initialize();
  Opt::Look_In_Primary_Dir = (Mode & 2) == 0;
  Opt::No_Stdinc = false;
  Opt::RTS_Switch = false;
  Opt::RTS_Src_Path_Name = nullptr;
  Opt::RTS_Lib_Path_Name = nullptr;
  Xr_Tabls::Directories.reset();
  try {
    if ((Mode & 1) != 0)
      Xref_Road();
    else
      Binder_Road();
  } catch (const Fuzz_Exit::Exited &) {
    // A runtime directory with nothing in it ends the run.
  }
  return 0;
}
