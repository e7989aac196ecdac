#include "prj_nmsc_test.hpp"

#include "core/namet.hpp"
#include "scan/erroutc.hpp"

namespace Nmsc_Test {

namespace {

bool Has_Declared(const Prj::Shared_Project_Tree_Data *Shared, Prj::Variable_Id Chain,
                  Types::Name_Id Name) {
  for (Prj::Variable_Id V = Chain; V != Prj::No_Variable; V = Shared->Variable_Elements[V].Next)
    if (Shared->Variable_Elements[V].Name == Name && !Shared->Variable_Elements[V].Value.Default)
      return true;
  return false;
}

void Declare(Prj::Shared_Project_Tree_Data *Shared, Prj::Project_Id Project,
             Prj::Variable_Id &Chain, std::string_view Name, std::string_view Value) {
  const Types::Name_Id Id = Namet::Name_Find(Name);
  if (Has_Declared(Shared, Chain, Id))
    return;
  Prj::Variable_Value V;
  V.Kind = Prj::Variable_Kind::Single;
  V.Project = Project;
  V.Value = Namet::Name_Find(Value);
  Shared->Variable_Elements.Append({Chain, Id, V});
  Chain = Shared->Variable_Elements.Last();
}

} // namespace

void Default_Configuration(Prj::Project_Id Project, Prj::Shared_Project_Tree_Data *Shared) {
  Declare(Shared, Project, Project->Decl.Attributes, "default_language", "ada");
  const Types::Name_Id Naming = Namet::Name_Find("naming");
  Prj::Package_Id Pkg = Project->Decl.Packages;
  while (Pkg != Prj::No_Package && Shared->Packages[Pkg].Name != Naming)
    Pkg = Shared->Packages[Pkg].Next;
  if (Pkg == Prj::No_Package) {
    Shared->Packages.Append({Naming, {}, Prj::No_Package, Project->Decl.Packages});
    Pkg = Shared->Packages.Last();
    Project->Decl.Packages = Pkg;
  }
  Prj::Variable_Id Chain = Shared->Packages[Pkg].Decl.Attributes;
  Declare(Shared, Project, Chain, "dot_replacement", "-");
  Shared->Packages[Pkg].Decl.Attributes = Chain;
}

void Configure_Ada(Prj::Project_Id Project) {
  for (Prj::Language_Ptr L = Project->Languages; L != Prj::No_Language_Index; L = L->Next) {
    if (Namet::Name_Spelling(L->Name) != "ada")
      continue;
    Prj::Language_Config &C = L->Config;
    C.Kind = Prj::Language_Kind::Unit_Based;
    C.Naming_Data.Dot_Replacement = Namet::Name_Find("-");
    C.Naming_Data.Spec_Suffix = Namet::Name_Find(".ads");
    C.Naming_Data.Body_Suffix = Namet::Name_Find(".adb");
    C.Naming_Data.Separate_Suffix = Namet::Name_Find(".adb");
    C.Compiler_Driver = Namet::Name_Find("ruz");
    C.Dependency_Kind = Prj::Dependency_File_Kind::ALI_File;
    C.Object_File_Suffix = Namet::Name_Find(".o");
  }
}

std::string Messages() {
  std::string Out;
  for (Erroutc::Error_Msg_Id E = Erroutc::First_Error_Msg; E != Erroutc::No_Error_Msg;
       E = Erroutc::Errors[E].Next) {
    const Erroutc::Error_Msg_Object &M = Erroutc::Errors[E];
    if (M.Deleted)
      continue;
    Out += std::to_string(M.Line) + ":" + std::to_string(M.Col) + ": " +
           (M.Warn ? "warning: " : "") + *M.Text + "\n";
  }
  return Out;
}

Prj::Project_Id Run::Find(std::string_view Name) const {
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next)
    if (Namet::Name_Spelling(L->Project->Name) == Name)
      return L->Project;
  return Prj::No_Project;
}

} // namespace Nmsc_Test
