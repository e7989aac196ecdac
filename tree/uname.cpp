/*
 * Builds, converts, compares and displays unit names: a dotted name followed by "%s" for a spec or
 * "%b" for a body, as in "a.b%s". Names come from the tree through a recursive walk that collects
 * the text, after which the node kind selects the suffix. Most operations load a name into the
 * global name buffer, edit it there and enter the result with Name_Find, so they destroy the
 * buffer's earlier content. The ordering functions read the stored spellings instead and leave the
 * buffer alone. The string-producing functions return nothing: their result is the buffer, to be
 * read before the next load.
 */
#include "tree/uname.hpp"

#include <algorithm>
#include <string>

#include "core/casing.hpp"
#include "core/namet.hpp"
#include "core/output.hpp"
#include "scan/sinput.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/lib.hpp"
#include "tree/nlists.hpp"
#include "tree/sinfo.hpp"

namespace Uname {

using Namet::Global_Name_Buffer;
using Sinfo::Node_Kind;
using Types::Empty;

namespace {

// The view refers to the live buffer; text needed after another load must be copied first, as
// New_Child does.
std::string_view Buffer() { return Global_Name_Buffer.View(); }

void Load(Unit_Name_Type N) { Namet::Get_Name_String_In_Buffer(N); }

// Callers that lengthen the text call this before they write, so that the bounds check comes ahead
// of the copy.
void Set_Length(Types::Nat L) {
  Types::Assert(L >= 0 && L <= Global_Name_Buffer.Max_Length,
                "uname: the unit name does not fit the name buffer");
  Global_Name_Buffer.Length = L;
}

// The last two characters of the buffer are the suffix Which ("%s", "%b").
bool Ends_With_Suffix(char Which) {
  const std::string_view B = Buffer();
  // The size test demands at least one character before the suffix, so "%s" alone is rejected.
  return B.size() > 2 && B[B.size() - 2] == '%' && B.back() == Which;
}

// The text of the buffer up to its last "." (exclusive); npos when none.
size_t Last_Dot() { return Buffer().rfind('.'); }

}  // namespace

Unit_Name_Type Get_Body_Name(Unit_Name_Type N) {
  Load(N);
  Types::Assert(Ends_With_Suffix('s'), "uname: Get_Body_Name of a name that is no spec name");
  // Only the last letter changes: "a.b%s" becomes "a.b%b".
  Namet::Name_Buffer[Namet::Name_Len - 1] = 'b';
  return Namet::Name_Find();
}

Unit_Name_Type Get_Spec_Name(Unit_Name_Type N) {
  Load(N);
  Types::Assert(Ends_With_Suffix('b'), "uname: Get_Spec_Name of a name that is no body name");
  Namet::Name_Buffer[Namet::Name_Len - 1] = 's';
  return Namet::Name_Find();
}

namespace {
// Cuts the name at its last dot and puts the new suffix there. In "a.b.c%s" the dot is at index 3,
// so '%' goes to 3, the suffix letter to 4, and length 5 leaves "a.b%s". The suffix of N itself
// isn't examined.
Unit_Name_Type Parent_Name(Unit_Name_Type N, char Suffix, bool May_Have_None) {
  Load(N);
  const size_t Dot = Last_Dot();
  if (Dot == std::string_view::npos || Dot == 0) {
    Types::Assert(May_Have_None, "uname: Get_Parent_Body_Name of a name without a parent");
    return Types::No_Name;
  }
  Namet::Name_Buffer[Dot] = '%';
  Namet::Name_Buffer[Dot + 1] = Suffix;
  Set_Length(static_cast<Types::Nat>(Dot + 2));
  return Namet::Name_Find();
}
}  // namespace

// A missing parent breaks a precondition for the body form, whereas the spec form answers No_Name.
Unit_Name_Type Get_Parent_Body_Name(Unit_Name_Type N) { return Parent_Name(N, 'b', false); }
Unit_Name_Type Get_Parent_Spec_Name(Unit_Name_Type N) { return Parent_Name(N, 's', true); }

// Leaves the external form in the buffer: "a.b%s" becomes "a__b". The last two characters are
// dropped without a check that they are a suffix. Each dot grows to two characters, so the result
// is built in a separate string rather than in place.
void Get_External_Unit_Name_String(Unit_Name_Type N) {
  Load(N);
  std::string Text(Buffer().substr(0, Buffer().size() >= 2 ? Buffer().size() - 2 : 0));
  std::string Result;
  for (char C : Text) {
    if (C == '.')
      Result += "__";
    else
      Result += C;
  }
  Set_Length(static_cast<Types::Nat>(Result.size()));
  Result.copy(Namet::Name_Buffer, Result.size());
}

namespace {

void Add_Name(std::string &Text, Node_Id Node, int Depth);

void Add_Char(std::string &Text, char C) { Text += C; }

// The enclosing compilation unit of a stub.
Node_Id Enclosing_Unit(Node_Id Stub) {
  Node_Id P = Atree::Parent(Stub);
  // The step limit is the number of nodes, so a parent chain that loops ends in Program_Error
  // instead of running forever.
  for (Types::Int Steps = 0; P != Empty && Steps <= Atree::Last_Node_Id(); ++Steps) {
    if (Atree::Nkind(P) == Node_Kind::N_Compilation_Unit) return P;
    P = Atree::Parent(P);
  }
  throw Types::Program_Error("uname: stub outside a compilation unit");
}

// Appends the dotted name that Node denotes, without a suffix, by descending to the identifiers at
// the leaves. Qualified names append the prefix, a dot and then the last part, so the order of the
// calls is the order of the text. Depth grows by one at each descent and stops a cyclic tree.
void Add_Name(std::string &Text, Node_Id Node, int Depth) {
  // A name nests no deeper than the tree has nodes.
  if (Depth > Atree::Last_Node_Id()) throw Types::Program_Error("uname: unit name without end");
  if (Node == Types::Error) return;
  switch (Atree::Nkind(Node)) {
    case Node_Kind::N_Defining_Identifier:
    case Node_Kind::N_Defining_Operator_Symbol:
    case Node_Kind::N_Identifier:
      Text += Namet::Name_Spelling(Sinfo::Chars(Node));
      return;
    // The defining name of a child unit: the parent's name, then the unit's own identifier.
    case Node_Kind::N_Defining_Program_Unit_Name:
      Add_Name(Text, Sinfo::Name(Node), Depth + 1);
      Add_Char(Text, '.');
      Add_Name(Text, Sinfo::Defining_Identifier(Node), Depth + 1);
      return;
    case Node_Kind::N_Expanded_Name:
    case Node_Kind::N_Selected_Component:
      Add_Name(Text, Sinfo::Prefix(Node), Depth + 1);
      Add_Char(Text, '.');
      Add_Name(Text, Sinfo::Selector_Name(Node), Depth + 1);
      return;
    case Node_Kind::N_Function_Specification:
    case Node_Kind::N_Procedure_Specification:
    case Node_Kind::N_Package_Specification:
    case Node_Kind::N_Function_Instantiation:
    case Node_Kind::N_Procedure_Instantiation:
    case Node_Kind::N_Package_Instantiation:
    case Node_Kind::N_Package_Body:
    case Node_Kind::N_Package_Renaming_Declaration:
    case Node_Kind::N_Generic_Function_Renaming_Declaration:
    case Node_Kind::N_Generic_Package_Renaming_Declaration:
    case Node_Kind::N_Generic_Procedure_Renaming_Declaration:
      Add_Name(Text, Sinfo::Defining_Unit_Name(Node), Depth + 1);
      return;
    case Node_Kind::N_Subprogram_Body:
    case Node_Kind::N_Package_Declaration:
    case Node_Kind::N_Subprogram_Declaration:
    case Node_Kind::N_Generic_Package_Declaration:
    case Node_Kind::N_Generic_Subprogram_Declaration:
    case Node_Kind::N_Subprogram_Renaming_Declaration:
      Add_Name(Text, Sinfo::Specification(Node), Depth + 1);
      return;
    case Node_Kind::N_Protected_Body:
    case Node_Kind::N_Task_Body:
    case Node_Kind::N_Protected_Type_Declaration:
    case Node_Kind::N_Task_Type_Declaration:
    case Node_Kind::N_Single_Task_Declaration:
    case Node_Kind::N_Single_Protected_Declaration:
      Add_Name(Text, Sinfo::Defining_Identifier(Node), Depth + 1);
      return;
    // A stub is named after the compilation unit around it, not after its immediate parent node. A
    // stub for Q in the body of P gives "p.q", the same name that the subunit case below builds
    // from its parent name and proper body.
    case Node_Kind::N_Subprogram_Body_Stub:
      Add_Name(Text, Enclosing_Unit(Node), Depth + 1);
      Add_Char(Text, '.');
      Add_Name(Text, Sinfo::Specification(Node), Depth + 1);
      return;
    case Node_Kind::N_Package_Body_Stub:
    case Node_Kind::N_Protected_Body_Stub:
    case Node_Kind::N_Task_Body_Stub:
      Add_Name(Text, Enclosing_Unit(Node), Depth + 1);
      Add_Char(Text, '.');
      Add_Name(Text, Sinfo::Defining_Identifier(Node), Depth + 1);
      return;
    case Node_Kind::N_Compilation_Unit:
      Add_Name(Text, Sinfo::Unit(Node), Depth + 1);
      return;
    case Node_Kind::N_Subunit:
      Add_Name(Text, Sinfo::Name(Node), Depth + 1);
      Add_Char(Text, '.');
      Add_Name(Text, Sinfo::Proper_Body(Node), Depth + 1);
      return;
    case Node_Kind::N_With_Clause:
      Add_Name(Text, Sinfo::Name(Node), Depth + 1);
      return;
    case Node_Kind::N_Pragma:
      Add_Name(Text, Sinfo::Expression(Nlists::First(Sinfo::Pragma_Argument_Associations(Node))),
               Depth + 1);
      return;
    default:
      throw Types::Program_Error("uname: node of a kind that names no unit");
  }
}

}  // namespace

// Accepts a unit's declaration or body, its defining identifier, or an expanded name, and first
// reduces the latter two to a declaration node.
Unit_Name_Type Get_Unit_Name(Node_Id N) {
  Node_Id Node = N;
  if (Atree::Nkind(Node) == Node_Kind::N_Defining_Identifier)
    Node = Einfo::Declaration_Node(Node);
  else if (Atree::Nkind(Node) == Node_Kind::N_Expanded_Name)
    Node = Einfo::Declaration_Node(Sinfo::Entity(Node));
  // A specification can belong to a declaration or to a body; only its parent tells which suffix
  // applies.
  if (Atree::Nkind_In(Node, Node_Kind::N_Package_Specification,
                      Node_Kind::N_Function_Specification, Node_Kind::N_Procedure_Specification))
    Node = Atree::Parent(Node);

  std::string Text;
  Add_Name(Text, Node, 0);
  Text += '%';
  // Fewer kinds are accepted here than in Add_Name. An N_Compilation_Unit yields a name there but
  // ends in Program_Error here, so the caller passes the unit inside it.
  switch (Atree::Nkind(Node)) {
    case Node_Kind::N_Package_Declaration:
    case Node_Kind::N_Subprogram_Declaration:
    case Node_Kind::N_Generic_Package_Declaration:
    case Node_Kind::N_Generic_Subprogram_Declaration:
    case Node_Kind::N_Function_Instantiation:
    case Node_Kind::N_Procedure_Instantiation:
    case Node_Kind::N_Package_Instantiation:
    case Node_Kind::N_Package_Renaming_Declaration:
    case Node_Kind::N_Subprogram_Renaming_Declaration:
    case Node_Kind::N_Generic_Function_Renaming_Declaration:
    case Node_Kind::N_Generic_Package_Renaming_Declaration:
    case Node_Kind::N_Generic_Procedure_Renaming_Declaration:
    case Node_Kind::N_Task_Type_Declaration:
    case Node_Kind::N_Protected_Type_Declaration:
    case Node_Kind::N_Single_Task_Declaration:
    case Node_Kind::N_Single_Protected_Declaration:
    case Node_Kind::N_Pragma:
    // A with clause names the spec of the unit it mentions.
    case Node_Kind::N_With_Clause:
      Text += 's';
      break;
    case Node_Kind::N_Package_Body:
    case Node_Kind::N_Subprogram_Body:
    case Node_Kind::N_Task_Body:
    case Node_Kind::N_Protected_Body:
    case Node_Kind::N_Package_Body_Stub:
    case Node_Kind::N_Subprogram_Body_Stub:
    case Node_Kind::N_Task_Body_Stub:
    case Node_Kind::N_Protected_Body_Stub:
    case Node_Kind::N_Subunit:
    // A bare name takes the body suffix, which suits the parent named by a subunit: that parent is
    // a body.
    case Node_Kind::N_Identifier:
    case Node_Kind::N_Selected_Component:
      Text += 'b';
      break;
    default:
      throw Types::Program_Error("uname: node of a kind that names no unit");
  }
  Set_Length(static_cast<Types::Nat>(Text.size()));
  Text.copy(Namet::Name_Buffer, Text.size());
  return Namet::Name_Find();
}

void Get_Unit_Name_String(Unit_Name_Type N, bool Suffix) {
  // The text shown is cut where it would pass the name buffer, never
  // inside the encoding of a wide character: a unit name that fits as
  // stored may not once decoded, nor once " (spec)" or " (body)" takes the
  // place of its "%s" or "%b". A decoded text that does not fit has lost
  // its "%s" or "%b": it is shown as it is, without a suffix.
  const bool Whole = Namet::Get_Decoded_Name_String_Cut(N);
  // Read before the casing is applied, as upper case would turn the final 'b' into 'B'.
  const bool Unit_Is_Body = !Buffer().empty() && Buffer().back() == 'b';
  // The casing follows the identifiers of the main unit's source. It stays Unknown while no main
  // unit or valid source file is there, and Mixed_Case is passed as the fallback.
  Casing::Casing_Type C = Casing::Casing_Type::Unknown;
  if (Lib::Last_Unit() >= Types::Main_Unit) {
    const Types::Source_File_Index S = Lib::Source_Index(Types::Main_Unit);
    if (S > Types::No_Source_File && S <= Sinput::Last_Source_File()) C = Sinput::Identifier_Casing(S);
  }
  Casing::Set_Casing(C, Casing::Casing_Type::Mixed_Case);
  Types::Nat Len = Namet::Name_Len;
  // A decoded operator symbol ends at its closing quote, without "%s" or "%b". Two places are
  // added because the steps below take two off: "and" in its quotes has length 5, Len becomes 7,
  // and the tail starts at index 5, right after the quote.
  if (Whole && Len > 0 && Namet::Name_Buffer[0] == '"') {
    Set_Length(Len + 2);
    Len += 2;
  }
  Types::Nat Shown = Len;
  if (Whole && Suffix) {
    Types::Assert(Len >= 2, "uname: a unit name without its suffix");
    const char *Tail = Unit_Is_Body ? " (body)" : " (spec)";
    // The seven-character tail replaces two, hence Len + 5. "Pkg%s" has Len 5: the tail fills
    // indexes 3 to 9 and gives "Pkg (spec)", length 10. Near the end of the buffer the tail is cut
    // short.
    Shown = std::min(Len + 5, Global_Name_Buffer.Max_Length);
    for (Types::Nat J = Len - 2; J < Shown; ++J) Namet::Name_Buffer[J] = Tail[J - (Len - 2)];
  } else if (Whole) {
    Shown = std::max(Len - 2, 0);
  }
  for (Types::Nat J = 0; J < Len; ++J)
    if (Namet::Name_Buffer[J] == '-') Namet::Name_Buffer[J] = '.';
  Set_Length(Shown);
}

bool Is_Body_Name(Unit_Name_Type N) {
  Load(N);
  return Ends_With_Suffix('b');
}

bool Is_Spec_Name(Unit_Name_Type N) {
  Load(N);
  return Ends_With_Suffix('s');
}

// Tests for a dot anywhere, so the name of a subunit, such as "p.q%b", counts too.
bool Is_Child_Name(Unit_Name_Type N) {
  Load(N);
  return Buffer().find('.') != std::string_view::npos;
}

Unit_Name_Type Name_To_Unit_Name(Name_Id N) {
  Load(N);
  // The length grows first; the two indexes below are then counted back from the new end.
  Set_Length(Namet::Name_Len + 2);
  Namet::Name_Buffer[Namet::Name_Len - 2] = '%';
  Namet::Name_Buffer[Namet::Name_Len - 1] = 's';
  return Namet::Name_Find();
}

// Moves the last component of Old under Newp: "a.b%s" and "c%s" give "c.b%s". The suffix comes
// from Old, since Child runs from the dot to the end; that of Newp is dropped.
Unit_Name_Type New_Child(Unit_Name_Type Old, Unit_Name_Type Newp) {
  Load(Old);
  const size_t Dot = Last_Dot();
  Types::Assert(Dot != std::string_view::npos, "uname: New_Child of a name without a parent");
  const std::string Child(Buffer().substr(Dot));
  Load(Newp);
  std::string Text(Buffer().substr(0, Buffer().size() >= 2 ? Buffer().size() - 2 : 0));
  Text += Child;
  Set_Length(static_cast<Types::Nat>(Text.size()));
  Text.copy(Namet::Name_Buffer, Text.size());
  return Namet::Name_Find();
}

// Orders by text with '%' below every other character, so a unit precedes its children: "a%b"
// comes before "a.b%s". For the same unit the spec precedes the body, the reverse of letter order.
// Both names must have a suffix, which is what ends the loop.
bool Uname_Lt(Unit_Name_Type Left, Unit_Name_Type Right) {
  if (Left == Right) return false;
  const std::string_view L = Namet::Name_Spelling(Left);
  const std::string_view R = Namet::Name_Spelling(Right);
  for (size_t J = 0;; ++J) {
    Types::Assert(J < L.size() && J < R.size(), "uname: unit name without its suffix");
    const char LC = L[J], RC = R[J];
    if (LC == '%') {
      if (RC != '%') return true;
      Types::Assert(J + 1 < L.size() && J + 1 < R.size(), "uname: unit name without its suffix");
      if (L[J + 1] == R[J + 1]) return false;
      return L[J + 1] == 's';
    }
    if (RC == '%') return false;
    // Compared as unsigned, so that bytes above 127 sort after ASCII even where char is signed.
    if (LC != RC) return static_cast<unsigned char>(LC) < static_cast<unsigned char>(RC);
  }
}

bool Uname_Le(Unit_Name_Type Left, Unit_Name_Type Right) {
  return Left == Right || Uname_Lt(Left, Right);
}
// Derived from Uname_Lt, so the four comparisons agree on one order; equal ids are settled before
// any text is read.
bool Uname_Gt(Unit_Name_Type Left, Unit_Name_Type Right) {
  return Left != Right && !Uname_Lt(Left, Right);
}
bool Uname_Ge(Unit_Name_Type Left, Unit_Name_Type Right) {
  return Left == Right || Uname_Gt(Left, Right);
}

// Leaves the displayed form in the name buffer, so a caller that needs the buffer's earlier
// content must save it.
void Write_Unit_Name(Unit_Name_Type N) {
  Get_Unit_Name_String(N, true);
  Output::Write_Str(Buffer());
}

}  // namespace Uname
