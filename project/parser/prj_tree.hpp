#pragma once
// The parsed form of project files: one table of nodes of a single record
// type whose fields mean different things per node kind, reached only
// through kind-checked accessors; the table of the projects parsed into a
// tree; the comments kept for printing a tree back; the environment that
// carries external references, the project search path and the processing
// flags; and builders that make nodes without any project file.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/table.hpp"
#include "core/types.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj.hpp"
#include "project/model/prj_attr.hpp"
#include "project/model/prj_ext.hpp"

namespace Prj::Tree {

using Types::Int;
using Types::Name_Id;
using Types::No_Location;
using Types::No_Name;
using Types::No_Path;
using Types::Path_Name_Type;
using Types::Source_Ptr;

// ---------------------------------------------------------------------------
// Node ids

using Project_Node_Id = Int; // 0 .. 99_999_999
inline constexpr Project_Node_Id Empty_Node = 0;
inline constexpr Project_Node_Id First_Node_Id = 1;
using Variable_Node_Id = Project_Node_Id;
using Package_Declaration_Id = Project_Node_Id;

constexpr bool Present(Project_Node_Id N) { return N != Empty_Node; }
constexpr bool No(Project_Node_Id N) { return N == Empty_Node; }

// The bucket of a node id in the tables keyed by node ids: the last of
// their 6151 buckets stays unused.
constexpr Int Hash(Project_Node_Id N) { return N % 6150; }

enum class Project_Node_Kind : uint8_t {
  N_Project,
  N_With_Clause,
  N_Project_Declaration,
  N_Declarative_Item,
  N_Package_Declaration,
  N_String_Type_Declaration,
  N_Literal_String,
  N_Attribute_Declaration,
  N_Typed_Variable_Declaration,
  N_Variable_Declaration,
  N_Expression,
  N_Term,
  N_Literal_String_List,
  N_Variable_Reference,
  N_External_Value,
  N_Attribute_Reference,
  N_Case_Construction,
  N_Case_Item,
  N_Comment_Zones,
  N_Comment
};
inline constexpr int Project_Node_Kind_Count = 20;
using enum Project_Node_Kind;

// "N_Case_Item", as the enumeration spells it.
const char *Kind_Image(Project_Node_Kind K);

// The kinds whose nodes take pending comments.
constexpr bool Node_With_Comments(Project_Node_Kind K) {
  switch (K) {
  case N_Project: case N_With_Clause: case N_Package_Declaration:
  case N_String_Type_Declaration: case N_Attribute_Declaration:
  case N_Typed_Variable_Declaration: case N_Variable_Declaration:
  case N_Case_Construction: case N_Case_Item: case N_Comment_Zones: case N_Comment:
    return true;
  default:
    return false;
  }
}

// A violation of an accessor's kind rule: a programming error.
struct Assertion_Error : std::logic_error {
  using std::logic_error::logic_error;
};

namespace Tree_Private_Part {

struct Project_Node_Record {
  Project_Node_Kind Kind = N_Project;
  Project_Qualifier Qualifier = Project_Qualifier::Unspecified;
  Source_Ptr Location = No_Location;
  Path_Name_Type Directory = No_Path;
  Name_Id Display_Name = No_Name;
  Variable_Kind Expr_Kind = Variable_Kind::Undefined;
  Variable_Node_Id Variables = Empty_Node;
  Package_Declaration_Id Packages = Empty_Node;
  Prj::Attr::Package_Node_Id Pkg_Id = Prj::Attr::Empty_Package;
  Name_Id Name = No_Name;
  Int Src_Index = 0;
  Path_Name_Type Path_Name = No_Path;
  Name_Id Value = No_Name;
  Attribute_Default_Value Default = Attribute_Default_Value::Empty_Value;
  Project_Node_Id Field1 = Empty_Node;
  Project_Node_Id Field2 = Empty_Node;
  Project_Node_Id Field3 = Empty_Node;
  Project_Node_Id Field4 = Empty_Node;
  bool Flag1 = false;
  bool Flag2 = false;
  Project_Node_Id Comments = Empty_Node;
};

struct Project_Name_And_Node {
  Name_Id Name = No_Name;
  Project_Node_Id Node = Empty_Node;
  Path_Name_Type Resolved_Path = No_Path;
  bool Extended = true;
  bool From_Extended = false;
  Project_Qualifier Proj_Qualifier = Project_Qualifier::Unspecified;
  bool operator==(const Project_Name_And_Node &) const = default;
};
inline constexpr Project_Name_And_Node No_Project_Name_And_Node{};

} // namespace Tree_Private_Part

using Tree_Private_Part::No_Project_Name_And_Node;
using Tree_Private_Part::Project_Name_And_Node;
using Tree_Private_Part::Project_Node_Record;

// The projects parsed into a tree, keyed by project name, with an index by
// resolved path so that recognising a file parsed before costs no walk.
class Projects_Table {
public:
  void Set(Name_Id Name, const Project_Name_And_Node &E);
  Project_Name_And_Node Get(Name_Id Name) const { return By_Name.Get(Name); }
  // The entry whose Resolved_Path is Path, No_Project_Name_And_Node for none.
  Project_Name_And_Node Get_By_Resolved_Path(Path_Name_Type Path) const;
  void Reset();
  Nat Size() const { return By_Name.Size(); }
  // Action (Name, Element) for every entry, in the order of the buckets.
  template <typename F> void Iterate(F &&Action) const { By_Name.Iterate(Action); }

private:
  Simple_HTable<Name_Id, Project_Name_And_Node, No_Project_Name_And_Node> By_Name;
  std::unordered_map<Path_Name_Type, std::vector<Name_Id>> By_Path;
};

struct Project_Node_Tree_Data;

// The declarations of a tree found by name, beside the chains that hold
// them in their order: the variables of a project or package, the
// packages and string types of a project, and the literal strings of a
// string type (found by their value).  The index of one chain maps each
// name to the first node of that name on it; it is built by the first
// look-up and kept in step when a node is put at the head of the chain.
// It is forgotten when the chain changes in any other way (a node of it
// is relinked or renamed, or its head is set to a node that does not lead
// to the old head), and the next look-up builds it again; Initialize and
// Free of the tree forget every chain.
class Declaration_Index {
public:
  enum class Chain : uint8_t { Variables, Packages, String_Types, Literal_Strings };

  Project_Node_Id Find(Project_Node_Tree_Data *T, Chain C, Project_Node_Id Owner, Name_Id Name);
  // The head of Owner's chain was Old_Head and is now New_Head.
  void Head_Set(Project_Node_Tree_Data *T, Chain C, Project_Node_Id Owner,
                Project_Node_Id Old_Head, Project_Node_Id New_Head);
  // Node was relinked or renamed.
  void Node_Changed(Chain C, Project_Node_Id Node);
  void Clear();

private:
  struct Of_Chain {
    Project_Node_Id Head = Empty_Node;
    std::unordered_map<Name_Id, Project_Node_Id> First;
  };
  static uint64_t Key(Chain C, Project_Node_Id Owner) {
    return static_cast<uint64_t>(static_cast<uint32_t>(Owner)) << 2 | static_cast<uint64_t>(C);
  }
  void Own(Project_Node_Id Node, Project_Node_Id Owner);
  std::unordered_map<uint64_t, Of_Chain> Chains;
  // The owner of the indexed chain each node stands on (Empty_Node for
  // none), by node id; a node stands on at most one chain of a kind, and
  // the kind of the node tells which kind.
  std::vector<Project_Node_Id> Owner_Of;
};

struct Project_Node_Tree_Data {
  Table::Table<Project_Node_Record, Project_Node_Id> Project_Nodes{1, 1000, 100, "Project_Nodes"};
  Projects_Table Projects_HT;
  bool Incomplete_With = false;
  Declaration_Index Declarations_By_Name;
};
using Project_Node_Tree_Ref = Project_Node_Tree_Data *;

void Initialize(Project_Node_Tree_Ref Tree);
void Free(Project_Node_Tree_Ref &Proj);

// The packages whose unknown attributes are reported; null for all.
using Package_List = std::vector<std::string>;
inline const Package_List *const All_Packages = nullptr;

// ---------------------------------------------------------------------------
// Environment

struct Environment {
  Prj::Ext::External_References External;
  Prj::Env::Project_Search_Path Project_Path;
  Processing_Flags Flags{};
};

void Initialize(Environment &Self, const Processing_Flags &Flags);
void Initialize_And_Copy(Environment &Self, const Environment &Copy_From);
void Free(Environment &Self);
void Override_Flags(Environment &Self, const Processing_Flags &Flags);

// ---------------------------------------------------------------------------
// Nodes

Project_Node_Id Default_Project_Node(Project_Node_Tree_Ref In_Tree, Project_Node_Kind Of_Kind,
                                     Variable_Kind And_Expr_Kind = Variable_Kind::Undefined);

Project_Node_Kind Kind_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
void Set_Kind_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Project_Node_Kind To);
Source_Ptr Location_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
void Set_Location_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Source_Ptr To);
Name_Id Name_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
void Set_Name_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Name_Id To);

#define PRJ_TREE_FIELD(Type, Getter)                                                        \
  Type Getter(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);                         \
  void Set_##Getter(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree, Type To);
PRJ_TREE_FIELD(Project_Qualifier, Project_Qualifier_Of)
PRJ_TREE_FIELD(Path_Name_Type, Directory_Of)
PRJ_TREE_FIELD(Name_Id, Display_Name_Of)
PRJ_TREE_FIELD(Variable_Kind, Expression_Kind_Of)
PRJ_TREE_FIELD(Variable_Node_Id, First_Variable_Of)
PRJ_TREE_FIELD(Package_Declaration_Id, First_Package_Of)
PRJ_TREE_FIELD(Prj::Attr::Package_Node_Id, Package_Id_Of)
PRJ_TREE_FIELD(Int, Source_Index_Of)
PRJ_TREE_FIELD(Path_Name_Type, Path_Name_Of)
PRJ_TREE_FIELD(Name_Id, String_Value_Of)
PRJ_TREE_FIELD(Path_Name_Type, Extended_Project_Path_Of)
PRJ_TREE_FIELD(Project_Node_Id, First_With_Clause_Of)
PRJ_TREE_FIELD(Project_Node_Id, Project_Declaration_Of)
PRJ_TREE_FIELD(Project_Node_Id, First_String_Type_Of)
PRJ_TREE_FIELD(Project_Node_Id, Parent_Project_Of)
PRJ_TREE_FIELD(Project_Node_Id, Next_With_Clause_Of)
PRJ_TREE_FIELD(Project_Node_Id, First_Declarative_Item_Of)
PRJ_TREE_FIELD(Project_Node_Id, Extended_Project_Of)
PRJ_TREE_FIELD(Project_Node_Id, Extending_Project_Of)
PRJ_TREE_FIELD(Project_Node_Id, Current_Item_Node)
PRJ_TREE_FIELD(Project_Node_Id, Next_Declarative_Item)
PRJ_TREE_FIELD(Project_Node_Id, Project_Of_Renamed_Package_Of)
PRJ_TREE_FIELD(Project_Node_Id, Next_Package_In_Project)
PRJ_TREE_FIELD(Project_Node_Id, First_Literal_String)
PRJ_TREE_FIELD(Project_Node_Id, Next_String_Type)
PRJ_TREE_FIELD(Project_Node_Id, Next_Literal_String)
PRJ_TREE_FIELD(Name_Id, Associative_Array_Index_Of)
PRJ_TREE_FIELD(Project_Node_Id, Expression_Of)
PRJ_TREE_FIELD(Project_Node_Id, Associative_Project_Of)
PRJ_TREE_FIELD(Project_Node_Id, Associative_Package_Of)
PRJ_TREE_FIELD(bool, Case_Insensitive)
PRJ_TREE_FIELD(Project_Node_Id, String_Type_Of)
PRJ_TREE_FIELD(Project_Node_Id, Next_Variable)
PRJ_TREE_FIELD(Project_Node_Id, First_Term)
PRJ_TREE_FIELD(Project_Node_Id, Next_Expression_In_List)
PRJ_TREE_FIELD(Project_Node_Id, Current_Term)
PRJ_TREE_FIELD(Project_Node_Id, Next_Term)
PRJ_TREE_FIELD(Project_Node_Id, First_Expression_In_List)
PRJ_TREE_FIELD(Project_Node_Id, Package_Node_Of)
PRJ_TREE_FIELD(Project_Node_Id, External_Reference_Of)
PRJ_TREE_FIELD(Project_Node_Id, External_Default_Of)
PRJ_TREE_FIELD(Attribute_Default_Value, Default_Of)
PRJ_TREE_FIELD(Project_Node_Id, Case_Variable_Reference_Of)
PRJ_TREE_FIELD(Project_Node_Id, First_Case_Item_Of)
PRJ_TREE_FIELD(Project_Node_Id, First_Choice_Of)
PRJ_TREE_FIELD(Project_Node_Id, Next_Case_Item)
PRJ_TREE_FIELD(Project_Node_Id, Next_Comment)
#undef PRJ_TREE_FIELD

// N_With_Clause, N_Variable_Reference, N_Attribute_Reference; a with clause
// that is not limited also gets To as its non-limited project node.
Project_Node_Id Project_Node_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
void Set_Project_Node_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                         Project_Node_Id To, bool Limited_With = false);
Project_Node_Id Non_Limited_Project_Node_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);

bool Is_Extending_All(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
void Set_Is_Extending_All(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
bool Is_Not_Last_In_List(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
void Set_Is_Not_Last_In_List(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);

// N_Package_Declaration: declared with "extends" (Flag1), which tells an
// extending package without items from a renaming.
bool Is_Extending_Package(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
void Set_Is_Extending_Package(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);

// Flag1 of the project declaration of an N_Project.
bool Project_File_Includes_Unkept_Comments(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
void Set_Project_File_Includes_Unkept_Comments(Project_Node_Id Node,
                                               Project_Node_Tree_Ref In_Tree, bool To);

// N_Comment only.
bool Follows_Empty_Line(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
bool Is_Followed_By_Empty_Line(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);

// Comment zones of a node of any kind: the getters answer No_Name or
// Empty_Node for a node without zones; Comment_Zones_Of and the setters
// create the zones node first.
Project_Node_Id Comment_Zones_Of(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
Name_Id End_Of_Line_Comment(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
Project_Node_Id First_Comment_Before(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
Project_Node_Id First_Comment_After(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
Project_Node_Id First_Comment_Before_End(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
Project_Node_Id First_Comment_After_End(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree);
void Set_First_Comment_Before(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                              Project_Node_Id To);
void Set_First_Comment_After(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                             Project_Node_Id To);
void Set_First_Comment_Before_End(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                                  Project_Node_Id To);
void Set_First_Comment_After_End(Project_Node_Id Node, Project_Node_Tree_Ref In_Tree,
                                 Project_Node_Id To);

// The first node named Name on the chain of variables of Owner (an
// N_Project or N_Package_Declaration), of packages of the N_Project
// Project, or of string types of Project; Empty_Node when there is none.
Project_Node_Id Find_Variable(Project_Node_Id Owner, Project_Node_Tree_Ref In_Tree, Name_Id Name);
Project_Node_Id Find_Package(Project_Node_Id Project, Project_Node_Tree_Ref In_Tree, Name_Id Name);
Project_Node_Id Find_String_Type(Project_Node_Id Project, Project_Node_Tree_Ref In_Tree,
                                 Name_Id Name);
// The first literal string of the N_String_Type_Declaration String_Type
// whose value is Value; Empty_Node when there is none.
Project_Node_Id Find_Literal_String(Project_Node_Id String_Type, Project_Node_Tree_Ref In_Tree,
                                    Name_Id Value);

// True when Value is one of the literal strings of the variable's type.
bool Value_Is_Valid(Project_Node_Id For_Typed_Variable, Project_Node_Tree_Ref In_Tree,
                    Name_Id Value);

// The project named With_Name that Project imports (or that an imported
// project extends, along its chain) or that Project itself extends.
Project_Node_Id Imported_Or_Extended_Project_Of(Project_Node_Id Project,
                                                Project_Node_Tree_Ref In_Tree, Name_Id With_Name);

// ---------------------------------------------------------------------------
// Comment gathering

struct Comment_Data {
  Name_Id Value = No_Name;
  bool Follows_Empty_Line = false;
  bool Is_Followed_By_Empty_Line = false;
};

enum class Comment_Location : uint8_t { Before, After, Before_End, After_End, End_Of_Line };

using Comment_Array = std::vector<Comment_Data>;

struct Comment_State {
  Project_Node_Id End_Of_Line_Node = Empty_Node;
  Project_Node_Id Previous_Line_Node = Empty_Node;
  Project_Node_Id Previous_End_Node = Empty_Node;
  bool Unkept_Comments = false;
  std::unique_ptr<Comment_Array> Comments;
};

// The next token that is neither a comment nor an end of line; the comments
// in between are filed on the way.
void Scan(Project_Node_Tree_Ref In_Tree);
void Reset_State();
void Save(Comment_State &S);
void Restore_And_Free(Comment_State &S);
void Set_End_Of_Line(Project_Node_Id To);
void Set_Previous_Line_Node(Project_Node_Id To);
void Set_Previous_End_Node(Project_Node_Id To);
void Set_Next_End_Node(Project_Node_Id To);
void Remove_Next_End_Node();
bool There_Are_Unkept_Comments();

// True while the process stack has room for one more level of nested
// project files or constructs: the parsers stop with an error before
// deep input could exhaust it.
bool Stack_Room_Left();

// ---------------------------------------------------------------------------
// Builders

Project_Node_Id Create_Project(Project_Node_Tree_Ref In_Tree, Name_Id Name,
                               Path_Name_Type Full_Path, bool Is_Config_File);
Project_Node_Id Create_Package(Project_Node_Tree_Ref Tree, Project_Node_Id Project,
                               std::string_view Pkg);
Project_Node_Id Create_Attribute(Project_Node_Tree_Ref Tree, Project_Node_Id Prj_Or_Pkg,
                                 Name_Id Name, Name_Id Index_Name = No_Name,
                                 Variable_Kind Kind = Variable_Kind::List, Int At_Index = 0,
                                 Project_Node_Id Value = Empty_Node);
Project_Node_Id Create_Literal_String(Name_Id Str, Project_Node_Tree_Ref Tree);
Project_Node_Id Enclose_In_Expression(Project_Node_Id Node, Project_Node_Tree_Ref Tree);
void Add_At_End(Project_Node_Tree_Ref Tree, Project_Node_Id Parent, Project_Node_Id Expr,
                bool Add_Before_First_Pkg = false, bool Add_Before_First_Case = false);

} // namespace Prj::Tree
