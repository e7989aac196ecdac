/*
 * Gives projects a built-in configuration for ada and turns the collected messages into text that
 * tests can search. Default_Configuration appends declarations to the shared tables and links them
 * into the chains of the project, before the naming scheme is processed; what the project declares
 * itself stays in force. Configure_Ada writes similar settings straight into the language records
 * instead, so it has an effect only once the project's language list is filled.
 */
#include "prj_nmsc_test.hpp"

#include "core/namet.hpp"
#include "scan/erroutc.hpp"

namespace Nmsc_Test {

namespace {

// A variable whose value is marked as a default does not count as declared, so the configuration
// may still override it.
bool Has_Declared(const Prj::Shared_Project_Tree_Data *Shared, Prj::Variable_Id Chain,
                  Types::Name_Id Name) {
  for (Prj::Variable_Id V = Chain; V != Prj::No_Variable; V = Shared->Variable_Elements[V].Next)
    if (Shared->Variable_Elements[V].Name == Name && !Shared->Variable_Elements[V].Value.Default)
      return true;
  return false;
}

// The new variable points to the old head and becomes the head itself. A search from the head
// therefore meets it before a default of the same name further down. Chain is changed in the
// caller.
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

Prj::Package_Id Package_Of(Prj::Shared_Project_Tree_Data *Shared, Prj::Project_Id Project,
                           std::string_view Name) {
  const Types::Name_Id Id = Namet::Name_Find(Name);
  Prj::Package_Id Pkg = Project->Decl.Packages;
  while (Pkg != Prj::No_Package && Shared->Packages[Pkg].Name != Id)
    Pkg = Shared->Packages[Pkg].Next;
  // A missing package is created without declarations and put in front of the project's list, so
  // the caller gets a valid package either way.
  if (Pkg == Prj::No_Package) {
    Shared->Packages.Append({Id, {}, Prj::No_Package, Project->Decl.Packages});
    Pkg = Shared->Packages.Last();
    Project->Decl.Packages = Pkg;
  }
  return Pkg;
}

// Array (Index) := Value in the package, unless the array has that index.
void Declare_Element(Prj::Shared_Project_Tree_Data *Shared, Prj::Project_Id Project,
                     Prj::Package_Id Pkg, std::string_view Array, std::string_view Index,
                     std::string_view Value) {
  const Types::Name_Id Array_Name = Namet::Name_Find(Array);
  const Types::Name_Id Index_Name = Namet::Name_Find(Index);
  Prj::Array_Id A = Shared->Packages[Pkg].Decl.Arrays;
  while (A != Prj::No_Array && Shared->Arrays[A].Name != Array_Name)
    A = Shared->Arrays[A].Next;
  // The new array is linked in front of the package's other arrays, which stay reachable through
  // its last field.
  if (A == Prj::No_Array) {
    Shared->Arrays.Append({Array_Name, Types::No_Location, Prj::No_Array_Element,
                           Shared->Packages[Pkg].Decl.Arrays});
    A = Shared->Arrays.Last();
    Shared->Packages[Pkg].Decl.Arrays = A;
  }
  // Indexes are compared as names, so only the same spelling counts as present. A project that
  // sets a suffix for another language still gets the one for ada.
  for (Prj::Array_Element_Id E = Shared->Arrays[A].Value; E != Prj::No_Array_Element;
       E = Shared->Array_Elements[E].Next)
    if (Shared->Array_Elements[E].Index == Index_Name)
      return;
  Prj::Variable_Value V;
  V.Kind = Prj::Variable_Kind::Single;
  V.Project = Project;
  V.Value = Namet::Name_Find(Value);
  // The old first element becomes the successor of the new one, so it must be read here, before
  // the next line replaces it.
  Shared->Array_Elements.Append({Index_Name, false, 0, false, V, Shared->Arrays[A].Value});
  Shared->Arrays[A].Value = Shared->Array_Elements.Last();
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
  // Declare moved only the local head; without this store the package would not see the new
  // attribute.
  Shared->Packages[Pkg].Decl.Attributes = Chain;
  Declare_Element(Shared, Project, Pkg, "spec_suffix", "ada", ".ads");
  Declare_Element(Shared, Project, Pkg, "body_suffix", "ada", ".adb");
  const Prj::Package_Id Compiler = Package_Of(Shared, Project, "compiler");
  Declare_Element(Shared, Project, Compiler, "language_kind", "ada", "unit_based");
  Declare_Element(Shared, Project, Compiler, "driver", "ada", "ruz");
  Declare_Element(Shared, Project, Compiler, "dependency_kind", "ada", "ali_file");
  Declare_Element(Shared, Project, Compiler, "object_file_suffix", "ada", ".o");
}

void Default_Configuration(Proc_Test::Processed &R) {
  for (Prj::Project_List L = R.Tree->Projects; L != nullptr; L = L->Next)
    Default_Configuration(L->Project, R.Tree->Shared);
}

void Configure_Ada(Prj::Project_Id Project) {
  for (Prj::Language_Ptr L = Project->Languages; L != Prj::No_Language_Index; L = L->Next) {
    // Other languages keep their settings, and a project without ada is left unchanged.
    if (Namet::Name_Spelling(L->Name) != "ada")
      continue;
    Prj::Language_Config &C = L->Config;
    C.Kind = Prj::Language_Kind::Unit_Based;
    C.Naming_Data.Dot_Replacement = Namet::Name_Find("-");
    C.Naming_Data.Spec_Suffix = Namet::Name_Find(".ads");
    C.Naming_Data.Body_Suffix = Namet::Name_Find(".adb");
    // Subunits share the suffix of bodies, so the suffix alone does not tell them apart.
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
    // Deleted messages remain linked in the chain and have to be skipped here.
    if (M.Deleted)
      continue;
    Out += std::to_string(M.Line) + ":" + std::to_string(M.Col) + ": " +
           (M.Warn ? "warning: " : "") + *M.Text + "\n";
  }
  return Out;
}

// The name is compared exactly as stored, which is in lower case: project Ext is found as "ext".
// An unknown name gives No_Project.
Prj::Project_Id Run::Find(std::string_view Name) const {
  for (Prj::Project_List L = Tree->Projects; L != nullptr; L = L->Next)
    if (Namet::Name_Spelling(L->Project->Name) == Name)
      return L->Project;
  return Prj::No_Project;
}

} // namespace Nmsc_Test
