// Fuzzes zorvprep's readers: the definition file and the source it
// preprocesses. The first byte chooses the switches (bit 0 "-u", bit 1
// "-b", bit 2 "-c", bit 3 "-C"); the rest is the definition file and, after
// the first line that is exactly "--source--", the source. Both go through
// the text space and the scanner as in a run; an input with errors in its
// definition file is not preprocessed, as the program stops there. A run
// that ends through the shared exit routine, as the program ends on a
// fatal error (a name too long for the name table among them), ends that
// input.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "core/csets.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "fuzz/fuzz_exit.hpp"
#include "fuzz/fuzz_tables.hpp"
#include "paths/osint.hpp"
#include "scan/err_vars.hpp"
#include "scan/errutil.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"
#include "tools/prep/prep.hpp"
#include "tools/prep/zprep.hpp"
#include "tree/atree.hpp"

namespace {

std::string Dir;
std::size_t Output_Length = 0;

void Put_Char(char) { ++Output_Length; }
void New_EOL() { ++Output_Length; }

void Set_Up() {
  Csets::Initialize();
  Snames::Initialize();
  Stringt::Initialize();
  Uintp::Initialize();
  Urealp::Initialize();
  Prep::Already_Initialized = false;
  Prep::Initialize();
  Prep::Setup_Hooks(Errutil::Error_Msg, Zprep::Scanner::Scan, Errutil::Set_Ignore_Errors, Put_Char,
                    New_EOL);
  Zprep::Scanner::Set_Special_Character('#');
  Zprep::Scanner::Set_Special_Character('$');
  Zprep::Scanner::Set_End_Of_Line_As_Token(true);
  // The strings of each input are dropped after it.
  Stringt::Mark();
}

void First_Set_Up() {
  char Template[] = "/tmp/prep_fuzz.XXXXXX";
  if (mkdtemp(Template) == nullptr) std::abort();
  Dir = std::string(Template) + "/";
  // The messages of the reader go nowhere.
  Output::Set_Special_Output(Output::Ignore_Output);
  Osint::Fail_On_Too_Long_Names();
  Fuzz_Exit::Install();
  Set_Up();
}

bool Load(const std::string &Name, std::string_view Text) {
  const std::string Path = Dir + Name;
  std::ofstream(Path, std::ios::binary | std::ios::trunc) << Text;
  Err_Vars::Current_Error_Source_File = Types::No_Source_File;
  const Types::Source_File_Index X = Sinput::C::Load_File(Path);
  if (X == Types::No_Source_File) return false;
  Sinput::Main_Source_File = X;
  Zprep::Scanner::Initialize_Scanner(X);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  static const bool Ready = (First_Set_Up(), true);
  (void)Ready;
  if (Size == 0) return 0;
  Fuzz_Tables::Bound_Names(Set_Up);
  Stringt::Release();
  Sinput::Initialize();
  Prep::Mapping.Init();
  Prep::Pp_States.Init();
  Output_Length = 0;

  const std::uint8_t Mode = Data[0];
  Opt::Undefined_Symbols_Are_False = (Mode & 1) != 0;
  Opt::Blank_Deleted_Lines = (Mode & 2) != 0;
  Opt::Comment_Deleted_Lines = (Mode & 4) != 0;
  Opt::Replace_In_Comments = (Mode & 8) != 0;
  const std::string_view Input(reinterpret_cast<const char *>(Data + 1), Size - 1);
  constexpr std::string_view Marker = "\n--source--\n";
  const std::size_t Cut = Input.find(Marker);
  const std::string_view Definitions = Input.substr(0, Cut);
  const std::string_view Source =
      Cut == std::string_view::npos ? std::string_view() : Input.substr(Cut + Marker.size());

  Errutil::Set_Ignore_Errors(false);
  Errutil::Initialize();
  if (!Load("symbols.def", Definitions)) std::abort();
  const bool Replace = Opt::Replace_In_Comments;
  Opt::Replace_In_Comments = false;
  try {
    Prep::Parse_Def_File();
  } catch (const Types::Unrecoverable_Error &) {
    Atree::Total_Errors_Detected = 1;
  } catch (const Fuzz_Exit::Exited &) {
    Opt::Replace_In_Comments = Replace;
    return 0;
  }
  Opt::Replace_In_Comments = Replace;
  Errutil::Finalize("definition");
  if (Atree::Total_Errors_Detected != 0) return 0;

  // Every symbol is entered once, under its lower-case name.
  for (Prep::Symbol_Id J = 1; J <= Prep::Mapping.Last(); ++J)
    if (Prep::Index_Of(Prep::Mapping[J].Symbol) != J) std::abort();

  Errutil::Initialize();
  if (!Load("source.adb", Source)) std::abort();
  try {
    Prep::Preprocess();
  } catch (const Types::Unrecoverable_Error &) {
  } catch (const Fuzz_Exit::Exited &) {
    return 0;
  }
  Errutil::Finalize("input");
  return 0;
}
