// The peer of the binder's benchmark: reads and scans the library
// information files named in a list file (one per line, relative to the
// current directory), as the binder reads them, and does nothing else.
//
//   bind_order_read files.txt

#include <fstream>
#include <iostream>
#include <string>

#include "core/namet.hpp"
#include "paths/ali.hpp"
#include "paths/osint.hpp"

int main(int Argc, char **Argv) {
  if (Argc != 2) {
    std::cerr << "usage: bind_order_read <list file>\n";
    return 2;
  }
  std::ifstream List(Argv[1]);
  if (!List) {
    std::cerr << "bind_order_read: cannot open " << Argv[1] << "\n";
    return 2;
  }
  Ali::Initialize_ALI();
  long Units = 0;
  for (std::string Line; std::getline(List, Line);) {
    if (Line.empty())
      continue;
    const Types::File_Name_Type F = Namet::Name_Find(Line);
    Osint::Text_Buffer_Ptr Text = Osint::Read_Library_Info_From_Full(F, nullptr);
    if (!Text) {
      std::cerr << "bind_order_read: cannot read " << Line << "\n";
      return 1;
    }
    Ali::Scan_ALI(F, *Text, false, false, false, "", "X", false, true);
  }
  Units = Ali::Units.Last();
  std::cout << Units << " units\n";
  return 0;
}
