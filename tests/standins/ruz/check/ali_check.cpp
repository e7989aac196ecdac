// ruz-ali-check: reads library information files with the toolset's own
// reader and prints what it found, one fact per line, so that tests can
// check the files the stand-in compiler writes. The checksum of every
// dependency whose source is found (beside the library information file,
// or in a directory given with -I) is recomputed and compared.
//
//   ruz-ali-check [-I<dir>]... file.ali...

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "os/file_attributes.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "paths/ali.hpp"
#include "scan/ali_util_scanner.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"

namespace {

// A missing name prints as "-", so that each fact keeps the same number of fields on its line
// whether or not the name is set.
std::string Spelling(Types::Name_Id N) {
  return N == Types::No_Name ? std::string("-") : std::string(Namet::Name_Spelling(N));
}

const char *Utype_Image(Ali::Unit_Type T) {
  switch (T) {
    case Ali::Unit_Type::Is_Spec: return "spec";
    case Ali::Unit_Type::Is_Body: return "body";
    case Ali::Unit_Type::Is_Spec_Only: return "spec-only";
    case Ali::Unit_Type::Is_Body_Only: return "body-only";
  }
  return "?";
}

// Gets the checksum as a by-product of scanning: the scanner leaves it in Scans::Checksum while it
// reads tokens. Returns false, with Sum untouched, when Path is not a regular file or cannot be
// loaded, which the caller treats as "not here, try the next directory".
bool Checksum_Of(const std::string &Path, Types::Word &Sum) {
  if (!Os::Is_Regular_File(Path.c_str())) return false;
  const Types::Source_File_Index X = Sinput::C::Load_File(Path);
  if (X == Types::No_Source_File) return false;
  Ali::Util::Scanner::Initialize_Scanner(X);
  // The tokens themselves are not used. The loop must still run to Tok_EOF, because a sum taken
  // earlier would cover only part of the source.
  do {
    Ali::Util::Scanner::Scan();
  } while (Scans::Token != Scans::Tok_EOF);
  Sum = Scans::Checksum;
  return true;
}

} // namespace

int main(int Argc, char **Argv) {
  Snames::Initialize();
  Csets::Initialize();
  Stringt::Initialize();
  Uintp::Initialize();
  Urealp::Initialize();
  Sinput::Initialize();
  std::vector<std::string> Dirs, Files;
  for (int J = 1; J < Argc; ++J) {
    const std::string A = Argv[J];
    // The slash is added here so that a directory and a file name can simply be joined later:
    // "-Isrc" is kept as "src/".
    if (A.rfind("-I", 0) == 0) Dirs.push_back(A.substr(2) + "/");
    else Files.push_back(A);
  }
  if (Files.empty()) {
    std::cerr << "usage: ruz-ali-check [-I<dir>]... file.ali...\n";
    return 2;
  }
  // Stays 0 unless some checksum differs, which makes it 1. A source that is not found does not
  // change it.
  int Status = 0;
  for (const std::string &F : Files) {
    std::string Text;
    // An unreadable file ends the whole run with 2, even if an earlier file had a mismatch; the
    // files after it are not looked at.
    if (!Os::Read_Whole_File(F, Text)) {
      std::cerr << F << ": cannot read\n";
      return 2;
    }
    // Added once, this end character serves both scans of Text below.
    Text += '\x1a';
    const std::size_t Slash = F.rfind('/');
    // Keeps the slash: "obj/a.ali" gives "obj/", while plain "a.ali" gives an empty prefix, so
    // sources are then looked up in the current directory.
    const std::string Own_Dir = Slash == std::string::npos ? "" : F.substr(0, Slash + 1);
    Ali::Initialize_ALI();
    const Ali::ALI_Id Id = Ali::Scan_ALI(Namet::Name_Find(F), Text, false, false);
    // This refers into the table rather than copying the record, so use it only before the tables
    // are initialized again for the cross-reference scan.
    const Ali::ALIs_Record &A = Ali::ALIs[Id];
    std::cout << "file " << F << " version \"" << A.Version_Text() << '"';
    if (A.Main_Program == Ali::Main_Program_Type::Proc) std::cout << " main procedure";
    if (A.Main_Program == Ali::Main_Program_Type::Func) std::cout << " main function";
    if (A.No_Object) std::cout << " no-object";
    std::cout << '\n';
    for (Ali::Unit_Id U = A.First_Unit; U <= A.Last_Unit; ++U) {
      const Ali::Unit_Record &R = Ali::Units[U];
      std::cout << "unit " << Spelling(R.Uname) << ' ' << Spelling(R.Sfile) << ' ' << Utype_Image(R.Utype)
                << ' ' << std::string(R.Version.begin(), R.Version.end())
                << (R.Unit_Kind == 'p' ? " package" : R.Unit_Kind == 's' ? " subprogram" : "")
                << (R.Set_Elab_Entity ? " counter" : "") << (R.No_Elab ? " no-elab" : "")
                << (R.Elaborate_Body ? " elaborate-body" : "") << (R.Preelab ? " preelaborate" : "")
                << (R.Pure ? " pure" : "") << '\n';
      // The test on U limits the arguments to the first unit, so a file with both a spec and a
      // body lists them once.
      for (Ali::Arg_Id G = R.First_Arg; G <= R.Last_Arg && U == A.First_Unit; ++G)
        std::cout << "  arg " << *Ali::Args[G] << '\n';
      for (Ali::With_Id W = R.First_With; W <= R.Last_With; ++W) {
        const Ali::With_Record &X = Ali::Withs[W];
        std::cout << "  " << (X.Limited_With ? "limited-with " : "with ") << Spelling(X.Uname) << ' '
                  << Spelling(X.Sfile) << ' ' << Spelling(X.Afile) << (X.Elaborate ? " elaborate" : "")
                  << (X.Elaborate_All ? " elaborate-all" : "") << '\n';
      }
    }
    // Runs over the whole table from 1, not over a range held in A, so it relies on the table
    // holding this file's entries alone.
    for (Ali::Int L = 1; L <= Ali::Linker_Options.Last(); ++L) {
      std::string Opts = Spelling(Ali::Linker_Options[L].Name);
      // Options are separated by null characters inside one name; "-lm", null, "-lc" prints as
      // "-lm -lc".
      for (char &C : Opts)
        if (C == '\0') C = ' ';
      std::cout << "linker-options " << Opts << '\n';
    }
    for (Ali::Sdep_Id D = A.First_Sdep; D <= A.Last_Sdep; ++D) {
      const Ali::Sdep_Record &S = Ali::Sdep[D];
      const std::string Name = Spelling(S.Sfile);
      // Eight hexadecimal digits and the terminating null need 9 bytes.
      char Sum[16];
      std::snprintf(Sum, sizeof Sum, "%08x", S.Checksum);
      std::cout << "dep " << Name << ' '
                << (S.Unit_Name != Types::No_Name ? "unit " + Spelling(S.Unit_Name)
                                                  : "subunit " + Spelling(S.Subunit_Name))
                << ' ' << Sum;
      // The library file's own directory comes first, then the -I directories in the order given.
      // The first one that yields a checksum decides: a mismatch there is reported even if a later
      // directory holds a matching copy.
      std::vector<std::string> Where{Own_Dir};
      Where.insert(Where.end(), Dirs.begin(), Dirs.end());
      bool Found = false;
      for (const std::string &W : Where) {
        Types::Word Actual = 0;
        if (Checksum_Of(W + Name, Actual)) {
          Found = true;
          if (Actual != S.Checksum) {
            std::cout << " CHECKSUM-MISMATCH";
            Status = 1;
          } else {
            std::cout << " checksum-ok";
          }
          break;
        }
      }
      if (!Found) std::cout << " source-not-found";
      std::cout << '\n';
    }
    // The cross-reference sections, read the way the cross-reference
    // tools read them.
    Ali::Initialize_ALI();
    Ali::Scan_ALI(Namet::Name_Find(F), Text, false, false, true);
    for (Types::Nat X = 1; X <= Ali::Xref_Section.Last(); ++X) {
      const Ali::Xref_Section_Record &S = Ali::Xref_Section[X];
      std::cout << "xref " << Spelling(S.File_Name);
      for (Types::Nat E = S.First_Entity; E <= S.Last_Entity; ++E) {
        const Ali::Xref_Entity_Record &R = Ali::Xref_Entity[E];
        // The number after the slash counts references over an inclusive range: first 5 and last 7
        // give 3. An empty range has its last below its first and prints 0.
        std::cout << ' ' << Spelling(R.Entity) << ':' << R.Line << R.Etype << R.Col << '/'
                  << (R.Last_Xref >= R.First_Xref ? R.Last_Xref - R.First_Xref + 1 : 0);
      }
      std::cout << '\n';
    }
  }
  // What did not reach the standard output must not pass for all of it.
  std::cout.flush();
  // Buffered output may fail only at the flush, so the stream is tested after it. The errno value
  // is saved before writing to std::cerr, which could change it. Status 4 replaces a mismatch
  // status, since the printed facts may be incomplete.
  if (!std::cout) {
    const int Error = errno;
    std::cerr << "ruz-ali-check: " << Os::Write_Failure_Text("standard output", Error) << '\n';
    return 4;
  }
  return Status;
}
