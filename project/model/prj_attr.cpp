/*
 * Fills and queries two append-only tables, one of attribute records and one of package records,
 * where each package heads a chain of attributes linked by Next. Initialize_From reads an encoded
 * string and chains entries in data order, while the registration routines and the Pm routines put
 * later attributes in front of a package's chain. Names are folded to lower case and interned, so
 * look-ups compare only ids. Look-ups by package name go through a hash index that catches up with
 * the table on demand. Field queries and setters tolerate ids outside the table, so callers can
 * walk a chain until it yields Empty_Attribute.
 */
#include "project/model/prj_attr.hpp"

#include <string>
#include <unordered_map>

#include "core/namet.hpp"
#include "paths/osint.hpp"
#include "project/model/prj_attr_init.hpp"
#include "project/model/prj_com.hpp"

namespace Prj::Attr {

Table::Table<Attribute_Record, Attribute_Node_Id> Attrs{First_Attribute_Node_Id, 50, 100,
                                                         "Prj.Attr.Attrs"};
Table::Table<Package_Record, Package_Node_Id> Package_Attributes{First_Package_Node_Id, 10, 100,
                                                                 "Prj.Attr.Packages"};

namespace {

// The names of the known packages, in the order they were entered.
std::vector<std::string> Package_Names;

// The first entry of the package table for each name, of the entries
// 1 .. Packages_Indexed.  Entries are only appended, and an entry keeps its
// name when it is filled again (an unknown package made known), so the
// entries appended since are added at the next look-up; a table that holds
// fewer entries than were indexed (entered again from the start) is
// indexed anew.
std::unordered_map<Name_Id, Package_Node_Id> Package_By_Name;
Package_Node_Id Packages_Indexed = 0;

// Brings the index up to date before searching it. With Packages_Indexed at 3 and Last() at 5,
// entries 4 and 5 are added, and the count becomes 5. try_emplace leaves an existing key alone, so
// when two entries share a name the lower position is the one found.
Package_Node_Id First_Package_Named(Name_Id Name) {
  if (Package_Attributes.Last() < Packages_Indexed) {
    Package_By_Name.clear();
    Packages_Indexed = 0;
  }
  for (; Packages_Indexed < Package_Attributes.Last(); ++Packages_Indexed)
    Package_By_Name.try_emplace(Package_Attributes[Packages_Indexed + 1].Name,
                                Packages_Indexed + 1);
  const auto It = Package_By_Name.find(Name);
  return It == Package_By_Name.end() ? Empty_Package : It->second;
}

// The tables are constant-initialised, so a start-up routine of another
// unit that ran first may already have filled them.
struct Start_Up {
  Start_Up() {
    if (Initialized || Attrs.Last() >= First_Attribute_Node_Id ||
        Package_Attributes.Last() >= First_Package_Node_Id)
      return;
    Attrs.Init();
    Package_Attributes.Init();
    Package_Names.reserve(20);
  }
} The_Start_Up;

// Lower case as the language defines it for Latin-1 letters.
std::string To_Lower(std::string_view S) {
  // The test is done on an unsigned char because a plain char may be signed, which would make 0xC9
  // negative and miss the range. 0xC9 becomes 0xE9. 0xD7 is left out because it is the
  // multiplication sign, and 0xDF lies past the range because it has no capital 32 places below.
  std::string Result(S);
  for (char &C : Result) {
    const unsigned char U = static_cast<unsigned char>(C);
    if ((U >= 'A' && U <= 'Z') || (U >= 0xC0 && U <= 0xDE && U != 0xD7))
      C = static_cast<char>(U + 32);
  }
  return Result;
}

// Empty_Attribute is 0, below the first id, so this test also serves as the end-of-chain test.
bool Is_Attribute(Attribute_Node_Id Id) {
  return Id >= First_Attribute_Node_Id && Id <= Attrs.Last();
}

// Holds for entries made as unknown too, since only the position counts. Unknown_Package is no
// position in the table but a marker far above Last(), so it is refused like Empty_Package.
bool Is_Package(Package_Node_Id Id) {
  return Id >= First_Package_Node_Id && Id <= Package_Attributes.Last();
}

// Answers queries for ids outside the table. Its default Next is Empty_Attribute, so stepping on
// from such an id ends the walk.
const Attribute_Record No_Attribute{};

[[noreturn]] void Malformed() {
  throw Types::Program_Error("malformed attribute table initialisation string");
}

const Attribute_Record &Record_Of(Attribute_Node_Id Id) {
  return Is_Attribute(Id) ? Attrs[Id] : No_Attribute;
}

std::string Quoted(std::string_view S) {
  std::string Result = "\"";
  Result += S;
  Result += '"';
  return Result;
}

// Reports through the project failure routine; the registration forms that
// raise do so when that routine returns.
[[noreturn]] void Fail_And_Raise(const std::string &Msg) {
  Prj::Com::Fail(Msg);
  throw Prj::Project_Error(Msg);
}

// File-name indexes compare without case on hosts whose file names do.
Attribute_Kind File_Name_Index_Kind(Attribute_Kind Kind, bool Index_Is_File_Name) {
  // Only the two case-sensitive associative kinds change. Single has no index to compare, and the
  // case-insensitive kinds are already what is wanted, so they pass through.
  if (!Index_Is_File_Name || Osint::File_Names_Case_Sensitive)
    return Kind;
  switch (Kind) {
  case Attribute_Kind::Associative_Array:
    return Attribute_Kind::Case_Insensitive_Associative_Array;
  case Attribute_Kind::Optional_Index_Associative_Array:
    return Attribute_Kind::Optional_Index_Case_Insensitive_Associative_Array;
  default:
    return Kind;
  }
}

// Unknown and Undefined mark attributes whose kinds are still to be settled, as Pm::Add_Attribute
// creates them. A registered attribute must come with both kinds settled.
void Check_Kinds(Attribute_Kind Attr_Kind, Variable_Kind Var_Kind) {
  if (!Is_Defined_Attribute_Kind(Attr_Kind))
    throw Types::Constraint_Error("attribute kind Unknown is not a defined kind");
  if (!Is_Defined_Variable_Kind(Var_Kind))
    throw Types::Constraint_Error("variable kind Undefined is not a defined kind");
}

// Appends an attribute at the head of the chain of package Pkg.
Attribute_Node_Id Add_At_Head(Package_Node_Id Pkg, Attribute_Record Rec) {
  // The old head has to be read before it is overwritten. With a chain 7 -> 3 and Last() at 9, the
  // new record gets id 10 and Next 7, and the package then starts at 10. Ids already handed out
  // stay valid.
  Rec.Next = Package_Attributes[Pkg].First_Attribute;
  Attrs.Append(Rec);
  Package_Attributes[Pkg].First_Attribute = Attrs.Last();
  return Attrs.Last();
}

struct Default_Literal {
  std::string_view Image;
  Attribute_Default_Value Value;
};

// Images must be in lower case, because the text from the data is folded before it is compared
// with them.
constexpr Default_Literal Default_Literals[] = {
    {"read_only_value", Attribute_Default_Value::Read_Only_Value},
    {"empty_value", Attribute_Default_Value::Empty_Value},
    {"dot_value", Attribute_Default_Value::Dot_Value},
    {"object_dir_value", Attribute_Default_Value::Object_Dir_Value},
    {"target_value", Attribute_Default_Value::Target_Value},
    {"runtime_value", Attribute_Default_Value::Runtime_Value},
};

} // namespace

Attribute_Data::Attribute_Data(std::string_view S, Attribute_Kind Kind, Variable_Kind Var,
                               bool Index_Is_File_Name, bool Opt_Index,
                               Attribute_Default_Value Default)
    : Attr_Kind(Kind), Index_Is_File_Name(Index_Is_File_Name), Opt_Index(Opt_Index),
      Var_Kind(Var), Default(Default) {
  if (S.empty() || S.size() > static_cast<size_t>(Max_Attribute_Name_Length))
    throw Types::Constraint_Error("attribute name of " + std::to_string(S.size()) +
                                  " characters: 1 to 64 are allowed");
  // Name has no terminator when all 64 characters are used, so readers must rely on Name_Length.
  Name_Length = static_cast<Types::Int>(S.size());
  S.copy(Name.data(), S.size());
}

void Initialize() {
  Initialize_From(Generated::Initialization_Data);
}

// An entry is either "P" and a package name, or a value letter, an index letter, an optional "R"
// or "O", a name and an optional "D" with a default; each ends in "#". In
// "SVname#Pbuild#LaOswitchesDdot_value##", attribute 1 is at project level, package 1 is "build",
// and attribute 2 is its list "switches" with "others" allowed. The second of the closing "#"
// stands where an entry would start and so ends the data. Project-level attributes must come
// before the first package, as nothing returns to that level.
void Initialize_From(std::string_view Data) {
  if (Initialized)
    return;

  size_t Cursor = 0;
  Name_Id Current_Package_Name = Types::No_Name;
  Package_Node_Id Current_Package = Empty_Package;
  Attribute_Node_Id Current_Attribute = Empty_Attribute;
  Attribute_Node_Id First_Of_Level = Attribute_First;

  // The text from the cursor up to (not including) the next of the stop
  // characters; the cursor is left on that character.
  auto Text_Up_To = [&](std::string_view Stops) {
    const size_t Stop = Data.find_first_of(Stops, Cursor);
    if (Stop == std::string_view::npos)
      Malformed();
    std::string_view Text = Data.substr(Cursor, Stop - Cursor);
    Cursor = Stop;
    return Text;
  };

  for (;;) {
    // The end of the data counts as the final "#".
    if (Cursor >= Data.size() || Data[Cursor] == '#') {
      Initialized = true;
      return;
    }

    if (Data[Cursor] == 'P') {
      ++Cursor;
      const std::string_view Written = Text_Up_To("#");
      const Name_Id Name = Name_Id_Of(Written);
      for (Package_Node_Id P = First_Package_Node_Id; P <= Package_Attributes.Last(); ++P)
        if (Package_Attributes[P].Name == Name)
          Osint::Fail("duplicate name " + Quoted(Written) + " in predefined packages.");
      // Forgetting the last attribute makes the next one start a new chain instead of being linked
      // to the previous level.
      Current_Attribute = Empty_Attribute;
      Package_Attributes.Append({Name, true, Empty_Attribute});
      Current_Package = Package_Attributes.Last();
      Current_Package_Name = Name;
      Add_Package_Name(Namet::Get_Name_String(Name));
      ++Cursor;
      continue;
    }

    Attribute_Record Rec;
    // The case of the value letter carries the optional index: "s" and "l" are "S" and "L" with
    // Optional_Index set.
    switch (Data[Cursor]) {
    case 'S':
      Rec.Var_Kind = Variable_Kind::Single;
      break;
    case 'L':
      Rec.Var_Kind = Variable_Kind::List;
      break;
    case 's':
      Rec.Var_Kind = Variable_Kind::Single;
      Rec.Optional_Index = true;
      break;
    case 'l':
      Rec.Var_Kind = Variable_Kind::List;
      Rec.Optional_Index = true;
      break;
    default:
      Malformed();
    }
    if (++Cursor >= Data.size())
      Malformed();
    switch (Data[Cursor]) {
    case 'V':
      Rec.Attr_Kind = Attribute_Kind::Single;
      break;
    case 'A':
      Rec.Attr_Kind = Attribute_Kind::Associative_Array;
      break;
    case 'a':
      Rec.Attr_Kind = Attribute_Kind::Case_Insensitive_Associative_Array;
      break;
    // "b" and "c" leave the case rule to the host: "b" acts as "A" where file names are
    // case-sensitive and as "a" elsewhere.
    case 'b':
      Rec.Attr_Kind = File_Name_Index_Kind(Attribute_Kind::Associative_Array, true);
      break;
    case 'c':
      Rec.Attr_Kind = File_Name_Index_Kind(Attribute_Kind::Optional_Index_Associative_Array, true);
      break;
    default:
      Malformed();
    }
    if (++Cursor >= Data.size())
      Malformed();
    // At most one flag is read, and it is taken before the name, so a name in the data cannot
    // begin with a capital "R" or "O". The default set by "R" still gives way to an explicit "D"
    // part.
    if (Data[Cursor] == 'R') {
      Rec.Read_Only = true;
      Rec.Default = Attribute_Default_Value::Read_Only_Value;
      ++Cursor;
    } else if (Data[Cursor] == 'O') {
      Rec.Others_Allowed = true;
      ++Cursor;
    }

    // A capital "D" ends the name, so names in the data must not contain one.
    const std::string_view Written = Text_Up_To("#D");
    Rec.Name = Name_Id_Of(Written);
    if (Data[Cursor] == 'D') {
      ++Cursor;
      const std::string_view Image = Text_Up_To("#");
      const std::string Lower = To_Lower(Image);
      bool Found = false;
      for (const Default_Literal &L : Default_Literals)
        if (L.Image == Lower) {
          Rec.Default = L.Value;
          Found = true;
        }
      if (!Found)
        Osint::Fail("illegal default value " + Quoted(Image) + " for attribute " +
                    Namet::Get_Name_String(Rec.Name));
    }

    // The id is worked out before the append because the previous record or the package must point
    // to it.
    const Attribute_Node_Id New_Id = Attrs.Last() + 1;
    if (Current_Attribute != Empty_Attribute) {
      // Entries of one level are appended without a gap, so a range scan covers the whole level.
      // If a package has 12 and 13 and the new id is 14, records 12 and 13 are compared, then 13
      // gets Next 14.
      for (Attribute_Node_Id A = First_Of_Level; A < New_Id; ++A)
        if (Attrs[A].Name == Rec.Name)
          Osint::Fail("duplicate attribute " + Quoted(Written) + " in " +
                      (Current_Package == Empty_Package
                           ? std::string("project level attributes")
                           : "attribute of package " +
                                 Quoted(Namet::Get_Name_String(Current_Package_Name))));
      Attrs[Current_Attribute].Next = New_Id;
    } else {
      // A project-level chain has no package record to hold its head; it is reached through
      // Attribute_First.
      First_Of_Level = New_Id;
      if (Current_Package != Empty_Package)
        Package_Attributes[Current_Package].First_Attribute = New_Id;
    }
    Attrs.Append(Rec);
    Current_Attribute = New_Id;
    ++Cursor; // past the "#" that ends the entry
  }
}

// Routines that take a Name_Id compare it as it stands, so ids passed to them should come from
// here for a spelling such as "Main" to match "main".
Name_Id Name_Id_Of(std::string_view Name) {
  return Namet::Name_Find(To_Lower(Name));
}

// Known is read from the table at each call and is not kept in the index, so an unknown package
// that has since been registered is reported by its position at once.
Package_Node_Id Package_Node_Id_Of(Name_Id Name) {
  const Package_Node_Id P = First_Package_Named(Name);
  if (P == Empty_Package)
    return Empty_Package;
  return Package_Attributes[P].Known ? P : Unknown_Package;
}

Attribute_Node_Id First_Attribute_Of(Package_Node_Id Pkg) {
  return Is_Package(Pkg) ? Package_Attributes[Pkg].First_Attribute : Empty_Attribute;
}

// Starting in the middle of a chain searches only the rest of it. Entries put in at the head later
// are found before older ones of the same name.
Attribute_Node_Id Attribute_Node_Id_Of(Name_Id Name, Attribute_Node_Id Starting_At) {
  for (Attribute_Node_Id A = Starting_At; Is_Attribute(A); A = Attrs[A].Next)
    if (Attrs[A].Name == Name)
      return A;
  return Empty_Attribute;
}

Attribute_Node_Id Next_Attribute(Attribute_Node_Id After) {
  return Record_Of(After).Next;
}

Name_Id Attribute_Name_Of(Attribute_Node_Id Attribute) {
  return Record_Of(Attribute).Name;
}

Variable_Kind Variable_Kind_Of(Attribute_Node_Id Attribute) {
  return Record_Of(Attribute).Var_Kind;
}

Attribute_Kind Attribute_Kind_Of(Attribute_Node_Id Attribute) {
  return Record_Of(Attribute).Attr_Kind;
}

bool Optional_Index_Of(Attribute_Node_Id Attribute) {
  return Record_Of(Attribute).Optional_Index;
}

bool Others_Allowed_For(Attribute_Node_Id Attribute) {
  return Record_Of(Attribute).Others_Allowed;
}

Attribute_Default_Value Attribute_Default_Of(Attribute_Node_Id Attribute) {
  return Record_Of(Attribute).Default;
}

bool Is_Read_Only(Attribute_Node_Id Attribute) {
  return Record_Of(Attribute).Read_Only;
}

void Set_Variable_Kind_Of(Attribute_Node_Id Attribute, Variable_Kind To) {
  if (Is_Attribute(Attribute))
    Attrs[Attribute].Var_Kind = To;
}

void Set_Attribute_Kind_Of(Attribute_Node_Id Attribute, Attribute_Kind To) {
  if (Is_Attribute(Attribute))
    Attrs[Attribute].Attr_Kind = To;
}

std::vector<std::string> Package_Name_List() {
  return Package_Names;
}

void Add_Package_Name(std::string_view Name) {
  Package_Names.emplace_back(Name);
}

// Prj::Com::Fail may return, so each failure path also sets Id and leaves.
void Register_New_Package(std::string_view Name, Package_Node_Id &Id) {
  if (Name.empty()) {
    Prj::Com::Fail("cannot register a package with no name");
    Id = Empty_Package;
    return;
  }
  const Name_Id Pkg_Name = Name_Id_Of(Name);
  Package_Node_Id Slot = First_Package_Named(Pkg_Name);
  if (Slot != Empty_Package && Package_Attributes[Slot].Known) {
    Prj::Com::Fail("cannot register a package with a non unique name " + Quoted(Name));
    Id = Empty_Package;
    return;
  }
  if (Slot == Empty_Package) {
    Package_Attributes.Increment_Last();
    Slot = Package_Attributes.Last();
  }
  // A taken-over entry keeps its position and name, so ids held by callers and the name index stay
  // right. Its chain starts empty again, so attributes added while it was unknown are no longer
  // reached through it.
  Package_Attributes[Slot] = {Pkg_Name, true, Empty_Attribute};
  Add_Package_Name(Namet::Get_Name_String(Pkg_Name));
  Id = Slot;
}

// Unlike the other overload, this one refuses a name held by an unknown package too. The package
// is appended only after all attributes are accepted, so an exception midway leaves no package
// entry. With Last() at 20, three attributes get ids 21, 22 and 23, chained 23 -> 22 -> 21.
void Register_New_Package(std::string_view Name, const Attribute_Data_Array &Attributes) {
  if (Name.empty())
    Fail_And_Raise("cannot register a package with no name");
  const Name_Id Pkg_Name = Name_Id_Of(Name);
  if (First_Package_Named(Pkg_Name) != Empty_Package)
    Fail_And_Raise("cannot register a package with a non unique name " + Quoted(Name));

  Attribute_Node_Id First_Attr = Empty_Attribute;
  for (const Attribute_Data &Data : Attributes) {
    // The fields of Attribute_Data are public, so the length may have been changed since
    // construction; it bounds the view over Name below.
    if (Data.Name_Length < 1 || Data.Name_Length > Max_Attribute_Name_Length)
      throw Types::Constraint_Error("attribute name length out of 1 .. 64");
    Check_Kinds(Data.Attr_Kind, Data.Var_Kind);
    const Name_Id Attr_Name =
        Name_Id_Of(std::string_view(Data.Name.data(), static_cast<size_t>(Data.Name_Length)));
    // First_Attr heads the part of the chain built so far, so this compares with the earlier
    // elements of the array only.
    for (Attribute_Node_Id A = First_Attr; A != Empty_Attribute; A = Attrs[A].Next)
      if (Attrs[A].Name == Attr_Name)
        Fail_And_Raise("duplicate attribute name " + Quoted(Namet::Get_Name_String(Attr_Name)) +
                       " in new package " + Quoted(Name));
    Attribute_Record Rec;
    Rec.Name = Attr_Name;
    Rec.Var_Kind = Data.Var_Kind;
    Rec.Optional_Index = Data.Opt_Index;
    Rec.Attr_Kind = File_Name_Index_Kind(Data.Attr_Kind, Data.Index_Is_File_Name);
    Rec.Default = Data.Default;
    Rec.Next = First_Attr;
    Attrs.Append(Rec);
    First_Attr = Attrs.Last();
  }
  Package_Attributes.Append({Pkg_Name, true, First_Attr});
  Add_Package_Name(Namet::Get_Name_String(Pkg_Name));
}

// All checks come before the append, so a refused attribute leaves both tables as they were.
// Read_Only and Others_Allowed cannot be given here and stay false.
void Register_New_Attribute(std::string_view Name, Package_Node_Id In_Package,
                            Attribute_Kind Attr_Kind, Variable_Kind Var_Kind,
                            bool Index_Is_File_Name, bool Opt_Index,
                            Attribute_Default_Value Default) {
  if (Name.empty())
    Fail_And_Raise("cannot register an attribute with no name");
  if (!Is_Package(In_Package))
    Fail_And_Raise("attempt to add attribute " + Quoted(Name) + " to an undefined package");
  Check_Kinds(Attr_Kind, Var_Kind);
  const Name_Id Attr_Name = Name_Id_Of(Name);
  if (Attribute_Node_Id_Of(Attr_Name, Package_Attributes[In_Package].First_Attribute) !=
      Empty_Attribute)
    Fail_And_Raise("duplicate attribute name " + Quoted(Name) + " in package " +
                   Quoted(Namet::Get_Name_String(Package_Attributes[In_Package].Name)));
  Attribute_Record Rec;
  Rec.Name = Attr_Name;
  Rec.Var_Kind = Var_Kind;
  Rec.Optional_Index = Opt_Index;
  Rec.Attr_Kind = File_Name_Index_Kind(Attr_Kind, Index_Is_File_Name);
  Rec.Default = Default;
  Add_At_Head(In_Package, Rec);
}

} // namespace Prj::Attr

namespace Prj::Attr::Pm {

// Id is the real position and is what Add_Attribute needs. Looking the name up afterwards yields
// the Unknown_Package marker, to which nothing can be added.
void Add_Unknown_Package(Name_Id Name, Package_Node_Id &Id) {
  Package_Attributes.Append({Name, false, Empty_Attribute});
  Id = Package_Attributes.Last();
}

// The name is not checked for duplicates. Both kinds stay unsettled until Set_Variable_Kind_Of and
// Set_Attribute_Kind_Of are called with the returned id.
void Add_Attribute(Package_Node_Id To_Package, Name_Id Attribute_Name,
                   Attribute_Node_Id &Attribute_Node) {
  if (!Is_Package(To_Package))
    return;
  Attribute_Record Rec;
  Rec.Name = Attribute_Name;
  Attribute_Node = Add_At_Head(To_Package, Rec);
}

} // namespace Prj::Attr::Pm
