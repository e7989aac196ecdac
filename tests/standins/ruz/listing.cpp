// The unit listing: one line per unit or run of configuration pragmas,
// nothing else on standard output. The listing is written once all
// sources are read; a listing that cannot be written whole is a failure of
// the run, so that a caller never takes a cut listing for the whole.

#include <sstream>

#include "driver.hpp"
#include "lexer.hpp"
#include "os/files.hpp"
#include "temporaries.hpp"
#include "units.hpp"

namespace Ruz {

int List_Units(const Options &O) {
  int Status = 0;
  std::ostringstream Out;
  if (O.Sources.empty()) {
    Report("no input files");
    return 1;
  }
  for (const std::string &Source : O.Sources) {
    std::string Text;
    if (!Os::Read_Whole_File(Source, Text)) {
      Report(Source + ": No such file or directory");
      Status = 1;
      continue;
    }
    std::vector<Lex_Error> Errors;
    const std::vector<Token> Tokens = Tokenize(Text, Errors);
    std::vector<Lex_Error> Structure_Errors;
    const File_Structure S = Find_Units(Tokens, Structure_Errors);
    if (S.Has_Source_Reference)
      Out << "Source_Reference pragma for file \"" << S.Source_Reference_File << "\"\n";
    for (const File_Item &Item : S.Items) {
      if (Item.Is_Config) {
        Out << "Configuration pragmas at line " << Item.Start_Line << ", file offset "
            << Item.Start_Offset << '\n';
      } else {
        Out << "Unit " << Item.Name << (Item.Is_Body ? " (body)" : " (spec)") << ", line "
            << Item.Start_Line << ", file offset " << Item.Start_Offset << ", "
            << (Item.Source_Reference ? "SR, " : "") << "file name "
            << Default_File_Name(Item.Name, Item.Is_Body, O.Krunch) << '\n';
      }
    }
    Errors.insert(Errors.end(), Structure_Errors.begin(), Structure_Errors.end());
    for (const Lex_Error &E : Errors) Report_At(Source, E.Line, E.Column, E.Message);
    if (!Errors.empty()) Status = 1;
  }
  const int Written = Write_Standard_Output(Out.str());
  return Written != 0 ? Written : Status;
}

} // namespace Ruz
