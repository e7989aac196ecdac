/*
 * Implements the project tree model: creating, resetting and freeing trees with their projects,
 * languages, sources and units, and answering questions about them. A root tree owns the shared
 * value tables and the list of temporary files. Source lookups take candidates by simple file
 * name, put them in the order of the source iterator, and then search one project, an extension
 * chain, an import closure or the whole tree. The two project walks keep their own stacks and pass
 * a context down to an action; the list of all imported projects is computed with both. Initialize
 * has to run before the empty and dot names are used. The name index, the temporary file positions
 * and the pool of visited sets are caches that must follow the lists they describe.
 */
#include "project/model/prj.hpp"

#include <algorithm>
#include <new>
#include <filesystem>
#include <system_error>

#include "core/opt.hpp"
#include "core/output.hpp"
#include "core/uintp.hpp"
#include "os/env.hpp"
#include "os/files.hpp"
#include "os/signals.hpp"
#include "project/model/prj_attr.hpp"
#include "project/model/prj_com.hpp"
#include "project/model/prj_err.hpp"

namespace Prj {

namespace {

// The empty name and "."; No_Name until the first Initialize.
Name_Id The_Empty_Name = No_Name;
Name_Id The_Dot_Name = No_Name;

std::string Text_Of(Name_Id N) {
  return std::string(Namet::Name_Spelling(N));
}

// The one-time set-up of the model.
void Initialize_Once() {
  // The_Empty_Name doubles as the "done" flag: it stops being No_Name a few lines below, so later
  // calls return here and leave the options and the object suffix as the program has since set
  // them.
  if (The_Empty_Name != No_Name)
    return;
  Uintp::Initialize();
  The_Empty_Name = Namet::Name_Find(std::string_view(""));
  The_Dot_Name = Namet::Name_Find(".");
  Prj::Attr::Initialize();
  Opt::Ada_Version = Opt::Ada_Version_Type::Ada_95;
  Opt::Ada_Version_Pragma = Types::Empty;
  // The name table byte of each of the four words receives its token code, so that the word can be
  // told from an ordinary identifier by its name entry.
  Namet::Set_Name_Table_Byte(Namet::Name_Find("project"),
                             static_cast<Types::Byte>(Scans::Tok_Project));
  Namet::Set_Name_Table_Byte(Namet::Name_Find("extends"),
                             static_cast<Types::Byte>(Scans::Tok_Extends));
  Namet::Set_Name_Table_Byte(Namet::Name_Find("external"),
                             static_cast<Types::Byte>(Scans::Tok_External));
  Namet::Set_Name_Table_Byte(Namet::Name_Find("external_as_list"),
                             static_cast<Types::Byte>(Scans::Tok_External_As_List));
  // A suffix that was set before the first initialisation is kept; the target's own is just the
  // default.
  if (!Object_Suffix)
    Object_Suffix = std::make_shared<std::string>(Osint::Target_Object_Suffix);
  Osint::Canonical_Case_File_Name(Project_File_Extension);
  Osint::Canonical_Case_File_Name(Config_Project_File_Extension);
}

const std::string &Target_Object_Suffix() {
  return Object_Suffix ? *Object_Suffix : Osint::Target_Object_Suffix;
}

// Calls the failure routine; one that returns does not let the caller go on.
[[noreturn]] void Fail(std::string_view Message) {
  Com::Fail(Message);
  throw Types::Unrecoverable_Error();
}

// A set of nonzero 64-bit keys (name ids, record addresses) with open
// addressing, emptied in the time of its size, and a pool of them reused
// from walk to walk: the walks make one set per context, so the set costs
// no allocation once the pool has grown.
class Key_Set {
public:
  // True when Key was not in the set yet.
  bool Insert(uint64_t Key) {
    // At most half of the slots are in use, so a probe always meets a free slot and ends. With 64
    // slots the 32nd key still fits (2 * 32 = 64) and the 33rd makes the table grow to 128. A new
    // set has no slots, so its first insertion grows it to 64.
    if (2 * (Used.size() + 1) > Slots.size())
      Grow();
    // The number of slots starts at 64 and doubles, so it stays a power of two and the mask wraps
    // the probe from the last slot to the first.
    size_t Mask = Slots.size() - 1;
    for (size_t J = Home_Slot(Key, Slots.size());; J = (J + 1) & Mask) {
      if (Slots[J] == Key)
        return false;
      // Zero marks a free slot, which is why keys must be nonzero: a key of 0 would match a free
      // slot in the test above and be reported as already present.
      if (Slots[J] == 0) {
        Slots[J] = Key;
        Used.push_back(J);
        return true;
      }
    }
  }
  // The slots keep their grown number, so a set that comes back from the pool does not have to
  // grow again for a walk of the same size.
  void Clear() {
    for (size_t J : Used)
      Slots[J] = 0;
    Used.clear();
  }

private:
  void Grow() {
    std::vector<uint64_t> Old;
    Old.swap(Slots);
    Slots.assign(Old.empty() ? 64 : 2 * Old.size(), 0);
    // Used holds positions in the old table, which mean nothing in the new one. It is emptied
    // first, and Insert fills it again while rehashing; the doubled table has room for the old
    // keys, so Insert does not call Grow from here.
    Used.clear();
    for (uint64_t Key : Old)
      if (Key != 0)
        Insert(Key);
  }
  std::vector<uint64_t> Slots;
  std::vector<size_t> Used;
};

std::vector<std::unique_ptr<Key_Set>> Key_Set_Pool;

// An empty set from the pool, given back empty at the end of its scope.
class Pooled_Key_Set {
public:
  Pooled_Key_Set() {
    if (Key_Set_Pool.empty()) {
      Set = std::make_unique<Key_Set>();
    } else {
      Set = std::move(Key_Set_Pool.back());
      Key_Set_Pool.pop_back();
    }
  }
  Pooled_Key_Set(Pooled_Key_Set &&) = default;
  Pooled_Key_Set &operator=(Pooled_Key_Set &&) = default;
  ~Pooled_Key_Set() {
    // Set is null after a move, for example when the vector of sets in a walk reallocates; the set
    // then goes back to the pool through its new holder alone.
    if (Set) {
      Set->Clear();
      Key_Set_Pool.push_back(std::move(Set));
    }
  }
  bool Insert(uint64_t Key) { return Set->Insert(Key); }
  bool Insert(const void *Address) { return Set->Insert(reinterpret_cast<uintptr_t>(Address)); }

private:
  std::unique_ptr<Key_Set> Set;
};

// A name id as a nonzero key.
uint64_t Key_Of(Name_Id N) {
  // The id passes through 32 unsigned bits so that a negative one is not sign-extended, and the
  // addition is done in 64 bits so that it cannot wrap to 0: id 0 gives 1, and the bit pattern
  // 0xFFFFFFFF gives 0x100000000.
  return static_cast<uint64_t>(static_cast<uint32_t>(N)) + 1;
}

// Looks at the head of each language's chain alone, so a project whose sources are all locally
// removed still counts as having sources.
bool Has_Sources(Project_Id P) {
  for (Language_Ptr L = P->Languages; L != No_Language_Index; L = L->Next)
    if (L->First_Source != No_Source)
      return true;
  return false;
}

} // namespace

// ---------------------------------------------------------------------------
// The records of sources

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pool_Sources = false; // each record on its own, for the checker
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Pool_Sources = false;
#else
constexpr bool Pool_Sources = true;
#endif
#else
constexpr bool Pool_Sources = true;
#endif

// Records carved in order from blocks that grow from 64 to 8,192 records;
// a released record goes to a free list and is the next one made.  The
// blocks are kept for the rest of the run.
struct Source_Pool {
  // The link is written into the memory of the released record itself, so the free list needs no
  // storage of its own; the first assertion below guarantees that it fits.
  struct Free_Cell {
    Free_Cell *Next;
  };
  static_assert(sizeof(Source_Data) >= sizeof(Free_Cell));
  // Blocks come from the plain operator new, which promises no more than this alignment.
  static_assert(alignof(Source_Data) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  Free_Cell *Free = nullptr;
  char *Next = nullptr;
  char *End = nullptr;
  size_t Block_Records = 64;

  void *Take() {
    // Released records are used before fresh ones, last released first. A block's size is a whole
    // number of records, so Next meets End exactly and no tail is wasted.
    if (Free != nullptr) {
      Free_Cell *Cell = Free;
      Free = Cell->Next;
      return Cell;
    }
    if (Next == End) {
      Next = static_cast<char *>(::operator new(Block_Records * sizeof(Source_Data)));
      End = Next + Block_Records * sizeof(Source_Data);
      // Block sizes run 64, 128, 256 and so on; the eighth block has 8,192 records, and so have
      // all later ones.
      Block_Records = std::min<size_t>(Block_Records * 2, 8192);
    }
    void *Record = Next;
    Next += sizeof(Source_Data);
    return Record;
  }

  // The new cell is initialised with the old head before Free is assigned, so the record is pushed
  // in front. The source must already be destroyed, since its first bytes are overwritten.
  void Give_Back(void *Record) { Free = ::new (Record) Free_Cell{Free}; }
};

Source_Pool &Sources_Pool() {
  static auto *Pool = new Source_Pool; // outlives every tree
  return *Pool;
}

} // namespace

void *Source_Data::operator new(size_t Size) {
  // Size differs from that of Source_Data when a derived class is allocated through this operator;
  // such an object would not fit a pool record. Operator delete makes the same test, so memory
  // goes back to the allocator it came from, and the two conditions must change together.
  if (!Pool_Sources || Size != sizeof(Source_Data))
    return ::operator new(Size);
  return Sources_Pool().Take();
}

void Source_Data::operator delete(void *Record, size_t Size) noexcept {
  if (Record == nullptr)
    return;
  if (!Pool_Sources || Size != sizeof(Source_Data)) {
    ::operator delete(Record);
    return;
  }
  Sources_Pool().Give_Back(Record);
}

// ---------------------------------------------------------------------------
// Hash functions

Header_Num Hash(std::string_view Text) {
  // A polynomial hash in unsigned arithmetic, where overflow wraps by definition. "ab" gives 97 *
  // 65599 + 98 = 6363201, which is then reduced to the table size; an empty text gives 0. The cast
  // to unsigned char makes the result independent of the signedness of char.
  uint32_t H = 0;
  for (char C : Text)
    H = H * 65599u + static_cast<unsigned char>(C);
  return static_cast<Header_Num>(H % static_cast<uint32_t>(Hash_Table_Size));
}

Header_Num Hash(Name_Id Name) {
  if (Name == No_Name)
    return 0;
  return Hash(Namet::Name_Spelling(Name));
}

Header_Num Hash(Project_Id Project) {
  return Project == No_Project ? 0 : Hash(Project->Name);
}

bool operator==(const Variable_Value &L, const Variable_Value &R) {
  // The common fields decide first, then just the fields that the kind uses: two Undefined values
  // are equal whatever is left in Value or Values, and Index counts for a Single value alone.
  if (L.Kind != R.Kind || L.Project != R.Project || L.Location != R.Location ||
      L.Default != R.Default)
    return false;
  switch (L.Kind) {
  case Variable_Kind::Undefined:
    return true;
  case Variable_Kind::List:
    return L.Values == R.Values;
  case Variable_Kind::Single:
    return L.Value == R.Value && L.Index == R.Index;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Flags and records

Processing_Flags Create_Flags(Error_Handler Report_Error, Error_Warning When_No_Sources,
                              bool Require_Sources_Other_Lang, bool Allow_Duplicate_Basenames,
                              bool Compiler_Driver_Mandatory, bool Error_On_Unknown_Language,
                              Error_Warning Require_Obj_Dirs, Error_Warning Allow_Invalid_External,
                              Error_Warning Missing_Source_Files, bool Ignore_Missing_With) {
  Processing_Flags F;
  F.Require_Sources_Other_Lang = Require_Sources_Other_Lang;
  F.Report_Error = Report_Error;
  F.When_No_Sources = When_No_Sources;
  F.Allow_Duplicate_Basenames = Allow_Duplicate_Basenames;
  F.Compiler_Driver_Mandatory = Compiler_Driver_Mandatory;
  F.Error_On_Unknown_Language = Error_On_Unknown_Language;
  F.Require_Obj_Dirs = Require_Obj_Dirs;
  F.Allow_Invalid_External = Allow_Invalid_External;
  F.Missing_Source_Files = Missing_Source_Files;
  F.Ignore_Missing_With = Ignore_Missing_With;
  // Not a parameter: the flag starts false for every set of flags made here.
  F.Incomplete_Withs = false;
  return F;
}

void Set_Ignore_Missing_With(Processing_Flags &Flags, bool Value) {
  Flags.Ignore_Missing_With = Value;
}

Project_Data Empty_Project(Project_Qualifier Qualifier) {
  // With no tree this does the one-time set-up and resets nothing, so a project can be made before
  // any tree exists.
  Initialize(No_Project_Tree);
  Project_Data P;
  P.Qualifier = Qualifier;
  return P;
}

Project_Id New_Project(Project_Qualifier Qualifier) {
  return new Project_Data(Empty_Project(Qualifier));
}

Project_Tree_Ref New_Project_Tree(bool Is_Root_Tree) {
  return new Project_Tree_Data(Is_Root_Tree);
}

// ---------------------------------------------------------------------------
// Tree lifecycle

void Initialize(Project_Tree_Ref Tree) {
  Initialize_Once();
  if (Tree != No_Project_Tree)
    Reset(Tree);
}

namespace {

// Indexed_Last is the number of list entries that Temp_File_Positions covers. The index is trusted
// only while it equals the list's last position, so both are cleared whenever the list is emptied.
void Forget_Temp_File_Positions(Private_Project_Tree_Data &Priv) {
  Priv.Temp_File_Positions.clear();
  Priv.Indexed_Last = 0;
}

void Init_Value_Tables(Shared_Project_Tree_Data &S) {
  S.Name_Lists.Init();
  S.Number_Lists.Init();
  S.String_Elements.Init();
  S.Variable_Elements.Init();
  S.Array_Elements.Init();
  S.Arrays.Init();
  S.Packages.Init();
  Forget_Lookup_Indexes(&S);
}

// The list of temporary files is dropped without deleting the files it names, so
// Delete_All_Temp_Files has to run before the tree is freed if they are to go.
void Free_Value_Tables(Shared_Project_Tree_Data &S) {
  S.Name_Lists.Free();
  S.Number_Lists.Free();
  S.String_Elements.Free();
  S.Variable_Elements.Free();
  S.Array_Elements.Free();
  S.Arrays.Free();
  S.Packages.Free();
  S.Private_Part.Temp_Files.Free();
  Forget_Lookup_Indexes(&S);
}

// The source tables, projects and units of a tree, in this order: the
// units are unlinked from their sources before the projects (with their
// sources) go, and released after.
void Release_Contents(Project_Tree_Ref Tree) {
  Tree->Source_Paths_HT.Reset();
  Tree->Source_Files_HT.Reset();
  Tree->Replaced_Sources.Reset();
  Tree->Replaced_Source_Number = 0;
  // Freeing a source that still has a Unit writes into that unit. Sources known to the units are
  // therefore detached here, and the units themselves stay allocated until the last source is
  // gone.
  Reset_Units_In_Table(Tree->Units_HT);
  Free_List(Tree->Projects, true);
  Free_Units(Tree->Units_HT);
  // The index holds plain pointers to the cells and projects just deleted. Left in place, it could
  // pass for valid if a new list happened to start at the same address.
  Tree->Projects_By_Name = {};
  Tree->Source_Info_Projects_Digest.reset();
}

} // namespace

void Reset(Project_Tree_Ref Tree) {
  if (Tree == No_Project_Tree)
    return;
  Initialize_Once();
  // Only a root tree restarts the shared tables. Resetting any other tree releases its own
  // projects, units and source tables and leaves the shared data, which other trees may be using,
  // as it is.
  if (Tree->Is_Root_Tree) {
    Tree->Shared = Tree->Shared_Data.get();
    Shared_Project_Tree_Data &S = *Tree->Shared;
    Init_Value_Tables(S);
    String_Element Dot;
    Dot.Value = The_Dot_Name;
    Dot.Display_Value = The_Dot_Name;
    S.String_Elements.Append(Dot);
    // Must follow the Append directly: the element just added is the last one, and its index
    // becomes the ready-made list that holds just ".".
    S.Dot_String_List = S.String_Elements.Last();
    S.Private_Part.Temp_Files.Init();
    Forget_Temp_File_Positions(S.Private_Part);
    S.Private_Part.Current_Source_Path_File = No_Path;
    S.Private_Part.Current_Object_Path_File = No_Path;
  }
  Release_Contents(Tree);
}

void Free(Project_Tree_Ref &Tree) {
  if (Tree == No_Project_Tree)
    return;
  if (Tree->Is_Root_Tree && Tree->Shared_Data)
    Free_Value_Tables(*Tree->Shared_Data);
  // The application data is released while the projects and sources still exist, in case it refers
  // to them.
  if (Tree->Appdata) {
    Tree->Appdata->Free();
    Tree->Appdata.reset();
  }
  Release_Contents(Tree);
  delete Tree;
  Tree = No_Project_Tree;
}

void Free(Project_Id &Project) {
  if (Project == No_Project)
    return;
  Project->Ada_Include_Path.reset();
  Project->Objects_Path.reset();
  Project->Ada_Objects_Path.reset();
  Project->Ada_Objects_Path_No_Libs.reset();
  // False frees the cells alone: imported projects belong to the Projects list of their tree,
  // which frees each of them through its own cell.
  Free_List(Project->Imported_Projects, false);
  Free_List(Project->All_Imported_Projects, false);
  Free_List(Project->Languages);
  // Aggregated_Projects is read only under an aggregate qualifier, here as in the walks. Freeing
  // it frees the aggregated trees too, so a nested aggregate is released recursively.
  if (Is_Aggregate_Qualifier(Project->Qualifier))
    Free(Project->Aggregated_Projects);
  delete Project;
  Project = No_Project;
}

namespace {

// Deletes the cells of a chain linked through Next, each after Release.
template <typename Cell, typename F> void Delete_Chain(Cell *&Head, F &&Release) {
  while (Head != nullptr) {
    // Next is read before the cell is deleted, and Head moves along with the loop, so the caller's
    // variable ends up null.
    Cell *Next = Head->Next;
    Release(*Head);
    delete Head;
    Head = Next;
  }
}

} // namespace

void Free(Aggregated_Project_List &List) {
  // The tree owns the aggregated project through its Projects list, so A.Project is not freed
  // separately.
  Delete_Chain(List, [](Aggregated_Project &A) { Free(A.Tree); });
}

void Free_List(Project_List &List, bool Free_Project) {
  Delete_Chain(List, [Free_Project](Project_List_Element &E) {
    if (Free_Project)
      Free(E.Project);
  });
}

void Free_List(Language_Ptr &Languages) {
  // Goes down one level: the sources chained from First_Source through Next_In_Lang go with their
  // language.
  Delete_Chain(Languages, [](Language_Data &L) { Free_List(L.First_Source); });
}

void Free_List(Source_Id &Source) {
  while (Source != No_Source) {
    Source_Id Next = Source->Next_In_Lang;
    Free_List(Source->Alternate_Languages);
    // Empties the unit's slot for this kind so that the unit keeps no pointer to a deleted source.
    // When a whole tree is released the units have been detached beforehand and this step is
    // skipped.
    if (Source->Unit != No_Unit_Index && Is_Spec_Or_Body(Source->Kind))
      Source->Unit->File_Name(Source->Kind) = No_Source;
    Delete_Chain(Source->Roots, [](Source_Roots &) {});
    delete Source;
    Source = Next;
  }
}

void Free_List(Language_List &List) {
  Delete_Chain(List, [](Language_List_Element &) {});
}

void Free_Units(Units_Htable &Table) {
  // The table holds dangling pointers between these two statements, so nothing may look up a unit
  // until Reset is done.
  Table.Iterate([](Name_Id, Unit_Index U) { delete U; });
  Table.Reset();
}

void Reset_Units_In_Table(Units_Htable &Table) {
  // Cuts the link from source to unit only; the units keep their File_Names, which are not to be
  // followed once the sources are freed.
  Table.Iterate([](Name_Id, Unit_Index U) {
    if (U == No_Unit_Index)
      return;
    for (Source_Id S : U->File_Names)
      if (S != No_Source)
        S->Unit = No_Unit_Index;
  });
}

void Add_Aggregated_Project(Project_Id Project, Path_Name_Type Path) {
  if (Project == No_Project || !Is_Aggregate_Qualifier(Project->Qualifier))
    return;
  // A path already in the list is not added again. A new cell goes to the front with no tree and
  // no project; both have to be filled in before a walk reaches the cell, since the walks throw
  // Program_Error on a null Project.
  for (Aggregated_Project_List A = Project->Aggregated_Projects; A != nullptr; A = A->Next)
    if (A->Path == Path)
      return;
  Project->Aggregated_Projects =
      new Aggregated_Project{Path, No_Project_Tree, No_Project, Project->Aggregated_Projects};
}

// ---------------------------------------------------------------------------
// Temporary files and path files

void Record_Temp_File(Shared_Project_Tree_Data *Shared, Path_Name_Type Path) {
  // Kept temporary files stay when a signal ends the program too.
  if (Opt::Keep_Temporary_Files && Path != No_Path)
    Os::Forget_Removal_Of(Text_Of(Path));
  if (Shared == nullptr)
    return;
  Private_Project_Tree_Data &Priv = Shared->Private_Part;
  // Taken before the append: the index is extended only if it covered the whole list so far. With
  // 3 entries and Indexed_Last 3, the new entry goes to position 4 and both become 4. If the list
  // was extended elsewhere, Indexed_Last lags behind, and Delete_Temporary_File scans the list
  // instead.
  const bool Indexed = Priv.Indexed_Last == Priv.Temp_Files.Last();
  Priv.Temp_Files.Append(Path);
  if (Indexed) {
    Priv.Temp_File_Positions[Path].push_back(Priv.Temp_Files.Last());
    Priv.Indexed_Last = Priv.Temp_Files.Last();
  }
}

namespace {

void Remove_Temp_File(Path_Name_Type Path) {
  const std::string Text = Text_Of(Path);
  if (Current_Verbosity == Verbosity::High)
    Output::Write_Line("Removing temp file: " + Text);
  Os::Delete_File(Text);
}

} // namespace

void Delete_Temporary_File(Shared_Project_Tree_Data *Shared, Path_Name_Type Path) {
  // When files are kept, the record in the list stays as well.
  if (Opt::Keep_Temporary_Files)
    return;
  if (Path != No_Path)
    Remove_Temp_File(Path);
  // Without shared data the file is deleted all the same; there is just no record to clear.
  if (Shared == nullptr)
    return;
  Private_Project_Tree_Data &Priv = Shared->Private_Part;
  Temp_Files_Table &T = Priv.Temp_Files;
  if (Priv.Indexed_Last == T.Last()) {
    auto It = Priv.Temp_File_Positions.find(Path);
    if (It != Priv.Temp_File_Positions.end()) {
      // The position is checked again before use, since the entry may have been changed without
      // the index. Entries are overwritten with No_Path rather than removed, so the positions of
      // all other files stay right; Delete_All_Temp_Files skips the blanks.
      for (Int J : It->second)
        if (J <= T.Last() && T[J] == Path)
          T[J] = No_Path;
      Priv.Temp_File_Positions.erase(It);
    }
    return;
  }
  // The slow way for a list that the index does not cover entirely: every entry with this path is
  // blanked.
  for (Int J = 1; J <= T.Last(); ++J)
    if (T[J] == Path)
      T[J] = No_Path;
}

void Delete_Temp_Config_Files(Project_Tree_Ref Project_Tree) {
  if (Opt::Keep_Temporary_Files || Project_Tree == No_Project_Tree)
    return;
  for (Project_List L = Project_Tree->Projects; L != nullptr; L = L->Next) {
    Project_Id P = L->Project;
    if (P == No_Project || !P->Config_File_Temp)
      continue;
    Delete_Temporary_File(Project_Tree->Shared, P->Config_File_Name);
    // With these three fields back at their start values, the project counts as unchecked, so a
    // later request for its configuration file writes a new one instead of naming the deleted one.
    P->Config_Checked = false;
    P->Config_File_Name = No_Path;
    P->Config_File_Temp = false;
  }
}

void Delete_All_Temp_Files(Shared_Project_Tree_Data *Shared) {
  if (Shared == nullptr)
    return;
  Private_Project_Tree_Data &Priv = Shared->Private_Part;
  if (!Opt::Keep_Temporary_Files) {
    for (Int J = 1; J <= Priv.Temp_Files.Last(); ++J)
      if (Priv.Temp_Files[J] != No_Path)
        Remove_Temp_File(Priv.Temp_Files[J]);
    // List and index are emptied together, so that Indexed_Last equals the last position again and
    // the index can be used for files recorded later.
    Priv.Temp_Files.Set_Last(0);
    Forget_Temp_File_Positions(Priv);
  }
  // The variables are emptied even when the files are kept, but only those for which this tree
  // recorded a path file; a value inherited from the environment is otherwise left alone.
  if (Priv.Current_Source_Path_File != No_Path)
    Os::Setenv(Osint::Project_Include_Path_File, "");
  if (Priv.Current_Object_Path_File != No_Path)
    Os::Setenv(Osint::Project_Objects_Path_File, "");
}

void Set_Path_File_Var(std::string_view Name, std::string_view Value) {
  const String_Ptr Host = Osint::To_Host_File_Spec(Value);
  if (!Host)
    Fail("could not convert file name \"" + std::string(Value) + "\" to host spec");
  Os::Setenv(Name, *Host);
}

Path_Name_Type Current_Source_Path_File_Of(const Shared_Project_Tree_Data *Shared) {
  return Shared->Private_Part.Current_Source_Path_File;
}

Path_Name_Type Current_Object_Path_File_Of(const Shared_Project_Tree_Data *Shared) {
  return Shared->Private_Part.Current_Object_Path_File;
}

void Set_Current_Source_Path_File_Of(Shared_Project_Tree_Data *Shared, Path_Name_Type To) {
  Shared->Private_Part.Current_Source_Path_File = To;
}

void Set_Current_Object_Path_File_Of(Shared_Project_Tree_Data *Shared, Path_Name_Type To) {
  Shared->Private_Part.Current_Object_Path_File = To;
}

// ---------------------------------------------------------------------------
// Debug trace

namespace {

std::string Indentation() {
  // Two spaces per level, so level 3 gives six; a negative level counts as 0, since the cast to
  // size_t would otherwise ask for a huge string.
  return std::string(static_cast<size_t>(2 * std::max<Int>(Debug_Level, 0)), ' ');
}

// Trace lines go to standard error; the stream that was current before
// them is current again afterwards, so a trace never moves a tool's own
// messages.
class On_Standard_Error {
public:
  // Was is initialised before the constructor's body runs, so it holds the stream that was current
  // before the switch.
  On_Standard_Error() : Was(Output::Current_Output()) { Output::Set_Standard_Error(); }
  ~On_Standard_Error() { Output::Set_Output(Was); }
  // Copying is ruled out because each copy would restore the stream at its own end of life.
  On_Standard_Error(const On_Standard_Error &) = delete;
  On_Standard_Error &operator=(const On_Standard_Error &) = delete;

private:
  Output::File_Descriptor Was;
};

} // namespace

void Debug_Output(std::string_view Str) {
  if (Current_Verbosity == Verbosity::Default)
    return;
  On_Standard_Error Trace;
  Output::Write_Str(Indentation());
  Output::Write_Line(Str);
}

void Debug_Indent() {
  if (Current_Verbosity != Verbosity::High)
    return;
  On_Standard_Error Trace;
  Output::Write_Str(Indentation());
}

void Debug_Output(std::string_view Str, Name_Id Str2) {
  if (Current_Verbosity == Verbosity::Default)
    return;
  // Debug_Indent writes at High verbosity only, while the text below needs just a verbosity other
  // than Default; at a level in between, the line appears without indentation.
  Debug_Indent();
  On_Standard_Error Trace;
  Output::Write_Str(Str);
  if (Str2 == No_Name) {
    Output::Write_Line(" <no_name>");
  } else {
    Output::Write_Str(" \"");
    Output::Write_Str(Namet::Name_Spelling(Str2));
    Output::Write_Line("\"");
  }
}

void Debug_Increase_Indent(std::string_view Str, Name_Id Str2) {
  if (Str2 == No_Name)
    Debug_Output(Str);
  else
    Debug_Output(Str, Str2);
  // The level rises even when nothing was printed, so each call needs its Debug_Decrease_Indent
  // whatever the verbosity.
  ++Debug_Level;
}

void Debug_Decrease_Indent(std::string_view Str) {
  // Lowered before printing, so the closing text lines up with the opening one, which was printed
  // before its increase. The level stops at 0 when there are more decreases than increases.
  if (Debug_Level > 0)
    --Debug_Level;
  if (!Str.empty())
    Debug_Output(Str);
}

Name_Id Debug_Name(Project_Tree_Ref Tree) {
  // A name holds at most Name_Buffer_Max characters: the projects that do
  // not fit are shown as ",...".
  constexpr size_t Max = static_cast<size_t>(Namet::Name_Buffer_Max);
  std::string Text = "Tree [";
  bool First = true;
  if (Tree != No_Project_Tree)
    for (Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
      const std::string_view Name = L->Project == No_Project || L->Project->Name == No_Name
                                        ? std::string_view{}
                                        : Namet::Name_Spelling(L->Project->Name);
      const size_t Added = Name.size() + (First ? 0 : 1);
      // Text never exceeds Max - 5 inside the loop, so ",..." (4 characters) and the closing
      // bracket bring it to Max at most. A project without a name takes part as an empty text, as
      // in "Tree [a,,b]".
      if (Text.size() + Added > Max - 5) { // room for ",...]"
        Text += ",...";
        break;
      }
      if (!First)
        Text += ',';
      Text += Name;
      First = false;
    }
  Text += ']';
  return Namet::Name_Find(Text);
}

// ---------------------------------------------------------------------------
// Projects index of a tree

namespace {

// The index of Tree's Projects list, up to date.
Project_Tree_Data::Name_Index_Cache &Index_Of(Project_Tree_Ref Tree) {
  // A project added at the front changes the head, and one added at the end gives the remembered
  // tail a successor; either causes a rebuild. A project that is named or renamed in place shows
  // in neither, so code that does this has to clear Built, as Compute_All_Imported_Projects does.
  Project_Tree_Data::Name_Index_Cache &C = Tree->Projects_By_Name;
  const bool Valid =
      C.Built && C.Head == Tree->Projects && (C.Tail == nullptr || C.Tail->Next == nullptr);
  if (Valid)
    return C;
  C.By_Name.clear();
  C.Cell_Of.clear();
  C.Head = Tree->Projects;
  C.Tail = nullptr;
  C.Count = 0;
  for (Project_List L = Tree->Projects; L != nullptr; L = L->Next) {
    if (L->Project != No_Project) {
      C.By_Name[L->Project->Name].push_back(L->Project);
      // A project listed twice keeps its first cell. Count numbers every cell, including those
      // without a project, so it is the place in the list that Sources_Named sorts by.
      C.Cell_Of.try_emplace(L->Project, L, C.Count);
    }
    C.Tail = L;
    ++C.Count;
  }
  C.Built = true;
  return C;
}

// The project that a walk hands to its action for P in Tree: P when it has
// sources, else the first project of Tree's list with P's name that has.
Project_Id Project_With_Sources(Project_Id P, Project_Tree_Ref Tree) {
  if (Tree == No_Project_Tree || Has_Sources(P))
    return P;
  // The index may have been built before a project got its present name, so the loop below
  // compares the names again. When no namesake has sources either, P itself is the answer.
  Project_Tree_Data::Name_Index_Cache &C = Index_Of(Tree);
  auto It = C.By_Name.find(P->Name);
  if (It != C.By_Name.end())
    for (Project_Id Q : It->second)
      if (Q->Name == P->Name && Has_Sources(Q))
        return Q;
  return P;
}

} // namespace

// ---------------------------------------------------------------------------
// Source iteration

namespace {

void Skip_Encapsulated(Source_Iterator &Iter) {
  if (!Iter.Encapsulated_Libs)
    while (Iter.Project != nullptr && Iter.Project->From_Encapsulated_Lib)
      Iter.Project = Iter.Project->Next;
}

void Language_Step(Source_Iterator &Iter);

// Restarts at the first language of the current project. With no project left, Current keeps its
// initial value and the iteration is empty.
void Project_Step(Source_Iterator &Iter) {
  if (Iter.Project != nullptr) {
    Iter.Language =
        Iter.Project->Project != No_Project ? Iter.Project->Project->Languages : No_Language_Index;
    Language_Step(Iter);
  }
}

void Language_Step(Source_Iterator &Iter) {
  for (;;) {
    // Cleared on each round, so that every way out of the loop other than finding a source leaves
    // the iterator at its end.
    Iter.Current = No_Source;
    if (Iter.Language_Name != No_Name)
      while (Iter.Language != No_Language_Index && Iter.Language->Name != Iter.Language_Name)
        Iter.Language = Iter.Language->Next;
    if (Iter.Language != No_Language_Index) {
      // The first source that passes the filter; a language without one
      // passes the turn to the next language (in this loop, not by
      // recursion, so that long runs of such languages cost no stack).
      Source_Id S = Iter.Language->First_Source;
      while (S != No_Source && !Iter.Locally_Removed && S->Locally_Removed)
        S = S->Next_In_Lang;
      if (S != No_Source) {
        Iter.Current = S;
        return;
      }
      Iter.Language = Iter.Language->Next;
      continue;
    }
    // Reached when the languages of the current project are used up. Over all projects the next
    // cell takes its turn, and a cell without a project has no languages and is passed over on the
    // next round; for a single project the iteration ends.
    if (Iter.All_Projects) {
      if (Iter.Project == nullptr)
        return;
      Iter.Project = Iter.Project->Next;
      Skip_Encapsulated(Iter);
      if (Iter.Project == nullptr)
        return;
      Iter.Language = Iter.Project->Project != No_Project ? Iter.Project->Project->Languages
                                                          : No_Language_Index;
      continue;
    }
    Iter.Project = nullptr;
    return;
  }
}

} // namespace

Source_Iterator For_Each_Source(Project_Tree_Ref In_Tree, Project_Id Project, Name_Id Language,
                                bool Encapsulated_Libs, bool Locally_Removed) {
  Source_Iterator Iter;
  Iter.In_Tree = In_Tree;
  Iter.Project = In_Tree != No_Project_Tree ? In_Tree->Projects : nullptr;
  Iter.All_Projects = Project == No_Project;
  Iter.Language_Name = Language;
  Iter.Encapsulated_Libs = Encapsulated_Libs;
  Iter.Locally_Removed = Locally_Removed;
  if (In_Tree == No_Project_Tree)
    return Iter;
  // A project that is not in the tree's list gives an empty iteration. The filter on encapsulated
  // libraries applies to the iteration over all projects only: a project asked for by name is
  // iterated even if it comes from such a library.
  if (Project != No_Project) {
    Project_Tree_Data::Name_Index_Cache &C = Index_Of(In_Tree);
    auto It = C.Cell_Of.find(Project);
    Iter.Project = It == C.Cell_Of.end() ? nullptr : It->second.first;
  } else {
    Skip_Encapsulated(Iter);
  }
  Project_Step(Iter);
  return Iter;
}

Source_Id Element(const Source_Iterator &Iter) {
  return Iter.Current;
}

void Next(Source_Iterator &Iter) {
  do {
    // Reads the link of the current source, so that source must still exist when Next is called.
    Iter.Current = Iter.Current == No_Source ? No_Source : Iter.Current->Next_In_Lang;
  } while (!Iter.Locally_Removed && Iter.Current != No_Source && Iter.Current->Locally_Removed);
  // The chain is used up, so the search goes on with the next language. At the end of the
  // iteration Language is null, so further calls change nothing.
  if (Iter.Current == No_Source && Iter.Language != No_Language_Index) {
    Iter.Language = Iter.Language->Next;
    Language_Step(Iter);
  }
}

// ---------------------------------------------------------------------------
// Lookups

namespace {

// The sources of a tree with a given simple name, as candidates of the
// lookups, in the order of the source iteration over the whole tree.
// When the tree's file-name index is empty (a tree whose sources were not
// registered through it), the whole iteration finds them.
std::vector<Source_Id> Sources_Named(Project_Tree_Ref Tree, File_Name_Type Base_Name) {
  std::vector<Source_Id> Found;
  if (Tree == No_Project_Tree)
    return Found;
  if (Tree->Source_Files_HT.Is_Empty()) {
    for (Source_Iterator It = For_Each_Source(Tree); Element(It) != No_Source; Next(It))
      if (Element(It)->File == Base_Name)
        Found.push_back(Element(It));
    return Found;
  }
  Project_Tree_Data::Name_Index_Cache &C = Index_Of(Tree);
  for (Source_Id S = Tree->Source_Files_HT.Get(Base_Name); S != No_Source;
       S = S->Next_With_File_Name)
    if (S->File == Base_Name && S->Project != No_Project && S->Language != No_Language_Index &&
        C.Cell_Of.count(S->Project) != 0) // the iteration reaches only the tree's projects
      Found.push_back(S);
  // A single candidate needs no ordering, so the usual case of a unique file name stops here.
  if (Found.size() < 2)
    return Found;

  // Sort by (project in the list, language in the project, place in the
  // language's chain); each chain that holds several candidates is walked
  // once.
  struct Key {
    Int Project, Language, Place;
  };
  std::unordered_map<Source_Id, Key> Keys;
  std::unordered_map<Language_Ptr, Int> Per_Language;
  std::vector<Source_Id> Kept;
  for (Source_Id S : Found) {
    Int Lang = 0;
    Language_Ptr L = S->Project->Languages;
    while (L != No_Language_Index && L != S->Language) {
      L = L->Next;
      ++Lang;
    }
    if (L == No_Language_Index)
      continue; // not on a chain of its project: the iteration never reaches it
    // Place stays 0 unless several candidates share a language, because project and language then
    // settle the order by themselves.
    Keys[S] = {C.Cell_Of[S->Project].second, Lang, 0};
    ++Per_Language[L];
    Kept.push_back(S);
  }
  for (auto &[L, Count] : Per_Language)
    if (Count > 1) {
      Int Place = 0;
      for (Source_Id S = L->First_Source; S != No_Source; S = S->Next_In_Lang, ++Place) {
        auto K = Keys.find(S);
        if (K != Keys.end())
          K->second.Place = Place;
      }
    }
  // Compares the three numbers in turn: (0, 1, 0) comes before (2, 0, 3), which comes before (2,
  // 0, 5). Later code takes the first match, so this order decides which of several sources with
  // the same name is found.
  std::stable_sort(Kept.begin(), Kept.end(), [&](Source_Id A, Source_Id B) {
    const Key &KA = Keys[A], &KB = Keys[B];
    return std::tie(KA.Project, KA.Language, KA.Place) <
           std::tie(KB.Project, KB.Language, KB.Place);
  });
  return Kept;
}

// The search of one project (or, with no project, of the whole tree) for
// Find_Source: each candidate in order becomes the result, up to the
// first that is not locally removed.
void Search_One(const std::vector<Source_Id> &Candidates, Project_Id Project, Int Index,
                Source_Id &Result) {
  // A locally removed source is just a stand-by: with candidates R1 (removed) and S2, the result
  // is S2; with R1 and R2, both removed, it is R2. Index 0 accepts any index. Result is left alone
  // when nothing matches, so an earlier project's find survives.
  for (Source_Id S : Candidates) {
    if (Project != No_Project && S->Project != Project)
      continue;
    if (Index != 0 && S->Index != Index)
      continue;
    Result = S;
    if (!S->Locally_Removed)
      return;
  }
}

// The gathering of one project (or of the whole tree) for Find_All_Sources.
void Gather_One(const std::vector<Source_Id> &Candidates, Project_Id Project, Int Index,
                Source_Ids &Result) {
  for (Source_Id S : Candidates) {
    if (Project != No_Project && S->Project != Project)
      continue;
    if (S->Locally_Removed)
      continue;
    // Asking for an index demands a unit as well, which the search for a single source does not.
    if (Index != 0 && (S->Unit == No_Unit_Index || S->Index != Index))
      continue;
    Result.push_back(S);
  }
}

} // namespace

namespace {

// The three ways of the lookups: along the extended projects (stopping at
// the first that gave a result), through the import closure (when the
// project itself gave none; every visited project adds to the result), or
// over the whole tree.  Search (Project, Result) searches one project, or
// the whole tree for no project; Found (Result) tells whether it holds one.
template <typename Result_Type, typename Search_Type, typename Found_Type>
void Look_Up(Project_Tree_Ref In_Tree, Project_Id Project, bool In_Imported_Only,
             bool In_Extended_Only, Result_Type &Result, Search_Type &&Search, Found_Type &&Found) {
  // The extended-only way wins when both flags are set, and finds nothing without a project. The
  // imported-only way without a project searches the whole tree once and does no walk. During a
  // walk the search runs for every visited project, so for a single result the last visited
  // project with a match decides.
  if (In_Extended_Only) {
    for (Project_Id P = Project; P != No_Project; P = P->Extends) {
      Search(P, Result);
      if (Found(Result))
        break;
    }
  } else if (In_Imported_Only) {
    Search(Project, Result);
    if (!Found(Result) && Project != No_Project)
      Walk_Imported_Projects(
          Project, In_Tree, Result,
          [&](Project_Id P, Project_Tree_Ref, Result_Type &R) { Search(P, R); }, false, false);
  } else {
    Search(No_Project, Result);
  }
}

} // namespace

Source_Id Find_Source(Project_Tree_Ref In_Tree, Project_Id Project, bool In_Imported_Only,
                      bool In_Extended_Only, File_Name_Type Base_Name, Int Index) {
  Source_Id Result = No_Source;
  const std::vector<Source_Id> Candidates = Sources_Named(In_Tree, Base_Name);
  // No project can add a candidate to the list, so an empty one makes the walk pointless.
  if (!Candidates.empty())
    Look_Up(
        In_Tree, Project, In_Imported_Only, In_Extended_Only, Result,
        [&](Project_Id P, Source_Id &R) { Search_One(Candidates, P, Index, R); },
        [](Source_Id R) { return R != No_Source; });
  return Result;
}

Source_Ids Find_All_Sources(Project_Tree_Ref In_Tree, Project_Id Project, bool In_Imported_Only,
                            bool In_Extended_Only, File_Name_Type Base_Name, Int Index) {
  Source_Ids Result;
  const std::vector<Source_Id> Candidates = Sources_Named(In_Tree, Base_Name);
  if (!Candidates.empty())
    Look_Up(
        In_Tree, Project, In_Imported_Only, In_Extended_Only, Result,
        [&](Project_Id P, Source_Ids &R) { Gather_One(Candidates, P, Index, R); },
        [](const Source_Ids &R) { return !R.empty(); });
  return Result;
}

Language_Ptr Get_Language_From_Name(Project_Id Project, std::string_view Name) {
  // The name table cannot hold a longer name, so no language can have it.
  if (Project == No_Project || Name.size() > static_cast<size_t>(Namet::Name_Buffer_Max))
    return No_Language_Index;
  std::string Lower(Name);
  // Folds the letters A to Z alone and independently of the locale; the languages are compared by
  // name id, so the spelling has to match exactly after this.
  for (char &C : Lower)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
  const Name_Id N = Namet::Name_Find(Lower);
  for (Language_Ptr L = Project->Languages; L != No_Language_Index; L = L->Next)
    if (L->Name == N)
      return L;
  return No_Language_Index;
}

// Spec and body answer each other through their unit, and the result is No_Source when the unit
// has just one of them. A separate has no other part.
Source_Id Other_Part(Source_Id Source) {
  if (Source == No_Source || Source->Unit == No_Unit_Index)
    return No_Source;
  switch (Source->Kind) {
  case Source_Kind::Spec:
    return Source->Unit->File_Name(Source_Kind::Impl);
  case Source_Kind::Impl:
    return Source->Unit->File_Name(Source_Kind::Spec);
  case Source_Kind::Sep:
    return No_Source;
  }
  return No_Source;
}

bool Has_Ada_Sources(Project_Id Project) {
  if (Project == No_Project)
    return false;
  const Name_Id Ada = Namet::Name_Find("ada");
  for (Language_Ptr L = Project->Languages; L != No_Language_Index; L = L->Next)
    if (L->Name == Ada)
      return L->First_Source != No_Source;
  return false;
}

bool Contains_ALI_Files(Path_Name_Type Dir) {
  // In doubt the answer is true: a missing path, an unreadable directory and an error while
  // reading all count as a directory with ALI files.
  if (Dir == No_Path)
    return true;
  std::error_code EC;
  std::filesystem::directory_iterator It(Text_Of(Dir), EC);
  if (EC)
    return true;
  for (; It != std::filesystem::directory_iterator(); It.increment(EC)) {
    if (EC)
      return true;
    std::string Name = It->path().filename().string();
    Osint::Canonical_Case_File_Name(Name);
    // Five characters are the least for a name in front of the extension: "a.ali" counts, and a
    // file called just ".ali" does not.
    if (Name.size() >= 5 && Name.compare(Name.size() - 4, 4, ".ali") == 0)
      return true;
  }
  // A failed increment turns It into the end iterator, so the loop can end with an error that its
  // own test never sees; this catches it.
  return EC ? true : false;
}

Path_Name_Type Get_Object_Directory(Project_Id Project, bool Including_Libraries,
                                    bool Only_If_Ada) {
  if (Project == No_Project)
    return No_Path;
  const bool Lib = Project->Library;
  const bool Obj_None = Is_None(Project->Object_Directory);
  // Nothing to offer: there is no object directory, and the library directory is either absent or
  // not wanted. Past this point a library without an object directory implies Including_Libraries.
  if (!(Lib && Including_Libraries) && Obj_None)
    return No_Path;
  if (Lib) {
    // For a library that may be included, the ALI directory is preferred once it has ALI files;
    // until then the object directory is given, if there is one. The tests for virtual projects
    // and for Ada below do not apply to libraries.
    if (Obj_None ||
        (Including_Libraries && Contains_ALI_Files(Project->Library_ALI_Dir.Display_Name)))
      return Project->Library_ALI_Dir.Display_Name;
    return Project->Object_Directory.Display_Name;
  }
  if (Project->Virtual)
    return No_Path;
  if (!Only_If_Ada)
    return Project->Object_Directory.Display_Name;
  // Sources in Ada count wherever they are in the chain of extended projects, but the directory is
  // always that of Project itself.
  for (Project_Id P = Project; P != No_Project; P = P->Extends)
    if (Has_Ada_Sources(P))
      return Project->Object_Directory.Display_Name;
  return No_Path;
}

Project_Id Ultimate_Extending_Project_Of(Project_Id Proj) {
  Project_Id Prj = Proj;
  // Extended_By is followed to its end, so a project that nobody extends is its own answer.
  if (Prj != No_Project)
    while (Prj->Extended_By != No_Project)
      Prj = Prj->Extended_By;
  return Prj;
}

// A project counts as extending itself, since the comparison starts with Extending.
bool Is_Extending(Project_Id Extending, Project_Id Extended) {
  for (Project_Id P = Extending; P != No_Project; P = P->Extends)
    if (P == Extended)
      return true;
  return false;
}

bool Is_Compilable(Source_Id Source) {
  if (Source == No_Source)
    return false;
  switch (Source->Compilable) {
  case Yes_No_Unknown::Yes:
    return true;
  case Yes_No_Unknown::No:
    return false;
  case Yes_No_Unknown::Unknown:
    break;
  }
  const Language_Ptr L = Source->Language;
  // Needs a compiler driver that is neither absent nor the empty name, and a source not locally
  // removed; the spec of a file-based language is not compiled on its own.
  const bool Answer =
      L != No_Language_Index && L->Config.Compiler_Driver != No_File &&
      L->Config.Compiler_Driver != Empty_File() && !Source->Locally_Removed &&
      (L->Config.Kind != Language_Kind::File_Based || Source->Kind != Source_Kind::Spec);
  // The answer is stored only once the source has a time stamp. Until then each call computes it
  // afresh, so later changes to the source or the language configuration still count; afterwards
  // they do not.
  if (!Source->Source_TS.Identical(Types::Empty_Time_Stamp))
    Source->Compilable = Answer ? Yes_No_Unknown::Yes : Yes_No_Unknown::No;
  return Answer;
}

bool Object_To_Global_Archive(Source_Id Source) {
  return Source != No_Source && Source->Language != No_Language_Index &&
         Source->Language->Config.Kind == Language_Kind::File_Based &&
         Source->Kind == Source_Kind::Impl && Source->Language->Config.Objects_Linked &&
         Is_Compilable(Source) && Source->Language->Config.Object_Generated;
}

bool Is_Allowed_Language(Name_Id Name) {
  // No list means no restriction. Names have to be in lower case to match, since
  // Add_Restricted_Language folds them before storing.
  if (!Restricted_Languages)
    return true;
  for (const Restricted_Lang *R = Restricted_Languages.get(); R != nullptr; R = R->Next.get())
    if (R->Name == Name)
      return true;
  return false;
}

void Add_Restricted_Language(std::string_view Name) {
  std::string Lower(Name);
  for (char &C : Lower)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
  auto Cell = std::make_unique<Restricted_Lang>();
  Cell->Name = Namet::Name_Find(Lower);
  Cell->Next = std::move(Restricted_Languages);
  Restricted_Languages = std::move(Cell);
}

void Remove_All_Restricted_Languages() {
  // Iteratively, so that a long list cannot exhaust the stack.
  while (Restricted_Languages)
    Restricted_Languages = std::move(Restricted_Languages->Next);
}

Nat Length(const Name_List_Table &Table, Name_List_Index List) {
  Nat Count = 0;
  for (Name_List_Index L = List; L != No_Name_List; L = Table[L].Next)
    ++Count;
  return Count;
}

// ---------------------------------------------------------------------------
// File names

namespace {

// The text of a file name without its last extension; a leading dot is
// not an extension.
std::string_view Without_Extension(std::string_view Text) {
  const size_t Dot = Text.rfind('.');
  if (Dot == std::string_view::npos || Dot == 0)
    return Text;
  return Text.substr(0, Dot);
}

} // namespace

File_Name_Type Extend_Name(File_Name_Type File, std::string_view With_Suffix) {
  // "main.adb" with the suffix ".o" gives "main.o", and "a.b.adb" gives "a.b.o", since just the
  // last extension goes. With_Suffix has to bring its own dot.
  std::string Text(Without_Extension(Namet::Name_Spelling(File)));
  Text += With_Suffix;
  return Namet::Name_Find(Text);
}

File_Name_Type Object_Name(File_Name_Type Source_File_Name, Name_Id Object_File_Suffix) {
  if (Object_File_Suffix == No_Name)
    return Extend_Name(Source_File_Name, Target_Object_Suffix());
  return Extend_Name(Source_File_Name, Namet::Name_Spelling(Object_File_Suffix));
}

File_Name_Type Object_Name(File_Name_Type Source_File_Name, Int Source_Index, char Index_Separator,
                           Name_Id Object_File_Suffix) {
  // The form for a source with several units: "pkgs.ada" with index 2, separator '~' and suffix
  // ".o" gives "pkgs~2.o", so the units of one file get distinct object names.
  std::string Text(Without_Extension(Namet::Name_Spelling(Source_File_Name)));
  Text += Index_Separator;
  // The absolute value is used, and the negation is done in 64 bits so that the smallest Int does
  // not overflow.
  Text += std::to_string(Source_Index < 0 ? -static_cast<int64_t>(Source_Index)
                                          : static_cast<int64_t>(Source_Index));
  if (Object_File_Suffix == No_Name)
    Text += Target_Object_Suffix();
  else
    Text += Namet::Name_Spelling(Object_File_Suffix);
  return Namet::Name_Find(Text);
}

File_Name_Type Dependency_Name(File_Name_Type Source_File_Name, Dependency_File_Kind Dependency) {
  switch (Dependency) {
  case Dependency_File_Kind::None:
    return No_File;
  case Dependency_File_Kind::Makefile:
    return Extend_Name(Source_File_Name, Makefile_Dependency_Suffix);
  case Dependency_File_Kind::ALI_File:
  case Dependency_File_Kind::ALI_Closure:
    return Extend_Name(Source_File_Name, ALI_Dependency_Suffix);
  }
  return No_File;
}

File_Name_Type Switches_Name(File_Name_Type Source_File_Name) {
  return Extend_Name(Source_File_Name, Switches_Dependency_Suffix);
}

File_Name_Type Switches_Of(Source_Id Source) {
  // Computed on first use and kept in the source, so a later change of File does not reach a name
  // already stored.
  if (Source->Switches == No_File && Source->File != No_File)
    Source->Switches = Switches_Name(Source->File);
  return Source->Switches;
}

std::string Image(Casing::Casing_Type C) {
  switch (C) {
  case Casing::Casing_Type::All_Upper_Case:
    return "UPPERCASE";
  case Casing::Casing_Type::All_Lower_Case:
    return "lowercase";
  case Casing::Casing_Type::Mixed_Case:
    return "MixedCase";
  default:
    throw Types::Constraint_Error("casing without image");
  }
}

// The inverse of Image, but blind to case: "MixedCase" and "MIXEDCASE" both give Mixed_Case. Any
// other text throws Constraint_Error instead of falling back to a default.
Casing::Casing_Type Value(std::string_view Image_Text) {
  static constexpr std::pair<std::string_view, Casing::Casing_Type> Images[] = {
      {"uppercase", Casing::Casing_Type::All_Upper_Case},
      {"lowercase", Casing::Casing_Type::All_Lower_Case},
      {"mixedcase", Casing::Casing_Type::Mixed_Case}};
  for (const auto &[Text, C] : Images) {
    if (Text.size() != Image_Text.size())
      continue;
    bool Same = true;
    for (size_t J = 0; J < Text.size() && Same; ++J) {
      char Ch = Image_Text[J];
      if (Ch >= 'A' && Ch <= 'Z')
        Ch = static_cast<char>(Ch - 'A' + 'a');
      Same = Ch == Text[J];
    }
    if (Same)
      return C;
  }
  throw Types::Constraint_Error("not a casing: " + std::string(Image_Text));
}

bool Is_Standard_Zorv_Naming(const Lang_Naming_Data &Naming) {
  auto Is = [](File_Name_Type N, std::string_view Text) {
    return N != No_File && Namet::Name_Spelling(N) == Text;
  };
  return Is(Naming.Spec_Suffix, ".ads") && Is(Naming.Body_Suffix, ".adb") &&
         Is(Naming.Dot_Replacement, "-");
}

Name_Id Empty_String() {
  return The_Empty_Name;
}

File_Name_Type Empty_File() {
  return The_Empty_Name;
}

Name_Id Dot_String() {
  return The_Dot_Name;
}

// ---------------------------------------------------------------------------
// Parser helpers

void Expect(Scans::Token_Type T, std::string_view Str) {
  // Reports at the current token without moving past it, so the caller decides how to go on.
  if (Scans::Token != T)
    Prj::Err::Error_Msg(Zorvmake_Flags, std::string(Str) + " expected", Scans::Token_Ptr,
                        No_Project);
}

void Add_To_Buffer(std::string_view S, String_Ptr &To, Nat &Last) {
  if (!To) {
    To = std::make_shared<std::string>(100, ' ');
    Last = 0;
  }
  // Doubles until the text fits: with 90 of 100 characters in use, 30 more need 120, so the buffer
  // grows to 200. Characters after Last are padding, so the length of the text is Last and not the
  // size of the string.
  while (static_cast<size_t>(Last) + S.size() > To->size()) {
    auto Bigger = std::make_shared<std::string>(2 * To->size(), ' ');
    Bigger->replace(0, static_cast<size_t>(Last), *To, 0, static_cast<size_t>(Last));
    // Growing replaces the string behind To; another holder of the old pointer keeps the old text
    // and misses what is added from now on.
    To = std::move(Bigger);
  }
  To->replace(static_cast<size_t>(Last), S.size(), S);
  Last += static_cast<Nat>(S.size());
}

// ---------------------------------------------------------------------------
// Walks

void Walk_Imported_Projects_Impl(Project_Id By, Project_Tree_Ref Tree, bool Include_Aggregated,
                                 bool Imported_First, Imported_Action Action, void *Data) {
  if (By == No_Project)
    return;

  // One frame per project being visited, on an explicit stack so that a
  // long chain of imports cannot exhaust the machine stack.  A frame that
  // starts a context owns the visited set on top of Visited.
  enum class Stage : uint8_t { Pre, Extended, Imports, Aggregated, Post };
  // At tells where to resume the project when its frame is on top again, while Import and
  // Aggregated point to the next cell to visit. If A extends B and imports C and D, and C imports
  // D, the action sees A, B, C, D, or B, D, C, A with Imported_First.
  struct Frame {
    Project_Id P;
    Project_Tree_Ref T;
    Project_Context Context;
    bool Starts_Context;
    Stage At;
    Project_List Import;
    Aggregated_Project_List Aggregated;
  };
  std::vector<Pooled_Key_Set> Visited;
  std::vector<Frame> Stack;

  auto Visit = [&](Project_Id P, Project_Tree_Ref T, Project_Context K, bool New_Context) {
    if (P == No_Project)
      return;
    if (New_Context)
      Visited.emplace_back();
    // Projects are told apart by path, so within one context a project reached in several ways is
    // acted on once, with the context of the first way.
    if (!Visited.back().Insert(Key_Of(P->Path.Name)))
      return; // only for an existing context: a new one is empty
    Stack.push_back({P, T, K, New_Context, Stage::Pre, P->Imported_Projects,
                     Is_Aggregate_Qualifier(P->Qualifier) ? P->Aggregated_Projects : nullptr});
  };

  Visit(By, Tree, Project_Context{}, true);
  while (!Stack.empty()) {
    // F refers into Stack, and Visit may push and move the whole vector. Each stage therefore
    // advances F and copies what it needs before calling Visit, and does not touch F afterwards.
    Frame &F = Stack.back();
    switch (F.At) {
    case Stage::Pre:
      F.At = Stage::Extended;
      if (!Imported_First)
        Action(Project_With_Sources(F.P, F.T), F.T, F.Context, Data);
      break;
    case Stage::Extended: {
      F.At = Stage::Imports;
      const Frame Copy = F;
      if (Copy.P->Extends != No_Project)
        Visit(Copy.P->Extends, Copy.T, Copy.Context, false);
      break;
    }
    case Stage::Imports: {
      if (F.Import == nullptr) {
        F.At = Stage::Aggregated;
        break;
      }
      const Project_List Cell = F.Import;
      F.Import = Cell->Next;
      Project_Context K = F.Context;
      // The mark of an encapsulated library is passed on to everything below it and is never
      // cleared on the way down; In_Aggregate_Lib comes along unchanged with the copied context.
      K.From_Encapsulated_Lib =
          F.Context.From_Encapsulated_Lib || F.P->Standalone_Library == Standalone::Encapsulated;
      const Project_Tree_Ref T = F.T;
      Visit(Cell->Project, T, K, false);
      break;
    }
    case Stage::Aggregated: {
      if (!Include_Aggregated || F.Aggregated == nullptr) {
        F.At = Stage::Post;
        break;
      }
      const Aggregated_Project_List Cell = F.Aggregated;
      F.Aggregated = Cell->Next;
      if (Cell->Project == No_Project)
        throw Types::Program_Error("aggregated project not loaded");
      // The parts of an aggregate library share its tree and visited set, so a project common to
      // two parts is visited once. The parts of a plain aggregate each get their own tree, a fresh
      // context and an empty visited set, so a common project is visited once for each part.
      if (F.P->Qualifier == Project_Qualifier::Aggregate_Library) {
        Project_Context K;
        K.In_Aggregate_Lib = true;
        K.From_Encapsulated_Lib =
            F.Context.From_Encapsulated_Lib || F.P->Standalone_Library == Standalone::Encapsulated;
        const Project_Tree_Ref T = F.T;
        Visit(Cell->Project, T, K, false);
      } else {
        Visit(Cell->Project, Cell->Tree, Project_Context{}, true);
      }
      break;
    }
    case Stage::Post: {
      if (Imported_First)
        Action(Project_With_Sources(F.P, F.T), F.T, F.Context, Data);
      // Read before the pop, which destroys the frame. The visited set goes with the frame that
      // started it, so the set on top of Visited always belongs to the project on top of Stack.
      const bool Ends_Context = F.Starts_Context;
      Stack.pop_back();
      if (Ends_Context)
        Visited.pop_back();
      break;
    }
    }
  }
}

void Walk_Aggregated_Projects_Impl(Project_Id Root_Project, Project_Tree_Ref Root_Tree,
                                   Aggregated_Action Action, void *Data) {
  if (Root_Project == No_Project)
    return;
  // The cells still to visit at each level of aggregation, with the
  // context of their aggregate.
  struct Level {
    Aggregated_Project_List Next;
    Project_Context Context;
  };
  std::vector<Level> Stack;
  // The action runs on the aggregate before its parts. There is no visited set, so a project
  // aggregated in two places is visited twice, each time with the context of that place.
  auto Visit = [&](Project_Id P, Project_Tree_Ref T, const Project_Context &K) {
    Action(P, T, K, Data);
    if (Is_Aggregate_Qualifier(P->Qualifier)) {
      Project_Context New_K;
      // Tells about the immediate aggregate only and is worked out anew at each level, whereas the
      // mark of an encapsulated library below is inherited.
      New_K.In_Aggregate_Lib = P->Qualifier == Project_Qualifier::Aggregate_Library;
      New_K.From_Encapsulated_Lib =
          K.From_Encapsulated_Lib || P->Standalone_Library == Standalone::Encapsulated;
      Stack.push_back({P->Aggregated_Projects, New_K});
    }
  };
  Visit(Root_Project, Root_Tree, Project_Context{});
  while (!Stack.empty()) {
    Level &L = Stack.back();
    if (L.Next == nullptr) {
      Stack.pop_back();
      continue;
    }
    const Aggregated_Project_List Cell = L.Next;
    L.Next = Cell->Next;
    // Copied, as Cell is above, because Visit may push a level and so invalidate L.
    const Project_Context K = L.Context;
    if (Cell->Project == No_Project)
      throw Types::Program_Error("aggregated project not loaded");
    Visit(Cell->Project, Cell->Tree, K);
  }
}

void Compute_All_Imported_Projects(Project_Id Root_Project, Project_Tree_Ref Tree) {
  Walk_Aggregated_Projects(
      Root_Project, Tree, [](Project_Id, Project_Tree_Ref T, const Project_Context &Context) {
        if (T == No_Project_Tree)
          return;
        // Processing is over: an index built while projects were being named
        // is built again.
        T->Projects_By_Name.Built = false;
        for (Project_List L = T->Projects; L != nullptr; L = L->Next) {
          const Project_Id P = L->Project;
          if (P == No_Project)
            continue;
          // Drops the cells of an earlier computation, so the lists can be computed again after
          // the trees change.
          Free_List(P->All_Imported_Projects, false);
          Pooled_Key_Set Listed;
          int Unused = 0;
          Walk_Imported_Projects(
              P, T, Unused,
              [&](Project_Id V, Project_Tree_Ref, const Project_Context &K, int &) {
                // Every visited project is replaced by the end of its extension chain. If P
                // imports Y, which extends X, the walk visits Y and X, both become Y, and Listed
                // lets just the first through. The walk begins with P itself, which the test
                // against U drops.
                const Project_Id U = Ultimate_Extending_Project_Of(V);
                if (U == P || !Listed.Insert(U))
                  return;
                // Cells go in at the front, so the list runs from the last project visited to the
                // first. The encapsulated mark is set if either the import path or the aggregation
                // path passed through such a library, as seen on the first visit that lists U.
                P->All_Imported_Projects = new Project_List_Element{
                    U, K.From_Encapsulated_Lib || Context.From_Encapsulated_Lib,
                    P->All_Imported_Projects};
              },
              false, false);
        }
      });
}

} // namespace Prj
