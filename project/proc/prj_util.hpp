#pragma once
// Read-side lookups of the project model: the value of a variable or
// attribute, the element of an associative array for an index, an array or
// a package of a project, all in the value tables that a tree shares with
// its aggregated trees. Absent names give Nil_Variable_Value or 0.
//
// The chains searched are told apart by small wrapper types, so that every
// lookup keeps the one name Value_Of:
//   Value_Of(Name, In_Packages{Decl.Packages}, Shared)   a package
//   Value_Of(Name, In_Arrays{Decl.Arrays}, Shared)       an array's elements
//   Value_Of(Name, In_Variables{Decl.Attributes}, Shared) a variable value

#include "core/types.hpp"
#include "project/model/prj.hpp"

namespace Prj::Util {

struct In_Variables {
  Variable_Id Id = No_Variable;
};
struct In_Packages {
  Package_Id Id = No_Package;
};
struct In_Arrays {
  Array_Id Id = No_Array;
};
struct In_Array {
  Array_Element_Id Id = No_Array_Element;
};
struct In_Package {
  Package_Id Id = No_Package;
};

// The value of the first variable of the chain named Variable_Name.
Variable_Value Value_Of(Name_Id Variable_Name, In_Variables Chain,
                        const Shared_Project_Tree_Data *Shared);

// The first package of the chain named Name (a package without name never
// matches), or No_Package.
Package_Id Value_Of(Name_Id Name, In_Packages Chain, const Shared_Project_Tree_Data *Shared);

// The first element of the first array of the chain named Name, or
// No_Array_Element.
Array_Element_Id Value_Of(Name_Id Name, In_Arrays Chain, const Shared_Project_Tree_Data *Shared);

// The value of the first element of the list whose index matches Index and
// whose source index is Src_Index. Indexes are compared in lower case when
// the list's (for Index) or the element's (for the element) index is case
// insensitive, or Force_Lower_Case_Index; the "others" index is never
// folded and is found only by All_Other_Names. With Allow_Wildcards an
// element index other than "others" is also matched as a glob pattern
// against Index.
Variable_Value Value_Of(Name_Id Index, Int Src_Index, In_Array List,
                        const Shared_Project_Tree_Data *Shared, bool Force_Lower_Case_Index = false,
                        bool Allow_Wildcards = false);

// The element for Name (source index Index) of the package's array
// Attribute_Or_Array_Name, else the package's attribute of that name.
Variable_Value Value_Of(Name_Id Name, Int Index, Name_Id Attribute_Or_Array_Name, In_Package Pkg,
                        const Shared_Project_Tree_Data *Shared, bool Force_Lower_Case_Index = false,
                        bool Allow_Wildcards = false);

} // namespace Prj::Util
