/*
 * Stores the syntax tree of project files as records in one table, addressed by node id. Accessors
 * check the kind of a node before touching its fields, since one generic field holds different
 * links in different kinds. Setters that link or rename declarations also notify an index by name,
 * which the Find functions fill on first use and which is dropped when a chain changes in a way it
 * cannot follow. Scan gathers comments in process-wide state, from where they are filed on nodes
 * by Scan itself or on node creation. The builders at the end assemble tree pieces through the
 * same accessors.
 */
#include "project/parser/prj_tree.hpp"

#include <pthread.h>

#include <algorithm>
#include <initializer_list>

#include "core/namet.hpp"
#include "paths/osint.hpp"
#include "project/model/prj_err.hpp"
#include "scan/scans.hpp"

namespace Prj::Tree {

namespace {

// Indexed by the numeric value of Project_Node_Kind, so the order here must match the enumerators.
// A kind added to the enumeration without a string here leaves a null pointer at the end of the
// array, because the array size comes from Project_Node_Kind_Count.
constexpr const char *Kind_Images[Project_Node_Kind_Count] = {
    "N_Project", "N_With_Clause", "N_Project_Declaration", "N_Declarative_Item",
    "N_Package_Declaration", "N_String_Type_Declaration", "N_Literal_String",
    "N_Attribute_Declaration", "N_Typed_Variable_Declaration", "N_Variable_Declaration",
    "N_Expression", "N_Term", "N_Literal_String_List", "N_Variable_Reference",
    "N_External_Value", "N_Attribute_Reference", "N_Case_Construction", "N_Case_Item",
    "N_Comment_Zones", "N_Comment"};

using Kinds = std::initializer_list<Project_Node_Kind>;

// Throws instead of returning, which lets the checking helpers use the record right after the test
// without an else branch. What is the name of the accessor that was called, so the message points
// at the caller's operation.
[[noreturn]] void Violation(const char *What, Project_Node_Id Node) {
  throw Assertion_Error(std::string(What) + ": node " + std::to_string(Node) +
                        " is absent or of a kind it does not accept");
}

// Base of the checked accesses: a null tree, an id below First_Node_Id and an id past the last
// record end in Violation. The result refers into the node table, so it should not be kept across
// code that appends nodes; the functions below index the table again after an append.
Project_Node_Record &Any(Project_Node_Id Node, Project_Node_Tree_Ref T, const char *What) {
  if (T == nullptr || Node < First_Node_Id || Node > T->Project_Nodes.Last())
    Violation(What, Node);
  return T->Project_Nodes[Node];
}

// The record of Node, which must be present and of one of the kinds Ks.
Project_Node_Record &Rec(Project_Node_Id Node, Project_Node_Tree_Ref T, Kinds Ks,
                         const char *What) {
  Project_Node_Record &R = Any(Node, T, What);
  // The kind test is what keeps shared fields apart. Field2, for instance, is the next clause on
  // an N_With_Clause but the project declaration on an N_Project, and reading it under the wrong
  // kind would give a valid id with another meaning.
  if (std::find(Ks.begin(), Ks.end(), R.Kind) == Ks.end())
    Violation(What, Node);
  return R;
}

// ---------------------------------------------------------------------------
// Comment gathering state, one per process.

Comment_Array Comments;
// Stack of the constructs still waiting for their "end"; the innermost is at the back and receives
// the comments found just before that "end".
std::vector<Project_Node_Id> Next_End_Nodes;
// Node that takes a comment written behind code on the same line. Like the two nodes below, it
// holds for one call of Scan, which resets it before returning.
Project_Node_Id End_Of_Line_Node = Empty_Node;
// Node whose line has just ended; comments that follow it without an empty line between go to its
// After zone.
Project_Node_Id Previous_Line_Node = Empty_Node;
// Node whose "end" has just been passed; used for the After_End zone when there is no
// Previous_Line_Node.
Project_Node_Id Previous_End_Node = Empty_Node;
// Set when a comment could not be tied to a node. It stays set across scans until Reset_State
// clears it or Restore_And_Free puts back a saved value.
bool Unkept_Comments = false;

// Turns a gathered comment into a node. The fields are generic: Flag1 and Flag2 mean the empty
// lines around the comment here, and the Comments field links to the next comment of the same
// zone.
Project_Node_Id New_Comment(Project_Node_Tree_Ref T, const Comment_Data &C) {
  const Project_Node_Id N = Default_Project_Node(T, N_Comment);
  Project_Node_Record &R = T->Project_Nodes[N];
  R.Value = C.Value;
  R.Flag1 = C.Follows_Empty_Line;
  R.Flag2 = C.Is_Followed_By_Empty_Line;
  return N;
}

// Files the pending comments in the zone Where of To.
void Add_Comments(Project_Node_Id To, Project_Node_Tree_Ref T, Comment_Location Where) {
  // An N_Comment has no zones: its Comments field is the link to the next comment, and
  // Comment_Zones_Of would take that link for a zone node.
  if (Kind_Of(To, T) == N_Comment)
    Violation("Add_Comments", To);
  const Project_Node_Id Zone = Comment_Zones_Of(To, T);
  if (Where == Comment_Location::End_Of_Line) {
    // The end-of-line zone holds a single text in its Value, not a chain of nodes, so the first
    // pending comment is taken and the list is emptied.
    if (!Comments.empty())
      T->Project_Nodes[Zone].Value = Comments.front().Value;
    Comments.clear();
    return;
  }
  Project_Node_Id Previous = Empty_Node;
  for (size_t J = 0; J < Comments.size(); ++J) {
    // A comment after an empty line no longer belongs to the construct above. The J comments
    // already filed are removed and the rest stay pending for the next node. With comments A and
    // B, and an empty line before B, A is filed and B remains. At the end of the file no node
    // follows, so the chain is not cut there.
    if ((Where == Comment_Location::After || Where == Comment_Location::After_End) &&
        Scans::Token != Scans::Tok_EOF && Comments[J].Follows_Empty_Line) {
      Comments.erase(Comments.begin(), Comments.begin() + static_cast<std::ptrdiff_t>(J));
      return;
    }
    const Project_Node_Id C = New_Comment(T, Comments[J]);
    if (Previous == Empty_Node) {
      // The zone is looked up here, after New_Comment has appended its record, so the reference is
      // not held across growth of the table. The first comment becomes the head of the zone; later
      // ones hang on their predecessor through Comments.
      Project_Node_Record &Z = T->Project_Nodes[Zone];
      switch (Where) {
      case Comment_Location::Before: Z.Field1 = C; break;
      case Comment_Location::After: Z.Field2 = C; break;
      case Comment_Location::Before_End: Z.Field3 = C; break;
      // On a zones node the Comments field is the head of the After_End chain, not a link to
      // further zones.
      default: Z.Comments = C; break;
      }
    } else {
      T->Project_Nodes[Previous].Comments = C;
    }
    Previous = C;
  }
  Comments.clear();
}

// Lets the comment getters read without creating a zones node, unlike Comment_Zones_Of. An
// N_Comment yields Empty_Node because its Comments field leads to the next comment.
Project_Node_Id Zones_Or_Empty(Project_Node_Id Node, Project_Node_Tree_Ref T, const char *What) {
  return Any(Node, T, What).Comments != Empty_Node && Kind_Of(Node, T) != N_Comment
             ? T->Project_Nodes[Node].Comments
             : Empty_Node;
}

} // namespace

const char *Kind_Image(Project_Node_Kind K) {
  return Kind_Images[static_cast<int>(K)];
}

// ---------------------------------------------------------------------------
// Projects table

void Projects_Table::Set(Name_Id Name, const Project_Name_And_Node &E) {
  // The old entry must be read before By_Name is overwritten, since its path tells which list in
  // By_Path still holds the name. A project moved from path P to path Q leaves the list of P and
  // joins that of Q. Setting the same path twice removes the name and appends it again, so it is
  // not listed twice.
  const Project_Name_And_Node Old = By_Name.Get(Name);
  if (Old != No_Project_Name_And_Node) {
    auto It = By_Path.find(Old.Resolved_Path);
    if (It != By_Path.end())
      std::erase(It->second, Name);
  }
  By_Name.Set(Name, E);
  By_Path[E.Resolved_Path].push_back(Name);
}

// By_Path answers the usual case of one project per file directly. The list can be empty, because
// Set removes names but leaves the entry of the path in place.
Project_Name_And_Node Projects_Table::Get_By_Resolved_Path(Path_Name_Type Path) const {
  auto It = By_Path.find(Path);
  if (It == By_Path.end() || It->second.empty())
    return No_Project_Name_And_Node;
  if (It->second.size() == 1)
    return By_Name.Get(It->second.front());
  // Several projects from one file: the first in the table's own order.
  Project_Name_And_Node Found = No_Project_Name_And_Node;
  // Checks the stored path of the entries instead of using the name list, whose order is the order
  // of the Set calls. Found keeps its first value, though the iteration goes on to the end.
  By_Name.Iterate([&](Name_Id, const Project_Name_And_Node &E) {
    if (Found == No_Project_Name_And_Node && E.Resolved_Path == Path)
      Found = E;
  });
  return Found;
}

void Projects_Table::Reset() {
  By_Name.Reset();
  By_Path.clear();
}

// ---------------------------------------------------------------------------
// Tree and environment

void Initialize(Project_Node_Tree_Ref Tree) {
  // The three parts are reset together: the projects table and the declaration index hold node
  // ids, which would refer to other nodes once the node table is filled again.
  Tree->Project_Nodes.Init();
  Tree->Projects_HT.Reset();
  Tree->Declarations_By_Name.Clear();
}

// Takes the pointer by reference and sets it to null after the delete, so a second call on the
// same variable returns at once.
void Free(Project_Node_Tree_Ref &Proj) {
  if (Proj == nullptr)
    return;
  Proj->Project_Nodes.Free();
  Proj->Projects_HT.Reset();
  Proj->Declarations_By_Name.Clear();
  delete Proj;
  Proj = nullptr;
}

void Initialize(Environment &Self, const Processing_Flags &Flags) {
  Prj::Ext::Initialize(Self.External);
  Self.Flags = Flags;
}

void Initialize_And_Copy(Environment &Self, const Environment &Copy_From) {
  // Self gets its own copies of flags, external values and project path. The argument order
  // differs: Initialize takes the target first, Copy takes the source first.
  Self.Flags = Copy_From.Flags;
  Prj::Ext::Initialize(Self.External, Copy_From.External);
  Prj::Env::Copy(Copy_From.Project_Path, Self.Project_Path);
}

void Free(Environment &Self) {
  // Releases the external values and the project path; Flags is a plain setting and is left as it
  // is.
  Prj::Ext::Free(Self.External);
  Prj::Env::Free(Self.Project_Path);
}

void Override_Flags(Environment &Self, const Processing_Flags &Flags) {
  Self.Flags = Flags;
}

// ---------------------------------------------------------------------------
// Nodes

Project_Node_Id Default_Project_Node(Project_Node_Tree_Ref In_Tree, Project_Node_Kind Of_Kind,
                                     Variable_Kind And_Expr_Kind) {
  // The record is appended with its kind already set, and the code below goes back to it by id,
  // because filing comments appends further records.
  Project_Node_Record R;
  R.Kind = Of_Kind;
  R.Expr_Kind = And_Expr_Kind;
  In_Tree->Project_Nodes.Append(R);
  const Project_Node_Id Node = In_Tree->Project_Nodes.Last();

  if (!Comments.empty()) {
    // A kind that takes no comments sets the flag, but the comments stay pending, so the next node
    // of a suitable kind can still receive them.
    if (!Node_With_Comments(Of_Kind)) {
      Unkept_Comments = true;
    } else if (Of_Kind != N_Comment_Zones && Of_Kind != N_Comment) {
      // Appended directly instead of through Default_Project_Node, which would examine the pending
      // comments again while they are being filed.
      In_Tree->Project_Nodes.Append(Project_Node_Record{.Kind = N_Comment_Zones});
      const Project_Node_Id Zone = In_Tree->Project_Nodes.Last();
      In_Tree->Project_Nodes[Node].Comments = Zone;
      Project_Node_Id Previous = Empty_Node;
      // The list is moved out before the loop because New_Comment calls back into
      // Default_Project_Node. With Comments empty, that inner call skips this block. The clear is
      // needed because a moved-from container is only promised to be valid, not empty.
      const Comment_Array Pending = std::move(Comments);
      Comments.clear();
      for (const Comment_Data &C : Pending) {
        // Comments pending when a node is created stand before it, so they form the Before chain:
        // the first goes to Field1 of the zones node, the others are linked in source order.
        const Project_Node_Id N = New_Comment(In_Tree, C);
        if (Previous == Empty_Node)
          In_Tree->Project_Nodes[Zone].Field1 = N;
        else
          In_Tree->Project_Nodes[Previous].Comments = N;
        Previous = N;
      }
    }
  }
  return Node;
}

Project_Node_Kind Kind_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Any(Node, In_Tree, "Kind_Of").Kind;
}
// Changes the kind and nothing else. The generic fields keep their values but are read under the
// meaning of the new kind from then on.
void Set_Kind_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Project_Node_Kind To) {
  Any(Node, In_Tree, "Set_Kind_Of").Kind = To;
}
Source_Ptr Location_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Any(Node, In_Tree, "Location_Of").Location;
}
void Set_Location_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Source_Ptr To) {
  Any(Node, In_Tree, "Set_Location_Of").Location = To;
}
Name_Id Name_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Any(Node, In_Tree, "Name_Of").Name;
}
void Set_Name_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Name_Id To) {
  Project_Node_Record &R = Any(Node, In_Tree, "Set_Name_Of");
  // An unchanged name returns early, so the index is not thrown away for nothing.
  if (R.Name == To)
    return;
  R.Name = To;
  // Variables, packages and string types are indexed by name, so renaming one makes the index of
  // its chain stale. Literal strings are found by value and are handled in Set_String_Value_Of.
  switch (R.Kind) {
  case N_Variable_Declaration:
  case N_Typed_Variable_Declaration:
    In_Tree->Declarations_By_Name.Node_Changed(Declaration_Index::Chain::Variables, Node);
    break;
  case N_Package_Declaration:
    In_Tree->Declarations_By_Name.Node_Changed(Declaration_Index::Chain::Packages, Node);
    break;
  case N_String_Type_Declaration:
    In_Tree->Declarations_By_Name.Node_Changed(Declaration_Index::Chain::String_Types, Node);
    break;
  default:
    break;
  }
}

// Each use defines a getter and its setter with the same list of accepted kinds, and the
// stringized name goes into the violation message. This suits fields where a plain store is
// enough; links that the declaration index depends on need the hand-written setters further down.
#define PRJ_TREE_FIELD(Type, Getter, Field, ...)                                             \
  Type Getter(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {                         \
    return Rec(Node, In_Tree, {__VA_ARGS__}, #Getter).Field;                                 \
  }                                                                                          \
  void Set_##Getter(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Type To) {          \
    Rec(Node, In_Tree, {__VA_ARGS__}, "Set_" #Getter).Field = To;                            \
  }

// Two entries may name the same field only if their kinds do not overlap. Before giving a kind a
// new use of Field1 to Field4, check this list and also Head_Field, Next_Field and the functions
// that pick a field by kind, such as String_Type_Of.
PRJ_TREE_FIELD(Project_Qualifier, Project_Qualifier_Of, Qualifier, N_Project)
PRJ_TREE_FIELD(Path_Name_Type, Directory_Of, Directory, N_Project)
PRJ_TREE_FIELD(Name_Id, Display_Name_Of, Display_Name, N_Project)
PRJ_TREE_FIELD(Variable_Kind, Expression_Kind_Of, Expr_Kind, N_Package_Declaration,
               N_Literal_String, N_Attribute_Declaration, N_Typed_Variable_Declaration,
               N_Variable_Declaration, N_Expression, N_Term, N_Variable_Reference,
               N_External_Value, N_Attribute_Reference)
PRJ_TREE_FIELD(Prj::Attr::Package_Node_Id, Package_Id_Of, Pkg_Id, N_Package_Declaration)
PRJ_TREE_FIELD(Int, Source_Index_Of, Src_Index, N_Literal_String, N_Attribute_Declaration)
PRJ_TREE_FIELD(Path_Name_Type, Path_Name_Of, Path_Name, N_Project, N_With_Clause)
PRJ_TREE_FIELD(Path_Name_Type, Extended_Project_Path_Of, Value, N_Project)
PRJ_TREE_FIELD(Project_Node_Id, First_With_Clause_Of, Field1, N_Project)
PRJ_TREE_FIELD(Project_Node_Id, Project_Declaration_Of, Field2, N_Project)
PRJ_TREE_FIELD(Project_Node_Id, Parent_Project_Of, Field4, N_Project)
PRJ_TREE_FIELD(Project_Node_Id, Next_With_Clause_Of, Field2, N_With_Clause)
PRJ_TREE_FIELD(Project_Node_Id, Extended_Project_Of, Field2, N_Project_Declaration)
PRJ_TREE_FIELD(Project_Node_Id, Extending_Project_Of, Field3, N_Project_Declaration)
PRJ_TREE_FIELD(Project_Node_Id, Current_Item_Node, Field1, N_Declarative_Item)
PRJ_TREE_FIELD(Project_Node_Id, Next_Declarative_Item, Field2, N_Declarative_Item)
PRJ_TREE_FIELD(Project_Node_Id, Project_Of_Renamed_Package_Of, Field1, N_Package_Declaration)
PRJ_TREE_FIELD(Name_Id, Associative_Array_Index_Of, Value, N_Attribute_Declaration,
               N_Attribute_Reference)
PRJ_TREE_FIELD(Project_Node_Id, Expression_Of, Field1, N_Attribute_Declaration,
               N_Typed_Variable_Declaration, N_Variable_Declaration)
PRJ_TREE_FIELD(Project_Node_Id, Associative_Project_Of, Field2, N_Attribute_Declaration)
PRJ_TREE_FIELD(Project_Node_Id, Associative_Package_Of, Field3, N_Attribute_Declaration)
PRJ_TREE_FIELD(bool, Case_Insensitive, Flag1, N_Attribute_Declaration, N_Attribute_Reference)
PRJ_TREE_FIELD(Project_Node_Id, First_Term, Field1, N_Expression)
PRJ_TREE_FIELD(Project_Node_Id, Next_Expression_In_List, Field2, N_Expression)
PRJ_TREE_FIELD(Project_Node_Id, Current_Term, Field1, N_Term)
PRJ_TREE_FIELD(Project_Node_Id, Next_Term, Field2, N_Term)
PRJ_TREE_FIELD(Project_Node_Id, First_Expression_In_List, Field1, N_Literal_String_List)
PRJ_TREE_FIELD(Project_Node_Id, Package_Node_Of, Field2, N_Variable_Reference,
               N_Attribute_Reference)
PRJ_TREE_FIELD(Project_Node_Id, External_Reference_Of, Field1, N_External_Value)
PRJ_TREE_FIELD(Project_Node_Id, External_Default_Of, Field2, N_External_Value)
PRJ_TREE_FIELD(Attribute_Default_Value, Default_Of, Default, N_Attribute_Reference)
PRJ_TREE_FIELD(Project_Node_Id, Case_Variable_Reference_Of, Field1, N_Case_Construction)
PRJ_TREE_FIELD(Project_Node_Id, First_Case_Item_Of, Field2, N_Case_Construction)
PRJ_TREE_FIELD(Project_Node_Id, First_Choice_Of, Field1, N_Case_Item)
PRJ_TREE_FIELD(Project_Node_Id, Next_Case_Item, Field3, N_Case_Item)
PRJ_TREE_FIELD(Project_Node_Id, Next_Comment, Comments, N_Comment)
#undef PRJ_TREE_FIELD

// The chains of declarations, whose setters keep the index of declarations
// by name in step.
namespace {

using Chain = Declaration_Index::Chain;

// The record of the owner of a chain of kind C, or of a node on it.
Project_Node_Record &Owner_Rec(Chain C, Project_Node_Id Node, Project_Node_Tree_Ref T,
                               const char *What) {
  // Variables can be declared in a project or in a package; the other chains have one kind of
  // owner.
  switch (C) {
  case Chain::Variables: return Rec(Node, T, {N_Project, N_Package_Declaration}, What);
  case Chain::Literal_Strings: return Rec(Node, T, {N_String_Type_Declaration}, What);
  default: return Rec(Node, T, {N_Project}, What);
  }
}
Project_Node_Record &Member_Rec(Chain C, Project_Node_Id Node, Project_Node_Tree_Ref T,
                                const char *What) {
  switch (C) {
  case Chain::Variables:
    return Rec(Node, T, {N_Typed_Variable_Declaration, N_Variable_Declaration}, What);
  case Chain::Packages: return Rec(Node, T, {N_Package_Declaration}, What);
  case Chain::String_Types: return Rec(Node, T, {N_String_Type_Declaration}, What);
  default: return Rec(Node, T, {N_Literal_String}, What);
  }
}

// The same kind test as Member_Rec, but answering false instead of throwing. Head_Set needs it
// because a new head comes from the caller unchecked, and Next_Of would raise a violation on a
// wrong kind.
bool Is_Member(Chain C, Project_Node_Id Node, Project_Node_Tree_Ref T) {
  if (Node < First_Node_Id || Node > T->Project_Nodes.Last())
    return false;
  const Project_Node_Kind K = T->Project_Nodes[Node].Kind;
  switch (C) {
  case Chain::Variables: return K == N_Typed_Variable_Declaration || K == N_Variable_Declaration;
  case Chain::Packages: return K == N_Package_Declaration;
  case Chain::String_Types: return K == N_String_Type_Declaration;
  default: return K == N_Literal_String;
  }
}

// Chooses a field that is free in the owner. In an N_Project, Field1, Field2 and Field4 hold the
// with clauses, the declaration and the parent project, so string types start in Field3, while
// variables and packages have fields of their own. In a string type, Field1 starts the literals.
Project_Node_Id &Head_Field(Project_Node_Record &R, Chain C) {
  switch (C) {
  case Chain::Variables: return R.Variables;
  case Chain::Packages: return R.Packages;
  case Chain::String_Types: return R.Field3;
  default: return R.Field1;
  }
}
// The link must avoid the other uses of the node: a typed variable keeps its expression in Field1
// and its string type in Field2, so Field3 links to the next variable. A string type starts its
// literals in Field1 and therefore links through Field2.
Project_Node_Id &Next_Field(Project_Node_Record &R, Chain C) {
  switch (C) {
  case Chain::String_Types: return R.Field2;
  case Chain::Literal_Strings: return R.Field1;
  default: return R.Field3;
  }
}
// What a node is found by: the value of a literal string, the name of
// the others.
Name_Id Key_Of(const Project_Node_Record &R, Chain C) {
  return C == Chain::Literal_Strings ? R.Value : R.Name;
}

Project_Node_Id Head_Of(Chain C, Project_Node_Id Owner, Project_Node_Tree_Ref T, const char *What) {
  return Head_Field(Owner_Rec(C, Owner, T, What), C);
}
void Set_Head_Of(Chain C, Project_Node_Id Owner, Project_Node_Tree_Ref T, Project_Node_Id To,
                 const char *What) {
  Project_Node_Id &Head = Head_Field(Owner_Rec(C, Owner, T, What), C);
  // The old head is passed on because the index can be extended in place when the new head was put
  // directly in front of it.
  const Project_Node_Id Old = Head;
  if (Old == To)
    return;
  Head = To;
  T->Declarations_By_Name.Head_Set(T, C, Owner, Old, To);
}
Project_Node_Id Next_Of(Chain C, Project_Node_Id Node, Project_Node_Tree_Ref T, const char *What) {
  return Next_Field(Member_Rec(C, Node, T, What), C);
}
void Set_Next_Of(Chain C, Project_Node_Id Node, Project_Node_Tree_Ref T, Project_Node_Id To,
                 const char *What) {
  Project_Node_Id &Next = Next_Field(Member_Rec(C, Node, T, What), C);
  if (Next == To)
    return;
  // The link is stored before the index is told. Changing it can add or cut off everything behind
  // this node, so the index of the whole chain is dropped and built again by the next Find.
  Next = To;
  T->Declarations_By_Name.Node_Changed(C, Node);
}

} // namespace

Variable_Node_Id First_Variable_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Head_Of(Chain::Variables, Node, In_Tree, "First_Variable_Of");
}
void Set_First_Variable_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                           Variable_Node_Id To) {
  // When adding a declaration at the front, set its next link first and the head second. Head_Set
  // then sees that the new node leads to the old head and adds one entry; in the other order the
  // index is discarded.
  Set_Head_Of(Chain::Variables, Node, In_Tree, To, "Set_First_Variable_Of");
}
Package_Declaration_Id First_Package_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Head_Of(Chain::Packages, Node, In_Tree, "First_Package_Of");
}
void Set_First_Package_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                          Package_Declaration_Id To) {
  Set_Head_Of(Chain::Packages, Node, In_Tree, To, "Set_First_Package_Of");
}
Project_Node_Id First_String_Type_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Head_Of(Chain::String_Types, Node, In_Tree, "First_String_Type_Of");
}
void Set_First_String_Type_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                              Project_Node_Id To) {
  Set_Head_Of(Chain::String_Types, Node, In_Tree, To, "Set_First_String_Type_Of");
}
Project_Node_Id Next_Variable(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Next_Of(Chain::Variables, Node, In_Tree, "Next_Variable");
}
void Set_Next_Variable(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Project_Node_Id To) {
  Set_Next_Of(Chain::Variables, Node, In_Tree, To, "Set_Next_Variable");
}
Project_Node_Id Next_Package_In_Project(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Next_Of(Chain::Packages, Node, In_Tree, "Next_Package_In_Project");
}
void Set_Next_Package_In_Project(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                                 Project_Node_Id To) {
  Set_Next_Of(Chain::Packages, Node, In_Tree, To, "Set_Next_Package_In_Project");
}
Project_Node_Id Next_String_Type(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Next_Of(Chain::String_Types, Node, In_Tree, "Next_String_Type");
}
void Set_Next_String_Type(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                          Project_Node_Id To) {
  Set_Next_Of(Chain::String_Types, Node, In_Tree, To, "Set_Next_String_Type");
}

Project_Node_Id First_Literal_String(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Head_Of(Chain::Literal_Strings, Node, In_Tree, "First_Literal_String");
}
void Set_First_Literal_String(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                              Project_Node_Id To) {
  Set_Head_Of(Chain::Literal_Strings, Node, In_Tree, To, "Set_First_Literal_String");
}
Project_Node_Id Next_Literal_String(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Next_Of(Chain::Literal_Strings, Node, In_Tree, "Next_Literal_String");
}
void Set_Next_Literal_String(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                             Project_Node_Id To) {
  Set_Next_Of(Chain::Literal_Strings, Node, In_Tree, To, "Set_Next_Literal_String");
}
Name_Id String_Value_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Rec(Node, In_Tree, {N_With_Clause, N_Literal_String, N_Comment}, "String_Value_Of").Value;
}
void Set_String_Value_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Name_Id To) {
  Project_Node_Record &R =
      Rec(Node, In_Tree, {N_With_Clause, N_Literal_String, N_Comment}, "Set_String_Value_Of");
  // With clauses and comments also keep text in Value but are not indexed, so only a changed
  // literal string reaches the index.
  if (R.Value == To)
    return;
  R.Value = To;
  if (R.Kind == N_Literal_String)
    In_Tree->Declarations_By_Name.Node_Changed(Chain::Literal_Strings, Node);
}

// Of two variables with the same name in Owner, the one nearer the head of the chain is returned;
// the other Find functions follow the same rule.
Project_Node_Id Find_Variable(Project_Node_Id Owner, Project_Node_Tree_Ref In_Tree, Name_Id Name) {
  return In_Tree->Declarations_By_Name.Find(In_Tree, Chain::Variables, Owner, Name);
}
Project_Node_Id Find_Package(Project_Node_Id Project, Project_Node_Tree_Ref In_Tree, Name_Id Name) {
  return In_Tree->Declarations_By_Name.Find(In_Tree, Chain::Packages, Project, Name);
}
Project_Node_Id Find_String_Type(Project_Node_Id Project, Project_Node_Tree_Ref In_Tree,
                                 Name_Id Name) {
  return In_Tree->Declarations_By_Name.Find(In_Tree, Chain::String_Types, Project, Name);
}
Project_Node_Id Find_Literal_String(Project_Node_Id String_Type, Project_Node_Tree_Ref In_Tree,
                                    Name_Id Value) {
  return In_Tree->Declarations_By_Name.Find(In_Tree, Chain::Literal_Strings, String_Type, Value);
}

// ---------------------------------------------------------------------------
// Index of declarations by name

void Declaration_Index::Own(Project_Node_Id Node, Project_Node_Id Owner) {
  // Records which owner's chain a node was indexed under, so that Node_Changed can find the index
  // from the node alone. The vector at least doubles when it grows: with 4 slots, node 4 gives
  // max(5, 8) = 8 slots, while node 10 gives max(11, 8) = 11. One slot per node is enough because
  // its kind fixes the chain it can be on.
  const size_t At = static_cast<size_t>(Node);
  if (At >= Owner_Of.size())
    Owner_Of.resize(std::max(At + 1, Owner_Of.size() * 2), Empty_Node);
  Owner_Of[At] = Owner;
}

Project_Node_Id Declaration_Index::Find(Project_Node_Tree_Data *T, Chain C, Project_Node_Id Owner,
                                        Name_Id Name) {
  // Head_Of also checks the kind of Owner. An empty chain returns before try_emplace, so it leaves
  // no entry in Chains.
  const Project_Node_Id Head = Head_Of(C, Owner, T, "Find");
  if (Head == Empty_Node)
    return Empty_Node;
  auto [It, Added] = Chains.try_emplace(Key(C, Owner));
  Of_Chain &Index = It->second;
  // Builds on first use or when the recorded head no longer matches the tree. The walk costs the
  // length of the chain once; later lookups go straight to the map until a setter drops it.
  if (Added || Index.Head != Head) {
    Index.First.clear();
    for (Project_Node_Id N = Head; N != Empty_Node; N = Next_Of(C, N, T, "Find")) {
      // try_emplace keeps the entry already present, so with duplicates the node nearest the head
      // wins, just as in a walk along the chain.
      Index.First.try_emplace(Key_Of(T->Project_Nodes[N], C), N);
      Own(N, Owner);
    }
    Index.Head = Head;
  }
  const auto Found = Index.First.find(Name);
  return Found == Index.First.end() ? Empty_Node : Found->second;
}

// Called after the head field has been changed. A chain that has not been indexed needs nothing,
// since the next Find reads it from the tree.
void Declaration_Index::Head_Set(Project_Node_Tree_Data *T, Chain C, Project_Node_Id Owner,
                                 Project_Node_Id Old_Head, Project_Node_Id New_Head) {
  const auto It = Chains.find(Key(C, Owner));
  if (It == Chains.end())
    return;
  Of_Chain &Index = It->second;
  // Handles a single node put in front. If the index has head B and the new head is A with A's
  // next being B, one entry for A brings it up to date. Another change, such as emptying or
  // replacing the chain, goes to the else branch and drops the index.
  if (New_Head != Empty_Node && Index.Head == Old_Head && Is_Member(C, New_Head, T) &&
      Next_Of(C, New_Head, T, "Head_Set") == Old_Head) {
    // Assignment instead of try_emplace: the new node now comes first, so it must replace an older
    // entry with the same key to keep the first-match rule of Find.
    Index.First[Key_Of(T->Project_Nodes[New_Head], C)] = New_Head;
    Index.Head = New_Head;
    Own(New_Head, Owner);
  } else {
    Chains.erase(It);
  }
}

void Declaration_Index::Node_Changed(Chain C, Project_Node_Id Node) {
  const size_t At = static_cast<size_t>(Node);
  // A node that was not indexed has no owner and costs nothing to change, which is the normal case
  // while new nodes are being filled in. Otherwise the whole chain index goes, and the next Find
  // assigns the owners again.
  if (At < Owner_Of.size() && Owner_Of[At] != Empty_Node) {
    Chains.erase(Key(C, Owner_Of[At]));
    Owner_Of[At] = Empty_Node;
  }
}

void Declaration_Index::Clear() {
  // Both tables go together: an owner left in Owner_Of could make Node_Changed drop an unrelated
  // index after node ids are reused.
  Chains.clear();
  Owner_Of.clear();
}

Project_Node_Id First_Declarative_Item_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  Project_Node_Record &R = Rec(Node, In_Tree,
                               {N_Project_Declaration, N_Case_Item, N_Package_Declaration},
                               "First_Declarative_Item_Of");
  // The project declaration uses Field1 because its Field2 holds the extended project. Case items
  // and packages use Field2, as their Field1 holds the first choice and the project of a renamed
  // package.
  return R.Kind == N_Project_Declaration ? R.Field1 : R.Field2;
}
void Set_First_Declarative_Item_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                                   Project_Node_Id To) {
  Project_Node_Record &R = Rec(Node, In_Tree,
                               {N_Project_Declaration, N_Case_Item, N_Package_Declaration},
                               "Set_First_Declarative_Item_Of");
  (R.Kind == N_Project_Declaration ? R.Field1 : R.Field2) = To;
}

Project_Node_Id String_Type_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  Project_Node_Record &R = Rec(Node, In_Tree, {N_Variable_Reference, N_Typed_Variable_Declaration},
                               "String_Type_Of");
  // A variable reference uses Field1 and Field2 for project and package, so the type goes in
  // Field3. A typed variable needs Field3 for its next link and keeps the type in Field2.
  return R.Kind == N_Variable_Reference ? R.Field3 : R.Field2;
}
void Set_String_Type_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Project_Node_Id To) {
  // The target is checked first and must be a string type declaration, so this setter cannot be
  // used to remove a type.
  Rec(To, In_Tree, {N_String_Type_Declaration}, "Set_String_Type_Of");
  Project_Node_Record &R = Rec(Node, In_Tree, {N_Variable_Reference, N_Typed_Variable_Declaration},
                               "Set_String_Type_Of");
  (R.Kind == N_Variable_Reference ? R.Field3 : R.Field2) = To;
}

Project_Node_Id Project_Node_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Rec(Node, In_Tree, {N_With_Clause, N_Variable_Reference, N_Attribute_Reference},
             "Project_Node_Of")
      .Field1;
}
void Set_Project_Node_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                         Project_Node_Id To, bool Limited_With) {
  Project_Node_Record &R =
      Rec(Node, In_Tree, {N_With_Clause, N_Variable_Reference, N_Attribute_Reference},
          "Set_Project_Node_Of");
  R.Field1 = To;
  // Field3 of a with clause records the project unless the clause is limited, and
  // Non_Limited_Project_Node_Of reads it back. The kind test matters too: in a variable reference
  // Field3 is the string type, which this store would overwrite.
  if (R.Kind == N_With_Clause && !Limited_With)
    R.Field3 = To;
}
Project_Node_Id Non_Limited_Project_Node_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Rec(Node, In_Tree, {N_With_Clause}, "Non_Limited_Project_Node_Of").Field3;
}

bool Is_Extending_All(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Rec(Node, In_Tree, {N_Project, N_With_Clause}, "Is_Extending_All").Flag2;
}
void Set_Is_Extending_All(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  // This setter, like the other two flag setters below that take no value, can raise the flag but
  // not lower it.
  Rec(Node, In_Tree, {N_Project, N_With_Clause}, "Set_Is_Extending_All").Flag2 = true;
}
bool Is_Not_Last_In_List(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Rec(Node, In_Tree, {N_With_Clause}, "Is_Not_Last_In_List").Flag1;
}
void Set_Is_Not_Last_In_List(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  Rec(Node, In_Tree, {N_With_Clause}, "Set_Is_Not_Last_In_List").Flag1 = true;
}

bool Is_Extending_Package(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Rec(Node, In_Tree, {N_Package_Declaration}, "Is_Extending_Package").Flag1;
}
void Set_Is_Extending_Package(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  Rec(Node, In_Tree, {N_Package_Declaration}, "Set_Is_Extending_Package").Flag1 = true;
}

bool Project_File_Includes_Unkept_Comments(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  // The flag is kept on the declaration node, so the project must already have one; without it Rec
  // throws.
  const Project_Node_Id D = Project_Declaration_Of(Node, In_Tree);
  return Rec(D, In_Tree, {N_Project_Declaration}, "Project_File_Includes_Unkept_Comments").Flag1;
}
void Set_Project_File_Includes_Unkept_Comments(Project_Node_Id Node,
                                               Project_Node_Tree_Ref In_Tree, bool To) {
  const Project_Node_Id D = Project_Declaration_Of(Node, In_Tree);
  Rec(D, In_Tree, {N_Project_Declaration}, "Set_Project_File_Includes_Unkept_Comments").Flag1 = To;
}

bool Follows_Empty_Line(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Rec(Node, In_Tree, {N_Comment}, "Follows_Empty_Line").Flag1;
}
bool Is_Followed_By_Empty_Line(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  return Rec(Node, In_Tree, {N_Comment}, "Is_Followed_By_Empty_Line").Flag2;
}

// Creates the zones node on first request, so even a query through this function can append to the
// tree. The parent is indexed again after the append instead of through an earlier reference.
Project_Node_Id Comment_Zones_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  Project_Node_Id Zone = Any(Node, In_Tree, "Comment_Zones_Of").Comments;
  if (Zone == Empty_Node) {
    In_Tree->Project_Nodes.Append(Project_Node_Record{.Kind = N_Comment_Zones});
    Zone = In_Tree->Project_Nodes.Last();
    In_Tree->Project_Nodes[Node].Comments = Zone;
  }
  return Zone;
}

Name_Id End_Of_Line_Comment(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  const Project_Node_Id Z = Zones_Or_Empty(Node, In_Tree, "End_Of_Line_Comment");
  return Z == Empty_Node ? No_Name : In_Tree->Project_Nodes[Z].Value;
}
Project_Node_Id First_Comment_Before(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  const Project_Node_Id Z = Zones_Or_Empty(Node, In_Tree, "First_Comment_Before");
  return Z == Empty_Node ? Empty_Node : In_Tree->Project_Nodes[Z].Field1;
}
Project_Node_Id First_Comment_After(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  const Project_Node_Id Z = Zones_Or_Empty(Node, In_Tree, "First_Comment_After");
  return Z == Empty_Node ? Empty_Node : In_Tree->Project_Nodes[Z].Field2;
}
Project_Node_Id First_Comment_Before_End(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  const Project_Node_Id Z = Zones_Or_Empty(Node, In_Tree, "First_Comment_Before_End");
  return Z == Empty_Node ? Empty_Node : In_Tree->Project_Nodes[Z].Field3;
}
Project_Node_Id First_Comment_After_End(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree) {
  const Project_Node_Id Z = Zones_Or_Empty(Node, In_Tree, "First_Comment_After_End");
  return Z == Empty_Node ? Empty_Node : In_Tree->Project_Nodes[Z].Comments;
}
void Set_First_Comment_Before(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                              Project_Node_Id To) {
  // The zones node is obtained before the table is indexed for the store, so an append inside
  // Comment_Zones_Of comes first. The three setters below work the same way.
  In_Tree->Project_Nodes[Comment_Zones_Of(Node, In_Tree)].Field1 = To;
}
void Set_First_Comment_After(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                             Project_Node_Id To) {
  In_Tree->Project_Nodes[Comment_Zones_Of(Node, In_Tree)].Field2 = To;
}
void Set_First_Comment_Before_End(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                                  Project_Node_Id To) {
  In_Tree->Project_Nodes[Comment_Zones_Of(Node, In_Tree)].Field3 = To;
}
void Set_First_Comment_After_End(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                                 Project_Node_Id To) {
  In_Tree->Project_Nodes[Comment_Zones_Of(Node, In_Tree)].Comments = To;
}

bool Value_Is_Valid(Project_Node_Id For_Typed_Variable, Project_Node_Tree_Ref In_Tree,
                    Name_Id Value) {
  // Needed as a check of its own, because String_Type_Of would accept a variable reference as
  // well.
  Rec(For_Typed_Variable, In_Tree, {N_Typed_Variable_Declaration}, "Value_Is_Valid");
  const Project_Node_Id Type = String_Type_Of(For_Typed_Variable, In_Tree);
  if (Type == Empty_Node)
    return false;
  // The value is compared by name id with the literals of the type, through the index; a variable
  // whose type is not set accepts no value.
  return Find_Literal_String(Type, In_Tree, Value) != Empty_Node;
}

Project_Node_Id Imported_Or_Extended_Project_Of(Project_Node_Id Project,
                                                Project_Node_Tree_Ref In_Tree, Name_Id With_Name) {
  // Imports are searched first, in the order of the with clauses, and the projects that Project
  // itself extends afterwards. For an import B that extends C, both B and C are candidates, but
  // what B imports is not searched. The first match is returned.
  for (Project_Node_Id W = First_With_Clause_Of(Project, In_Tree); W != Empty_Node;
       W = Next_With_Clause_Of(W, In_Tree)) {
    // Uses the non-limited link, so a clause for which it was not set contributes no project and
    // the inner loop does not run.
    Project_Node_Id P = Non_Limited_Project_Node_Of(W, In_Tree);
    while (P != Empty_Node) {
      if (Name_Of(P, In_Tree) == With_Name)
        return P;
      const Project_Node_Id D = Project_Declaration_Of(P, In_Tree);
      if (D == Empty_Node)
        break;
      P = Extended_Project_Of(D, In_Tree);
    }
  }
  // Second search: follows the extension chain of Project, from the project it extends directly to
  // the oldest one. The name of Project itself is not compared.
  Project_Node_Id D = Project_Declaration_Of(Project, In_Tree);
  Project_Node_Id P = D == Empty_Node ? Empty_Node : Extended_Project_Of(D, In_Tree);
  while (P != Empty_Node) {
    if (Name_Of(P, In_Tree) == With_Name)
      return P;
    D = Project_Declaration_Of(P, In_Tree);
    P = D == Empty_Node ? Empty_Node : Extended_Project_Of(D, In_Tree);
  }
  return Empty_Node;
}

// ---------------------------------------------------------------------------
// Comment gathering

void Scan(Project_Node_Tree_Ref In_Tree) {
  // Comments left from the previous call found no node to hold them; they are dropped and
  // remembered as lost before the next token is read.
  if (!Comments.empty()) {
    Unkept_Comments = true;
    Comments.clear();
  }
  bool Empty_Line = false;
  for (;;) {
    Prj::Err::Scanner::Scan();
    if (Scans::Token == Scans::Tok_End_Of_Line) {
      // Two line ends in a row mean an empty line. It marks the comment before it, if there is
      // one, and Empty_Line carries the fact to the comment after it.
      if (Scans::Prev_Token == Scans::Tok_End_Of_Line) {
        Empty_Line = true;
        if (!Comments.empty())
          Comments.back().Is_Followed_By_Empty_Line = true;
      }
      continue;
    }
    if (Scans::Token == Scans::Tok_Comment) {
      // A comment that follows a line end, or is the first token read, has the line to itself and
      // is kept pending. Otherwise it stands behind code and belongs to End_Of_Line_Node.
      if (Scans::Prev_Token == Scans::Tok_End_Of_Line || Scans::Prev_Token == Scans::No_Token) {
        Comments.push_back({Scans::Comment_Id, Empty_Line, false});
      } else if (End_Of_Line_Node != Empty_Node) {
        In_Tree->Project_Nodes[Comment_Zones_Of(End_Of_Line_Node, In_Tree)].Value =
            Scans::Comment_Id;
      } else {
        Unkept_Comments = true;
        Comments.clear();
      }
      // The empty line has been used by this comment; the next one must have its own to count as
      // separated.
      Empty_Line = false;
      continue;
    }
    break;
  }

  // A comment directly below a finished line or "end" belongs to it. If an empty line comes first,
  // the comment is left for the node that follows. Comments that Add_Comments does not take stay
  // pending for the steps below.
  if (!Comments.empty() && !Comments.front().Follows_Empty_Line) {
    if (Previous_Line_Node != Empty_Node)
      Add_Comments(Previous_Line_Node, In_Tree, Comment_Location::After);
    else if (Previous_End_Node != Empty_Node)
      Add_Comments(Previous_End_Node, In_Tree, Comment_Location::After_End);
  }
  // Before an "end" no further node of the construct can take the comments, so they go to the
  // innermost open one. With the stack empty they are counted as lost and cleared.
  if (!Comments.empty() && Scans::Token == Scans::Tok_End) {
    if (!Next_End_Nodes.empty())
      Add_Comments(Next_End_Nodes.back(), In_Tree, Comment_Location::Before_End);
    else
      Unkept_Comments = true;
    Comments.clear();
  }
  // These nodes describe the position before the token just read, so the parser must set them
  // again for the next call. Next_End_Nodes is kept, because a construct stays open over many
  // tokens.
  End_Of_Line_Node = Empty_Node;
  Previous_Line_Node = Empty_Node;
  Previous_End_Node = Empty_Node;
}

void Reset_State() {
  End_Of_Line_Node = Empty_Node;
  Previous_Line_Node = Empty_Node;
  Previous_End_Node = Empty_Node;
  Unkept_Comments = false;
  Comments.clear();
}

void Save(Comment_State &S) {
  S.End_Of_Line_Node = End_Of_Line_Node;
  S.Previous_Line_Node = Previous_Line_Node;
  S.Previous_End_Node = Previous_End_Node;
  S.Unkept_Comments = Unkept_Comments;
  // Copies the pending comments, so the current state goes on unchanged until the caller resets
  // it.
  S.Comments = std::make_unique<Comment_Array>(Comments);
}

void Restore_And_Free(Comment_State &S) {
  End_Of_Line_Node = S.End_Of_Line_Node;
  Previous_Line_Node = S.Previous_Line_Node;
  Previous_End_Node = S.Previous_End_Node;
  Unkept_Comments = S.Unkept_Comments;
  // The stack of open constructs is not part of Comment_State, so it is emptied here instead of
  // being restored.
  Next_End_Nodes.clear();
  Comments.clear();
  if (S.Comments)
    Comments = std::move(*S.Comments);
  // Releases the saved list, which has been moved from; using the same state again would restore
  // an empty list.
  S.Comments.reset();
}

void Set_End_Of_Line(Project_Node_Id To) { End_Of_Line_Node = To; }
void Set_Previous_Line_Node(Project_Node_Id To) { Previous_Line_Node = To; }
void Set_Previous_End_Node(Project_Node_Id To) { Previous_End_Node = To; }
// Pairs with Remove_Next_End_Node: push when a construct opens and pop when it closes, or comments
// before an outer "end" go to the wrong node.
void Set_Next_End_Node(Project_Node_Id To) { Next_End_Nodes.push_back(To); }
void Remove_Next_End_Node() {
  if (!Next_End_Nodes.empty())
    Next_End_Nodes.pop_back();
}
bool There_Are_Unkept_Comments() { return Unkept_Comments; }

bool Stack_Room_Left() {
  // The lowest address the stack may reach, with a margin for the frames
  // below the check (message reporting, the scanner) and for sanitizers.
  static thread_local const uintptr_t Limit = [] {
    // Worked values: with a stack of 8 MiB the limit is 1 MiB above its lowest address, which
    // leaves about 7 MiB for recursion. With 1 MiB the full margin would take everything, so half
    // is used and the limit is at 512 KiB.
    constexpr uintptr_t Margin = 1u << 20;
    pthread_attr_t Attr;
    void *Low = nullptr;
    size_t Size = 0;
    // If the thread attributes cannot be read, the limit is 0 and the function answers true, so
    // the check does not stop the work.
    if (pthread_getattr_np(pthread_self(), &Attr) != 0)
      return uintptr_t{0};
    pthread_attr_getstack(&Attr, &Low, &Size);
    pthread_attr_destroy(&Attr);
    const uintptr_t Base = reinterpret_cast<uintptr_t>(Low);
    return Size > 2 * Margin ? Base + Margin : Base + Size / 2;
  }();
  // Compares the address of the current frame with the limit, for a stack that grows downwards.
  // The limit is worked out once per thread, so later calls cost little more than a comparison.
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) > Limit;
}

// ---------------------------------------------------------------------------
// Builders

Project_Node_Id Create_Project(Project_Node_Tree_Ref In_Tree, Name_Id Name,
                               Path_Name_Type Full_Path, bool Is_Config_File) {
  // The declaration node is created at once because Add_At_End and the flag for unkept comments
  // reach it through the project.
  const Project_Node_Id Project = Default_Project_Node(In_Tree, N_Project);
  Set_Name_Of(Project, In_Tree, Name);
  Set_Display_Name_Of(Project, In_Tree, Name);
  Set_Directory_Of(Project, In_Tree, Osint::Get_Directory(Full_Path));
  Set_Path_Name_Of(Project, In_Tree, Full_Path);
  Set_Project_Declaration_Of(Project, In_Tree,
                             Default_Project_Node(In_Tree, N_Project_Declaration));
  // A configuration project is left out of the table, so a lookup by name does not find it there.
  // Other projects are entered with No_Path as resolved path.
  if (!Is_Config_File)
    In_Tree->Projects_HT.Set(
        Name, {Name, Project, No_Path, false, false, Project_Qualifier::Unspecified});
  return Project;
}

Project_Node_Id Create_Package(Project_Node_Tree_Ref Tree, Project_Node_Id Project,
                               std::string_view Pkg) {
  const Name_Id Name = Namet::Name_Find(Pkg);
  // An existing package of that name is returned unchanged, so the call can be repeated without
  // adding a second declaration.
  if (const Project_Node_Id P = Find_Package(Project, Tree, Name); P != Empty_Node)
    return P;
  const Project_Node_Id Pack = Default_Project_Node(Tree, N_Package_Declaration);
  Set_Name_Of(Pack, Tree, Name);
  Set_Package_Id_Of(Pack, Tree, Prj::Attr::Package_Node_Id_Of(Name));
  // The next link is set before the head, which lets the index take the new package as a single
  // entry in front. The package is also added to the declarative items: the chain serves lookup by
  // name, the item list keeps the order of declarations.
  Set_Next_Package_In_Project(Pack, Tree, First_Package_Of(Project, Tree));
  Set_First_Package_Of(Project, Tree, Pack);
  Add_At_End(Tree, Project_Declaration_Of(Project, Tree), Pack);
  return Pack;
}

Project_Node_Id Create_Attribute(Project_Node_Tree_Ref Tree, Project_Node_Id Prj_Or_Pkg,
                                 Name_Id Name, Name_Id Index_Name, Variable_Kind Kind,
                                 Int At_Index, Project_Node_Id Value) {
  const Project_Node_Id Node = Default_Project_Node(Tree, N_Attribute_Declaration, Kind);
  Set_Name_Of(Node, Tree, Name);
  if (Index_Name != No_Name)
    Set_Associative_Array_Index_Of(Node, Tree, Index_Name);
  if (Present(Prj_Or_Pkg))
    Add_At_End(Tree, Prj_Or_Pkg, Node);

  // The same attribute name can exist at project level and in packages, so the search starts at
  // the project attributes or at those of the package that holds the declaration.
  Prj::Attr::Attribute_Node_Id Start = Prj::Attr::Attribute_First;
  if (Present(Prj_Or_Pkg) && Kind_Of(Prj_Or_Pkg, Tree) == N_Package_Declaration)
    Start = Prj::Attr::First_Attribute_Of(
        Prj::Attr::Package_Node_Id_Of(Name_Of(Prj_Or_Pkg, Tree)));
  const Prj::Attr::Attribute_Node_Id Attr = Prj::Attr::Attribute_Node_Id_Of(Name, Start);
  const Prj::Attr::Attribute_Kind AK = Prj::Attr::Attribute_Kind_Of(Attr);
  if (AK == Prj::Attr::Attribute_Kind::Case_Insensitive_Associative_Array)
    Set_Case_Insensitive(Node, Tree, true);
  // An index of 0 means that none was given. If the attribute kind allows an optional index, it is
  // stored on the declaration, otherwise on the value. Set_Source_Index_Of throws if that value is
  // not a literal string, which includes a value already enclosed in an expression.
  if (At_Index != 0) {
    if (AK == Prj::Attr::Attribute_Kind::Optional_Index_Associative_Array ||
        AK == Prj::Attr::Attribute_Kind::Optional_Index_Case_Insensitive_Associative_Array)
      Set_Source_Index_Of(Node, Tree, At_Index);
    else
      Set_Source_Index_Of(Value, Tree, At_Index); // Value must be a literal string
  }
  if (Present(Value))
    Set_Expression_Of(Node, Tree, Enclose_In_Expression(Value, Tree));
  return Node;
}

Project_Node_Id Create_Literal_String(Name_Id Str, Project_Node_Tree_Ref Tree) {
  const Project_Node_Id Node = Default_Project_Node(Tree, N_Literal_String, Variable_Kind::Single);
  Set_Next_Literal_String(Node, Tree, Empty_Node);
  Set_String_Value_Of(Node, Tree, Str);
  return Node;
}

Project_Node_Id Enclose_In_Expression(Project_Node_Id Node, Project_Node_Tree_Ref Tree) {
  // An expression is returned as it is, so callers can pass either form without wrapping it twice.
  // Other nodes become the single term of a new expression: Expr, then Term, then Node.
  if (Kind_Of(Node, Tree) == N_Expression)
    return Node;
  const Project_Node_Id Expr = Default_Project_Node(Tree, N_Expression, Variable_Kind::Single);
  const Project_Node_Id Term = Default_Project_Node(Tree, N_Term, Variable_Kind::Single);
  Set_First_Term(Expr, Tree, Term);
  Set_Current_Term(Term, Tree, Node);
  return Expr;
}

void Add_At_End(Project_Node_Tree_Ref Tree, Project_Node_Id Parent, Project_Node_Id Expr,
                bool Add_Before_First_Pkg, bool Add_Before_First_Case) {
  Project_Node_Id Real_Parent = Parent;
  // Items hang on the project declaration, not on the project node, so a project is replaced by
  // its declaration. Packages and case items hold their items themselves.
  if (Kind_Of(Parent, Tree) == N_Project)
    Real_Parent = Project_Declaration_Of(Parent, Tree);

  Project_Node_Id New_Decl = Expr;
  // A bare declaration is wrapped in an item node; a ready item is used directly, together with
  // what is already linked behind it.
  if (Kind_Of(Expr, Tree) != N_Declarative_Item) {
    New_Decl = Default_Project_Node(Tree, N_Declarative_Item);
    Set_Current_Item_Node(New_Decl, Tree, Expr);
  }

  Project_Node_Id Decl = First_Declarative_Item_Of(Real_Parent, Tree);
  if (Decl == Empty_Node) {
    Set_First_Declarative_Item_Of(Real_Parent, Tree, New_Decl);
    return;
  }
  for (;;) {
    // Looks one item ahead, so Decl ends up as the item to insert after. With items A, V, P, where
    // P is a package, and Add_Before_First_Pkg set, the loop stops at V and the new item goes
    // between V and P.
    const Project_Node_Id Next = Next_Declarative_Item(Decl, Tree);
    if (Next == Empty_Node)
      break;
    const Project_Node_Kind K = Kind_Of(Current_Item_Node(Next, Tree), Tree);
    if ((Add_Before_First_Pkg && K == N_Package_Declaration) ||
        (Add_Before_First_Case && K == N_Case_Construction))
      break;
    Decl = Next;
  }
  // The new item may head a chain: its last item takes the follower.
  Project_Node_Id Last = New_Decl;
  while (Next_Declarative_Item(Last, Tree) != Empty_Node)
    Last = Next_Declarative_Item(Last, Tree);
  // The follower of Decl must be read before Decl is linked to the new item, or the rest of the
  // list would be lost. At the end of the list that follower is Empty_Node and the same two steps
  // append.
  Set_Next_Declarative_Item(Last, Tree, Next_Declarative_Item(Decl, Tree));
  Set_Next_Declarative_Item(Decl, Tree, New_Decl);
}

} // namespace Prj::Tree
