#pragma once
// The processed form of a tree of project files: projects, trees, languages,
// sources and units (heap records that refer to one another directly), the
// per-tree value tables addressed by natural indexes (0 is none), the
// processing flags, the life of a tree with its temporary files, the debug
// trace, the read-only queries of the model and the walks over the project
// graph.

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/casing.hpp"
#include "core/namet.hpp"
#include "core/table.hpp"
#include "core/types.hpp"
#include "paths/osint.hpp"
#include "scan/scans.hpp"

namespace Prj {

using Types::File_Name_Type;
using Types::Int;
using Types::Name_Id;
using Types::Nat;
using Types::No_File;
using Types::No_Location;
using Types::No_Name;
using Types::No_Path;
using Types::Path_Name_Type;
using Types::Source_Ptr;
using Types::String_Ptr;
using Types::Time_Stamp_Type;

// ---------------------------------------------------------------------------
// Reference types of the heap records

struct Project_Data;
struct Project_Tree_Data;
struct Project_List_Element;
struct Aggregated_Project;
struct Language_Data;
struct Language_List_Element;
struct Source_Data;
struct Source_Roots;
struct Unit_Data;

using Project_Id = Project_Data *;
using Project_Tree_Ref = Project_Tree_Data *;
using Project_List = Project_List_Element *;
using Aggregated_Project_List = Aggregated_Project *;
using Language_Ptr = Language_Data *;
using Language_List = Language_List_Element *;
using Source_Id = Source_Data *;
using Unit_Index = Unit_Data *;

inline constexpr Project_Id No_Project = nullptr;
inline constexpr Project_Tree_Ref No_Project_Tree = nullptr;
inline constexpr Language_Ptr No_Language_Index = nullptr;
inline constexpr Source_Id No_Source = nullptr;
inline constexpr Unit_Index No_Unit_Index = nullptr;

// ---------------------------------------------------------------------------
// Indexes of the value tables (natural, 0 = none)

using Name_List_Index = Nat;
using Number_List_Index = Nat;
using String_List_Id = Nat;
using Variable_Id = Nat;
using Array_Element_Id = Nat;
using Array_Id = Nat;
using Package_Id = Nat;

inline constexpr Name_List_Index No_Name_List = 0;
inline constexpr Number_List_Index No_Number_List = 0;
inline constexpr String_List_Id Nil_String = 0;
inline constexpr Variable_Id No_Variable = 0;
inline constexpr Array_Element_Id No_Array_Element = 0;
inline constexpr Array_Id No_Array = 0;
inline constexpr Package_Id No_Package = 0;

// ---------------------------------------------------------------------------
// Enumerations

enum class Project_Qualifier : uint8_t {
  Unspecified,
  Standard,
  Library,
  Configuration,
  Abstract_Project,
  Aggregate,
  Aggregate_Library
};

// Aggregate .. Aggregate_Library.
constexpr bool Is_Aggregate_Qualifier(Project_Qualifier Q) {
  return Q == Project_Qualifier::Aggregate || Q == Project_Qualifier::Aggregate_Library;
}

enum class Lib_Kind : uint8_t { Static, Dynamic, Relocatable };
enum class Standalone : uint8_t { No, Standard, Encapsulated };
enum class Policy : uint8_t { Autonomous, Compliant, Controlled, Restricted, Direct };
enum class Yes_No_Unknown : uint8_t { Yes, No, Unknown };
enum class Response_File_Format : uint8_t {
  None,
  WUJ,
  Object_List,
  Option_List,
  RUZ,
  RUZ_WUJ,
  RUZ_Object_List,
  RUZ_Option_List
};
enum class Library_Support : uint8_t { None, Static_Only, Full };
enum class Error_Warning : uint8_t { Silent, Warning, Error };
enum class Verbosity : uint8_t { Default, Medium, High };
enum class Attribute_Default_Value : uint8_t {
  Read_Only_Value,
  Empty_Value,
  Dot_Value,
  Object_Dir_Value,
  Target_Value,
  Runtime_Value
};

enum class Language_Kind : uint8_t { File_Based, Unit_Based };
enum class Path_Syntax_Kind : uint8_t { Canonical, Host };
enum class Dependency_File_Kind : uint8_t { None, Makefile, ALI_File, ALI_Closure };
enum class Source_Kind : uint8_t { Spec, Impl, Sep };
// The subtype Spec_Or_Body: Spec .. Impl.
constexpr bool Is_Spec_Or_Body(Source_Kind K) {
  return K != Source_Kind::Sep;
}
enum class Naming_Exception_Type : uint8_t { No, Yes, Inherited };

// ---------------------------------------------------------------------------
// Hash tables of a tree

// The bucket count of every hash table of the model.
inline constexpr Int Hash_Table_Size = 6151;
using Header_Num = Int; // 0 .. Hash_Table_Size - 1

// h = h * 65599 + code, modulo 2**32, over the text; then modulo 6151.
Header_Num Hash(std::string_view Text);
Header_Num Hash(Name_Id Name);       // File_Name_Type and Path_Name_Type too
Header_Num Hash(Project_Id Project); // of its Name; 0 for none

// Asks for the cache line of Address. The compiler drops a plain prefetch
// of a table slot as a statement without effect, so on this host the
// instruction is written out.
inline void Prefetch_Line(const void *Address) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(Address)));
#else
  __builtin_prefetch(Address);
#endif
}

// The home slot of Key in an open-addressed index of Slots slots, a power
// of two from 2 up: the top bits of the Fibonacci product, which spread
// keys that come in arithmetic runs, as name ids do, evenly over the index.
inline size_t Home_Slot(uint64_t Key, size_t Slots) {
  return static_cast<size_t>((Key * 0x9E3779B97F4A7C15ULL) >> (64 - std::countr_zero(Slots)));
}


// A hash table from Key to Element with 6151 buckets: a new key goes to the
// head of its bucket's chain, and the iteration runs through the buckets in
// order and each chain from its head.  No_Element is the answer for a key
// that is absent.  The bucket heads exist only once a chain is needed.
template <typename Key, typename Element, Element No_Element> class Simple_HTable {
public:
  void Set(Key K, Element E) {
    Grow_Index();
    size_t At = Probe(K);
    if (Index[At].Node >= 0) {
      Nodes[static_cast<size_t>(Index[At].Node)].E = E;
      return;
    }
    int32_t Slot;
    if (Free_Node >= 0) {
      Slot = Free_Node;
      Free_Node = Nodes[static_cast<size_t>(Slot)].Next;
    } else {
      Slot = static_cast<int32_t>(Nodes.size());
      Nodes.push_back({});
    }
    Nodes[static_cast<size_t>(Slot)] = {K, E, -1};
    Unlinked.push_back(Slot);
    if (Index[At].Node == Removed_Slot)
      --Removed_Slots;
    Index[At] = {K, Slot};
    ++Count;
  }

  // Asks for the slot where a look-up of K starts, so that a batch of
  // look-ups made next waits for memory together.  Changes nothing.
  void Prefetch(Key K) const {
    if (!Index.empty())
      Prefetch_Line(&Index[Home(K)]);
  }

  Element Get(Key K) const {
    if (Index.empty())
      return No_Element;
    const int32_t Node = Index[Probe(K)].Node;
    return Node < 0 ? No_Element : Nodes[static_cast<size_t>(Node)].E;
  }

  void Remove(Key K) {
    Link_Chains();
    if (Heads.empty())
      return;
    int32_t *Link = &Heads[static_cast<size_t>(Hash(K))];
    while (*Link >= 0) {
      Node &N = Nodes[static_cast<size_t>(*Link)];
      if (N.K == K) {
        const int32_t Slot = *Link;
        *Link = N.Next;
        N = {Key{}, No_Element, Free_Node};
        Free_Node = Slot;
        Index[Probe(K)].Node = Removed_Slot;
        ++Removed_Slots;
        --Count;
        return;
      }
      Link = &N.Next;
    }
  }

  // Empties the table and releases its cells (not what the elements refer to).
  void Reset() {
    Heads.clear();
    Heads.shrink_to_fit();
    Unlinked.clear();
    Unlinked.shrink_to_fit();
    Nodes.clear();
    Nodes.shrink_to_fit();
    Index.clear();
    Index.shrink_to_fit();
    Removed_Slots = 0;
    Free_Node = -1;
    Count = 0;
  }

  Nat Size() const { return Count; }
  bool Is_Empty() const { return Count == 0; }

  // Calls Action (Key, Element) for every entry, in the iteration order
  // above.  Action must not change the table.
  template <typename F> void Iterate(F &&Action) const {
    Link_Chains();
    for (int32_t H : Heads)
      for (int32_t N = H; N >= 0; N = Nodes[static_cast<size_t>(N)].Next)
        Action(Nodes[static_cast<size_t>(N)].K, Nodes[static_cast<size_t>(N)].E);
  }

private:
  struct Node {
    Key K{};
    Element E = No_Element;
    int32_t Next = -1;
  };
  // Where each key's node is, so that no lookup walks a chain: the chains
  // give only the order of iteration.  An open-addressed table of keys,
  // probed linearly, never more than half full of keys and removed slots.
  struct Index_Slot {
    Key K{};
    int32_t Node = Empty_Slot;
  };
  static constexpr int32_t Empty_Slot = -1;
  static constexpr int32_t Removed_Slot = -2;

  size_t Home(Key K) const { return Home_Slot(static_cast<uint32_t>(K), Index.size()); }

  // The slot of K, or the slot where K would go: the first removed slot
  // met on the way, else the empty slot that ends the probe.
  size_t Probe(Key K) const {
    const size_t Mask = Index.size() - 1;
    size_t Reuse = Index.size();
    for (size_t At = Home(K);; At = (At + 1) & Mask) {
      const Index_Slot &S = Index[At];
      if (S.Node == Empty_Slot)
        return Reuse != Index.size() ? Reuse : At;
      if (S.Node == Removed_Slot) {
        if (Reuse == Index.size())
          Reuse = At;
      } else if (S.K == K) {
        return At;
      }
    }
  }

  // Room for one more key, the removed slots dropped when the table grows.
  void Grow_Index() {
    const size_t Used = static_cast<size_t>(Count) + static_cast<size_t>(Removed_Slots);
    if (!Index.empty() && (Used + 1) * 2 <= Index.size())
      return;
    size_t Capacity = 16;
    while (Capacity < (static_cast<size_t>(Count) + 1) * 4)
      Capacity *= 2;
    std::vector<Index_Slot> Old(Capacity);
    Old.swap(Index);
    Removed_Slots = 0;
    for (const Index_Slot &S : Old)
      if (S.Node >= 0)
        Index[Probe(S.K)] = S;
  }

  // A new node goes to the head of its bucket's chain only when the chains
  // are next needed (by Iterate or Remove), in the order of insertion, so
  // that a table that is never iterated never hashes the text of a key.
  void Link_Chains() const {
    if (Unlinked.empty())
      return;
    if (Heads.empty())
      Heads.assign(static_cast<size_t>(Hash_Table_Size), -1);
    for (const int32_t Slot : Unlinked) {
      Node &N = Nodes[static_cast<size_t>(Slot)];
      const Header_Num B = Hash(N.K);
      N.Next = Heads[static_cast<size_t>(B)];
      Heads[static_cast<size_t>(B)] = Slot;
    }
    Unlinked.clear();
  }

  mutable std::vector<int32_t> Heads;
  mutable std::vector<Node> Nodes;
  mutable std::vector<int32_t> Unlinked; // the nodes not yet in a chain, oldest first
  std::vector<Index_Slot> Index;
  Nat Removed_Slots = 0;
  int32_t Free_Node = -1;
  Nat Count = 0;
};

using File_Name_HTable = Simple_HTable<File_Name_Type, File_Name_Type, No_File>;
using Path_Name_HTable = Simple_HTable<Path_Name_Type, Path_Name_Type, No_Path>;
using Units_Htable = Simple_HTable<Name_Id, Unit_Index, No_Unit_Index>;
using Source_Files_Htable = Simple_HTable<File_Name_Type, Source_Id, No_Source>;
using Source_Paths_Htable = Simple_HTable<Path_Name_Type, Source_Id, No_Source>;
using Language_Mapping_Files = Path_Name_HTable; // path name to path name

// ---------------------------------------------------------------------------
// Paths

// Name: canonical form (for comparisons); Display_Name: as shown.
struct Path_Information {
  Path_Name_Type Name = No_Path;
  Path_Name_Type Display_Name = No_Path;
  bool operator==(const Path_Information &) const = default;
};
inline constexpr Path_Information No_Path_Information{};

// None only when both names are No_Path.
constexpr bool Is_None(const Path_Information &P) {
  return P.Name == No_Path && P.Display_Name == No_Path;
}

// ---------------------------------------------------------------------------
// Value tables

enum class Variable_Kind : uint8_t { Undefined, List, Single };

// The value of a variable or attribute.  Values and Value/Index are the
// fields of the List and Single variants.
struct Variable_Value {
  Variable_Kind Kind = Variable_Kind::Undefined;
  Project_Id Project = No_Project;
  Source_Ptr Location = No_Location;
  bool Default = false;
  String_List_Id Values = Nil_String; // Kind = List
  Name_Id Value = No_Name;            // Kind = Single
  Int Index = 0;                      // Kind = Single
};
// Equal when the common fields and the fields of the kind's variant are.
bool operator==(const Variable_Value &L, const Variable_Value &R);
inline constexpr Variable_Value Nil_Variable_Value{};

struct String_Element {
  Name_Id Value = No_Name;
  Int Index = 0;
  Name_Id Display_Value = No_Name;
  Source_Ptr Location = No_Location;
  bool Flag = false;
  String_List_Id Next = Nil_String;
};

struct Variable {
  Variable_Id Next = No_Variable;
  Name_Id Name = No_Name;
  Variable_Value Value{};
};

struct Array_Element {
  Name_Id Index = No_Name; // All_Other_Names for others
  bool Restricted = false;
  Int Src_Index = 0;
  bool Index_Case_Sensitive = true;
  Variable_Value Value{};
  Array_Element_Id Next = No_Array_Element;
};

struct Array_Data {
  Name_Id Name = No_Name;
  Source_Ptr Location = No_Location;
  Array_Element_Id Value = No_Array_Element;
  Array_Id Next = No_Array;
};

struct Declarations {
  Variable_Id Variables = No_Variable;
  Variable_Id Attributes = No_Variable;
  Array_Id Arrays = No_Array;
  Package_Id Packages = No_Package;
  bool operator==(const Declarations &) const = default;
};
inline constexpr Declarations No_Declarations{};

struct Package_Element {
  Name_Id Name = No_Name;
  Declarations Decl{};
  Package_Id Parent = No_Package;
  Package_Id Next = No_Package;
};

struct Name_Node {
  Name_Id Name = No_Name;
  Name_List_Index Next = No_Name_List;
};

struct Number_Node {
  Nat Number = 0;
  Number_List_Index Next = No_Number_List;
};

using Name_List_Table = Table::Table<Name_Node, Name_List_Index>;
using Number_List_Table = Table::Table<Number_Node, Number_List_Index>;
using String_Element_Table = Table::Table<String_Element, String_List_Id>;
using Variable_Element_Table = Table::Table<Variable, Variable_Id>;
using Array_Element_Table = Table::Table<Array_Element, Array_Element_Id>;
using Array_Table = Table::Table<Array_Data, Array_Id>;
using Package_Table = Table::Table<Package_Element, Package_Id>;
using Temp_Files_Table = Table::Table<Path_Name_Type, Int>;

// ---------------------------------------------------------------------------
// Project configuration

struct Project_Configuration {
  Name_Id Target = No_Name;
  Name_List_Index Run_Path_Option = No_Name_List;
  Name_Id Run_Path_Origin = No_Name;
  Name_Id Library_Install_Name_Option = No_Name;
  bool Separate_Run_Path_Options = false;
  Name_Id Executable_Suffix = No_Name;
  Path_Name_Type Linker = No_Path;
  Name_Id Map_File_Option = No_Name;
  Name_List_Index Trailing_Linker_Required_Switches = No_Name_List;
  Name_List_Index Linker_Executable_Option = No_Name_List;
  Name_Id Linker_Lib_Dir_Option = No_Name;
  Name_Id Linker_Lib_Name_Option = No_Name;
  Nat Max_Command_Line_Length = 0;
  Response_File_Format Resp_File_Format = Response_File_Format::None;
  Name_List_Index Resp_File_Options = No_Name_List;
  Path_Name_Type Library_Builder = No_Path;
  Library_Support Lib_Support = Library_Support::None;
  bool Lib_Encapsulated_Supported = false;
  Name_List_Index Archive_Builder = No_Name_List;
  Name_List_Index Archive_Builder_Append_Option = No_Name_List;
  Name_List_Index Archive_Indexer = No_Name_List;
  File_Name_Type Archive_Suffix = No_File;
  Name_List_Index Lib_Partial_Linker = No_Name_List;
  File_Name_Type Shared_Lib_Driver = No_File;
  File_Name_Type Shared_Lib_Prefix = No_File;
  File_Name_Type Shared_Lib_Suffix = No_File;
  Name_List_Index Shared_Lib_Min_Options = No_Name_List;
  Name_List_Index Lib_Version_Options = No_Name_List;
  bool Symbolic_Link_Supported = false;
  bool Lib_Maj_Min_Id_Supported = false;
  bool Auto_Init_Supported = false;
  Name_List_Index Artifacts_In_Exec_Dir = No_Name_List;
  Name_List_Index Artifacts_In_Object_Dir = No_Name_List;
};
inline constexpr Project_Configuration Default_Project_Config{};

struct Symbol_Record {
  Path_Name_Type Symbol_File = No_Path;
  Path_Name_Type Reference = No_Path;
  Policy Symbol_Policy = Policy::Autonomous;
};
inline constexpr Symbol_Record No_Symbols{};

// ---------------------------------------------------------------------------
// Projects

struct Project_Data {
  // Fixed when the record is made; Aggregated_Projects exists only in the
  // aggregate range (Is_Aggregate_Qualifier).
  Project_Qualifier Qualifier = Project_Qualifier::Unspecified;
  Name_Id Name = No_Name;
  Name_Id Display_Name = No_Name;
  bool Externally_Built = false;
  Project_Configuration Config{};
  Path_Information Path{};
  bool Virtual = false;
  Source_Ptr Location = No_Location;
  Language_Ptr Languages = No_Language_Index;
  String_List_Id Mains = Nil_String;
  Project_Id Extends = No_Project;
  Project_Id Extended_By = No_Project;
  Declarations Decl{};
  Project_List Imported_Projects = nullptr;
  Project_List All_Imported_Projects = nullptr;
  Path_Information Directory{};
  Path_Information Object_Directory{};
  Path_Information Exec_Directory{};
  Path_Name_Type Object_Path_File = No_Path;
  bool Library = false;
  Name_Id Library_Name = No_Name;
  Lib_Kind Library_Kind = Lib_Kind::Static;
  Path_Information Library_Dir{};
  Time_Stamp_Type Library_TS{};
  Path_Information Library_Src_Dir{};
  Path_Information Library_ALI_Dir{};
  Name_Id Lib_Internal_Name = No_Name;
  Standalone Standalone_Library = Standalone::No;
  String_List_Id Lib_Interface_ALIs = Nil_String;
  String_List_Id Other_Interfaces = Nil_String;
  bool Lib_Auto_Init = false;
  Symbol_Record Symbol_Data{};
  bool Need_To_Build_Lib = false;
  bool Interfaces_Defined = false;
  Path_Name_Type Include_Path_File = No_Path;
  String_List_Id Source_Dirs = Nil_String;
  Number_List_Index Source_Dir_Ranks = No_Number_List;
  String_Ptr Ada_Include_Path;
  bool Has_Multi_Unit_Sources = false;
  String_Ptr Ada_Objects_Path;
  String_Ptr Ada_Objects_Path_No_Libs;
  Yes_No_Unknown Libcrelm_Needed = Yes_No_Unknown::Unknown;
  String_Ptr Objects_Path;
  Path_Name_Type Objects_Path_File_With_Libs = No_Path;
  Path_Name_Type Objects_Path_File_Without_Libs = No_Path;
  Path_Name_Type Config_File_Name = No_Path;
  bool Config_File_Temp = false;
  bool Config_Checked = false;
  Nat Depth = 0;
  bool Unkept_Comments = false;
  Aggregated_Project_List Aggregated_Projects = nullptr;
};

// A cell of a project list; lists own their cells, not the projects.
struct Project_List_Element {
  Project_Id Project = No_Project;
  bool From_Encapsulated_Lib = false;
  Project_List Next = nullptr;
};

// A cell of an aggregate's list; Tree and Project are filled by processing.
struct Aggregated_Project {
  Path_Name_Type Path = No_Path;
  Project_Tree_Ref Tree = No_Project_Tree;
  Project_Id Project = No_Project;
  Aggregated_Project_List Next = nullptr;
};

// What the actions of the project walks learn about how a project was reached.
struct Project_Context {
  bool In_Aggregate_Lib = false;
  bool From_Encapsulated_Lib = false;
};

// ---------------------------------------------------------------------------
// Languages, sources and units

struct Lang_Naming_Data {
  File_Name_Type Dot_Replacement = No_File;
  Casing::Casing_Type Casing = Casing::Casing_Type::All_Lower_Case;
  File_Name_Type Separate_Suffix = No_File;
  File_Name_Type Spec_Suffix = No_File;
  File_Name_Type Body_Suffix = No_File;
};
inline constexpr Lang_Naming_Data No_Lang_Naming_Data{};

struct Language_Config {
  Language_Kind Kind = Language_Kind::File_Based;
  Lang_Naming_Data Naming_Data{};
  Name_List_Index Include_Compatible_Languages = No_Name_List;
  File_Name_Type Compiler_Driver = No_File;
  String_Ptr Compiler_Driver_Path;
  Name_List_Index Compiler_Leading_Required_Switches = No_Name_List;
  Name_List_Index Compiler_Trailing_Required_Switches = No_Name_List;
  Name_List_Index Multi_Unit_Switches = No_Name_List;
  char Multi_Unit_Object_Separator = ' ';
  Path_Syntax_Kind Path_Syntax = Path_Syntax_Kind::Host;
  Name_List_Index Source_File_Switches = No_Name_List;
  Name_Id Object_File_Suffix = No_Name;
  Name_List_Index Object_File_Switches = No_Name_List;
  Name_List_Index Object_Path_Switches = No_Name_List;
  Name_List_Index Compilation_PIC_Option = No_Name_List;
  bool Object_Generated = true;
  bool Objects_Linked = true;
  Name_Id Runtime_Library_Dir = No_Name;
  Name_Id Runtime_Source_Dir = No_Name;
  Name_List_Index Mapping_File_Switches = No_Name_List;
  File_Name_Type Mapping_Spec_Suffix = No_File;
  File_Name_Type Mapping_Body_Suffix = No_File;
  Name_List_Index Config_File_Switches = No_Name_List;
  Dependency_File_Kind Dependency_Kind = Dependency_File_Kind::None;
  Name_List_Index Dependency_Option = No_Name_List;
  Name_List_Index Compute_Dependency = No_Name_List;
  Name_List_Index Include_Option = No_Name_List;
  Name_Id Include_Path = No_Name;
  Name_Id Include_Path_File = No_Name;
  Name_Id Objects_Path = No_Name;
  Name_Id Objects_Path_File = No_Name;
  Name_Id Config_Body = No_Name;
  Name_Id Config_Body_Index = No_Name;
  Name_Id Config_Body_Pattern = No_Name;
  Name_Id Config_Spec = No_Name;
  Name_Id Config_Spec_Index = No_Name;
  Name_Id Config_Spec_Pattern = No_Name;
  bool Config_File_Unique = false;
  File_Name_Type Binder_Driver = No_File;
  Path_Name_Type Binder_Driver_Path = No_Path;
  Name_List_Index Binder_Required_Switches = No_Name_List;
  Name_Id Binder_Prefix = No_Name;
  Name_Id Toolchain_Version = No_Name;
  Name_Id Toolchain_Description = No_Name;
  Name_List_Index Clean_Object_Artifacts = No_Name_List;
  Name_List_Index Clean_Source_Artifacts = No_Name_List;
};

// The defaults above with Path_Syntax = Canonical: the initial Config of
// every language.
inline const Language_Config No_Language_Config = [] {
  Language_Config C;
  C.Path_Syntax = Path_Syntax_Kind::Canonical;
  return C;
}();

struct Language_Data {
  Name_Id Name = No_Name; // lower case
  Name_Id Display_Name = No_Name;
  Language_Config Config = No_Language_Config;
  Source_Id First_Source = No_Source;
  Language_Mapping_Files Mapping_Files;
  Language_Ptr Next = No_Language_Index;
};

inline const Language_Data No_Language_Data{};

struct Language_List_Element {
  Language_Ptr Language = No_Language_Index;
  Language_List Next = nullptr;
};

struct Source_Roots {
  Source_Id Root = No_Source;
  Source_Roots *Next = nullptr;
};

struct Source_Data {
  // First, as the source iteration reads nothing else of a record.
  Source_Id Next_In_Lang = No_Source;
  bool Locally_Removed = false;
  bool Initialized = false;
  Source_Id Next_With_File_Name = No_Source;
  Project_Id Project = No_Project;
  Source_Ptr Location = No_Location;
  Nat Source_Dir_Rank = 0;
  Language_Ptr Language = No_Language_Index;
  bool In_Interfaces = true;
  bool Declared_In_Interfaces = false;
  Language_List Alternate_Languages = nullptr;
  Source_Kind Kind = Source_Kind::Spec;
  Unit_Index Unit = No_Unit_Index;
  Int Index = 0;
  Yes_No_Unknown Compilable = Yes_No_Unknown::Unknown;
  bool In_The_Queue = false;
  bool Suppressed = false;
  Source_Id Replaced_By = No_Source;
  File_Name_Type File = No_File;
  File_Name_Type Display_File = No_File;
  Path_Information Path{};
  Time_Stamp_Type Source_TS{};
  Project_Id Object_Project = No_Project;
  File_Name_Type Object = No_File;
  Path_Name_Type Current_Object_Path = No_Path;
  Path_Name_Type Object_Path = No_Path;
  Time_Stamp_Type Object_TS{};
  File_Name_Type Dep_Name = No_File;
  Path_Name_Type Current_Dep_Path = No_Path;
  Path_Name_Type Dep_Path = No_Path;
  Osint::File_Attributes Dep_TS = Osint::Unknown_Attributes;
  // The switches file name, formed when first asked for (Switches_Of): a
  // build that compiles nothing never needs it.
  File_Name_Type Switches = No_File;
  Path_Name_Type Switches_Path = No_Path;
  Time_Stamp_Type Switches_TS{};
  // Switches_Path and Switches_TS are still to be worked out from the
  // object project (Switches_Stamp_Due: the object was there).
  bool Switches_Pending = false;
  bool Switches_Stamp_Due = false;
  Naming_Exception_Type Naming_Exception = Naming_Exception_Type::No;
  bool Duplicate_Unit = false;
  // Owned by the source: released with it.
  Source_Roots *Roots = nullptr;

  // A tree holds its sources by the thousand and its walks follow their
  // lists: the records are carved from large blocks, one after the other,
  // so that a walk reads memory in order.  Records are made and released
  // by one thread at a time, like the rest of the model.
  static void *operator new(size_t Size);
  static void operator delete(void *Record, size_t Size) noexcept;
};

inline const Source_Data No_Source_Data{};

using Source_Ids = std::vector<Source_Id>; // indexed from 1 as (I - 1)
inline const Source_Ids No_Sources{};

struct Unit_Data {
  Name_Id Name = No_Name;
  // Indexed by Spec and Impl (Spec_Or_Body).
  Source_Id File_Names[2] = {No_Source, No_Source};
  Source_Id &File_Name(Source_Kind K) { return File_Names[static_cast<int>(K)]; }
  Source_Id File_Name(Source_Kind K) const { return File_Names[static_cast<int>(K)]; }
};

// ---------------------------------------------------------------------------
// Trees

struct Private_Project_Tree_Data {
  // Deleted entries hold No_Path.
  Temp_Files_Table Temp_Files{1, 10, 10, "Temp_Files"};
  Path_Name_Type Current_Source_Path_File = No_Path;
  Path_Name_Type Current_Object_Path_File = No_Path;
  // Where each path stands in Temp_Files, for the entries 1 .. Indexed_Last
  // that Record_Temp_File appended; a table that grew otherwise is searched.
  std::unordered_map<Path_Name_Type, std::vector<Int>> Temp_File_Positions;
  Int Indexed_Last = 0;
};

// The value tables of one root tree, shared with its aggregated trees.
struct Shared_Project_Tree_Data {
  Name_List_Table Name_Lists{1, 10, 100, "Name_Lists"};
  Number_List_Table Number_Lists{1, 10, 100, "Number_Lists"};
  String_Element_Table String_Elements{1, 200, 100, "String_Elements"};
  Variable_Element_Table Variable_Elements{1, 200, 100, "Variable_Elements"};
  Array_Element_Table Array_Elements{1, 200, 100, "Array_Elements"};
  Array_Table Arrays{1, 200, 100, "Arrays"};
  Package_Table Packages{1, 100, 100, "Packages"};
  Private_Project_Tree_Data Private_Part;
  String_List_Id Dot_String_List = Nil_String;
  // The indexes that the look-ups of attribute values (Prj.Util) keep of
  // the chains they searched; they are theirs to read.  Emptying or
  // releasing the tables forgets them, and so does
  // Forget_Lookup_Indexes, which whoever changes an element of a chain
  // in place (rather than putting a new one at its head) calls.
  mutable std::shared_ptr<void> Lookup_Indexes;
};

inline void Forget_Lookup_Indexes(const Shared_Project_Tree_Data *Shared) {
  Shared->Lookup_Indexes.reset();
}

// The one extension point of the model: data a tool attaches to a tree.
// Free releases the derived type's own data; Prj.Free of the tree calls it
// before the data itself is released.
struct Project_Tree_Appdata {
  virtual ~Project_Tree_Appdata() = default;
  virtual void Free() {}
};

struct Project_Tree_Data {
  explicit Project_Tree_Data(bool Is_Root)
      : Is_Root_Tree(Is_Root),
        Shared_Data(Is_Root ? std::make_unique<Shared_Project_Tree_Data>() : nullptr) {}
  Project_Tree_Data(const Project_Tree_Data &) = delete;
  Project_Tree_Data &operator=(const Project_Tree_Data &) = delete;

  const bool Is_Root_Tree;
  Project_List Projects = nullptr; // owns the projects
  File_Name_HTable Replaced_Sources;
  Nat Replaced_Source_Number = 0;
  Units_Htable Units_HT;
  Source_Files_Htable Source_Files_HT;
  Source_Paths_Htable Source_Paths_HT;
  String_Ptr Source_Info_File_Name;
  bool Source_Info_File_Exists = false;
  // What the companion of the source info file records of the evaluated
  // projects: taken when the file is read, after the first processing
  // phase (before a configuration adds to them), and written with a new
  // file; forgotten with the projects.
  std::optional<uint64_t> Source_Info_Projects_Digest;
  Shared_Project_Tree_Data *Shared = nullptr;
  std::unique_ptr<Project_Tree_Appdata> Appdata;
  // Only in a root tree.
  std::unique_ptr<Shared_Project_Tree_Data> Shared_Data;

  // Index of the Projects list (by project and by project name) kept by
  // the queries and walks, and rebuilt when the list has changed: projects
  // join the list at its head or its tail, and leave it only through
  // Prj.Reset and Prj.Free, which drop the index.
  struct Name_Index_Cache {
    bool Built = false;
    Project_List Head = nullptr;
    Project_List Tail = nullptr;
    Nat Count = 0;
    std::unordered_map<Name_Id, std::vector<Project_Id>> By_Name;
    std::unordered_map<Project_Id, std::pair<Project_List, Int>> Cell_Of; // cell, position
  };
  Name_Index_Cache Projects_By_Name;
};

// ---------------------------------------------------------------------------
// Processing flags

// Called for every project-file message with the project and whether the
// message is a warning.
using Error_Handler = void (*)(Project_Id Project, bool Is_Warning);

struct Processing_Flags {
  bool Require_Sources_Other_Lang = false;
  Error_Handler Report_Error = nullptr;
  Error_Warning When_No_Sources = Error_Warning::Silent;
  bool Allow_Duplicate_Basenames = false;
  bool Compiler_Driver_Mandatory = false;
  bool Error_On_Unknown_Language = false;
  Error_Warning Require_Obj_Dirs = Error_Warning::Silent;
  Error_Warning Allow_Invalid_External = Error_Warning::Silent;
  Error_Warning Missing_Source_Files = Error_Warning::Silent;
  bool Ignore_Missing_With = false;
  bool Incomplete_Withs = false;
};

Processing_Flags Create_Flags(Error_Handler Report_Error, Error_Warning When_No_Sources,
                              bool Require_Sources_Other_Lang, bool Allow_Duplicate_Basenames,
                              bool Compiler_Driver_Mandatory, bool Error_On_Unknown_Language,
                              Error_Warning Require_Obj_Dirs, Error_Warning Allow_Invalid_External,
                              Error_Warning Missing_Source_Files, bool Ignore_Missing_With);

void Set_Ignore_Missing_With(Processing_Flags &Flags, bool Value);

// clang-format off
inline constexpr Processing_Flags Vqobuild_Flags{
    true, nullptr, Error_Warning::Warning, false, true, true,
    Error_Warning::Error, Error_Warning::Error, Error_Warning::Error, false, false};
inline constexpr Processing_Flags Vqoinstall_Flags{
    true, nullptr, Error_Warning::Warning, false, true, true,
    Error_Warning::Silent, Error_Warning::Error, Error_Warning::Error, false, false};
inline constexpr Processing_Flags Vqoclean_Flags{
    true, nullptr, Error_Warning::Warning, false, true, true,
    Error_Warning::Warning, Error_Warning::Error, Error_Warning::Error, false, false};
inline constexpr Processing_Flags Vqoexec_Flags{
    false, nullptr, Error_Warning::Silent, false, false, true,
    Error_Warning::Silent, Error_Warning::Error, Error_Warning::Silent, false, false};
inline constexpr Processing_Flags Zorvmake_Flags{
    false, nullptr, Error_Warning::Error, false, false, false,
    Error_Warning::Error, Error_Warning::Error, Error_Warning::Error, false, false};
// clang-format on

// ---------------------------------------------------------------------------
// Package-level constants and variables

// Made canonical for the host's file names at start-up.
inline std::string Project_File_Extension = ".vqo";
inline std::string Config_Project_File_Extension = ".cvqo";
inline constexpr std::string_view Virtual_Prefix = "v$";
inline constexpr std::string_view Makefile_Dependency_Suffix = ".d";
inline constexpr std::string_view ALI_Dependency_Suffix = ".ali";
inline constexpr std::string_view Switches_Dependency_Suffix = ".cswi";
inline constexpr std::string_view Binder_Exchange_Suffix = ".bexch";
inline constexpr std::string_view Library_Exchange_Suffix = ".lexch";
// The target's object file suffix, taken from the host layer by the first
// Initialize (until then the object-name helpers ask the host layer).
inline String_Ptr Object_Suffix;
inline constexpr Name_Id All_Other_Names = Types::Names_High_Bound;

inline Verbosity Current_Verbosity = Verbosity::Default;
inline Int Debug_Level = 0; // never negative

inline String_Ptr Subdirs;
inline String_Ptr Build_Tree_Dir;
inline String_Ptr Root_Dir;

struct Restricted_Lang {
  Name_Id Name = No_Name; // lower case
  std::unique_ptr<Restricted_Lang> Next;
};
inline std::unique_ptr<Restricted_Lang> Restricted_Languages;

// Raised by the registration operations of the attribute table.
struct Project_Error : std::runtime_error {
  explicit Project_Error(const std::string &Message) : std::runtime_error(Message) {}
};

// ---------------------------------------------------------------------------
// Records and flags

// Runs Initialize with no tree, then returns a project with the given
// qualifier and every other field at its default.
Project_Data Empty_Project(Project_Qualifier Qualifier);

// ---------------------------------------------------------------------------
// Tree lifecycle

// Once per process the model's own set-up; then, when Tree is given, Reset.
void Initialize(Project_Tree_Ref Tree);
void Reset(Project_Tree_Ref Tree);

// A new project, list cell or tree on the heap; released by Free.
Project_Id New_Project(Project_Qualifier Qualifier);
Project_Tree_Ref New_Project_Tree(bool Is_Root_Tree);

void Free(Project_Tree_Ref &Tree);
void Free(Project_Id &Project);
void Free(Aggregated_Project_List &List);
void Free_List(Project_List &List, bool Free_Project);
void Free_List(Language_Ptr &Languages); // a project's languages with their sources
void Free_List(Source_Id &Source);       // a chain through Next_In_Lang
void Free_List(Language_List &List);     // the cells only
void Free_Units(Units_Htable &Table);
void Reset_Units_In_Table(Units_Htable &Table);

void Add_Aggregated_Project(Project_Id Project, Path_Name_Type Path);

// ---------------------------------------------------------------------------
// Temporary files and path files

void Record_Temp_File(Shared_Project_Tree_Data *Shared, Path_Name_Type Path);
void Delete_Temporary_File(Shared_Project_Tree_Data *Shared, Path_Name_Type Path);
void Delete_Temp_Config_Files(Project_Tree_Ref Project_Tree);
void Delete_All_Temp_Files(Shared_Project_Tree_Data *Shared);
void Set_Path_File_Var(std::string_view Name, std::string_view Value);
Path_Name_Type Current_Source_Path_File_Of(const Shared_Project_Tree_Data *Shared);
Path_Name_Type Current_Object_Path_File_Of(const Shared_Project_Tree_Data *Shared);
void Set_Current_Source_Path_File_Of(Shared_Project_Tree_Data *Shared, Path_Name_Type To);
void Set_Current_Object_Path_File_Of(Shared_Project_Tree_Data *Shared, Path_Name_Type To);

// ---------------------------------------------------------------------------
// Debug trace (on standard error, two blanks per level)

void Debug_Output(std::string_view Str);
void Debug_Output(std::string_view Str, Name_Id Str2);
void Debug_Indent();
void Debug_Increase_Indent(std::string_view Str = "", Name_Id Str2 = No_Name);
void Debug_Decrease_Indent(std::string_view Str = "");
Name_Id Debug_Name(Project_Tree_Ref Tree);

// ---------------------------------------------------------------------------
// Source iteration

struct Source_Iterator {
  Project_Tree_Ref In_Tree = No_Project_Tree;
  Project_List Project = nullptr;
  bool All_Projects = false;
  Language_Ptr Language = No_Language_Index;
  Name_Id Language_Name = No_Name;
  Source_Id Current = No_Source;
  bool Encapsulated_Libs = false;
  bool Locally_Removed = false;
};

Source_Iterator For_Each_Source(Project_Tree_Ref In_Tree, Project_Id Project = No_Project,
                                Name_Id Language = No_Name, bool Encapsulated_Libs = true,
                                bool Locally_Removed = true);
Source_Id Element(const Source_Iterator &Iter);
void Next(Source_Iterator &Iter);

// ---------------------------------------------------------------------------
// Lookups

Source_Id Find_Source(Project_Tree_Ref In_Tree, Project_Id Project, bool In_Imported_Only,
                      bool In_Extended_Only, File_Name_Type Base_Name, Int Index);
Source_Ids Find_All_Sources(Project_Tree_Ref In_Tree, Project_Id Project, bool In_Imported_Only,
                            bool In_Extended_Only, File_Name_Type Base_Name, Int Index);
Language_Ptr Get_Language_From_Name(Project_Id Project, std::string_view Name);
Source_Id Other_Part(Source_Id Source);
bool Has_Ada_Sources(Project_Id Project);
bool Contains_ALI_Files(Path_Name_Type Dir);
Path_Name_Type Get_Object_Directory(Project_Id Project, bool Including_Libraries,
                                    bool Only_If_Ada = false);
Project_Id Ultimate_Extending_Project_Of(Project_Id Proj);
bool Is_Extending(Project_Id Extending, Project_Id Extended);
bool Is_Compilable(Source_Id Source);
bool Object_To_Global_Archive(Source_Id Source);
bool Is_Allowed_Language(Name_Id Name);
void Add_Restricted_Language(std::string_view Name);
void Remove_All_Restricted_Languages();
Nat Length(const Name_List_Table &Table, Name_List_Index List);

// ---------------------------------------------------------------------------
// File names

File_Name_Type Extend_Name(File_Name_Type File, std::string_view With_Suffix);
File_Name_Type Object_Name(File_Name_Type Source_File_Name, Name_Id Object_File_Suffix = No_Name);
File_Name_Type Object_Name(File_Name_Type Source_File_Name, Int Source_Index, char Index_Separator,
                           Name_Id Object_File_Suffix = No_Name);
File_Name_Type Dependency_Name(File_Name_Type Source_File_Name, Dependency_File_Kind Dependency);
File_Name_Type Switches_Name(File_Name_Type Source_File_Name);
// The switches file name of Source, formed from its file name the first
// time it is asked for.
File_Name_Type Switches_Of(Source_Id Source);
std::string Image(Casing::Casing_Type Casing);
// Constraint_Error on a text that names no casing.
Casing::Casing_Type Value(std::string_view Image);
bool Is_Standard_Zorv_Naming(const Lang_Naming_Data &Naming);
Name_Id Empty_String();
File_Name_Type Empty_File();
Name_Id Dot_String();

// ---------------------------------------------------------------------------
// Parser helpers

// Reports Str & " expected" at the current token unless the token is T.
void Expect(Scans::Token_Type T, std::string_view Str);

// Appends S after position Last of the buffer (created with 100 characters
// when absent, doubled while too short) and advances Last.
void Add_To_Buffer(std::string_view S, String_Ptr &To, Nat &Last);

// ---------------------------------------------------------------------------
// Walks over the project graph

// The heart of Walk_Imported_Projects, with the action as a callable.
using Imported_Action = void (*)(Project_Id, Project_Tree_Ref, const Project_Context &, void *);
void Walk_Imported_Projects_Impl(Project_Id By, Project_Tree_Ref Tree, bool Include_Aggregated,
                                 bool Imported_First, Imported_Action Action, void *Data);

// Visits By, what it extends, what it imports and, when Include_Aggregated,
// what it aggregates, each project file once per context, and calls
// Action (Project, Tree, Context, State) on each (before what it depends on,
// or after when Imported_First).  An Action without the Context parameter
// is accepted too.
template <typename State, typename Action>
void Walk_Imported_Projects(Project_Id By, Project_Tree_Ref Tree, State &With_State, Action &&Act,
                            bool Include_Aggregated = true, bool Imported_First = false) {
  struct Closure {
    Action *A;
    State *S;
  } C{&Act, &With_State};
  Walk_Imported_Projects_Impl(
      By, Tree, Include_Aggregated, Imported_First,
      [](Project_Id P, Project_Tree_Ref T, const Project_Context &K, void *D) {
        Closure &Cl = *static_cast<Closure *>(D);
        if constexpr (std::is_invocable_v<Action &, Project_Id, Project_Tree_Ref,
                                          const Project_Context &, State &>)
          (*Cl.A)(P, T, K, *Cl.S);
        else
          (*Cl.A)(P, T, *Cl.S);
      },
      &C);
}

using Aggregated_Action = void (*)(Project_Id, Project_Tree_Ref, const Project_Context &, void *);
void Walk_Aggregated_Projects_Impl(Project_Id Root_Project, Project_Tree_Ref Root_Tree,
                                   Aggregated_Action Action, void *Data);

// Calls Action (Project, Tree, Context) on Root_Project and, recursively, on
// the projects it aggregates, each in its own tree.
template <typename Action>
void Walk_Aggregated_Projects(Project_Id Root_Project, Project_Tree_Ref Root_Tree, Action &&Act) {
  Walk_Aggregated_Projects_Impl(
      Root_Project, Root_Tree,
      [](Project_Id P, Project_Tree_Ref T, const Project_Context &K, void *D) {
        (*static_cast<Action *>(D))(P, T, K);
      },
      &Act);
}

// Fills All_Imported_Projects of every project of Tree and of the trees of
// every project it aggregates, directly or not.
void Compute_All_Imported_Projects(Project_Id Root_Project, Project_Tree_Ref Tree);

} // namespace Prj
