/*
 * Answers questions about the tables of a project tree: a name is followed along linked chains to
 * a variable, a package, an array or an array element, with a null value when nothing matches.
 * Element look-ups go through indexes built on first use and kept in the shared tree data, and
 * Executable_Of combines them with naming suffixes to choose the name of an executable. The rest
 * are separate helpers for name lists, wrapped output, buffered text files and relative paths. A
 * text file goes through Open or Create, then Get_Line or Put, then Close; for an out file only
 * Close writes the last buffer and commits the result.
 */
#include "project/proc/prj_util.hpp"

#include <fnmatch.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/namet.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "os/files.hpp"
#include "os/output_file.hpp"
#include "paths/osint.hpp"
#include "paths/targparm.hpp"
#include "project/model/prj_com.hpp"

namespace Prj::Util {

namespace {

} // namespace

// Lower case of Latin-1 text.
Name_Id Lower_Case(Name_Id N) {
  // These ids are returned as they are because they stand for no text that could be folded.
  if (N == No_Name || N == All_Other_Names || N < Types::First_Name_Id)
    return N;
  std::string Text(Namet::Name_Spelling(N));
  bool Changed = false;
  for (char &C : Text) {
    const unsigned char U = static_cast<unsigned char>(C);
    // The capitals of Latin-1 lie 32 below their small letters, so 0xC9 becomes 0xE9. 0xD7 is the
    // multiplication sign, which lies among the capitals but has no lower case; adding 32 would
    // turn it into the division sign.
    if ((U >= 'A' && U <= 'Z') || (U >= 0xC0 && U <= 0xDE && U != 0xD7)) {
      C = static_cast<char>(U + 32);
      Changed = true;
    }
  }
  // Text that was already lower case keeps its id without a search of the name table.
  return Changed ? Namet::Name_Find(Text) : N;
}

namespace {

Name_Id Folded(Name_Id N) { return Lower_Case(N); }

bool Glob_Matches(Name_Id Pattern, Name_Id Name) {
  // "others" is no text: it matches no pattern.
  if (Pattern < Types::First_Name_Id || Name < Types::First_Name_Id || Pattern == All_Other_Names ||
      Name == All_Other_Names)
    return false;
  const std::string P(Namet::Name_Spelling(Pattern));
  const std::string S(Namet::Name_Spelling(Name));
  // With no flags, fnmatch lets "*" and "?" match a slash too, so "*.adb" matches "src/a.adb".
  return fnmatch(P.c_str(), S.c_str(), 0) == 0;
}

} // namespace

// The first variable of that name in the chain wins. A caller cannot tell a missing variable from
// one whose value equals Nil_Variable_Value.
Variable_Value Value_Of(Name_Id Variable_Name, In_Variables Chain,
                        const Shared_Project_Tree_Data *Shared) {
  for (Variable_Id V = Chain.Id; V != No_Variable; V = Shared->Variable_Elements[V].Next)
    if (Shared->Variable_Elements[V].Name == Variable_Name)
      return Shared->Variable_Elements[V].Value;
  return Nil_Variable_Value;
}

// Packages without a name are passed over, so asking for No_Name finds nothing rather than the
// first unnamed package.
Package_Id Value_Of(Name_Id Name, In_Packages Chain, const Shared_Project_Tree_Data *Shared) {
  for (Package_Id P = Chain.Id; P != No_Package; P = Shared->Packages[P].Next)
    if (Shared->Packages[P].Name != No_Name && Shared->Packages[P].Name == Name)
      return P;
  return No_Package;
}

// Gives the head of the array's element chain, not the array itself. No_Array_Element may mean no
// such array or an empty one; the element look-ups accept it and find nothing.
Array_Element_Id Value_Of(Name_Id Name, In_Arrays Chain, const Shared_Project_Tree_Data *Shared) {
  for (Array_Id A = Chain.Id; A != No_Array; A = Shared->Arrays[A].Next)
    if (Shared->Arrays[A].Name == Name)
      return Shared->Arrays[A].Value;
  return No_Array_Element;
}

namespace {

// What the element look-ups know of one chain of array elements, the chain
// from its first element, with the element indexes folded as a look-up
// with or without Force_Lower_Case_Index folds them: for each index and
// source index the first element that has them and its position in the
// chain, and the elements whose index is a glob pattern (holds one of
// "*?[\\"; any other index matches as a pattern only itself), in chain
// order.
struct Element_Chain_Index {
  struct First {
    Array_Element_Id Element;
    Nat Position;
  };
  struct Pattern {
    Array_Element_Id Element;
    Nat Position;
    Name_Id Index; // folded
    Int Src_Index;
  };
  // Keyed by Index_Key. Of several elements with the same folded index and source index, only the
  // first in the chain is kept here.
  std::unordered_map<uint64_t, First> Exact;
  std::vector<Pattern> Patterns;
};

// The indexes of the element chains looked up, by first element: a chain
// grows only at its head, which makes a new chain with a new first
// element, and its elements keep their indexes and source indexes, so an
// index holds until Prj.Forget_Lookup_Indexes or the emptying of the
// tables drops them all.
struct Element_Indexes {
  // The two maps are separate because forcing lower case can fold the same chain differently:
  // "Main" and "main" stay apart in Plain when the index is case sensitive, but share a key in
  // Forced.
  std::unordered_map<Array_Element_Id, Element_Chain_Index> Plain, Forced;
  // For each index as written, the first element that has it.
  std::unordered_map<Array_Element_Id, std::unordered_map<Name_Id, Array_Element_Id>> As_Written;
};

// Creates the cache on the first look-up, even through a pointer to const tree data. The cast is
// unchecked, so nothing but an Element_Indexes may be stored in Lookup_Indexes.
Element_Indexes &Indexes_Of(const Shared_Project_Tree_Data *Shared) {
  if (!Shared->Lookup_Indexes)
    Shared->Lookup_Indexes = std::make_shared<Element_Indexes>();
  return *static_cast<Element_Indexes *>(Shared->Lookup_Indexes.get());
}

// Packs both numbers into one key: index 5 with source index 2 gives 0x0000000500000002. Going
// through uint32_t keeps a negative source index from spreading its sign bits over the name half.
uint64_t Index_Key(Name_Id Index, Int Src_Index) {
  return static_cast<uint64_t>(static_cast<uint32_t>(Index)) << 32 |
         static_cast<uint32_t>(Src_Index);
}

// The test for glob characters keeps plain indexes out of the pattern list, so a wildcard look-up
// calls fnmatch only where it could add a match.
bool Is_Pattern(Name_Id Index) {
  if (Index < Types::First_Name_Id || Index == All_Other_Names)
    return false;
  return Namet::Name_Spelling(Index).find_first_of("*?[\\") != std::string_view::npos;
}

// Walks the chain once for each first element and folding mode; later calls return the stored
// result. The reference stays valid when other chains are added, since an unordered_map does not
// move its elements as it grows.
const Element_Chain_Index &Chain_Index(const Shared_Project_Tree_Data *Shared,
                                       Array_Element_Id First, bool Force_Lower_Case_Index) {
  Element_Indexes &All = Indexes_Of(Shared);
  auto [It, Added] = (Force_Lower_Case_Index ? All.Forced : All.Plain).try_emplace(First);
  Element_Chain_Index &Index = It->second;
  if (!Added)
    return Index;
  const auto &Elements = Shared->Array_Elements;
  Nat Position = 0;
  for (Array_Element_Id E = First; E != No_Array_Element; E = Elements[E].Next, ++Position) {
    const Array_Element &Element = Elements[E];
    Name_Id Element_Index = Element.Index;
    // Folding is decided element by element here, whereas the look-ups fold the wanted index by
    // the flag of the first element alone. The two agree as long as a chain does not mix
    // case-sensitive and insensitive elements.
    if (!Element.Index_Case_Sensitive || Force_Lower_Case_Index)
      Element_Index = Folded(Element_Index);
    // try_emplace leaves an existing entry alone, which is what makes the earliest duplicate win.
    Index.Exact.try_emplace(Index_Key(Element_Index, Element.Src_Index),
                            Element_Chain_Index::First{E, Position});
    // A pattern is entered in both places, so it can still be found by its own spelling when
    // wildcards are not allowed.
    if (Is_Pattern(Element_Index))
      Index.Patterns.push_back({E, Position, Element_Index, Element.Src_Index});
  }
  return Index;
}

} // namespace

Variable_Value Value_Of(Name_Id Index, Int Src_Index, In_Array List,
                        const Shared_Project_Tree_Data *Shared, bool Force_Lower_Case_Index,
                        bool Allow_Wildcards) {
  if (List.Id == No_Array_Element)
    return Nil_Variable_Value;
  const auto &Elements = Shared->Array_Elements;
  Name_Id Real_Index = Index;
  // The wanted index has to be folded in the same way as the stored ones, or the exact search
  // would miss.
  if (!Elements[List.Id].Index_Case_Sensitive || Force_Lower_Case_Index)
    Real_Index = Folded(Index);
  // The first element of the chain whose index and source index match, by
  // name or, with wildcards, as a pattern.
  const Element_Chain_Index &Chain = Chain_Index(Shared, List.Id, Force_Lower_Case_Index);
  Array_Element_Id Found = No_Array_Element;
  // The largest position means no exact match yet, so no pattern is ruled out by its place in the
  // chain.
  Nat Found_At = std::numeric_limits<Nat>::max();
  if (const auto It = Chain.Exact.find(Index_Key(Real_Index, Src_Index)); It != Chain.Exact.end()) {
    Found = It->second.Element;
    Found_At = It->second.Position;
  }
  if (Allow_Wildcards)
    for (const Element_Chain_Index::Pattern &P : Chain.Patterns) {
      // Patterns are in chain order, so once one lies behind the exact match no later one can come
      // first. With "*.adb" at position 0 and "main.adb" at 1, a wildcard look-up of "main.adb"
      // takes the pattern; with the two swapped it takes the exact element.
      if (P.Position >= Found_At)
        break;
      if (P.Src_Index == Src_Index && Glob_Matches(P.Index, Real_Index)) {
        Found = P.Element;
        break;
      }
    }
  return Found == No_Array_Element ? Nil_Variable_Value : Elements[Found].Value;
}

// Looks first for an element of the array with the given name, then for a plain attribute of that
// name in the same package. The attribute thus serves as the value for indexes that have no
// element, and also when the element found holds the nil value.
Variable_Value Value_Of(Name_Id Name, Int Index, Name_Id Attribute_Or_Array_Name, In_Package Pkg,
                        const Shared_Project_Tree_Data *Shared, bool Force_Lower_Case_Index,
                        bool Allow_Wildcards) {
  if (Pkg.Id == No_Package)
    return Nil_Variable_Value;
  const Declarations &Decl = Shared->Packages[Pkg.Id].Decl;
  const Array_Element_Id The_Array =
      Value_Of(Attribute_Or_Array_Name, In_Arrays{Decl.Arrays}, Shared);
  const Variable_Value Found =
      Value_Of(Name, Index, In_Array{The_Array}, Shared, Force_Lower_Case_Index, Allow_Wildcards);
  if (Found == Nil_Variable_Value)
    return Value_Of(Attribute_Or_Array_Name, In_Variables{Decl.Attributes}, Shared);
  return Found;
}

std::string Value_Of(const Variable_Value &Variable, std::string_view Default) {
  // A value marked as a default gives way to the caller's Default, just like a list or a missing
  // name.
  if (Variable.Kind != Variable_Kind::Single || Variable.Default || Variable.Value == No_Name)
    return std::string(Default);
  return std::string(Namet::Name_Spelling(Variable.Value));
}

// Simpler than the look-up that returns a Variable_Value: it ignores source indexes and wildcards.
// Only the wanted index is folded; the elements are compared as written, so in a case-insensitive
// array an element stored as "Main" is not found.
Name_Id Value_Of(Name_Id Index, In_Array List, const Shared_Project_Tree_Data *Shared) {
  if (List.Id == No_Array_Element)
    return No_Name;
  const auto &Elements = Shared->Array_Elements;
  const Name_Id Real_Index =
      Elements[List.Id].Index_Case_Sensitive ? Index : Folded(Index);
  auto [It, Added] = Indexes_Of(Shared).As_Written.try_emplace(List.Id);
  // Filled only when the entry is new. Here too the first element with a given index is the one
  // kept.
  if (Added)
    for (Array_Element_Id E = List.Id; E != No_Array_Element; E = Elements[E].Next)
      It->second.try_emplace(Elements[E].Index, E);
  const auto Found = It->second.find(Real_Index);
  if (Found == It->second.end())
    return No_Name;
  const Variable_Value &V = Elements[Found->second].Value;
  // The first element with the index decides: if it holds a list or the empty string the answer is
  // No_Name, and later duplicates are not tried.
  if (V.Kind == Variable_Kind::Single && V.Value != Empty_String())
    return V.Value;
  return No_Name;
}

Name_Id Value_Of(Name_Id Index, Name_Id In_Array_Name, In_Arrays Chain,
                 const Shared_Project_Tree_Data *Shared) {
  // Only the first array of that name is searched, even if it lacks the index.
  for (Array_Id A = Chain.Id; A != No_Array; A = Shared->Arrays[A].Next)
    if (Shared->Arrays[A].Name == In_Array_Name)
      return Value_Of(Index, In_Array{Shared->Arrays[A].Value}, Shared);
  return No_Name;
}

// ---------------------------------------------------------------------------
// Executable names

namespace {

bool Ends_With(std::string_view S, std::string_view Suffix) {
  return S.size() >= Suffix.size() && S.substr(S.size() - Suffix.size()) == Suffix;
}

// Name without Suffix when Suffix is given, shorter than Name and ends it.
bool Strip(std::string &Name, File_Name_Type Suffix) {
  if (Suffix == No_File)
    return false;
  const std::string_view X = Namet::Name_Spelling(Suffix);
  // The suffix must be strictly shorter than the name, so a file called just ".adb" keeps its name
  // instead of becoming empty.
  if (X.size() >= Name.size() || !Ends_With(Name, X))
    return false;
  Name.resize(Name.size() - X.size());
  return true;
}

// Osint::Executable_Name of File with Extension as the target's executable
// extension for the call.
File_Name_Type Executable_Name_With(File_Name_Type File, Name_Id Extension) {
  const Name_Id Saved = Targparm::Executable_Extension_On_Target;
  // The extension is global state, so it is replaced only around the call and put back for later
  // callers.
  Targparm::Executable_Extension_On_Target = Extension;
  const File_Name_Type Result = Osint::Executable_Name(File);
  Targparm::Executable_Extension_On_Target = Saved;
  return Result;
}

} // namespace

// Tries in turn the Builder package's Executable for the main as written, for an Ada main the same
// without its suffix, and last the main's own name without suffix. Whichever name is chosen passes
// through Add_Suffix.
File_Name_Type Executable_Of(Project_Id Project, const Shared_Project_Tree_Data *Shared,
                             File_Name_Type Main, Int Index, bool Ada_Main,
                             std::string_view Language, bool Include_Suffix) {
  Types::Assert(Project != No_Project, "Executable_Of without a project");
  const Package_Id Builder =
      Value_Of(Snames::Name_Builder, In_Packages{Project->Decl.Packages}, Shared);
  // Safe to ask without a Builder package: the look-up then returns the nil value.
  Variable_Value Executable = Value_Of(Main, Index, Snames::Name_Executable,
                                       In_Package{Builder}, Shared);

  Language_Ptr Lang = No_Language_Index;
  if (Ada_Main)
    Lang = Get_Language_From_Name(Project, "ada");
  else if (!Language.empty())
    Lang = Get_Language_From_Name(Project, Language);
  // Without a language both suffixes are No_File, which Strip refuses, so the last step falls back
  // to Osint::Strip_Suffix.
  const File_Name_Type Spec_Suffix =
      Lang != No_Language_Index ? Lang->Config.Naming_Data.Spec_Suffix : No_File;
  const File_Name_Type Body_Suffix =
      Lang != No_Language_Index ? Lang->Config.Naming_Data.Body_Suffix : No_File;

  // With Include_Suffix the project's configured suffix is used, or else the target's. Without it
  // the name is left bare unless the Builder package declares Executable_Suffix.
  auto Add_Suffix = [&](File_Name_Type File) {
    if (Include_Suffix) {
      if (Project->Config.Executable_Suffix != No_Name)
        return Executable_Name_With(File, Project->Config.Executable_Suffix);
      return Osint::Executable_Name(File);
    }
    if (Builder != No_Package) {
      const Variable_Value Suffix = Value_Of(Snames::Name_Executable_Suffix,
                                             In_Variables{Shared->Packages[Builder].Decl.Attributes},
                                             Shared);
      if (Suffix != Nil_Variable_Value && Suffix.Value != No_Name)
        return Executable_Name_With(File, Suffix.Value);
    }
    return File;
  };

  const std::string Main_Name(Namet::Name_Spelling(Main));
  if (Builder != No_Package) {
    // Lets a project index Executable by unit file name without suffix: for "main.adb" and body
    // suffix ".adb" the second look-up asks for "main", with source index 0 whatever Index was.
    if (Executable == Nil_Variable_Value && Ada_Main) {
      std::string Short = Main_Name;
      // The body suffix is tried first, and at most one suffix is removed because the second call
      // runs only if the first did nothing.
      if (Strip(Short, Body_Suffix) || Strip(Short, Spec_Suffix))
        Executable = Value_Of(Namet::Name_Find(Short), 0, Snames::Name_Executable,
                              In_Package{Builder}, Shared);
    }
    // An Executable that is a list or an empty string counts as not given, and the name is derived
    // from the main below.
    if (Executable != Nil_Variable_Value && Executable.Kind == Variable_Kind::Single &&
        Executable.Value != No_Name && !Namet::Name_Spelling(Executable.Value).empty())
      return Add_Suffix(Executable.Value);
  }

  std::string Short = Main_Name;
  if (Strip(Short, Body_Suffix) || Strip(Short, Spec_Suffix))
    return Add_Suffix(Namet::Name_Find(Short));
  return Add_Suffix(Osint::Strip_Suffix(Main));
}

// ---------------------------------------------------------------------------
// Name lists

void Put(Name_List_Index &Into_List, String_List_Id From_List, Project_Tree_Ref In_Tree,
         bool Lower) {
  // Appends to the end of Into_List in the order of From_List, without looking for duplicates.
  // Into_List itself changes only when it was empty and gets its first node.
  Shared_Project_Tree_Data *Shared = In_Tree->Shared;
  Name_List_Index Last = Into_List;
  // New nodes are linked behind the current tail, so the tail has to be found first; for an empty
  // list Last stays No_Name_List.
  while (Last != No_Name_List && Shared->Name_Lists[Last].Next != No_Name_List)
    Last = Shared->Name_Lists[Last].Next;
  for (String_List_Id E = From_List; E != Nil_String; E = Shared->String_Elements[E].Next) {
    const Name_Id Value = Shared->String_Elements[E].Value;
    Shared->Name_Lists.Append(Name_Node{Lower ? Lower_Case(Value) : Value, No_Name_List});
    // Last() names the node just appended, so it must be read before anything else is added to the
    // table.
    const Name_List_Index New_Node = Shared->Name_Lists.Last();
    if (Last == No_Name_List)
      Into_List = New_Node;
    else
      Shared->Name_Lists[Last].Next = New_Node;
    Last = New_Node;
  }
}

// Copies the nodes in order and points This at the copy. The old nodes stay unchanged for whoever
// else refers to them, so the copy can be extended on its own.
void Duplicate(Name_List_Index &This, Shared_Project_Tree_Data *Shared) {
  if (This == No_Name_List)
    return;
  Name_List_Index First = No_Name_List, Last = No_Name_List;
  // The copies are linked only to each other, so the walk over the old list ends even though the
  // table grows meanwhile.
  for (Name_List_Index N = This; N != No_Name_List; N = Shared->Name_Lists[N].Next) {
    Shared->Name_Lists.Append(Name_Node{Shared->Name_Lists[N].Name, No_Name_List});
    const Name_List_Index New_Node = Shared->Name_Lists.Last();
    if (Last == No_Name_List)
      First = New_Node;
    else
      Shared->Name_Lists[Last].Next = New_Node;
    Last = New_Node;
  }
  This = First;
}

// Breaks S after the last separator that fits, or at the limit if there is none. With Max_Length
// 10, lines starting at column 1 and a space as separator, "aaa bbb ccc ddd" gives "aaa bbb " and
// then "ccc ddd".
void Write_Str(std::string_view S, Types::Pos Max_Length, char Separator) {
  if (S.empty())
    return;
  if (Output::Column() >= Max_Length)
    Output::Write_Eol();
  size_t First = 0;
  // Column() is the position of the next character, so Column() - 1 characters are already on the
  // line.
  while (static_cast<Int>(S.size() - First) + Output::Column() - 1 > Max_Length) {
    const Int Room = Max_Length - Output::Column();
    // Cut is the last character that still fits. If there is no room at all it is First, so each
    // pass writes at least one character and the loop ends.
    size_t Cut = First + static_cast<size_t>(Room < 0 ? 0 : Room);
    size_t End = Cut;
    // Searches backwards from Cut down to First. The decrement sits in the condition so that the
    // unsigned J does not go below zero when First is 0.
    for (size_t J = Cut + 1; J-- > First;)
      if (S[J] == Separator) {
        End = J;
        break;
      }
    Output::Write_Str(S.substr(First, End - First + 1));
    Output::Write_Eol();
    First = End + 1;
  }
  Output::Write_Str(S.substr(First));
}

// ---------------------------------------------------------------------------
// Buffered text files

namespace {

[[noreturn]] void Fail(std::string_view Message) {
  Prj::Com::Fail(Message);
  // Keeps the promise of [[noreturn]] should Com::Fail come back.
  throw Types::Unrecoverable_Error();
}

// Message followed by the file and the cause of its failed write.
[[noreturn]] void Fail_Writing(const Os::Output_File &Out, std::string_view Message) {
  Fail(std::string(Message) + ": " + Os::Write_Failure_Text(Out.Name(), Out.Error()));
}

// Up to a buffer of characters; a failed read ends the file.
void Fill(Text_File File) {
  const long N = Os::Read(File->FD, File->Buffer.data(), File->Buffer.size());
  if (N <= 0) {
    // The buffer still holds old characters after this, so readers must test End_Of_File_Reached
    // before using Cursor.
    File->Buffer_Len = 0;
    File->End_Of_File_Reached = true;
  } else {
    File->Buffer_Len = static_cast<Nat>(N);
    // Cursor counts from 1 and names the next unread character, hence the "- 1" wherever the
    // buffer is read.
    File->Cursor = 1;
  }
}

// Refills as soon as the last character is used, so the end of the file is known at once and not
// only on the next read.
void Advance(Text_File File) {
  if (File->Cursor < File->Buffer_Len)
    ++File->Cursor;
  else
    Fill(File);
}

} // namespace

void Open(Text_File &File, std::string_view Name) {
  const std::string Path(Name);
  const int FD = Os::Open_Read(Path, Os::Mode::Text);
  if (FD == Os::Invalid_FD) {
    File = nullptr;
    return;
  }
  File = new Text_File_Data;
  File->FD = FD;
  File->Out_File = false;
  // Reading ahead here makes End_Of_File true for an empty file before the first Get_Line.
  Fill(File);
}

void Create(Text_File &File, std::string_view Name) {
  auto Out = std::make_unique<Os::Output_File>();
  // A file that cannot be opened leaves File null, to be tested with Is_Valid; the unique_ptr then
  // frees the unused Output_File.
  if (!Out->Open(std::string(Name))) {
    File = nullptr;
    return;
  }
  File = new Text_File_Data;
  File->Out = std::move(Out);
  File->Out_File = true;
  // An out file has nothing to read, so End_Of_File answers true for it.
  File->End_Of_File_Reached = true;
}

bool Is_Valid(Text_File File) {
  return File != nullptr;
}

bool End_Of_File(Text_File File) {
  if (File == nullptr)
    Fail("End_Of_File attempted on an invalid Text_File");
  return File->End_Of_File_Reached;
}

// Reads up to Line_Length characters without the line end, and sets Last to their number. "\n",
// "\r" and "\r\n" each end a line. When Line is filled exactly, the line end is left unread and
// the next call starts with it.
void Get_Line(Text_File File, char *Line, Nat Line_Length, Nat &Last) {
  if (File == nullptr)
    Fail("Get_Line attempted on an invalid Text_File");
  if (File->Out_File)
    Fail("Get_Line attempted on an out file");
  Last = 0;
  if (File->End_Of_File_Reached || Line_Length <= 0)
    return;
  char C;
  for (;;) {
    C = File->Buffer[static_cast<size_t>(File->Cursor - 1)];
    if (C == '\r' || C == '\n')
      break;
    Line[Last++] = C;
    Advance(File);
    // Tested after each character, so a last line without a line end is returned as it stands.
    if (File->End_Of_File_Reached || Last == Line_Length)
      return;
  }
  Advance(File);
  // At the end of the file the buffer is stale, so it must not be searched for the "\n" of a
  // "\r\n" pair.
  if (File->End_Of_File_Reached)
    return;
  // Advance may have refilled the buffer, so a pair split between two reads is still taken as one
  // line end.
  if (C == '\r' && File->Buffer[static_cast<size_t>(File->Cursor - 1)] == '\n')
    Advance(File);
}

// Joins pieces from the fixed-size Get_Line until the line ends, so a line may be of any length.
void Get_Line(Text_File File, std::string &Line) {
  Line.clear();
  char Piece[Text_File_Buffer_Size];
  for (;;) {
    Nat Last = 0;
    Get_Line(File, Piece, Text_File_Buffer_Size, Last);
    Line.append(Piece, static_cast<size_t>(Last));
    // A full piece may be followed by more of the same line.
    if (Last < Text_File_Buffer_Size || File->End_Of_File_Reached)
      return;
    const char Next = File->Buffer[static_cast<size_t>(File->Cursor - 1)];
    // The line filled the piece exactly. The extra call only consumes its line end; without it the
    // next read would return an empty line that is not in the file.
    if (Next == '\r' || Next == '\n') {
      Get_Line(File, Piece, Text_File_Buffer_Size, Last);
      return;
    }
  }
}

void Put(Text_File File, std::string_view S) {
  if (File == nullptr)
    Fail("Attempted to write on an invalid Text_File");
  if (!File->Out_File)
    Fail("Attempted to write an in Text_File");
  const size_t Waiting = static_cast<size_t>(File->Buffer_Len);
  // The waiting characters go out before S is stored or written, which keeps the output in order.
  if (S.size() + Waiting > File->Buffer.size()) {
    if (!File->Out->Write(File->Buffer.data(), Waiting))
      Fail_Writing(*File->Out, "Failed to write to an out Text_File");
    File->Buffer_Len = 0;
  }
  // A text that cannot fit even in the empty buffer goes out at once.
  if (S.size() > File->Buffer.size()) {
    if (!File->Out->Write(S))
      Fail_Writing(*File->Out, "Failed to write to an out Text_File");
    return;
  }
  std::copy(S.begin(), S.end(), File->Buffer.begin() + File->Buffer_Len);
  File->Buffer_Len += static_cast<Nat>(S.size());
}

// Text and line end go to Put as one string, so its check for room counts both.
void Put_Line(Text_File File, std::string_view Line) {
  std::string L(Line);
  L += '\n';
  Put(File, L);
}

void Close(Text_File &File) {
  if (File == nullptr)
    Fail("Close attempted on an invalid Text_File");
  Text_File F = File;
  // The caller's handle is cleared first, so it does not dangle even when Close fails.
  File = nullptr;
  std::string Failure;
  if (F->Out_File) {
    Os::Output_File &Out = *F->Out;
    // Commit is tried only after the last buffer was written; if that write fails the output is
    // abandoned instead.
    if (F->Buffer_Len > 0 && !Out.Write(F->Buffer.data(), static_cast<size_t>(F->Buffer_Len))) {
      Failure = "Unable to write to an out Text_File";
      Out.Abandon();
    } else if (!Out.Commit()) {
      Failure = "Unable to close an out Text_File";
    }
    // The message must be built now, because Out belongs to F and is gone after the delete.
    if (!Failure.empty())
      Failure += ": " + Os::Write_Failure_Text(Out.Name(), Out.Error());
  } else {
    Os::Close(F->FD);
  }
  delete F;
  // Raised last, so that a failure does not leak the file data.
  if (!Failure.empty())
    Fail(Failure);
}

// ---------------------------------------------------------------------------
// Relative paths

std::string Relative_Path(std::string_view Pathname, std::string_view To) {
  auto Absolute = [](std::string_view S) { return !S.empty() && (S[0] == '/' || S[0] == '\\'); };
  Types::Assert(Absolute(Pathname), "Relative_Path of a relative path");
  Types::Assert(Absolute(To), "Relative_Path to a relative directory");
  std::string P(Pathname), T(To);
  for (char &C : P)
    if (C == '\\')
      C = '/';
  for (char &C : T)
    if (C == '\\')
      C = '/';

  // 0-based: Pos is the first character that differs, or the end of the
  // shorter text, then the last slash at or before it.
  size_t Pos = 0;
  // Both bounds stop at the last character, so P[Pos] can be read afterwards and Pos + 1 is a
  // valid start for substr.
  while (Pos + 1 < P.size() && Pos + 1 < T.size() && P[Pos] == T[Pos])
    ++Pos;
  while (Pos > 0 && P[Pos] != '/')
    --Pos;

  // Counts the directories of To below the common part. A last component without a closing slash
  // is one more to leave: from "/a/d" to "/a/b/c" Pos is 2 and Ups is 1, which gives "../b/c/".
  size_t Ups = T.back() == '/' ? 0 : 1;
  for (size_t J = Pos + 1; J < T.size(); ++J)
    if (T[J] == '/')
      ++Ups;

  std::string Result;
  for (size_t J = 0; J < Ups; ++J)
    Result += "../";
  Result += P.substr(Pos + 1);
  // The result is written as a directory, with a closing slash. It stays empty when both paths are
  // the same and end in a slash, as "/a/" and "/a/".
  if (!Result.empty() && Result.back() != '/')
    Result += '/';
  return Result;
}

} // namespace Prj::Util
