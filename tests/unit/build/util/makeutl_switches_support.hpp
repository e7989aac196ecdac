#pragma once
// Packages, associative arrays, attributes and string lists of a model
// tree, filled in memory as project processing fills them.

#include <initializer_list>
#include <string_view>

#include "core/namet.hpp"
#include "project/model/prj.hpp"

namespace Makeutl_Test {

inline Types::Name_Id Nm(std::string_view S) {
  return Namet::Name_Find(S);
}

// A string list of the texts, in the tree's shared table; its head.
inline Prj::String_List_Id List_Of(Prj::Shared_Project_Tree_Data *Shared,
                                   std::initializer_list<std::string_view> Texts) {
  Prj::String_List_Id Head = Prj::Nil_String, Last = Prj::Nil_String;
  for (std::string_view T : Texts) {
    Shared->String_Elements.Append({Nm(T), 0, Nm(T), Types::No_Location, false, Prj::Nil_String});
    const Prj::String_List_Id New = Shared->String_Elements.Last();
    if (Last == Prj::Nil_String)
      Head = New;
    else
      Shared->String_Elements[Last].Next = New;
    Last = New;
  }
  return Head;
}

inline Prj::Variable_Value List_Value(Prj::Shared_Project_Tree_Data *Shared,
                                      std::initializer_list<std::string_view> Texts,
                                      Types::Source_Ptr Location = Types::No_Location) {
  Prj::Variable_Value V;
  V.Kind = Prj::Variable_Kind::List;
  V.Location = Location;
  V.Values = List_Of(Shared, Texts);
  return V;
}

// The texts of a list value, separated by blanks; "<nil>" for no value.
inline std::string Texts_Of(const Prj::Shared_Project_Tree_Data *Shared,
                            const Prj::Variable_Value &V) {
  if (V == Prj::Nil_Variable_Value)
    return "<nil>";
  std::string R;
  for (Prj::String_List_Id L = V.Values; L != Prj::Nil_String;
       L = Shared->String_Elements[L].Next) {
    if (!R.empty())
      R += ' ';
    R += Namet::Name_Spelling(Shared->String_Elements[L].Value);
  }
  return R;
}

// The package Name of the declarations, made when absent.
inline Prj::Package_Id Package(Prj::Shared_Project_Tree_Data *Shared, Prj::Declarations &Decl,
                               std::string_view Name) {
  for (Prj::Package_Id P = Decl.Packages; P != Prj::No_Package; P = Shared->Packages[P].Next)
    if (Shared->Packages[P].Name == Nm(Name))
      return P;
  Shared->Packages.Append({Nm(Name), Prj::No_Declarations, Prj::No_Package, Decl.Packages});
  Decl.Packages = Shared->Packages.Last();
  return Decl.Packages;
}

// Appends the element Index (Prj::All_Other_Names for others) of the array
// Name of the declarations, made when absent.
inline void Element(Prj::Shared_Project_Tree_Data *Shared, Prj::Declarations &Decl,
                    std::string_view Name, Types::Name_Id Index, const Prj::Variable_Value &Value,
                    bool Case_Sensitive = true, Types::Int Src_Index = 0) {
  Prj::Array_Id A = Decl.Arrays;
  while (A != Prj::No_Array && Shared->Arrays[A].Name != Nm(Name))
    A = Shared->Arrays[A].Next;
  if (A == Prj::No_Array) {
    Shared->Arrays.Append({Nm(Name), Types::No_Location, Prj::No_Array_Element, Decl.Arrays});
    A = Decl.Arrays = Shared->Arrays.Last();
  }
  Shared->Array_Elements.Append(
      {Index, false, Src_Index, Case_Sensitive, Value, Prj::No_Array_Element});
  const Prj::Array_Element_Id New = Shared->Array_Elements.Last();
  Prj::Array_Element_Id *Link = &Shared->Arrays[A].Value;
  while (*Link != Prj::No_Array_Element)
    Link = &Shared->Array_Elements[*Link].Next;
  *Link = New;
}

// Appends the single or list attribute Name to the declarations.
inline void Attribute(Prj::Shared_Project_Tree_Data *Shared, Prj::Declarations &Decl,
                      std::string_view Name, const Prj::Variable_Value &Value) {
  Shared->Variable_Elements.Append({Decl.Attributes, Nm(Name), Value});
  Decl.Attributes = Shared->Variable_Elements.Last();
}

} // namespace Makeutl_Test
