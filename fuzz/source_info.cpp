// Fuzzes the source info file and the companion file of stamps that vouches
// for it: a fixed project tree (a root project with Ada and C sources and
// naming exceptions, importing a second project) is processed as the tools
// process it with "--source-info=", once per input, with the cache file
// and its stamps from the input. When the stamps hold, the records of the
// cache are trusted and registered instead of the sources found on disk;
// otherwise the sources are searched for and the cache written anew.
// Every registered source, and every unit, is walked afterwards.
//
// The first byte chooses the mode (bit 0 the stamps file taken whole from
// the input, digest line included, rather than the stamps a first run over
// the tree wrote, with the digest of the input's cache and the input's
// stamp lines added before their end; bit 1 no stamps file at all;
// bit 2 verbose mode; bit 3 high project verbosity; bit 4 the processing
// flags of the project builder rather than those of the build engine).
// The rest is the cache file and, after a line that is exactly
// "--stamps--", the stamp lines. All files stand in a scratch directory,
// with fixed time stamps, so that a stamp line can hold.
//
// A stamp line names a file or directory that is looked at; one that could
// name a place outside the scratch directory (beginning with "/" or
// holding a parent step) is skipped. No input may crash the reading of the
// cache or the registration of its records, or make either leak; a run that
// ends through the shared exit routine (a record of a language the project
// does not have is fatal) ends that input.

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "fuzz/fuzz_exit.hpp"
#include "fuzz/fuzz_tables.hpp"
#include "project/env/prj_conf.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/prj_tree.hpp"
#include "project/parser/sinput_p.hpp"
#include "project/proc/prj_source_info.hpp"
#include "scan/errutil.hpp"
#include "tests/standins/prj_startup.hpp"

namespace {

std::string Dir;

constexpr std::time_t File_Time = 1577880000; // 2020-01-01 12:00:00 UTC

struct Fixed_File {
  const char *Name;
  const char *Text;
};
constexpr const char *Directories[] = {"src", "obj", "lib", "lib/obj"};
constexpr Fixed_File Files[] = {
    {"root.vqo", "with \"lib/lib.vqo\";\n"
                 "project Root is\n"
                 "   for Languages use (\"Ada\", \"C\");\n"
                 "   for Source_Dirs use (\"src\");\n"
                 "   for Object_Dir use \"obj\";\n"
                 "   for Main use (\"main.adb\");\n"
                 "   package Naming is\n"
                 "      for Spec (\"Special\") use \"special.ada\";\n"
                 "      for Body (\"Multi\") use \"multi.ada\" at 2;\n"
                 "      for Body_Suffix (\"C\") use \".c\";\n"
                 "   end Naming;\n"
                 "end Root;\n"},
    {"lib/lib.vqo", "project Lib is\n"
                    "   for Source_Dirs use (\".\");\n"
                    "   for Object_Dir use \"obj\";\n"
                    "end Lib;\n"},
    {"src/main.adb", "with Pkg;\nprocedure Main is\nbegin\n   null;\nend Main;\n"},
    {"src/pkg.ads", "package Pkg is\n   procedure Run;\nend Pkg;\n"},
    {"src/pkg.adb", "package body Pkg is\n   procedure Run is separate;\nend Pkg;\n"},
    {"src/pkg-run.adb", "separate (Pkg)\nprocedure Run is\nbegin\n   null;\nend Run;\n"},
    {"src/special.ada", "package Special is\nend Special;\n"},
    {"src/multi.ada", "package Multi is\nend Multi;\npackage body Multi is\nend Multi;\n"},
    {"src/util.c", "int util (void) { return 0; }\n"},
    {"src/util.h", "int util (void);\n"},
    {"lib/lib.ads", "package Lib is\nend Lib;\n"},
};

// A file is made anew rather than truncated: the file system would write
// the old blocks out first.
void Write(const std::string &Name, std::string_view Text) {
  std::remove((Dir + Name).c_str());
  std::ofstream(Dir + Name, std::ios::binary) << Text;
}

void Stamp(const std::string &Name) {
  const utimbuf Times{File_Time, File_Time};
  if (utime((Dir + Name).c_str(), &Times) != 0)
    std::abort();
}

void Set_Up() {
  Initialize_Project_Tables();
  char Template[] = "/tmp/source_info_fuzz.XXXXXX";
  if (mkdtemp(Template) == nullptr || chdir(Template) != 0)
    std::abort();
  Dir = std::string(Template) + "/";
  for (const char *D : Directories)
    std::filesystem::create_directory(Dir + D);
  for (const Fixed_File &F : Files) {
    Write(F.Name, F.Text);
    Stamp(F.Name);
  }
  // Messages go to a sink: they are formatted all the same.
  Output::Set_Special_Output([](std::string_view) {});
  Fuzz_Exit::Install();
}

// The stamps file that a first run over the fixed tree wrote, cut around
// its digest line (the second), for each set of processing flags (what the
// projects declare as evaluated differs between them): it vouches for any
// cache once the digest of that cache is put back in.
struct Reference_Stamps {
  std::string Head; // the header line
  std::string Tail; // the lines after the digest, less the closing "end"
};
Reference_Stamps References[2];

bool Stays_In_Scratch(std::string_view Stamps) {
  if (Stamps.find("..") != std::string_view::npos)
    return false;
  for (size_t Start = 0; Start < Stamps.size();) {
    if (Stamps[Start] == '/')
      return false;
    const size_t End = Stamps.find('\n', Start);
    if (End == std::string_view::npos)
      break;
    Start = End + 1;
  }
  return true;
}

void Check(bool Condition) {
  if (!Condition)
    __builtin_trap();
}

// Every name a source refers to is spelt, every record it points to read.
void Walk_Sources(Prj::Project_Tree_Ref Tree) {
  auto Spell = [](Types::Name_Id N) {
    if (N != Types::No_Name)
      (void)Namet::Name_Spelling(N);
  };
  for (Prj::Source_Iterator It = Prj::For_Each_Source(Tree); Prj::Element(It) != Prj::No_Source;
       Prj::Next(It)) {
    const Prj::Source_Id S = Prj::Element(It);
    Check(S->Project != Prj::No_Project && S->Language != Prj::No_Language_Index);
    Spell(S->Project->Name);
    Spell(S->Language->Name);
    Spell(S->File);
    Spell(S->Display_File);
    Spell(S->Path.Name);
    Spell(S->Path.Display_Name);
    Spell(S->Object);
    Spell(S->Dep_Name);
    Spell(S->Switches);
    if (S->Unit != Prj::No_Unit_Index) {
      Spell(S->Unit->Name);
      for (Prj::Source_Id Part : S->Unit->File_Names)
        if (Part != Prj::No_Source)
          Spell(Part->File);
    }
    for (Prj::Source_Id Same = S->Next_With_File_Name; Same != Prj::No_Source;
         Same = Same->Next_With_File_Name)
      Check(Same->File == S->File || Same->File == Types::No_File);
  }
  Tree->Units_HT.Iterate([&](Types::Name_Id Name, Prj::Unit_Index U) {
    Spell(Name);
    for (Prj::Source_Id Part : U->File_Names)
      if (Part != Prj::No_Source)
        Spell(Part->Path.Name);
  });
}

// One processing of the fixed tree with the cache and stamps files as they
// stand, every registered source walked afterwards.
void Run_Once(uint8_t Mode) {
  Opt::Verbose_Mode = (Mode & 4) != 0;
  Prj::Current_Verbosity = (Mode & 8) != 0 ? Prj::Verbosity::High : Prj::Verbosity::Default;

  auto *Node_Tree = new Prj::Tree::Project_Node_Tree_Data;
  Prj::Tree::Initialize(Node_Tree);
  Prj::Tree::Environment Env;
  Prj::Tree::Initialize(Env, (Mode & 16) != 0 ? Prj::Vqobuild_Flags : Prj::Zorvmake_Flags);
  Prj::Env::Initialize_Empty(Env.Project_Path);
  Prj::Env::Add_Directories(Env.Project_Path, Dir);
  Prj::Project_Tree_Ref Tree = Prj::New_Project_Tree(true);
  Prj::Initialize(Tree);
  Tree->Source_Info_File_Name = std::make_shared<std::string>("fuzz.sinfo");

  Errutil::Initialize();
  Sinput::P::Clear_Source_File_Table();
  try {
    const Prj::Tree::Project_Node_Id Root = Prj::Part::Parse(
        Node_Tree, Dir + "root.vqo", Prj::Part::Errout_Mode::Never_Finalize,
        Prj::Tree::All_Packages, false, Dir, false, Env, "-");
    Check(Root != Prj::Tree::Empty_Node);
    Prj::Project_Id Project = Prj::No_Project;
    bool Generated = false;
    Types::String_Ptr Config_File_Path;
    Prj::Conf::Process_Project_And_Apply_Config(
        Project, Root, Prj::Conf::No_Configuration_File, false, Tree, Node_Tree, Env, nullptr,
        false, Generated, Config_File_Path, "", "", &Prj::Conf::Add_Default_Zorv_Naming_Scheme);
    Walk_Sources(Tree);
  } catch (const Fuzz_Exit::Exited &) {
    // A record the project cannot hold ends the run, as it ends the tool.
  }
  Errutil::Finalize("project");
  Prj::Free(Tree);
  Prj::Tree::Free(Node_Tree);
  Prj::Tree::Free(Env);
}

// The stamps a run writes when it finds no cache, kept for each set of
// flags.
void Make_References() {
  for (uint8_t Flags = 0; Flags < 2; ++Flags) {
    std::remove((Dir + "obj/fuzz.sinfo").c_str());
    std::remove((Dir + "obj/fuzz.sinfo.stamps").c_str());
    Run_Once(static_cast<uint8_t>(Flags << 4));
    std::ifstream In(Dir + "obj/fuzz.sinfo.stamps", std::ios::binary);
    std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    const size_t First = Text.find('\n');
    const size_t Second = First == std::string::npos ? First : Text.find('\n', First + 1);
    const size_t End = Text.rfind("end\n");
    Check(Second != std::string::npos && End != std::string::npos && End > Second);
    References[Flags].Head = Text.substr(0, First + 1);
    References[Flags].Tail = Text.substr(Second + 1, End - Second - 1);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static const bool Ready = (Set_Up(), Make_References(), true);
  (void)Ready;
  if (Size == 0)
    return 0;
  const uint8_t Mode = Data[0];
  std::string_view Input(reinterpret_cast<const char *>(Data + 1), Size - 1);
  constexpr std::string_view Marker = "\n--stamps--\n";
  const size_t Cut = Input.find(Marker);
  const std::string_view Info = Input.substr(0, Cut);
  const std::string_view Stamp_Lines =
      Cut == std::string_view::npos ? std::string_view() : Input.substr(Cut + Marker.size());
  if (!Stays_In_Scratch(Stamp_Lines))
    return -1;
  Fuzz_Tables::Bound_Names(Initialize_Project_Tables);

  Write("obj/fuzz.sinfo", Info);
  const std::string Stamps_File = "obj/fuzz.sinfo.stamps";
  if ((Mode & 2) != 0)
    std::remove((Dir + Stamps_File).c_str());
  else if ((Mode & 1) != 0)
    Write(Stamps_File, Stamp_Lines);
  else {
    const Reference_Stamps &R = References[(Mode & 16) != 0 ? 1 : 0];
    Write(Stamps_File, R.Head + "digest " + std::to_string(Prj::Source_Info::Digest(Info)) + "\n" + R.Tail +
                           std::string(Stamp_Lines) + "end\n");
  }

  Run_Once(Mode);
  return 0;
}
