// Fuzzes zorvchop's reading of the compiler's unit listing and its cutting
// of the input along it. The first byte chooses the switches (bit 0 "-c",
// bit 1 "-r", bit 2 "-p"); the rest is the input file and, after the first
// line that is exactly "--listing--", the listing the compiler wrote for
// it. The listing is parsed, sorted and checked for duplicates, and the
// units are then written into a scratch directory, replacing what an
// earlier input left there.
//
// The file names of a listing are the compiler's: the chopper writes what
// it is told. Here a listing that names a file outside the scratch
// directory is read but not cut.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "os/files.hpp"
#include "os/output_file.hpp"
#include "tools/chop/zorvchop.hpp"

namespace {

std::string Dir;

void Set_Up() {
  char Template[] = "/tmp/chop_fuzz.XXXXXX";
  if (mkdtemp(Template) == nullptr) std::abort();
  Dir = std::string(Template) + "/";
}

bool Stays_In_Directory(const std::string &Name) {
  const std::string_view Simple = std::string_view(Name).substr(Zorvchop::Directory.size());
  return Name.compare(0, Dir.size(), Dir) == 0 && !Simple.empty() &&
         Simple.find('/') == std::string_view::npos && Simple != "." && Simple != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  static const bool Ready = (Set_Up(), true);
  (void)Ready;
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const std::string_view Input(reinterpret_cast<const char *>(Data + 1), Size - 1);
  constexpr std::string_view Marker = "\n--listing--\n";
  const std::size_t Cut = Input.find(Marker);
  const std::string_view Text = Input.substr(0, Cut);
  const std::string Listing =
      std::string(Cut == std::string_view::npos ? std::string_view() : Input.substr(Cut + Marker.size())) +
      Types::EOF_Char;

  Zorvchop::Initialize();
  Zorvchop::Compilation_Mode = (Mode & 1) != 0;
  Zorvchop::Source_References = (Mode & 2) != 0;
  Zorvchop::Preserve_Mode = (Mode & 4) != 0;
  Zorvchop::Overwrite_Files = true;
  Zorvchop::Quiet_Mode = true;
  Zorvchop::Directory = Dir + "out/";
  Zorvchop::Config_File_Name = Zorvchop::Directory + "zorv.adc";
  // What the input before left: only files, as no unit file name holds a
  // directory.
  std::filesystem::create_directory(Zorvchop::Directory);
  for (const std::filesystem::directory_entry &Entry :
       std::filesystem::directory_iterator(Zorvchop::Directory))
    Os::Delete_File(Entry.path().string());

  const std::string Name = Dir + "input.ada";
  if (!Os::Write_Output_File(Name, Text)) std::abort();
  Zorvchop::File.Append(Zorvchop::File_Entry{Name, std::nullopt});
  try {
    Zorvchop::Parse_Offset_Info(1, Listing);
    Zorvchop::Sort_Units();
    if (Zorvchop::Report_Duplicate_Units()) return 0;
    for (Zorvchop::Unit_Num U = 1; U <= Zorvchop::Unit.Last(); ++U) {
      const Zorvchop::Unit_Info &E = Zorvchop::Unit[U];
      // Every unit lies in the input, after the one before it.
      if (E.Chop_File != 1 || E.Offset < 0 || static_cast<std::size_t>(E.Offset) >= Text.size() + 1 ||
          (U > 1 && E.Offset <= Zorvchop::Unit[U - 1].Offset))
        std::abort();
      if (!Stays_In_Directory(E.File_Name)) return 0;
    }
    if (Zorvchop::Inputs_Overwritten()) return 0;
    (void)Zorvchop::Write_Chopped_Files(1);
  } catch (const Types::Terminate_Program &) {
  }
  return 0;
}
