#pragma once
// The attribute table of project files: the packages a project file may
// declare and the attributes allowed at project level and in each package,
// with their value kind, index rules, read-only flag, whether "others" may
// stand as index, and the default they take when a project does not
// declare them.  Built once per run from a constant initialisation string;
// tools may register more packages and attributes before they parse, and
// the parser enters what it does not know through Prj::Attr::Pm.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.hpp"
#include "core/types.hpp"
#include "project/model/prj.hpp"

namespace Prj::Attr {

using Types::Name_Id;

// Position of an attribute in the attribute table, 0 .. 99_999_999.
using Attribute_Node_Id = Types::Int;
constexpr Attribute_Node_Id Empty_Attribute = 0;
constexpr Attribute_Node_Id First_Attribute_Node_Id = 1;
constexpr Attribute_Node_Id Attribute_First = First_Attribute_Node_Id;

// Position of a package in the package table, 0 .. 99_999_999.
using Package_Node_Id = Types::Int;
constexpr Package_Node_Id Empty_Package = 0;
constexpr Package_Node_Id Unknown_Package = 99'999'999;
constexpr Package_Node_Id First_Package_Node_Id = 1;
constexpr Package_Node_Id Package_First = First_Package_Node_Id;

enum class Attribute_Kind : std::uint8_t {
  Unknown, // entered as unknown, kind not settled yet
  Single,
  Associative_Array,
  Optional_Index_Associative_Array,
  Case_Insensitive_Associative_Array,
  Optional_Index_Case_Insensitive_Associative_Array,
};

// Single .. Optional_Index_Case_Insensitive_Associative_Array.
constexpr bool Is_Defined_Attribute_Kind(Attribute_Kind K) {
  return K != Attribute_Kind::Unknown;
}

// Prj::Variable_Kind List .. Single.
constexpr bool Is_Defined_Variable_Kind(Variable_Kind K) {
  return K != Variable_Kind::Undefined;
}

struct Attribute_Record {
  Name_Id Name = Types::No_Name;
  Variable_Kind Var_Kind = Variable_Kind::Undefined;
  bool Optional_Index = false; // a source index may follow a string value
  Attribute_Kind Attr_Kind = Attribute_Kind::Unknown;
  bool Read_Only = false;
  bool Others_Allowed = false; // "others" may stand as the index
  Attribute_Default_Value Default = Attribute_Default_Value::Empty_Value;
  Attribute_Node_Id Next = Empty_Attribute; // next of the same level
};

struct Package_Record {
  Name_Id Name = Types::No_Name;
  bool Known = true; // false for a package entered as unknown
  Attribute_Node_Id First_Attribute = Empty_Attribute;
};

// The two tables live for the whole run and are shared by every project
// tree; entries are only ever added.
extern Table::Table<Attribute_Record, Attribute_Node_Id> Attrs;
extern Table::Table<Package_Record, Package_Node_Id> Package_Attributes;

// True once the initialisation string has been read.
inline bool Initialized = false;

// One attribute of a package registered with Register_New_Package.
constexpr Types::Int Max_Attribute_Name_Length = 64;

struct Attribute_Data {
  Types::Int Name_Length = 1; // 1 .. Max_Attribute_Name_Length
  std::array<char, Max_Attribute_Name_Length> Name{};
  Attribute_Kind Attr_Kind = Attribute_Kind::Single;
  bool Index_Is_File_Name = false; // the index's case follows host file names
  bool Opt_Index = false;
  Variable_Kind Var_Kind = Variable_Kind::List;
  Attribute_Default_Value Default = Attribute_Default_Value::Empty_Value;

  Attribute_Data() = default;
  // A description named S; a name outside 1 .. 64 characters raises
  // Types::Constraint_Error.
  Attribute_Data(std::string_view S, Attribute_Kind Kind, Variable_Kind Var,
                 bool Index_Is_File_Name = false, bool Opt_Index = false,
                 Attribute_Default_Value Default = Attribute_Default_Value::Empty_Value);
};

using Attribute_Data_Array = std::vector<Attribute_Data>;

// Builds the tables from the initialisation string, once per run.
void Initialize();

// The name id of Name folded to lower case.
Name_Id Name_Id_Of(std::string_view Name);

// The id of the package called Name, Unknown_Package for a package entered
// as unknown, Empty_Package when there is none.
Package_Node_Id Package_Node_Id_Of(Name_Id Name);

// Empty_Attribute for Empty_Package and Unknown_Package.
Attribute_Node_Id First_Attribute_Of(Package_Node_Id Pkg);

// The first attribute called Name on the chain from Starting_At.
Attribute_Node_Id Attribute_Node_Id_Of(Name_Id Name, Attribute_Node_Id Starting_At);

Attribute_Node_Id Next_Attribute(Attribute_Node_Id After);

// Field queries; each answers for Empty_Attribute with the empty value.
Name_Id Attribute_Name_Of(Attribute_Node_Id Attribute);
Variable_Kind Variable_Kind_Of(Attribute_Node_Id Attribute);
Attribute_Kind Attribute_Kind_Of(Attribute_Node_Id Attribute);
bool Optional_Index_Of(Attribute_Node_Id Attribute);
bool Others_Allowed_For(Attribute_Node_Id Attribute);
Attribute_Default_Value Attribute_Default_Of(Attribute_Node_Id Attribute);
// Attribute must be an entry of the table.
bool Is_Read_Only(Attribute_Node_Id Attribute);

// Nothing happens for Empty_Attribute.
void Set_Variable_Kind_Of(Attribute_Node_Id Attribute, Variable_Kind To);
void Set_Attribute_Kind_Of(Attribute_Node_Id Attribute, Attribute_Kind To);

// The names of the known packages, in the order they were entered.
std::vector<std::string> Package_Name_List();
void Add_Package_Name(std::string_view Name);

// Enters a known package without attributes; Id is Empty_Package after a
// reported failure.  A package entered as unknown is taken over.
void Register_New_Package(std::string_view Name, Package_Node_Id &Id);
// Enters a known package with its attributes (chained in the reverse of
// the array order); raises Prj::Project_Error after a reported failure.
void Register_New_Package(std::string_view Name, const Attribute_Data_Array &Attributes);
// Adds an attribute at the head of the package's chain; raises
// Prj::Project_Error after a reported failure.
void Register_New_Attribute(
    std::string_view Name, Package_Node_Id In_Package, Attribute_Kind Attr_Kind,
    Variable_Kind Var_Kind, bool Index_Is_File_Name = false, bool Opt_Index = false,
    Attribute_Default_Value Default = Attribute_Default_Value::Empty_Value);

// Runs the initialisation of the tables from the given string; Initialize
// passes the predefined one.  Errors in the string stop the tool through
// Osint::Fail; a value or index letter outside the format raises
// Types::Program_Error.
void Initialize_From(std::string_view Data);

} // namespace Prj::Attr

namespace Prj::Attr::Pm {

// Appends a package entry with Known false and no attributes; the name is
// neither checked for duplicates nor listed among the package names.
void Add_Unknown_Package(Name_Id Name, Package_Node_Id &Id);

// Puts a new attribute of unknown kind at the head of the package's chain;
// for Empty_Package and Unknown_Package nothing is added and
// Attribute_Node keeps its value.
void Add_Attribute(Package_Node_Id To_Package, Name_Id Attribute_Name,
                   Attribute_Node_Id &Attribute_Node);

} // namespace Prj::Attr::Pm
