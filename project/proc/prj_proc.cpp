/*
 * Turns a parsed project tree into the processed model: project records with evaluated variables,
 * attributes, arrays and packages. Process runs phase 1 and then, except for configuration
 * projects, phase 2, which passes the result to the naming scheme checks. Phase 1 goes through
 * Recursive_Process, whose explicit stack finishes a project's ordinary imports and extended
 * project before its declarations are evaluated; Process_Items dispatches those declarations and
 * Expression computes their values. Aggregated projects are parsed and sent through phase 1 again
 * from inside that walk. Processed_Projects, Import_Answers and the chain indexes are file-level
 * tables emptied at the start of each phase 1, so two runs cannot go on in different threads at
 * once.
 */
#include "project/proc/prj_proc.hpp"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/snames.hpp"
#include "os/paths.hpp"
#include "project/env/prj_env.hpp"
#include "project/model/prj_err.hpp"
#include "project/model/prj_ext.hpp"
#include "project/parser/prj_part.hpp"
#include "project/proc/prj_nmsc.hpp"
#include "project/proc/prj_util.hpp"
#include "scan/err_vars.hpp"
#include "tree/atree.hpp"

namespace Prj::Proc {

using namespace Prj::Tree;
using Types::Program_Error;

namespace {

// ---------------------------------------------------------------------------
// State of the run

// Each project name is processed once per phase 1.
Simple_HTable<Name_Id, Project_Id, No_Project> Processed_Projects;

// The default runtime of each language, for the whole run.
Simple_HTable<Name_Id, Name_Id, No_Name> Runtime_Defaults;

// The node trees of the aggregated projects: the processed model keeps
// their locations, and the loaded callback may keep the trees themselves.
struct Node_Tree_Deleter {
  void operator()(Project_Node_Tree_Data *T) const { Prj::Tree::Free(T); }
};
// Growth of the vector moves the owning pointers and not the trees, so the raw pointer that
// Process_Aggregated_Projects takes from the back stays valid while more trees are added.
std::vector<std::unique_ptr<Project_Node_Tree_Data, Node_Tree_Deleter>> Aggregated_Node_Trees;

// The first project of a tree's project list by display path and by name,
// kept in step with the list: phase 1 puts its projects at the head of the
// list, and anything else that changed the list since is seen as a new head.
struct Project_List_Index {
  // List head for which both maps were built; a different head in the tree tells Index_Of that
  // they are out of date.
  Project_List Head = nullptr;
  // Keyed by Path.Display_Name, the path as the node gives it, and not by the canonical Path.Name.
  // Start looks projects up in the same form.
  std::unordered_map<Path_Name_Type, Project_Id> By_Path;
  std::unordered_map<Name_Id, Project_Id> By_Name;
};
// Keyed by the address of the tree. The entry has to go when the list of that tree is freed, which
// phase 1 does when it resets the tree.
std::unordered_map<Project_Tree_Ref, Project_List_Index> List_Indexes;

// Returns the index of Tree, rebuilt if the head of its list has changed. The reference stays good
// while other trees are entered, since unordered_map does not move its elements, but not once this
// entry is erased.
Project_List_Index &Index_Of(Project_Tree_Ref Tree) {
  Project_List_Index &X = List_Indexes[Tree];
  // Just the head is compared, so a change further down the list goes unnoticed as long as the
  // head stays in place.
  if (X.Head != Tree->Projects || X.Head == nullptr) {
    X.By_Path.clear();
    X.By_Name.clear();
    for (Project_List L = Tree->Projects; L != nullptr; L = L->Next)
      if (L->Project != No_Project) {
        // try_emplace keeps an entry that is already there, so of two projects with one name the
        // one nearer the head wins, as in a search along the list.
        X.By_Path.try_emplace(L->Project->Path.Display_Name, L->Project);
        X.By_Name.try_emplace(L->Project->Name, L->Project);
      }
    X.Head = Tree->Projects;
  }
  return X;
}

// The answers of Imported_Or_Extended_Project_From, which are fixed while
// the declarations of a project are evaluated (its imports and their
// extension chains are complete by then).
std::map<std::tuple<Project_Id, Name_Id, bool>, Project_Id> Import_Answers;

// ---------------------------------------------------------------------------
// Small helpers

std::string Text_Of(Name_Id N) {
  // No_Name becomes an empty string here, so callers can join and compare texts without testing
  // for it first.
  return N == No_Name ? std::string() : std::string(Namet::Name_Spelling(N));
}

Name_Id Name_Of_Text(std::string_view S) {
  return Namet::Name_Find(S);
}

// Throws without printing; Fatal_Line is the variant that also writes the text to the output.
[[noreturn]] void Internal_Error(const std::string &What) {
  throw Program_Error(What);
}

// Writes Line to the output and ends the run as an internal error.
[[noreturn]] void Fatal_Line(const std::string &Line) {
  Output::Write_Line(Line);
  throw Program_Error(Line);
}

// Next keeps its default value, which has to mean the end of the list, until Append_String links a
// successor.
String_List_Id New_String_Element(Shared_Project_Tree_Data *Shared, Name_Id Value, Int Index,
                                  Source_Ptr Location) {
  String_Element E;
  E.Value = Value;
  E.Index = Index;
  E.Location = Location;
  Shared->String_Elements.Append(E);
  return Shared->String_Elements.Last();
}

// Appends a string element after Last (or as the first of Result).
void Append_String(Shared_Project_Tree_Data *Shared, Variable_Value &Result,
                   String_List_Id &Last, Name_Id Value, Int Index, Source_Ptr Location) {
  // Last carries the tail from call to call, so the list need not be walked to extend it. The
  // caller starts it at Nil_String and passes the same variable for the whole list.
  const String_List_Id E = New_String_Element(Shared, Value, Index, Location);
  if (Last == Nil_String)
    Result.Values = E;
  else
    Shared->String_Elements[Last].Next = E;
  Last = E;
}

// Puts the new variable in front of Next and returns its id, which the caller must store as the
// new head. An older variable of the same name stays in the chain but is hidden from
// Find_Variable.
Variable_Id New_Variable(Shared_Project_Tree_Data *Shared, Name_Id Name,
                         const Variable_Value &Value, Variable_Id Next) {
  Variable V;
  V.Next = Next;
  V.Name = Name;
  V.Value = Value;
  Shared->Variable_Elements.Append(V);
  return Shared->Variable_Elements.Last();
}

// Indexes of the chains of the value tables that evaluation searches by
// name: the variables or attributes of a project or package, and the
// elements of an associative array.  Such a chain only grows at its head,
// and its ids only grow, so the index of a chain is kept under its head
// and, when newer elements have been put in front, is moved to the new
// head with those elements added.  A chain changed in any other way is
// forgotten explicitly.
template <typename Map> class Chain_Indexes {
public:
  // The index of the chain from Head; Next gives the successor of an id,
  // Add enters an id, replacing an entry of a later element.
  template <typename Next_F, typename Add_F> const Map &Of(Int Head, Next_F Next, Add_F Add) {
    // Id 0 ends a chain, so an empty chain gets the shared empty map and makes no entry in
    // By_Head.
    if (Head == 0)
      return Empty;
    if (auto It = By_Head.find(Head); It != By_Head.end())
      return *It->second;
    // Walks from the new head to the first id that is itself an indexed head. Example: the chain
    // 5, 3 is indexed under 5 and then 7 is put in front. Of(7) collects 7, stops at 5, takes over
    // its map, adds 7 and files the map under 7, without reading 5 and 3 again.
    std::vector<Int> Newer;
    std::unique_ptr<Map> M;
    for (Int K = Head; K != 0; K = Next(K)) {
      if (auto It = By_Head.find(K); It != By_Head.end()) {
        M = std::move(It->second);
        // The old head loses its entry because its map is about to receive newer elements; a later
        // request for that head builds a map of its own.
        By_Head.erase(It);
        break;
      }
      Newer.push_back(K);
    }
    if (!M)
      M = std::make_unique<Map>();
    // Newer runs from head to tail and is entered backwards. The element nearest the head is added
    // last and replaces an entry of the same name, which keeps the rule that the first one in the
    // chain wins.
    for (auto R = Newer.rbegin(); R != Newer.rend(); ++R)
      Add(*M, *R);
    // The map lives on the heap, so the returned reference survives a rehash of By_Head. Forget
    // and Clear destroy it.
    return *(By_Head[Head] = std::move(M));
  }
  // Removes the index filed under exactly this id. After a change in the middle of a chain, call
  // it for the ids of all elements of the chain, since the index may still be filed under one that
  // is no longer the head.
  void Forget(Int Head) { By_Head.erase(Head); }
  void Clear() { By_Head.clear(); }

private:
  std::unordered_map<Int, std::unique_ptr<Map>> By_Head;
  const Map Empty{};
};

using Variable_Map = std::unordered_map<Name_Id, Variable_Id>;
// The keys are bare ids, with nothing to tell the tables of one Shared_Project_Tree_Data from
// those of another.
Chain_Indexes<Variable_Map> Variable_Indexes;

// Two views of one array chain: a declaration looks up the exact pair of index and source index, a
// reference looks up the index alone.
struct Element_Map {
  std::unordered_map<uint64_t, Array_Element_Id> By_Index_And_Source; // first of each pair
  std::unordered_map<Name_Id, Array_Element_Id> By_Index;             // first of each index
};
Chain_Indexes<Element_Map> Element_Indexes;

// Packs both numbers into one key, Index in the upper 32 bits and Src_Index in the lower. Example:
// 5 and 2 give 5 * 2^32 + 2 = 21474836482. The casts to uint32_t keep a negative Src_Index from
// spreading its sign into the upper half.
uint64_t Pair(Name_Id Index, Int Src_Index) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(Index)) << 32) |
         static_cast<uint32_t>(Src_Index);
}

// The first variable named Name of the chain from First.
Variable_Id Find_Variable(const Shared_Project_Tree_Data *Shared, Variable_Id First,
                          Name_Id Name) {
  // The map holds ids and not values, so a value overwritten in place needs no update here.
  const Variable_Map &M = Variable_Indexes.Of(
      First, [&](Int V) { return Shared->Variable_Elements[V].Next; },
      [&](Variable_Map &To, Int V) { To[Shared->Variable_Elements[V].Name] = V; });
  const auto It = M.find(Name);
  return It == M.end() ? No_Variable : It->second;
}

// Index and Src_Index are read when an element is entered. An element whose index is changed
// afterwards leaves a wrong entry behind until its chain is forgotten.
const Element_Map &Elements_Of(const Shared_Project_Tree_Data *Shared, Array_Element_Id First) {
  return Element_Indexes.Of(
      First, [&](Int E) { return Shared->Array_Elements[E].Next; },
      [&](Element_Map &To, Int E) {
        const Array_Element &El = Shared->Array_Elements[E];
        To.By_Index_And_Source[Pair(El.Index, El.Src_Index)] = E;
        To.By_Index[El.Index] = E;
      });
}

// Searches the chain directly; arrays have no entry in Chain_Indexes, so their links can change
// without a call of Forget.
Array_Id Find_Array(const Shared_Project_Tree_Data *Shared, Array_Id First, Name_Id Name) {
  for (Array_Id A = First; A != No_Array; A = Shared->Arrays[A].Next)
    if (Shared->Arrays[A].Name == Name)
      return A;
  return No_Array;
}

Package_Id Find_Package(const Shared_Project_Tree_Data *Shared, Package_Id First, Name_Id Name) {
  return Prj::Util::Value_Of(Name, Prj::Util::In_Packages{First}, Shared);
}

// The declarations that a declaration goes into: the package's, or the
// project's at project level.  Read and written back around every change,
// since the package table may move when it grows.
Declarations Decl_Of(Project_Id Project, const Shared_Project_Tree_Data *Shared, Package_Id Pkg) {
  // The result is a copy: a new chain head written into it has no effect until Set_Decl_Of stores
  // it.
  return Pkg == No_Package ? Project->Decl : Shared->Packages[Pkg].Decl;
}
void Set_Decl_Of(Project_Id Project, Shared_Project_Tree_Data *Shared, Package_Id Pkg,
                 const Declarations &D) {
  if (Pkg == No_Package)
    Project->Decl = D;
  else
    Shared->Packages[Pkg].Decl = D;
}

// ---------------------------------------------------------------------------
// Evaluation context of the declarations of one project

struct Context {
  Project_Id Project;
  Project_Tree_Ref In_Tree;
  Shared_Project_Tree_Data *Shared;
  // The node of Project itself. A reference that names this node means Project and needs no search
  // among the imports.
  Project_Node_Id From_Project_Node;
  Project_Node_Tree_Ref Node_Tree;
  // Held by reference, so externals added by declarations reach the caller's environment, and a
  // Context must not outlive it.
  Environment &Env;
  // Environment for the projects that Project aggregates. Recursive_Process passes null for a
  // project that is not an aggregate, and the steps that write to it are then skipped.
  Environment *Child_Env;
};

// Declared ahead because packages and case constructions call it again for the items inside them.
void Process_Items(const Context &C, Package_Id Pkg, Project_Node_Id Item);

// ---------------------------------------------------------------------------
// Expressions

// The value of a variable or attribute reference, before it is combined
// with the expression.
Variable_Value Reference_Value(Project_Id Project, Shared_Project_Tree_Data *Shared,
                               Project_Node_Id From_Project_Node, Project_Node_Tree_Ref T,
                               Package_Id Pkg, Project_Node_Id Term) {
  // Works in three steps: pick the project and package that the reference names, read the value
  // found there, then replace a value still marked Default by what the attribute's default kind
  // asks for. Variables leave after the second step.
  const bool Is_Attribute = Kind_Of(Term, T) == N_Attribute_Reference;
  Project_Id The_Project = Project;
  Package_Id The_Package = Pkg;

  const Project_Node_Id Term_Project = Project_Node_Of(Term, T);
  // The argument true asks for the named project itself even if an import extends it, so the
  // reference reads that project's own value and not the one of the extending project.
  if (Present(Term_Project) && Term_Project != From_Project_Node)
    The_Project = Imported_Or_Extended_Project_From(Project, Name_Of(Term_Project, T), true);

  const Project_Node_Id Term_Package = Package_Node_Of(Term, T);
  if (Present(Term_Package)) {
    The_Package = Find_Package(Shared, The_Project->Decl.Packages, Name_Of(Term_Package, T));
    if (The_Package == No_Package)
      Internal_Error("package not found.");
  } else if (Is_Attribute || The_Project != Project) {
    // The current package belongs to Project: a reference to a variable of
    // another project looks at that project's own variables only.
    The_Package = No_Package;
  }

  // Not const, because an undeclared attribute can make the loop below start again under another
  // name.
  Name_Id The_Name = Name_Of(Term, T);
  const Name_Id Index = Is_Attribute ? Associative_Array_Index_Of(Term, T) : No_Name;
  Attribute_Default_Value Default_Kind =
      Is_Attribute ? Default_Of(Term, T) : Attribute_Default_Value::Read_Only_Value;

  // An Exec_Dir that is not declared reads as Object_Dir, or "." when that
  // is not declared either; the node itself stays as it is.
  for (;;) {
    // There are at most two rounds: the one branch that repeats sets Default_Kind to Dot_Value,
    // which cannot repeat again.
    Variable_Value The_Variable = Nil_Variable_Value;
    if (Index == No_Name) {
      Variable_Id V = No_Variable;
      if (The_Package != No_Package) {
        const Declarations &D = Shared->Packages[The_Package].Decl;
        V = Find_Variable(Shared, Is_Attribute ? D.Attributes : D.Variables, The_Name);
      }
      // A name the package does not have is looked up at project level, so declarations inside a
      // package can use the project's variables without a prefix.
      if (V == No_Variable)
        V = Find_Variable(Shared,
                          Is_Attribute ? The_Project->Decl.Attributes : The_Project->Decl.Variables,
                          The_Name);
      // In an incomplete tree a missing name is tolerated, and the nil value goes on to the
      // caller.
      if (V != No_Variable)
        The_Variable = Shared->Variable_Elements[V].Value;
      else if (!T->Incomplete_With)
        Internal_Error("variable or attribute not found");
    } else {
      const Array_Id First_Array =
          The_Package != No_Package ? Shared->Packages[The_Package].Decl.Arrays
                                    : The_Project->Decl.Arrays;
      const Array_Id The_Array = Find_Array(Shared, First_Array, The_Name);
      // The index needs the same case folding as when the element was stored, or an index in
      // different case would miss its element.
      const Name_Id Real_Index = Get_Attribute_Index(T, Term, Index);
      bool Found = false;
      if (The_Array != No_Array) {
        // The source index plays no part in a reference. With elements for one index at source
        // index 1 and 2, the one nearer the head of the chain is read.
        const Element_Map &M = Elements_Of(Shared, Shared->Arrays[The_Array].Value);
        if (const auto It = M.By_Index.find(Real_Index); It != M.By_Index.end()) {
          The_Variable = Shared->Array_Elements[It->second].Value;
          Found = true;
        }
      }
      // An element that is not declared reads as an empty string or an empty list, by the kind of
      // the reference. It is marked Default so that the code below can still put in the
      // attribute's own default.
      if (!Found) {
        The_Variable = Nil_Variable_Value;
        if (Expression_Kind_Of(Term, T) == Variable_Kind::List) {
          The_Variable.Kind = Variable_Kind::List;
          The_Variable.Values = Nil_String;
        } else {
          The_Variable.Kind = Variable_Kind::Single;
          The_Variable.Value = Empty_String();
          The_Variable.Index = 0;
        }
        The_Variable.Project = Project;
        The_Variable.Default = true;
      }
    }

    if (!Is_Attribute)
      return The_Variable;

    // A target that was specified explicitly wins even over a declared value, so this test must
    // come before the return for values that are not defaults.
    if (Default_Kind == Attribute_Default_Value::Target_Value &&
        Opt::Target_Origin == Opt::Origin_Of_Target::Specified) {
      The_Variable.Kind = Variable_Kind::Single;
      The_Variable.Value = Opt::Target_Value ? Name_Of_Text(*Opt::Target_Value) : Empty_String();
      return The_Variable;
    }
    if (!The_Variable.Default)
      return The_Variable;

    if (The_Variable.Kind == Variable_Kind::Single) {
      switch (Default_Kind) {
      case Attribute_Default_Value::Read_Only_Value: break;
      case Attribute_Default_Value::Empty_Value: The_Variable.Value = Empty_String(); break;
      case Attribute_Default_Value::Dot_Value: The_Variable.Value = Dot_String(); break;
      case Attribute_Default_Value::Target_Value:
        The_Variable.Value =
            Opt::Target_Value ? Name_Of_Text(*Opt::Target_Value) : Empty_String();
        break;
      case Attribute_Default_Value::Runtime_Value: {
        // The table is asked with the index in lower case. Without an index, or without an entry
        // for it, the result is the empty string.
        const Name_Id Runtime = Index == No_Name
                                    ? No_Name
                                    : Runtime_Defaults.Get(Prj::Util::Lower_Case(Index));
        The_Variable.Value = Runtime == No_Name ? Empty_String() : Runtime;
        break;
      }
      case Attribute_Default_Value::Object_Dir_Value:
        The_Name = Snames::Name_Object_Dir;
        Default_Kind = Attribute_Default_Value::Dot_Value;
        continue;
      }
    } else if (The_Variable.Kind == Variable_Kind::List) {
      // Default kinds other than empty and dot leave a list as it was found.
      switch (Default_Kind) {
      case Attribute_Default_Value::Empty_Value: The_Variable.Values = Nil_String; break;
      case Attribute_Default_Value::Dot_Value:
        The_Variable.Values = Shared->Dot_String_List;
        break;
      default: break;
      }
    }
    return The_Variable;
  }
}

// Splits V at every occurrence of Sep, dropping one leading and one
// trailing separator.
std::vector<std::string> Split_External_List(const std::string &V, const std::string &Sep) {
  std::vector<std::string> Pieces;
  // The test for an empty Sep is needed to end the loop below: find would match an empty separator
  // at Start each time and Start would not advance.
  if (V.empty() || Sep.empty() || V == Sep)
    return Pieces;
  // A value shorter than the separator cannot contain it and is one piece. Leaving here also keeps
  // V.size() - Sep.size() below from wrapping around.
  if (V.size() < Sep.size()) {
    Pieces.push_back(V);
    return Pieces;
  }
  size_t First = 0;
  size_t Last = V.size(); // one past the end
  if (V.compare(0, Sep.size(), Sep) == 0)
    First = Sep.size();
  // The length test keeps the two dropped separators from overlapping. Example: "aaa" with
  // separator "aa" has First 2 and Last 3; one character is left, so the end is not dropped and
  // the piece is "a". Without the test Last would become 1, below First, and the length of the
  // piece would wrap around.
  if (Last - First >= Sep.size() && V.compare(V.size() - Sep.size(), Sep.size(), Sep) == 0)
    Last -= Sep.size();
  // Example: ",a,,b," with separator "," has First 1 and Last 5. The pieces are "a", "" and "b":
  // separators that touch in the middle yield an empty piece.
  size_t Start = First;
  for (;;) {
    const size_t Found = Start <= Last ? V.find(Sep, Start) : std::string::npos;
    // A match that reaches past Last is the trailing separator dropped above, so what remains
    // before it is the last piece.
    if (Found == std::string::npos || Found + Sep.size() > Last) {
      Pieces.push_back(V.substr(Start, Last - Start));
      break;
    }
    Pieces.push_back(V.substr(Start, Found - Start));
    Start = Found + Sep.size();
  }
  return Pieces;
}

} // namespace

// ---------------------------------------------------------------------------
// Public helpers

void Add(Name_Id &To_Exp, Name_Id Str) {
  // Joins Str to the text of To_Exp, "ab" and "c" giving "abc". An empty To_Exp takes over Str as
  // it is, even when Str is No_Name, so no joined name is built when one side is empty.
  if (To_Exp == No_Name || To_Exp == Empty_String()) {
    To_Exp = Str;
  } else if (Str != No_Name && Str != Empty_String()) {
    std::string S = Text_Of(To_Exp);
    S += Namet::Name_Spelling(Str);
    To_Exp = Name_Of_Text(S);
  }
}

// Language has to be in lower case, because Reference_Value folds the index before it asks the
// table.
void Set_Default_Runtime_For(Name_Id Language, std::string_view Value) {
  Runtime_Defaults.Set(Language, Name_Of_Text(Value));
}

// Folds the index to lower case for an attribute whose index ignores case, so that Ada and ADA
// name one element. All_Other_Names is a special value to be compared as it stands and passes
// unchanged.
Name_Id Get_Attribute_Index(Project_Node_Tree_Ref Tree, Project_Node_Id Attr, Name_Id Index) {
  if (Index == All_Other_Names || !Case_Insensitive(Attr, Tree))
    return Index;
  return Prj::Util::Lower_Case(Index);
}

// Finds the project that With_Name means inside Project: first among the projects it extends, then
// among its imports and the projects those extend. A name that is not found is an internal error,
// so callers use the result without a check.
Project_Id Imported_Or_Extended_Project_From(Project_Id Project, Name_Id With_Name,
                                             bool No_Extending) {
  // No_Extending is part of the key because the same name can give different answers for true and
  // false.
  const auto Key = std::make_tuple(Project, With_Name, No_Extending);
  if (auto It = Import_Answers.find(Key); It != Import_Answers.end())
    return It->second;

  Project_Id Result = No_Project;
  // The project's own extension chain comes first, and a match there gives the extended project
  // whatever No_Extending says.
  for (Project_Id E = Project->Extends; E != No_Project; E = E->Extends)
    if (E->Name == With_Name) {
      Result = E;
      break;
    }
  if (Result == No_Project) {
    // A direct import of that name ends the search. A match in the extension chain of an import
    // does not: the loop goes on, and a later direct import or a later match of the same sort
    // replaces it.
    for (Project_List L = Project->Imported_Projects; L != nullptr; L = L->Next) {
      const Project_Id Import = L->Project;
      if (Import->Name == With_Name) {
        Result = Import;
        break;
      }
      for (Project_Id E = Import->Extends; E != No_Project; E = E->Extends)
        if (E->Name == With_Name) {
          // Example: Project imports B, and B extends A. A search for A gives A when No_Extending
          // is true and B when it is false.
          Result = No_Extending ? E : Import;
          break;
        }
    }
  }
  if (Result == No_Project)
    Internal_Error("project not found");
  Import_Answers.emplace(Key, Result);
  return Result;
}

// Find_Package returns No_Package for a missing package; this function prints a message and throws
// instead, so its result can be used directly.
Package_Id Package_From(Project_Id Project, const Shared_Project_Tree_Data *Shared,
                        Name_Id With_Name) {
  const Package_Id P = Find_Package(Shared, Project->Decl.Packages, With_Name);
  if (P == No_Package)
    Fatal_Line("package \"" + Text_Of(With_Name) + "\" not found");
  return P;
}

// Gives a project or package one entry for each attribute that holds a plain value. This must
// happen before its declarations are processed: Process_Expression_Variable_Decl overwrites an
// existing entry and takes a missing one for an internal error.
void Add_Attributes(Project_Id Project, Name_Id Project_Name, Name_Id Project_Dir,
                    Shared_Project_Tree_Data *Shared, Declarations &Decl,
                    Prj::Attr::Attribute_Node_Id First, bool Project_Level) {
  for (Prj::Attr::Attribute_Node_Id A = First; A != Prj::Attr::Empty_Attribute;
       A = Prj::Attr::Next_Attribute(A)) {
    // Attributes with an index get no entry here; the array of such an attribute is made when a
    // declaration first needs it.
    if (Prj::Attr::Attribute_Kind_Of(A) != Prj::Attr::Attribute_Kind::Single)
      continue;
    const Name_Id Name = Prj::Attr::Attribute_Name_Of(A);
    Variable_Value V;
    V.Project = Project;
    V.Location = No_Location;
    // Reference_Value and Process_Extended_Project test this mark to tell a filled-in value from a
    // declared one.
    V.Default = true;
    switch (Prj::Attr::Variable_Kind_Of(A)) {
    case Variable_Kind::Undefined: Internal_Error("attribute with an undefined kind");
    case Variable_Kind::Single:
      V.Kind = Variable_Kind::Single;
      V.Index = 0;
      V.Value = Empty_String();
      if (Project_Level) {
        // These two attributes carry a real value from the start, though it is still marked
        // Default.
        if (Name == Snames::Name_Name)
          V.Value = Project_Name;
        else if (Name == Snames::Name_Project_Dir)
          V.Value = Project_Dir;
      }
      break;
    case Variable_Kind::List:
      V.Kind = Variable_Kind::List;
      V.Values = Nil_String;
      break;
    }
    // Each entry goes in front, so the chain is in reverse attribute order. In a project record
    // that is processed again the new entries hide the old ones.
    Decl.Attributes = New_Variable(Shared, Name, V, Decl.Attributes);
  }
}

// Copies attributes and arrays; the variables and packages of From are left out. String lists are
// not duplicated: a copied value refers to the same string elements. New entries go to the tail of
// To, where an existing chain index would not notice them, so the chains of To must not have been
// searched before. Both callers pass an empty To.
void Copy_Package_Declarations(const Declarations &From, Declarations &To, Source_Ptr New_Loc,
                               bool Restricted, Shared_Project_Tree_Data *Shared) {
  // Attributes, in order, after those of To.
  Variable_Id Last_Attr = To.Attributes;
  while (Last_Attr != No_Variable && Shared->Variable_Elements[Last_Attr].Next != No_Variable)
    Last_Attr = Shared->Variable_Elements[Last_Attr].Next;
  for (Variable_Id V = From.Attributes; V != No_Variable; V = Shared->Variable_Elements[V].Next) {
    // Taken by value, because the Append below can move the table that the original is in.
    Variable Copy = Shared->Variable_Elements[V];
    Copy.Next = No_Variable;
    Copy.Value.Location = New_Loc;
    // A restricted copy keeps the entry for Linker_Options but empties its list.
    if (Restricted && Copy.Name == Snames::Name_Linker_Options)
      Copy.Value.Values = Nil_String;
    Shared->Variable_Elements.Append(Copy);
    const Variable_Id New_V = Shared->Variable_Elements.Last();
    if (Last_Attr == No_Variable)
      To.Attributes = New_V;
    else
      Shared->Variable_Elements[Last_Attr].Next = New_V;
    Last_Attr = New_V;
  }

  // Associative arrays with their elements, in order.
  Array_Id Last_Array = To.Arrays;
  while (Last_Array != No_Array && Shared->Arrays[Last_Array].Next != No_Array)
    Last_Array = Shared->Arrays[Last_Array].Next;
  for (Array_Id A = From.Arrays; A != No_Array; A = Shared->Arrays[A].Next) {
    // Value is filled in by the first element copied, so an empty array stays empty.
    Array_Data New_Array;
    New_Array.Name = Shared->Arrays[A].Name;
    New_Array.Location = Shared->Arrays[A].Location;
    Shared->Arrays.Append(New_Array);
    const Array_Id New_A = Shared->Arrays.Last();
    if (Last_Array == No_Array)
      To.Arrays = New_A;
    else
      Shared->Arrays[Last_Array].Next = New_A;
    Last_Array = New_A;

    Array_Element_Id Last_Elem = No_Array_Element;
    for (Array_Element_Id E = Shared->Arrays[A].Value; E != No_Array_Element;
         E = Shared->Array_Elements[E].Next) {
      Array_Element Copy = Shared->Array_Elements[E];
      Copy.Next = No_Array_Element;
      Copy.Value.Location = New_Loc;
      // True for what an extending project takes over, false for the copy made for a renamed
      // package.
      Copy.Restricted = Restricted;
      Shared->Array_Elements.Append(Copy);
      const Array_Element_Id New_E = Shared->Array_Elements.Last();
      if (Last_Elem == No_Array_Element)
        Shared->Arrays[New_A].Value = New_E;
      else
        Shared->Array_Elements[Last_Elem].Next = New_E;
      Last_Elem = New_E;
    }
  }
}

// Goes through the terms and collects them by Kind: Single joins the texts in Result.Value, List
// adds elements at the tail kept in Last. Example: the terms "a" and a variable holding "b" give
// "ab" as Single and the two elements "a" and "b" as List.
Variable_Value Expression(Project_Id Project, Shared_Project_Tree_Data *Shared,
                          Project_Node_Id From_Project_Node,
                          Project_Node_Tree_Ref From_Project_Node_Tree, Environment &Env,
                          Package_Id Pkg, Project_Node_Id First_Term, Variable_Kind Kind) {
  Project_Node_Tree_Ref T = From_Project_Node_Tree;
  Variable_Value Result;
  Result.Kind = Kind;
  Result.Project = Project;
  Result.Location = Location_Of(First_Term, T);
  String_List_Id Last = Nil_String;

  for (Project_Node_Id The_Term = First_Term; Present(The_Term); The_Term = Next_Term(The_Term, T)) {
    const Project_Node_Id Cur = Current_Term(The_Term, T);
    if (No(Cur))
      continue;
    switch (Kind_Of(Cur, T)) {
    case N_Literal_String:
      switch (Kind) {
      case Variable_Kind::Undefined: Internal_Error("Undefined expression kind");
      case Variable_Kind::Single:
        Add(Result.Value, String_Value_Of(Cur, T));
        // With several literals the index of the last one remains.
        Result.Index = Source_Index_Of(Cur, T);
        break;
      case Variable_Kind::List:
        Append_String(Shared, Result, Last, String_Value_Of(Cur, T), Source_Index_Of(Cur, T),
                      Location_Of(Cur, T));
        break;
      }
      break;

    case N_Literal_String_List:
      for (Project_Node_Id S = First_Expression_In_List(Cur, T); Present(S);
           S = Next_Expression_In_List(S, T)) {
        // Each element is an expression of its own and is evaluated as Single, so its terms are
        // joined before it becomes one string of the list.
        const Variable_Value V = Expression(Project, Shared, From_Project_Node, T, Env, Pkg,
                                            Prj::Tree::First_Term(S, T), Variable_Kind::Single);
        Append_String(Shared, Result, Last, V.Value, V.Index, V.Location);
      }
      break;

    case N_Variable_Reference:
    case N_Attribute_Reference: {
      const Variable_Value V = Reference_Value(Project, Shared, From_Project_Node, T, Pkg, Cur);
      const Source_Ptr Ref_Location = Location_Of(Cur, T);
      switch (Kind) {
      case Variable_Kind::Undefined: Internal_Error("undefined expression kind");
      case Variable_Kind::Single:
        if (V.Kind == Variable_Kind::Single)
          Add(Result.Value, V.Value);
        else if (V.Kind == Variable_Kind::List)
          Internal_Error("list cannot appear in single string expression");
        break;
      case Variable_Kind::List:
        // A single value becomes one element. A list is copied element by element, so that adding
        // to the result does not change the list of the variable. The new elements carry index 0
        // and the location of the reference; a value of neither kind adds nothing.
        if (V.Kind == Variable_Kind::Single) {
          Append_String(Shared, Result, Last, V.Value, 0, Ref_Location);
        } else if (V.Kind == Variable_Kind::List) {
          for (String_List_Id E = V.Values; E != Nil_String; E = Shared->String_Elements[E].Next)
            Append_String(Shared, Result, Last, Shared->String_Elements[E].Value, 0, Ref_Location);
        }
        break;
      }
      break;
    }

    case N_External_Value: {
      const Name_Id Name = String_Value_Of(External_Reference_Of(Cur, T), T);
      Name_Id Default = No_Name;
      const Project_Node_Id Default_Expr = External_Default_Of(Cur, T);
      // The second operand has two uses: for a single external it is the value to use when the
      // name is undefined, for a list external its text is the separator.
      if (Present(Default_Expr)) {
        const Variable_Value D = Expression(Project, Shared, From_Project_Node, T, Env, Pkg,
                                            Prj::Tree::First_Term(Default_Expr, T),
                                            Variable_Kind::Single);
        if (!(D == Nil_Variable_Value))
          Default = D.Value;
      }
      const Source_Ptr Loc = Location_Of(Cur, T);
      if (Expression_Kind_Of(Cur, T) != Variable_Kind::List) {
        Name_Id Value = Prj::Ext::Value_Of(Env.External, Name, Default);
        // The value becomes the empty string even when Quiet_Output holds back the message, so
        // evaluation goes on either way.
        if (Value == No_Name) {
          if (!Opt::Quiet_Output)
            Prj::Err::Error_Msg(Env.Flags, "?undefined external reference", Loc, Project);
          Value = Empty_String();
        }
        if (Kind == Variable_Kind::Single)
          Add(Result.Value, Value);
        else if (Kind == Variable_Kind::List)
          Append_String(Shared, Result, Last, Value, 0, Loc);
      } else {
        // No_Name is passed instead of Default, since Default is the separator here and must not
        // be taken for the value. An undefined external adds no elements and gives no message.
        const Name_Id Value = Prj::Ext::Value_Of(Env.External, Name, No_Name);
        if (Value != No_Name && Kind == Variable_Kind::List)
          for (const std::string &Piece : Split_External_List(Text_Of(Value), Text_Of(Default)))
            Append_String(Shared, Result, Last, Name_Of_Text(Piece), 0, Loc);
      }
      break;
    }

    default: Internal_Error("illegal node kind in an expression");
    }
  }
  return Result;
}

namespace {

// ---------------------------------------------------------------------------
// Declarations

void Check_Or_Set_Typed_Variable(const Context &C, Variable_Value &Value, Project_Node_Id Decl) {
  // Changes Value in place, so it has to run before the value is stored. In Error mode an illegal
  // value is reported and kept; in the other modes it gives way to the first literal of the type.
  // Example: for a type with "debug" and "release", the value "fast" becomes "debug" unless Mode
  // is Error.
  Project_Node_Tree_Ref T = C.Node_Tree;
  const Error_Warning Mode = C.Env.Flags.Allow_Invalid_External;
  const Source_Ptr Loc = Location_Of(Decl, T);
  bool Reset = false;
  if (Value.Value == Empty_String()) {
    Err_Vars::Error_Msg_Name_1 = Name_Of(Decl, T);
    Prj::Nmsc::Error_Or_Warning(C.Env.Flags, Mode, "no value defined for %%", Loc, C.Project);
    Reset = Mode != Error_Warning::Error;
  } else {
    if (No(Find_Literal_String(String_Type_Of(Decl, T), T, Value.Value))) {
      Err_Vars::Error_Msg_Name_1 = Value.Value;
      Err_Vars::Error_Msg_Name_2 = Name_Of(Decl, T);
      Prj::Nmsc::Error_Or_Warning(C.Env.Flags, Mode, "value %% is illegal for typed string %%",
                                  Loc, C.Project);
      Reset = Mode != Error_Warning::Error;
    }
  }
  if (Reset)
    Value.Value = String_Value_Of(First_Literal_String(String_Type_Of(Decl, T), T), T);
}

// The absolute forms of the Project_Path values of a root aggregate go in
// front of the search path of its aggregated projects, in their order.
void Add_Project_Path(const Context &C, const Variable_Value &Value) {
  if (!C.In_Tree->Is_Root_Tree) {
    if (Current_Verbosity == Verbosity::High)
      Debug_Output("'for Project_Path' has no effect except in root aggregate");
    return;
  }
  if (C.Child_Env == nullptr)
    return;
  // Relative entries are resolved against the directory of the project, not the current directory
  // of the program.
  const std::string Base = Text_Of(C.Project->Directory.Display_Name);
  std::string Paths;
  for (String_List_Id E = Value.Values; E != Nil_String; E = C.Shared->String_Elements[E].Next) {
    if (!Paths.empty())
      Paths += ':';
    Paths += Os::Normalize_Pathname(Text_Of(C.Shared->String_Elements[E].Value), Base, true);
  }
  if (!Paths.empty())
    Prj::Env::Add_Directories(C.Child_Env->Project_Path, Paths, true);
}

// Stores the value of a variable or of an attribute without an index. Attributes must have their
// entry from Add_Attributes already, while a variable that is not there yet is created at the head
// of its chain.
void Process_Expression_Variable_Decl(const Context &C, Package_Id Pkg, Project_Node_Id Item,
                                      const Variable_Value &Value) {
  Project_Node_Tree_Ref T = C.Node_Tree;
  const bool Is_Attribute = Kind_Of(Item, T) == N_Attribute_Declaration;
  const Name_Id Name = Name_Of(Item, T);
  Declarations D = Decl_Of(C.Project, C.Shared, Pkg);
  const Variable_Id Found = Find_Variable(C.Shared, Is_Attribute ? D.Attributes : D.Variables, Name);
  if (Found != No_Variable) {
    // A second assignment keeps the id and the place in the chain, so the chain index stays right.
    C.Shared->Variable_Elements[Found].Value = Value;
  } else if (Is_Attribute) {
    Internal_Error("illegal attribute declaration for " + Text_Of(Name));
  } else {
    D.Variables = New_Variable(C.Shared, Name, Value, D.Variables);
    Set_Decl_Of(C.Project, C.Shared, Pkg, D);
  }
  // The path takes effect while declarations are evaluated, so it is in place when the Finish
  // stage parses the aggregated projects. An attribute of that name inside a package is merely
  // stored.
  if (Is_Attribute && Name == Snames::Name_Project_Path && Pkg == No_Package)
    Add_Project_Path(C, Value);
}

// Stores one element of an attribute with an index, and creates the array at its first
// declaration. Index and source index together identify the element. Example: declarations for one
// index at 1 and at 2 make two elements, and a further one at 1 replaces the first of them.
void Process_Expression_For_Associative_Array(const Context &C, Package_Id Pkg,
                                              Project_Node_Id Item, const Variable_Value &Value) {
  Project_Node_Tree_Ref T = C.Node_Tree;
  Shared_Project_Tree_Data *S = C.Shared;
  const Name_Id Name = Name_Of(Item, T);
  const Source_Ptr Loc = Location_Of(Item, T);
  Name_Id Index = Associative_Array_Index_Of(Item, T);
  const Int Src_Index = Source_Index_Of(Item, T);
  if (Index != All_Other_Names)
    Index = Get_Attribute_Index(T, Item, Index);

  Declarations D = Decl_Of(C.Project, S, Pkg);
  Array_Id The_Array = Find_Array(S, D.Arrays, Name);
  if (The_Array == No_Array) {
    Array_Data A;
    A.Name = Name;
    A.Location = Loc;
    A.Next = D.Arrays;
    S->Arrays.Append(A);
    The_Array = S->Arrays.Last();
    D.Arrays = The_Array;
    Set_Decl_Of(C.Project, S, Pkg, D);
  }

  const Element_Map &M = Elements_Of(S, S->Arrays[The_Array].Value);
  const auto Found = M.By_Index_And_Source.find(Pair(Index, Src_Index));
  const Array_Element_Id Elem =
      Found == M.By_Index_And_Source.end() ? No_Array_Element : Found->second;
  if (Elem != No_Array_Element) {
    S->Array_Elements[Elem].Value = Value;
  } else {
    Array_Element E;
    E.Index = Index;
    E.Restricted = false;
    E.Src_Index = Src_Index;
    E.Index_Case_Sensitive = !Case_Insensitive(Item, T);
    E.Value = Value;
    // The new element goes in front, the one place where a chain can grow without making its index
    // stale.
    E.Next = S->Arrays[The_Array].Value;
    S->Array_Elements.Append(E);
    S->Arrays[The_Array].Value = S->Array_Elements.Last();
  }

  if (Name == Snames::Name_External && Pkg == No_Package) {
    if (C.In_Tree->Is_Root_Tree) {
      const std::string Key = Text_Of(Index), Val = Text_Of(Value.Value);
      // The value goes to the aggregated projects through Child_Env and into Env as well, where
      // external references later in this same project look for it.
      if (C.Child_Env != nullptr)
        Prj::Ext::Add(C.Child_Env->External, Key, Val,
                      Prj::Ext::External_Source::From_External_Attribute, false);
      Prj::Ext::Add(C.Env.External, Key, Val,
                    Prj::Ext::External_Source::From_External_Attribute, true);
    } else if (Current_Verbosity == Verbosity::High) {
      Debug_Output("'for External' has no effect except in root aggregate (" + Text_Of(Index) +
                       ")",
                   Value.Value);
    }
  }
}

// Handles an attribute declaration without an expression, which takes over the whole array of the
// same name from another project or from a package there. The destination array exists afterwards
// even when the source is missing or empty.
void Process_Associative_Array(const Context &C, Package_Id Pkg, Project_Node_Id Item) {
  Project_Node_Tree_Ref T = C.Node_Tree;
  Shared_Project_Tree_Data *S = C.Shared;
  const Name_Id Name = Name_Of(Item, T);

  Declarations D = Decl_Of(C.Project, S, Pkg);
  Array_Id Dest = Find_Array(S, D.Arrays, Name);
  if (Dest == No_Array) {
    Array_Data A;
    A.Name = Name;
    A.Location = Location_Of(Item, T);
    A.Next = D.Arrays;
    S->Arrays.Append(A);
    Dest = S->Arrays.Last();
    D.Arrays = Dest;
    Set_Decl_Of(C.Project, S, Pkg, D);
  }

  const Name_Id Orig_Name = Name_Of(Associative_Project_Of(Item, T), T);
  // The name is looked up among all projects of the tree and not among the imports of C.Project,
  // so the named project must already be in the list.
  Project_List_Index &X = Index_Of(C.In_Tree);
  const auto It = X.By_Name.find(Orig_Name);
  if (It == X.By_Name.end())
    Internal_Error("original project not found");
  const Project_Id Orig_Project = It->second;

  Array_Id Source_List = Orig_Project->Decl.Arrays;
  const Project_Node_Id Orig_Package = Associative_Package_Of(Item, T);
  if (Present(Orig_Package)) {
    const Package_Id P = Find_Package(S, Orig_Project->Decl.Packages, Name_Of(Orig_Package, T));
    if (P == No_Package)
      Internal_Error("original package not found");
    Source_List = S->Packages[P].Decl.Arrays;
  }

  const Array_Id Orig_Array = Find_Array(S, Source_List, Name);
  if (Orig_Array == No_Array) {
    Prj::Err::Error_Msg(C.Env.Flags, "associative array value not found", Location_Of(Item, T),
                        C.Project);
    return;
  }

  Array_Element_Id Src = S->Arrays[Orig_Array].Value;
  // An empty source leaves the destination with the elements it had.
  if (Src == No_Array_Element)
    return;
  // Old elements are reused, and new ones are appended when they run out. Example: three source
  // elements over a destination of one make one overwrite and two appends. One source element over
  // a destination of three cuts off the other two, since the copy has no successor.
  Array_Element_Id Dst = S->Arrays[Dest].Value;
  // The elements of the destination are overwritten in place.
  for (Array_Element_Id E = Dst; E != No_Array_Element; E = S->Array_Elements[E].Next)
    Element_Indexes.Forget(E);
  Forget_Lookup_Indexes(S);
  Array_Element_Id Prev = No_Array_Element;
  while (Src != No_Array_Element) {
    // A copy, because Append can move the table. The successor of the source is saved before Next
    // is cleared in the copy.
    Array_Element Copy = S->Array_Elements[Src];
    const Array_Element_Id Src_Next = Copy.Next;
    Copy.Value.Project = C.Project;
    Copy.Next = No_Array_Element;
    Array_Element_Id Dst_Next = No_Array_Element;
    if (Dst == No_Array_Element) {
      S->Array_Elements.Append(Copy);
      Dst = S->Array_Elements.Last();
    } else {
      // The next old element has to be read first, as the overwrite below clears the link to it.
      Dst_Next = S->Array_Elements[Dst].Next;
      S->Array_Elements[Dst] = Copy;
    }
    if (Prev == No_Array_Element)
      S->Arrays[Dest].Value = Dst;
    else
      S->Array_Elements[Prev].Next = Dst;
    Prev = Dst;
    Dst = Dst_Next;
    Src = Src_Next;
  }
}

// Evaluates the declaration and sends the value on: a declaration without an index goes to the
// variable chains, one with an index goes to an array. An attribute without an expression has
// nothing to evaluate and is a copy of a whole array.
void Process_Attribute_Declaration(const Context &C, Package_Id Pkg, Project_Node_Id Item) {
  Project_Node_Tree_Ref T = C.Node_Tree;
  const Project_Node_Kind K = Kind_Of(Item, T);
  if (K == N_Attribute_Declaration && No(Expression_Of(Item, T))) {
    Process_Associative_Array(C, Pkg, Item);
    return;
  }
  Variable_Value Value =
      Expression(C.Project, C.Shared, C.From_Project_Node, T, C.Env, Pkg,
                 Prj::Tree::First_Term(Expression_Of(Item, T), T), Expression_Kind_Of(Item, T));
  if (K == N_Typed_Variable_Declaration)
    Check_Or_Set_Typed_Variable(C, Value, Item);
  if (K != N_Attribute_Declaration || Associative_Array_Index_Of(Item, T) == No_Name)
    Process_Expression_Variable_Decl(C, Pkg, Item, Value);
  else
    Process_Expression_For_Associative_Array(C, Pkg, Item, Value);
}

// Links the new package in first, then fills it with attribute defaults or with the contents of
// the renamed package, and evaluates its own items last, so that they override what was filled in.
void Process_Package_Declaration(const Context &C, Package_Id Pkg, Project_Node_Id Item) {
  Project_Node_Tree_Ref T = C.Node_Tree;
  Shared_Project_Tree_Data *S = C.Shared;
  // The parser marks in this way the packages not to be checked.
  if (Expression_Kind_Of(Item, T) == Variable_Kind::Single)
    return;

  Package_Element New_Pkg;
  New_Pkg.Name = Name_Of(Item, T);
  New_Pkg.Parent = Pkg;
  Declarations D = Decl_Of(C.Project, S, Pkg);
  New_Pkg.Next = D.Packages;
  S->Packages.Append(New_Pkg);
  const Package_Id New_Id = S->Packages.Last();
  D.Packages = New_Id;
  Set_Decl_Of(C.Project, S, Pkg, D);

  // Collected in a local and stored before Process_Items runs, which reads the declarations of the
  // package back through Decl_Of.
  Declarations New_Decl;
  const Project_Node_Id Renamed = Project_Of_Renamed_Package_Of(Item, T);
  if (Present(Renamed)) {
    // With false, an import that extends the named project stands in for it, so the package is
    // taken from the extending project.
    const Project_Id Renamed_Project =
        Imported_Or_Extended_Project_From(C.Project, Name_Of(Renamed, T), false);
    const Package_Id Renamed_Package = Package_From(Renamed_Project, S, Name_Of(Item, T));
    const Declarations From = S->Packages[Renamed_Package].Decl;
    Copy_Package_Declarations(From, New_Decl, Location_Of(Item, T), false, S);
  } else {
    // The last argument is false because Name and Project_Dir get their special values at project
    // level only.
    Add_Attributes(C.Project, C.Project->Name, C.Project->Directory.Display_Name, S, New_Decl,
                   Prj::Attr::First_Attribute_Of(Package_Id_Of(Item, T)), false);
  }
  S->Packages[New_Id].Decl = New_Decl;

  Process_Items(C, New_Id, First_Declarative_Item_Of(Item, T));
}

// Finds the variable, compares its value with the choices of each item and processes the
// declarations of the first item that matches. They go into Pkg, as if they stood outside the
// case.
void Process_Case_Construction(const Context &C, Package_Id Pkg, Project_Node_Id Item) {
  Project_Node_Tree_Ref T = C.Node_Tree;
  Shared_Project_Tree_Data *S = C.Shared;
  const Project_Node_Id Ref = Case_Variable_Reference_Of(Item, T);

  Project_Id The_Project = C.Project;
  Package_Id The_Package = Pkg;
  const Project_Node_Id Ref_Project = Project_Node_Of(Ref, T);
  // With a project prefix the current package no longer applies, because its id belongs to a
  // package of C.Project.
  if (Present(Ref_Project)) {
    The_Project = Imported_Or_Extended_Project_From(C.Project, Name_Of(Ref_Project, T), true);
    The_Package = No_Package;
  }
  const Project_Node_Id Ref_Package = Package_Node_Of(Ref, T);
  if (Present(Ref_Package))
    The_Package = Package_From(The_Project, S, Name_Of(Ref_Package, T));

  const Name_Id Name = Name_Of(Ref, T);
  Variable_Id V = No_Variable;
  if (The_Package != No_Package)
    V = Find_Variable(S, S->Packages[The_Package].Decl.Variables, Name);
  // The project level is tried only when the reference names no package; a variable missing from a
  // named package is not looked for elsewhere.
  if (V == No_Variable && No(Ref_Package))
    V = Find_Variable(S, The_Project->Decl.Variables, Name);

  // In an incomplete tree the whole construction is passed over and no branch is taken.
  if (V == No_Variable) {
    if (T->Incomplete_With)
      return;
    Fatal_Line("variable \"" + Text_Of(Name) + "\" not found");
  }
  const Variable_Value Value = S->Variable_Elements[V].Value;
  if (Value.Kind != Variable_Kind::Single)
    Fatal_Line("variable\"" + Text_Of(Name) + "\" is not a single string variable");

  // An item without choices matches whatever the value is, so items after it are not reached.
  // Example: for the value "b", an item with the choices "a" and "b" is chosen at its second
  // choice. If nothing matches, nothing is declared.
  for (Project_Node_Id Case_Item = First_Case_Item_Of(Item, T); Present(Case_Item);
       Case_Item = Next_Case_Item(Case_Item, T)) {
    Project_Node_Id Choice = First_Choice_Of(Case_Item, T);
    bool Chosen = No(Choice);
    for (; !Chosen && Present(Choice); Choice = Next_Literal_String(Choice, T))
      Chosen = String_Value_Of(Choice, T) == Value.Value;
    if (Chosen) {
      Process_Items(C, Pkg, First_Declarative_Item_Of(Case_Item, T));
      return;
    }
  }
}

void Process_Items(const Context &C, Package_Id Pkg, Project_Node_Id Item) {
  Project_Node_Tree_Ref T = C.Node_Tree;
  for (Project_Node_Id Current = Item; Present(Current);
       Current = Next_Declarative_Item(Current, T)) {
    const Project_Node_Id Current_Item = Current_Item_Node(Current, T);
    switch (Kind_Of(Current_Item, T)) {
    case N_Package_Declaration: Process_Package_Declaration(C, Pkg, Current_Item); break;
    // A string type leaves nothing in the model; Check_Or_Set_Typed_Variable reads its literals
    // from the node tree.
    case N_String_Type_Declaration: break;
    case N_Attribute_Declaration:
    case N_Typed_Variable_Declaration:
    case N_Variable_Declaration: Process_Attribute_Declaration(C, Pkg, Current_Item); break;
    case N_Case_Construction: Process_Case_Construction(C, Pkg, Current_Item); break;
    default: {
      std::string Image = Kind_Image(Kind_Of(Current_Item, T));
      for (char &Ch : Image)
        Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
      Fatal_Line("Illegal declarative item: " + Image);
    }
    }
  }
}

// ---------------------------------------------------------------------------
// Phase 1

// What an extending project takes over from the project it extends: the
// packages it does not declare itself, and an explicitly declared
// Languages when it has none of its own.
void Process_Extended_Project(Project_Id Project, Shared_Project_Tree_Data *S) {
  // Has to run after the project's own declarations, when it is known which packages it declares.
  // Extended has been through the same step before, so packages pass down a chain of extensions
  // one level at a time.
  const Project_Id Extended = Project->Extends;
  for (Package_Id P = Extended->Decl.Packages; P != No_Package; P = S->Packages[P].Next) {
    const Name_Id Name = S->Packages[P].Name;
    if (Find_Package(S, Project->Decl.Packages, Name) != No_Package)
      continue;
    Package_Element New_Pkg;
    New_Pkg.Name = Name;
    New_Pkg.Next = Project->Decl.Packages;
    S->Packages.Append(New_Pkg);
    const Package_Id New_Id = S->Packages.Last();
    // New packages go to the head of Project's chain, while the loop runs along the chain of
    // Extended, which does not change.
    Project->Decl.Packages = New_Id;
    Declarations D;
    const Declarations From = S->Packages[P].Decl;
    Copy_Package_Declarations(From, D, No_Location, true, S);
    S->Packages[New_Id].Decl = D;
  }

  const Variable_Id Own = Find_Variable(S, Project->Decl.Attributes, Snames::Name_Languages);
  // Add_Attributes may have made an entry for Languages, so finding one does not show that the
  // project declares it; the Default mark does.
  if (Own != No_Variable && !S->Variable_Elements[Own].Value.Default)
    return;
  const Variable_Id Inherited =
      Find_Variable(S, Extended->Decl.Attributes, Snames::Name_Languages);
  if (Inherited == No_Variable || S->Variable_Elements[Inherited].Value.Default)
    return;
  const Variable_Value Value = S->Variable_Elements[Inherited].Value;
  if (Own != No_Variable)
    S->Variable_Elements[Own].Value = Value;
  else
    Project->Decl.Attributes =
        New_Variable(S, Snames::Name_Languages, Value, Project->Decl.Attributes);
}

// Goes along Project->Aggregated_Projects, parses each one into a node tree of its own and runs
// phase 1 on it. It stops at the first that cannot be parsed or that leaves Success false, so
// later list entries can remain without a Project.
void Process_Aggregated_Projects(Project_Tree_Ref In_Tree, Project_Id Project,
                                 const Prj::Tree::Package_List *Packages_To_Check,
                                 Project_Node_Tree_Ref From_Project_Node_Tree, Environment &Env,
                                 Environment &Child_Env, Tree_Loaded_Callback On_New_Tree_Loaded) {
  if (!Is_Aggregate_Qualifier(Project->Qualifier))
    return;
  Debug_Increase_Indent("Process_Aggregated_Projects", Project->Name);
  Prj::Nmsc::Process_Aggregated_Projects(In_Tree, Project, From_Project_Node_Tree, Env.Flags);

  bool Success = true;
  for (Aggregated_Project_List Agg = Project->Aggregated_Projects; Success && Agg != nullptr;
       Agg = Agg->Next) {
    Aggregated_Node_Trees.emplace_back(new Project_Node_Tree_Data);
    Project_Node_Tree_Ref Node_Tree = Aggregated_Node_Trees.back().get();
    Prj::Tree::Initialize(Node_Tree);

    const Project_Node_Id Node = Prj::Part::Parse(
        Node_Tree, Text_Of(Agg->Path), Prj::Part::Errout_Mode::Never_Finalize, Packages_To_Check,
        false, Text_Of(Project->Directory.Name), false, Child_Env, "", false);
    if (No(Node)) {
      Debug_Output("Failed to parse", Agg->Path);
      break;
    }
    // The mark is passed up, so that names missing from the aggregating project's own tree are
    // tolerated from here on as well.
    if (Node_Tree->Incomplete_With)
      From_Project_Node_Tree->Incomplete_With = true;

    Project_Tree_Ref New_Tree = New_Project_Tree(false);
    Prj::Initialize(New_Tree);
    // The trees share one set of value tables, so the ids of variables, arrays and packages mean
    // the same in each of them.
    New_Tree->Shared = In_Tree->Shared;
    Agg->Tree = New_Tree;
    // The projects of an aggregate each get a separate tree. Those of an aggregate library go into
    // In_Tree beside the library project; New_Tree is then just recorded in Agg->Tree.
    Project_Tree_Ref Used_Tree =
        Project->Qualifier == Project_Qualifier::Aggregate ? New_Tree : In_Tree;

    Project_Id Agg_Project = No_Project;
    // Reset_Tree is false because Used_Tree can be In_Tree, whose projects must remain. The call
    // empties Processed_Projects, so a project imported by two aggregated projects is gone through
    // again under each.
    Process_Project_Tree_Phase_1(Used_Tree, Agg_Project, Packages_To_Check, Success, Node,
                                 Node_Tree, In_Tree->Is_Root_Tree ? Child_Env : Env, false,
                                 On_New_Tree_Loaded);
    Agg->Project = Agg_Project;
    if (On_New_Tree_Loaded != nullptr)
      On_New_Tree_Loaded(Node_Tree, Used_Tree, Node, Agg_Project);
  }
  Debug_Decrease_Indent("Done Process_Aggregated_Projects");
}

// One project on the explicit stack of Recursive_Process.
struct Frame {
  // The stages in the order they run. Imports and the extended project come before Declarations
  // because expressions read their values. Limited imports come after, which allows a project and
  // its limited import to depend on each other.
  enum class Stage : uint8_t { Imports, Extended, Declarations, Limited_Imports, Finish };
  Project_Node_Id Node = Empty_Node;
  Project_Id Project = No_Project;
  // Head of the project list when the frame was pushed. Elements in front of it were added later,
  // while this project was being processed.
  Project_List Mark = nullptr;
  Stage At = Stage::Imports;
  // First with clause not yet looked at; set back to the first clause for the limited pass.
  Project_Node_Id Next_With = Empty_Node;
  // Tail of Project->Imported_Projects, so that imports are listed in the order in which they were
  // processed.
  Project_List Last_Imported = nullptr;
  bool Awaiting = false; // a dependency is being processed for this frame
  bool Has_Child_Env = false;
  // Set for aggregate and aggregate library projects and null for others.
  std::unique_ptr<Environment> Child_Env;
};

} // namespace

void Process_Declarative_Items(Project_Id Project, Project_Tree_Ref In_Tree,
                               Project_Node_Id From_Project_Node,
                               Project_Node_Tree_Ref Node_Tree, Environment &Env, Package_Id Pkg,
                               Project_Node_Id Item, Environment *Child_Env) {
  const Context C{Project,   In_Tree, In_Tree->Shared, From_Project_Node,
                  Node_Tree, Env,     Child_Env};
  Process_Items(C, Pkg, Item);
}

// With clauses and extensions do not recurse: each project is a frame on Stack that moves through
// its stages. A frame that needs another project sets Awaiting and calls Start, which either
// pushes a frame or finds the project already done. Both ways the result arrives in Returned, and
// the waiting frame picks it up on its next turn. Real recursion happens just through
// Process_Aggregated_Projects.
void Recursive_Process(Project_Tree_Ref In_Tree, Project_Id &Project,
                       const Prj::Tree::Package_List *Packages_To_Check,
                       Project_Node_Id From_Project_Node,
                       Project_Node_Tree_Ref From_Project_Node_Tree, Environment &Env,
                       Project_Id Extended_By, Tree_Loaded_Callback On_New_Tree_Loaded) {
  Project_Node_Tree_Ref T = From_Project_Node_Tree;
  Shared_Project_Tree_Data *S = In_Tree->Shared;
  std::vector<Frame> Stack;
  Project_Id Returned = No_Project;

  // Starts the processing of Node: pushes a frame, or sets Returned when
  // there is nothing to process.
  auto Start = [&](Project_Node_Id Node, Project_Id Ext_By) {
    Returned = No_Project;
    if (No(Node))
      return;
    const Name_Id Name = Name_Of(Node, T);
    if (const Project_Id Done = Processed_Projects.Get(Name); Done != No_Project) {
      // The project may have been reached as a plain import before and must still learn what
      // extends it. A plain import passes No_Project, which must not wipe an earlier Extended_By.
      if (Ext_By != No_Project)
        Done->Extended_By = Ext_By;
      Returned = Done;
      return;
    }

    const Path_Name_Type Path = Path_Name_Of(Node, T);
    // A record found by path is used again. This happens when another phase 1 works on a tree
    // whose list was not reset, as for the projects of an aggregate library.
    Project_List_Index &X = Index_Of(In_Tree);
    Project_Id P = No_Project;
    if (const auto It = X.By_Path.find(Path); It != X.By_Path.end())
      P = It->second;
    if (P == No_Project) {
      P = New_Project(Project_Qualifier_Of(Node, T));
      In_Tree->Projects = new Project_List_Element{P, false, In_Tree->Projects};
      // Keeps the index in step by hand. The new project is now first in the list, so it replaces
      // older entries, and moving Head along spares the next Index_Of a rebuild.
      X.By_Path[Path] = P;
      X.By_Name[Name] = P;
      X.Head = In_Tree->Projects;
    }
    // Entered before any dependency is started, so that a cycle through limited imports finds this
    // record and ends instead of pushing the same project again and again.
    Processed_Projects.Set(Name, P);

    P->Name = Name;
    P->Display_Name = Display_Name_Of(Node, T);
    const std::string_view Spelling = Namet::Name_Spelling(Name);
    // The length test requires something after the prefix; a name of just two characters does not
    // count as virtual.
    P->Virtual = Spelling.size() > 2 && Spelling.substr(0, 2) == Virtual_Prefix;
    P->Path.Display_Name = Path;
    {
      // Path.Name gets the canonical case while Display_Name keeps the spelling from the node. An
      // empty path gives No_Path and not an empty name.
      std::string Canonical = Text_Of(Path);
      Osint::Canonical_Case_File_Name(Canonical);
      P->Path.Name = Canonical.empty() ? No_Path : Name_Of_Text(Canonical);
    }
    P->Location = Location_Of(Node, T);
    P->Directory.Display_Name = Directory_Of(Node, T);
    {
      std::string Canonical = Text_Of(P->Directory.Display_Name);
      Osint::Canonical_Case_File_Name(Canonical);
      P->Directory.Name = Canonical.empty() ? No_Path : Name_Of_Text(Canonical);
    }
    P->Extended_By = Ext_By;
    // A record processed again gets its imports anew.
    Free_List(P->Imported_Projects, false);

    Add_Attributes(P, Name, P->Directory.Display_Name, S, P->Decl, Prj::Attr::Attribute_First,
                   true);

    Frame F;
    F.Node = Node;
    F.Project = P;
    F.Mark = In_Tree->Projects;
    F.Next_With = First_With_Clause_Of(Node, T);
    // Can move the frames already on the stack, so a reference to a frame taken before a call of
    // Start must not be used after it.
    Stack.push_back(std::move(F));
  };

  Start(From_Project_Node, Extended_By);
  // Nothing was pushed: the node is absent or its project was processed before, and Returned
  // already has the answer.
  if (Stack.empty()) {
    Project = Returned;
    return;
  }

  while (!Stack.empty()) {
    const size_t Top = Stack.size() - 1;
    Frame &F = Stack[Top];
    Project_Id P = F.Project;

    switch (F.At) {
    case Frame::Stage::Imports:
    case Frame::Stage::Limited_Imports: {
      if (F.Awaiting) {
        // Back from a dependency. Returned must be taken now, because the next Start overwrites
        // it.
        F.Awaiting = false;
        auto *E = new Project_List_Element{Returned, false, nullptr};
        if (F.Last_Imported == nullptr)
          P->Imported_Projects = E;
        else
          F.Last_Imported->Next = E;
        F.Last_Imported = E;
      }
      const bool Limited = F.At == Frame::Stage::Limited_Imports;
      Project_Node_Id W = F.Next_With;
      // The No test is true for a limited with, so this skips the clauses that belong to the other
      // pass. Example: the clauses A, limited B, C give A and C in the first pass and B in the
      // second.
      while (Present(W) && No(Non_Limited_Project_Node_Of(W, T)) != Limited)
        W = Next_With_Clause_Of(W, T);
      if (No(W)) {
        F.At = Limited ? Frame::Stage::Finish : Frame::Stage::Extended;
        continue;
      }
      F.Next_With = Next_With_Clause_Of(W, T);
      // The frame is brought up to date before Start, because F may no longer be valid afterwards;
      // the continue fetches a new reference.
      F.Awaiting = true;
      Start(Project_Node_Of(W, T), No_Project);
      continue;
    }

    case Frame::Stage::Extended: {
      if (F.Awaiting) {
        F.Awaiting = false;
        P->Extends = Returned;
        F.At = Frame::Stage::Declarations;
        continue;
      }
      // Reached once for each frame, as the return visit leaves above. The environment has to
      // exist before the Declarations stage, where Project_Path and External write to it. An
      // aggregate library starts from a plain copy of Env, an aggregate from what
      // Initialize_And_Copy builds.
      if (P->Qualifier == Project_Qualifier::Aggregate) {
        F.Child_Env = std::make_unique<Environment>();
        Prj::Tree::Initialize_And_Copy(*F.Child_Env, Env);
        F.Has_Child_Env = true;
      } else if (P->Qualifier == Project_Qualifier::Aggregate_Library) {
        F.Child_Env = std::make_unique<Environment>(Env);
        F.Has_Child_Env = true;
      }
      const Project_Node_Id Decl = Project_Declaration_Of(F.Node, T);
      const Project_Node_Id Ext = Present(Decl) ? Extended_Project_Of(Decl, T) : Empty_Node;
      if (No(Ext)) {
        P->Extends = No_Project;
        F.At = Frame::Stage::Declarations;
        continue;
      }
      F.Awaiting = true;
      Start(Ext, P);
      continue;
    }

    case Frame::Stage::Declarations: {
      const Project_Node_Id Decl = Project_Declaration_Of(F.Node, T);
      Process_Declarative_Items(P, In_Tree, F.Node, T, Env, No_Package,
                                First_Declarative_Item_Of(Decl, T), F.Child_Env.get());
      if (P->Extends != No_Project)
        Process_Extended_Project(P, S);
      F.At = Frame::Stage::Limited_Imports;
      F.Next_With = First_With_Clause_Of(F.Node, T);
      continue;
    }

    case Frame::Stage::Finish: {
      // Once an error has been counted, aggregated projects are not loaded, and the imports of an
      // aggregate library below are not added either.
      if (Atree::Total_Errors_Detected == 0 && F.Child_Env)
        Process_Aggregated_Projects(In_Tree, P, Packages_To_Check, T, Env, *F.Child_Env,
                                    On_New_Tree_Loaded);

      bool Encapsulated = false;
      const Variable_Value Standalone_Value =
          Prj::Util::Value_Of(Snames::Name_Library_Standalone,
                              Prj::Util::In_Variables{P->Decl.Attributes}, S);
      // Compared in lower case, so the spelling Encapsulated counts too. The tests for kind and
      // No_Name come first so that only a real name is folded.
      if (Standalone_Value.Kind == Variable_Kind::Single && Standalone_Value.Value != No_Name &&
          Prj::Util::Lower_Case(Standalone_Value.Value) == Name_Of_Text("encapsulated")) {
        Encapsulated = true;
        // Goes from the head up to Mark, thus over the elements added since this project was
        // started, and leaves the element at Mark itself unflagged. Aggregated projects are
        // covered because they were loaded just above.
        for (Project_List L = In_Tree->Projects; L != nullptr && L != F.Mark; L = L->Next)
          L->From_Encapsulated_Lib = true;
      }

      // Makes the aggregated projects imports of the library project. Each goes in front, so they
      // come before the imports from with clauses and in reverse order.
      if (Atree::Total_Errors_Detected == 0 &&
          P->Qualifier == Project_Qualifier::Aggregate_Library)
        for (Aggregated_Project_List A = P->Aggregated_Projects; A != nullptr; A = A->Next)
          P->Imported_Projects =
              new Project_List_Element{A->Project, Encapsulated, P->Imported_Projects};

      // Only the environment built by Initialize_And_Copy is released through Free; the copy made
      // for an aggregate library simply goes with the frame.
      if (F.Child_Env && P->Qualifier == Project_Qualifier::Aggregate)
        Prj::Tree::Free(*F.Child_Env);

      // P was copied out of the frame and remains usable after pop_back destroys it.
      Returned = P;
      Stack.pop_back();
      continue;
    }
    }
  }
  Project = Returned;
}

// Empties the tables of the previous run, processes the root node and all it depends on, and
// leaves the root project in Project. Process_Aggregated_Projects calls it again in the middle of
// an outer run, with Reset_Tree false.
void Process_Project_Tree_Phase_1(Project_Tree_Ref In_Tree, Project_Id &Project,
                                  const Prj::Tree::Package_List *Packages_To_Check,
                                  bool &Success, Project_Node_Id From_Project_Node,
                                  Project_Node_Tree_Ref From_Project_Node_Tree, Environment &Env,
                                  bool Reset_Tree, Tree_Loaded_Callback On_New_Tree_Loaded) {
  if (Reset_Tree) {
    Free_List(In_Tree->Projects, true);
    // A new list element could be given the address of the freed head, and Index_Of would then
    // take the old maps, with pointers to freed projects, for current.
    List_Indexes.erase(In_Tree);
  }
  Processed_Projects.Reset();
  Import_Answers.clear();
  // The indexes are filed by ids that say nothing about the tables they belong to, so they cannot
  // be carried over to a run with other tables. An outer run loses nothing, as the indexes are
  // built again from the chains on demand.
  Variable_Indexes.Clear();
  Element_Indexes.Clear();

  Debug_Increase_Indent("Process tree, phase 1");
  Recursive_Process(In_Tree, Project, Packages_To_Check, From_Project_Node,
                    From_Project_Node_Tree, Env, No_Project, On_New_Tree_Loaded);

  // The counters are global, so an error counted before this phase makes it fail too. Warnings
  // matter only when they are treated as errors.
  Success = Atree::Total_Errors_Detected == 0 &&
            (Opt::Warning_Mode != Opt::Warning_Mode_Type::Treat_As_Error ||
             Atree::Warnings_Detected == 0);

  if (Current_Verbosity == Verbosity::High)
    Debug_Decrease_Indent(std::string("Done Process tree, phase 1, Success=") +
                          (Success ? "TRUE" : "FALSE"));
}

void Check(Project_Tree_Ref In_Tree, Project_Id Project, Project_Node_Tree_Ref Node_Tree,
           const Processing_Flags &Flags) {
  Prj::Nmsc::Process_Naming_Scheme(In_Tree, Project, Node_Tree, Flags);
}

// Completes the projects through Check and then compares object directories along the extension
// chains. Without a project it does nothing but compute Success.
void Process_Project_Tree_Phase_2(Project_Tree_Ref In_Tree, Project_Id Project, bool &Success,
                                  Project_Node_Id From_Project_Node,
                                  Project_Node_Tree_Ref From_Project_Node_Tree,
                                  Environment &Env) {
  Debug_Increase_Indent("Process tree, phase 2", Project != No_Project ? Project->Name : No_Name);

  if (Project != No_Project) {
    Check(In_Tree, Project, From_Project_Node_Tree, Env.Flags);

    // The virtual projects of an "extends all" root put their objects where
    // the root puts its own.
    if (Prj::Tree::Is_Extending_All(From_Project_Node, From_Project_Node_Tree)) {
      // Uses the object directory that the root project has once Check is done, so this cannot be
      // moved in front of Check.
      for (Project_List L = In_Tree->Projects; L != nullptr; L = L->Next)
        if (L->Project->Virtual)
          L->Project->Object_Directory = Project->Object_Directory;
    }

    // An extending project with Ada sources cannot share the object
    // directory of a project it extends.
    for (Project_List L = In_Tree->Projects; L != nullptr; L = L->Next) {
      Project_Id Extended = L->Project;
      // Climbs from each project through all that extend it, directly or not. Example: when C
      // extends B and B extends A, all with one object directory and with Ada sources in B and C,
      // the pairs A and B, A and C, and B and C are each reported.
      for (Project_Id E = Extended->Extended_By; E != No_Project; E = E->Extended_By) {
        if (!Has_Ada_Sources(E) ||
            E->Object_Directory.Name != Extended->Object_Directory.Name)
          continue;
        if (E->Virtual) {
          Err_Vars::Error_Msg_Name_1 = Extended->Display_Name;
          Prj::Err::Error_Msg(Env.Flags,
                              "project %% cannot be extended by a virtual project with the same "
                              "object directory",
                              Extended->Location, Project);
        } else {
          Err_Vars::Error_Msg_Name_1 = E->Display_Name;
          Err_Vars::Error_Msg_Name_2 = Extended->Display_Name;
          Prj::Err::Error_Msg(Env.Flags, "project %% cannot extend project %%", E->Location,
                              Project);
          Prj::Err::Error_Msg(Env.Flags, "\\they share the same object directory", E->Location,
                              Project);
        }
      }
    }
  }

  Debug_Decrease_Indent("Done Process tree, phase 2");

  Success = Atree::Total_Errors_Detected == 0 &&
            (Opt::Warning_Mode != Opt::Warning_Mode_Type::Treat_As_Error ||
             Atree::Warnings_Detected == 0);
}

// Phase 2 runs even when phase 1 left Success false. Success is then set anew, but from the same
// counters, so errors from phase 1 still show in it.
void Process(Project_Tree_Ref In_Tree, Project_Id &Project,
             const Prj::Tree::Package_List *Packages_To_Check, bool &Success,
             Project_Node_Id From_Project_Node, Project_Node_Tree_Ref From_Project_Node_Tree,
             Environment &Env, bool Reset_Tree, Tree_Loaded_Callback On_New_Tree_Loaded) {
  Process_Project_Tree_Phase_1(In_Tree, Project, Packages_To_Check, Success, From_Project_Node,
                               From_Project_Node_Tree, Env, Reset_Tree, On_New_Tree_Loaded);
  if (Prj::Tree::Project_Qualifier_Of(From_Project_Node, From_Project_Node_Tree) !=
      Project_Qualifier::Configuration)
    Process_Project_Tree_Phase_2(In_Tree, Project, Success, From_Project_Node,
                                 From_Project_Node_Tree, Env);
}

} // namespace Prj::Proc
