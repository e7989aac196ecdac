#include "project/proc/prj_util.hpp"

#include <fnmatch.h>

#include <string>

#include "core/namet.hpp"

namespace Prj::Util {

namespace {

// Lower case of Latin-1 text.
Name_Id Folded(Name_Id N) {
  if (N == No_Name || N == All_Other_Names || N < Types::First_Name_Id)
    return N;
  std::string Text(Namet::Name_Spelling(N));
  bool Changed = false;
  for (char &C : Text) {
    const unsigned char U = static_cast<unsigned char>(C);
    if ((U >= 'A' && U <= 'Z') || (U >= 0xC0 && U <= 0xDE && U != 0xD7)) {
      C = static_cast<char>(U + 32);
      Changed = true;
    }
  }
  return Changed ? Namet::Name_Find(Text) : N;
}

bool Glob_Matches(Name_Id Pattern, Name_Id Name) {
  if (Pattern < Types::First_Name_Id || Name < Types::First_Name_Id)
    return false;
  const std::string P(Namet::Name_Spelling(Pattern));
  const std::string S(Namet::Name_Spelling(Name));
  return fnmatch(P.c_str(), S.c_str(), 0) == 0;
}

} // namespace

Variable_Value Value_Of(Name_Id Variable_Name, In_Variables Chain,
                        const Shared_Project_Tree_Data *Shared) {
  for (Variable_Id V = Chain.Id; V != No_Variable; V = Shared->Variable_Elements[V].Next)
    if (Shared->Variable_Elements[V].Name == Variable_Name)
      return Shared->Variable_Elements[V].Value;
  return Nil_Variable_Value;
}

Package_Id Value_Of(Name_Id Name, In_Packages Chain, const Shared_Project_Tree_Data *Shared) {
  for (Package_Id P = Chain.Id; P != No_Package; P = Shared->Packages[P].Next)
    if (Shared->Packages[P].Name != No_Name && Shared->Packages[P].Name == Name)
      return P;
  return No_Package;
}

Array_Element_Id Value_Of(Name_Id Name, In_Arrays Chain, const Shared_Project_Tree_Data *Shared) {
  for (Array_Id A = Chain.Id; A != No_Array; A = Shared->Arrays[A].Next)
    if (Shared->Arrays[A].Name == Name)
      return Shared->Arrays[A].Value;
  return No_Array_Element;
}

Variable_Value Value_Of(Name_Id Index, Int Src_Index, In_Array List,
                        const Shared_Project_Tree_Data *Shared, bool Force_Lower_Case_Index,
                        bool Allow_Wildcards) {
  if (List.Id == No_Array_Element)
    return Nil_Variable_Value;
  const auto &Elements = Shared->Array_Elements;
  Name_Id Real_Index = Index;
  if (!Elements[List.Id].Index_Case_Sensitive || Force_Lower_Case_Index)
    Real_Index = Folded(Index);
  for (Array_Element_Id E = List.Id; E != No_Array_Element; E = Elements[E].Next) {
    const Array_Element &Element = Elements[E];
    Name_Id Element_Index = Element.Index;
    if (!Element.Index_Case_Sensitive || Force_Lower_Case_Index)
      Element_Index = Folded(Element_Index);
    if (Element.Src_Index != Src_Index)
      continue;
    if (Real_Index == Element_Index || (Allow_Wildcards && Element_Index != All_Other_Names &&
                                        Glob_Matches(Element_Index, Real_Index)))
      return Element.Value;
  }
  return Nil_Variable_Value;
}

Variable_Value Value_Of(Name_Id Name, Int Index, Name_Id Attribute_Or_Array_Name, In_Package Pkg,
                        const Shared_Project_Tree_Data *Shared, bool Force_Lower_Case_Index,
                        bool Allow_Wildcards) {
  if (Pkg.Id == No_Package)
    return Nil_Variable_Value;
  const Declarations &Decl = Shared->Packages[Pkg.Id].Decl;
  const Array_Element_Id The_Array =
      Value_Of(Attribute_Or_Array_Name, In_Arrays{Decl.Arrays}, Shared);
  const Variable_Value Found =
      Value_Of(Name, Index, In_Array{The_Array}, Shared, Force_Lower_Case_Index, Allow_Wildcards);
  if (Found == Nil_Variable_Value)
    return Value_Of(Attribute_Or_Array_Name, In_Variables{Decl.Attributes}, Shared);
  return Found;
}

} // namespace Prj::Util
