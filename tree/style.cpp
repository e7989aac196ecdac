/*
 * Reports Ada style violations on syntax tree nodes, each as a "(style)" message and each subject
 * to its own Stylesw switch. The checks don't call one another and need no order among themselves;
 * the caller supplies the node and the facts to judge, such as the number of dimensions. The
 * casing check is the exception in effort: it compares raw source text, and for entities of
 * Standard it rebuilds the expected spelling in the global name buffer, overwriting what was
 * there.
 */
#include "tree/style.hpp"

#include <string>

#include "core/casing.hpp"
#include "core/csets.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/stand.hpp"
#include "scan/err_vars.hpp"
#include "scan/sinput.hpp"
#include "scan/stylesw.hpp"
#include "tree/atree.hpp"
#include "tree/einfo.hpp"
#include "tree/errout.hpp"
#include "tree/nlists.hpp"
#include "tree/sinfo.hpp"

namespace Style {

using Sinfo::Node_Kind;
using Types::Empty;

// The exemption is narrow: a function, a procedure with formals, or a child procedure whose name
// is an N_Defining_Program_Unit_Name still gets the message at library level. A body nested in
// another unit is reported without further tests, so the caller must already know that it has no
// spec.
void Body_With_No_Spec(Node_Id N) {
  if (!Stylesw::Style_Check_Specs) return;
  if (Atree::Nkind(Atree::Parent(N)) == Node_Kind::N_Compilation_Unit) {
    const Node_Id Spec = Sinfo::Specification(N);
    // A library-level procedure without formals (a main program) needs none.
    if (Atree::Nkind(Spec) == Node_Kind::N_Procedure_Specification &&
        Atree::Nkind(Sinfo::Defining_Unit_Name(Spec)) == Node_Kind::N_Defining_Identifier &&
        Nlists::Is_Empty_List(Sinfo::Parameter_Specifications(Spec)))
      return;
  }
  Errout::Error_Msg_N("(style) subprogram body has no previous spec", N);
}

// D is the number of dimensions and E1 the index expression, or Empty if none was written. A
// superfluous index is flagged at E1 itself; a missing one has no node, so the message goes to the
// attribute N.
void Check_Array_Attribute_Index(Node_Id N, Node_Id E1, Types::Int D) {
  if (!Stylesw::Style_Check_Array_Attribute_Index) return;
  if (D == 1 && E1 != Empty)
    Errout::Error_Msg_N("(style) index number not allowed for one dimensional array", E1);
  else if (D > 1 && E1 == Empty)
    Errout::Error_Msg_N("(style) index number required for multi-dimensional array", N);
}

namespace {

bool Is_Identifier_Char(char C) { return Csets::Identifier_Char[static_cast<unsigned char>(C)]; }

// The text of the source at Loc, from Loc to the end of its file.
std::string_view Text_At(Types::Source_Ptr Loc) {
  const Types::Source_File_Index X = Sinput::Get_Source_File_Index(Loc);
  const Types::Source_Buffer_Ptr Src = Sinput::Source_Text(X);
  // The buffer is indexed by Loc itself, not by an offset within the file. With Loc 120 and
  // Source_Last 149 the view has 30 characters. It refers to the source buffer and copies nothing.
  return {Src + Loc, static_cast<size_t>(Sinput::Source_Last(X) - Loc + 1)};
}

}  // namespace

void Check_Identifier(Node_Id Ref, Node_Id Def) {
  // Nodes that already carry an error are skipped, so one bad identifier doesn't collect a style
  // message as well.
  if (!Atree::Comes_From_Source(Ref) || Atree::Error_Posted(Ref) || Atree::Error_Posted(Def))
    return;
  const Types::Source_Ptr SRef = Atree::Sloc(Ref), SDef = Atree::Sloc(Def);
  if (Atree::Comes_From_Source(Def) && Stylesw::Style_Check_References && SRef >= 0 &&
      SDef >= 0) {
    const std::string_view R = Text_At(SRef), D = Text_At(SDef);
    // Operator symbols are written in quotes and are not compared.
    if ((!R.empty() && R[0] == '"') || (!D.empty() && D[0] == '"')) return;
    for (size_t J = 0; J < R.size() && J < D.size(); ++J) {
      const bool In_R = Is_Identifier_Char(R[J]), In_D = Is_Identifier_Char(D[J]);
      // Both texts have left their identifiers with no difference found. "Put_line" against a
      // declared "Put_Line" doesn't get this far: it differs at J = 4, and the message points at
      // SRef + 4, the letter itself.
      if (!In_R && !In_D) return;
      if (R[J] != D[J]) {
        // These globals supply the & and # insertions of the message, so they must be set before
        // the call.
        Err_Vars::Error_Msg_Node_1 = Def;
        Err_Vars::Error_Msg_Sloc = SDef;
        Errout::Error_Msg("(style) bad casing of & declared#", SRef + static_cast<Types::Int>(J));
        return;
      }
    }
    return;
  }
  // Reached for declarations without source text to compare with; only those located in Standard
  // have a known spelling to check.
  if (SDef != Types::Standard_Location || !Stylesw::Style_Check_Standard || SRef < 0) return;
  // Entities of package Standard are written in mixed case, except ASCII
  // and its short names other than Bar, which are in upper case.
  Namet::Get_Name_String_In_Buffer(Sinfo::Chars(Def));
  // A copy is needed, since the casing calls below rewrite the buffer in place.
  const std::string Name = Namet::To_String(Namet::Global_Name_Buffer);
  const bool Upper = Name == "ascii" || (Stand::Standard_ASCII != Empty &&
                                         Sinfo::Scope(Def) == Stand::Standard_ASCII &&
                                         Name.size() <= 4 && Name != "bar");
  if (Upper)
    Casing::Set_All_Upper_Case();
  else
    Casing::Set_Casing(Casing::Casing_Type::Mixed_Case);
  const std::string Expected = Namet::To_String(Namet::Global_Name_Buffer);
  // Only as many characters as the expected name has are compared, so the text after the reference
  // doesn't matter.
  if (Text_At(SRef).substr(0, Expected.size()) != Expected) {
    Err_Vars::Error_Msg_Name_1 = Namet::Name_Find(Expected);
    Errout::Error_Msg_N("(style) bad casing of %% declared in Standard", Ref);
  }
}

void Missing_Overriding(Node_Id N, Entity_Id E) {
  if (!Stylesw::Style_Check_Missing_Overriding ||
      Opt::Ada_Version_Explicit < Opt::Ada_Version_Type::Ada_2005)
    return;
  // An instance is checked even though its nodes don't come from source.
  const bool Instance = Einfo::Is_Generic_Instance(E);
  if (!Atree::Comes_From_Source(Atree::Original_Node(N)) && !Instance) return;
  if (Atree::Nkind(N) == Node_Kind::N_Subprogram_Body) {
    Errout::Error_Msg_NE("(style) missing OVERRIDING indicator in body of&", N, E);
    return;
  }
  // For an instance, the message moves to the node after the enclosing declaration if there is
  // one; otherwise it stays on N.
  Node_Id Place = N;
  if (Instance && Atree::Nkind(N) == Node_Kind::N_Subprogram_Declaration) {
    // The instance's enclosing declaration, and the node after it.
    const Node_Id Wrapper = Atree::Parent(Atree::Parent(N));
    if (Wrapper != Empty && Nlists::Is_List_Member(Wrapper) && Nlists::Next(Wrapper) != Empty)
      Place = Nlists::Next(Wrapper);
  }
  Errout::Error_Msg_NE("(style) missing OVERRIDING indicator in declaration of&", Place, E);
}

void Subprogram_Not_In_Alpha_Order(Node_Id Name) {
  if (Stylesw::Style_Check_Order_Subprograms)
    Errout::Error_Msg_N("(style) subprogram body& not in alphabetical order", Name);
}

}  // namespace Style
