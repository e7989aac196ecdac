#include "scan/sinput_c.hpp"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "os/files.hpp"
#include "scan/sinput.hpp"

namespace Sinput::C {

using Types::No_Source_File;
using Types::Source_Ptr;

namespace {
// End-of-file characters after the text, so that the scanner's lookahead of
// up to 5 characters past the end reads end-of-file characters.
constexpr std::size_t Lookahead_Padding = 8;
}  // namespace

Types::Source_File_Index Load_File(std::string_view Path) {
  // A path must fit the name buffer to be entered in the name table.
  if (Path.empty() || Path.size() > static_cast<std::size_t>(Namet::Name_Buffer_Max))
    return No_Source_File;

  Source_File.Increment_Last();
  const Types::Source_File_Index X = Source_File.Last();
  const std::int64_t Lo =
      X == 1 ? 0 : (static_cast<std::int64_t>(Source_File[X - 1].Source_Last) + Source_Align) /
                       Source_Align * Source_Align;

  // A copy: Path may be the spelling of a name, and entering it may move the
  // name table's characters under the view.
  const std::string Text(Path);
  const Types::File_Name_Type Full_Name = Namet::Name_Find(Text);
  const Os::File_Descriptor FD = Os::Open_Read(Text, Os::Mode::Binary);
  if (FD == Os::Invalid_FD) {
    Source_File.Decrement_Last();
    return No_Source_File;
  }

  const std::int64_t Limit = static_cast<std::int64_t>(Chunks_Of_Text_Space - 1) * Source_Align;
  std::int64_t Len = Os::File_Length(FD);
  // A pipe or a device tells no length: it is read to its end (or until
  // it could not fit the text space).
  std::string Stream;
  struct stat St;
  const bool Is_Stream = ::fstat(FD, &St) == 0 && !S_ISREG(St.st_mode);
  if (Is_Stream) {
    std::vector<char> Chunk(1 << 16);
    for (;;) {
      const long N = Os::Read(FD, Chunk.data(), Chunk.size());
      if (N <= 0) break;
      Stream.append(Chunk.data(), static_cast<std::size_t>(N));
      if (Lo + static_cast<std::int64_t>(Stream.size()) >= Limit) break;
    }
    Len = static_cast<std::int64_t>(Stream.size());
  }
  // The text and its end-of-file character must lie inside the text space.
  if (Lo + Len >= Limit) {
    Os::Close(FD);
    Source_File.Decrement_Last();
    return No_Source_File;
  }

  char *Block = new char[static_cast<std::size_t>(Len) + 1 + Lookahead_Padding];
  std::size_t Got;
  if (Is_Stream) {
    std::memcpy(Block, Stream.data(), Stream.size());
    Got = Stream.size();
  } else {
    Got = Os::Read_Fully(FD, Block, static_cast<std::size_t>(Len));
  }
  std::memset(Block + Got, Types::EOF_Char, 1 + Lookahead_Padding);
  Os::Close(FD);

  const Source_Ptr First = static_cast<Source_Ptr>(Lo);
  const Source_Ptr Hi = First + static_cast<Source_Ptr>(Got);

  // The simple name: what follows the last directory separator (the last
  // character itself is never taken as one).
  std::size_t Start = 0;
  for (std::size_t J = 0; J + 1 < Text.size(); ++J)
    if (Text[J] == '/') Start = J + 1;
  const Types::File_Name_Type Simple_Name = Namet::Name_Find(std::string_view(Text).substr(Start));

  Source_File_Record &S = Source_File[X];
  S = Source_File_Record{};
  S.File_Name = Simple_Name;
  S.Reference_Name = Simple_Name;
  S.Debug_Source_Name = Simple_Name;
  S.Full_File_Name = Full_Name;
  S.Full_Debug_Name = Full_Name;
  S.Full_Ref_Name = Full_Name;
  S.Source_First = First;
  S.Source_Last = Hi;
  S.File_Type = Type_Of_File::Config;
  S.Source_Text = Block - First;
  Adopt_Text(X, Block);

  Alloc_Line_Tables(S, Opt::Table_Factor * 500);
  S.Lines_Table[1] = First;

  Set_Source_File_Index_Table(X);
  return X;
}

}  // namespace Sinput::C
