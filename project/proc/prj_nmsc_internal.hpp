#pragma once
// What the files of the source naming package share among themselves and
// with no one else: small helpers over names, values and the Latin-1
// character set, and the state of one run of the checks.

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/namet.hpp"
#include "core/output.hpp"
#include "paths/osint.hpp"
#include "project/model/prj_err.hpp"
#include "project/proc/prj_nmsc.hpp"
#include "project/proc/prj_util.hpp"
#include "scan/err_vars.hpp"

namespace Prj::Nmsc::Internal {

using Util::In_Array;
using Util::In_Arrays;
using Util::In_Package;
using Util::In_Packages;
using Util::In_Variables;

// ---------------------------------------------------------------------------
// Small helpers over names, values and the Latin-1 character set

inline Name_Id N(std::string_view S) { return Namet::Name_Find(S); }

inline std::string Str(Name_Id Id) {
  return Id == No_Name ? std::string() : std::string(Namet::Name_Spelling(Id));
}

inline bool Is_Letter(char Ch) {
  const auto C = static_cast<unsigned char>(Ch);
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= 0xC0 && C != 0xD7 && C != 0xF7);
}
inline bool Is_Digit(char C) { return C >= '0' && C <= '9'; }
inline bool Is_Alnum(char C) { return Is_Letter(C) || Is_Digit(C); }
inline bool Is_Upper(char Ch) {
  const auto C = static_cast<unsigned char>(Ch);
  return (C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7);
}
inline bool Is_Lower(char Ch) {
  const auto C = static_cast<unsigned char>(Ch);
  return (C >= 'a' && C <= 'z') || (C >= 0xDF && C != 0xF7);
}
inline char To_Lower(char C) { return Is_Upper(C) ? static_cast<char>(C + 32) : C; }

inline std::string Lower(std::string_view S) {
  std::string R(S);
  for (char &C : R)
    C = To_Lower(C);
  return R;
}

// The text with leading and trailing blanks dropped, in lower case.
inline std::string Trimmed_Lower(std::string_view S) {
  size_t B = 0, E = S.size();
  while (B < E && (S[B] == ' ' || S[B] == '\t'))
    ++B;
  while (E > B && (S[E - 1] == ' ' || S[E - 1] == '\t'))
    --E;
  return Lower(S.substr(B, E - B));
}

// The empty-string name, or none at all.
inline bool Is_Empty(Name_Id Id) { return Id == No_Name || Id == Empty_String(); }

// Declared in the project (not a default, not absent).
inline bool Declared(const Variable_Value &V) {
  return V.Kind != Variable_Kind::Undefined && !V.Default;
}

inline Shared_Project_Tree_Data *Shared_Of(const Tree_Processing_Data &Data) {
  return Data.Tree->Shared;
}

inline Variable_Value Attribute(Project_Id Project, std::string_view Name,
                         const Shared_Project_Tree_Data *Shared) {
  return Util::Value_Of(N(Name), In_Variables{Project->Decl.Attributes}, Shared);
}

inline Package_Id Package(Project_Id Project, std::string_view Name,
                   const Shared_Project_Tree_Data *Shared) {
  return Util::Value_Of(N(Name), In_Packages{Project->Decl.Packages}, Shared);
}

inline void Error(const Tree_Processing_Data &Data, std::string_view Msg, Source_Ptr Location,
           Project_Id Project) {
  Err::Error_Msg(Data.Flags, Msg, Location, Project);
}

inline void Set_Msg_String(std::string_view S) {
  const size_t Len = std::min(S.size(), Err_Vars::Error_Msg_String.size());
  std::copy_n(S.begin(), Len, Err_Vars::Error_Msg_String.begin());
  Err_Vars::Error_Msg_Strlen = static_cast<Nat>(Len);
}

inline bool High() { return Current_Verbosity == Verbosity::High; }

// A refused "--subdirs=" value is reported once per run of the checks.
inline bool Subdirs_Refusal_Reported = false;

// While the driver runs, the entries other than subdirectories of every
// directory that a "**" walk read, by display path, in the platform's
// order: the source search takes them from here instead of reading the
// directory a second time.
struct Directory_Listing {
  std::string Names;                // each name followed by a NUL
  std::vector<unsigned char> Types; // the dirent type of each name

  void Add(std::string_view Name, unsigned char Type) {
    Names.append(Name).push_back('\0');
    Types.push_back(Type);
  }

  // Action (name, type) for each entry, in the order they were added.
  template <typename F> void For_Each(F &&Action) const {
    size_t At = 0;
    for (const unsigned char Type : Types) {
      const size_t End = Names.find('\0', At);
      Action(std::string_view(Names).substr(At, End - At), Type);
      At = End + 1;
    }
  }
};
inline bool Listing_Cache_On = false;
inline std::unordered_map<Path_Name_Type, Directory_Listing> Listing_Cache;

// A quick hash of a short text, for the small caches of the source search.
inline uint32_t Short_Hash(std::string_view S) {
  uint32_t H = 2166136261u;
  for (const char C : S)
    H = (H ^ static_cast<unsigned char>(C)) * 16777619u;
  return H ^ (H >> 15);
}

// While the source search of a project runs untraced, the unit that the
// stem of a file name gives under one naming scheme, so that the spec and
// the body of a unit make the unit-name check once.  Direct-mapped: the
// stem comes back soon, from the same directory, or not at all.
class Unit_Name_Cache {
public:
  void Clear() {
    for (Entry &E : Entries)
      E.Used = false;
  }

  // The cached unit of Stem under Naming (No_Name for no unit), if any.
  bool Find(std::string_view Stem, const Lang_Naming_Data &Naming, Name_Id &Unit) const {
    const Entry &E = Entries[Slot(Stem)];
    if (!E.Used || E.Dot != Naming.Dot_Replacement || E.Spec != Naming.Spec_Suffix ||
        E.Body != Naming.Body_Suffix || std::string_view(E.Text, E.Len) != Stem)
      return false;
    Unit = E.Unit;
    return true;
  }

  void Put(std::string_view Stem, const Lang_Naming_Data &Naming, Name_Id Unit) {
    if (Stem.size() > Max_Stem)
      return;
    Entry &E = Entries[Slot(Stem)];
    E.Used = true;
    E.Dot = Naming.Dot_Replacement;
    E.Spec = Naming.Spec_Suffix;
    E.Body = Naming.Body_Suffix;
    E.Unit = Unit;
    E.Len = static_cast<unsigned char>(Stem.size());
    std::copy(Stem.begin(), Stem.end(), E.Text);
  }

private:
  static constexpr size_t Max_Stem = 45;
  struct alignas(64) Entry {
    Name_Id Dot, Spec, Body, Unit;
    bool Used;
    unsigned char Len;
    char Text[Max_Stem];
  };
  static constexpr size_t Size = 512;

  static size_t Slot(std::string_view Stem) { return Short_Hash(Stem) & (Size - 1); }

  Entry Entries[Size] = {};
};
inline bool Unit_Name_Cache_On = false;
inline Unit_Name_Cache Unit_Names;

// A hint to the name table of the unit name that Compute_Unit_Name will
// look up for the file name Filename under Naming.
void Hint_Unit_Name(std::string_view Filename, const Lang_Naming_Data &Naming);

// A line written directly on the current output, after the debug
// indentation.
inline void Direct_Line(std::string_view S) {
  Debug_Indent();
  Output::Write_Line(S);
}

inline std::string Canonical(std::string_view S) {
  std::string R(S);
  Osint::Canonical_Case_File_Name(R);
  return R;
}

// Out: Str with every occurrence of Pattern replaced by Replacement and
// every other character folded to lower case.
inline void Replace_Into(std::string &Out, std::string_view Str, std::string_view Pattern,
                         char Replacement) {
  Out.resize(Str.size());
  size_t I = 0, To = 0;
  while (I < Str.size()) {
    if (!Pattern.empty() && Str[I] == Pattern[0] && Str.size() - I >= Pattern.size() &&
        Str.compare(I, Pattern.size(), Pattern) == 0) {
      Out[To++] = Replacement;
      I += Pattern.size();
    } else {
      Out[To++] = To_Lower(Str[I++]);
    }
  }
  Out.resize(To);
}

inline std::string Replaced(std::string_view Str, std::string_view Pattern, char Replacement) {
  std::string Out;
  Out.reserve(Str.size());
  Replace_Into(Out, Str, Pattern, Replacement);
  return Out;
}

// The 70 reserved words of the language, by length (2 to 9 letters) and in
// alphabetical order within one length.
inline bool Is_Reserved_Word(std::string_view S) {
  static constexpr std::string_view Words[] = {
      // 2
      "at", "do", "if", "in", "is", "of", "or",
      // 3
      "abs", "all", "and", "end", "for", "mod", "new", "not", "out", "rem", "use", "xor",
      // 4
      "body", "case", "else", "exit", "goto", "loop", "null", "some", "task", "then", "type",
      "when", "with",
      // 5
      "abort", "array", "begin", "delay", "delta", "elsif", "entry", "raise", "range", "until",
      "while",
      // 6
      "accept", "access", "digits", "others", "pragma", "record", "return", "select", "tagged",
      // 7
      "aliased", "declare", "generic", "limited", "package", "private", "renames", "requeue",
      "reverse", "subtype",
      // 8
      "abstract", "constant", "function", "separate",
      // 9
      "exception", "procedure", "protected", "terminate"};
  // Where the words of each length start in Words, from length 2 on.
  static constexpr unsigned char First[] = {0, 7, 19, 32, 43, 52, 62, 66, 70};
  if (S.size() < 2 || S.size() > 9)
    return false;
  const size_t L = S.size() - 2;
  for (unsigned I = First[L]; I < First[L + 1]; ++I)
    if (Words[I][0] == S[0] && Words[I] == S)
      return true;
  return false;
}

inline bool Is_Reserved(std::string_view Lower_Name) {
  if (Is_Reserved_Word(Lower_Name)) {
    Debug_Output(std::string("Ada reserved word: ") + std::string(Lower_Name));
    return true;
  }
  return false;
}

// Check_Unit_Name of Name, whose lower-case spelling is The_Name. Neither
// may be a view into the name table: the check enters the name.
void Check_Lower_Unit_Name(std::string_view Name, std::string_view The_Name, Name_Id &Unit);

// The text of a file name without its last extension (a leading dot is
// none), of which the object, dependency and switches names are formed.
inline std::string_view Stem_Of(std::string_view File) {
  const size_t Dot = File.rfind('.');
  return Dot == std::string_view::npos || Dot == 0 ? File : File.substr(0, Dot);
}

inline bool Has_Directory_Separator(std::string_view S) {
  return std::any_of(S.begin(), S.end(), [](char C) { return Osint::Is_Directory_Separator(C); });
}

// A directory name with a final separator.
inline std::string With_Separator(std::string S) {
  if (S.empty() || S.back() != '/')
    S += '/';
  return S;
}

inline bool Unit_Based(Language_Ptr L) {
  return L != No_Language_Index && L->Config.Kind == Language_Kind::Unit_Based;
}

} // namespace Prj::Nmsc::Internal

namespace Prj::Nmsc {
using namespace Internal;
} // namespace Prj::Nmsc
