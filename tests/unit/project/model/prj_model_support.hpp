#pragma once
// Model trees built in memory for the tests of the project model: projects
// with paths, imports, extensions, languages, sources and units, linked as
// project processing links them.

#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "project/model/prj.hpp"

namespace Prj_Test {

inline Types::Name_Id N(std::string_view S) {
  return Namet::Name_Find(S);
}

inline std::string Text(Types::Name_Id Id) {
  return Id == Types::No_Name ? "<none>" : std::string(Namet::Name_Spelling(Id));
}

template <typename Cell> void Append_Cell(Cell *&Head, Cell *New) {
  Cell **Link = &Head;
  while (*Link != nullptr)
    Link = &(*Link)->Next;
  *Link = New;
}

// A root tree (or an aggregated one sharing a root's tables), freed at the
// end of the test.
struct Model {
  Prj::Project_Tree_Ref Tree;
  Prj::Project_List Tail = nullptr;

  Model() : Tree(Prj::New_Project_Tree(true)) { Prj::Initialize(Tree); }
  Model(const Model &) = delete;
  ~Model() {
    if (Tree != Prj::No_Project_Tree)
      Prj::Free(Tree);
  }

  // A project of the tree (none: of no tree), listed last, with the path /prj/<name>.vqo unless
  // another path is given.
  Prj::Project_Id Project(std::string_view Name,
                          Prj::Project_Qualifier Q = Prj::Project_Qualifier::Standard,
                          std::string_view Path = "") {
    // Through the last cell, so that long lists are built in linear time.
    if (Tail == nullptr || Tail->Next != nullptr || Tree->Projects == nullptr) {
      Tail = Tree->Projects;
      while (Tail != nullptr && Tail->Next != nullptr)
        Tail = Tail->Next;
    }
    Prj::Project_List Old_Tail = Tail;
    Prj::Project_Id P = Project_In(Old_Tail == nullptr ? Tree : nullptr, Name, Q, Path);
    if (Old_Tail != nullptr) {
      Old_Tail->Next = new Prj::Project_List_Element{P, false, nullptr};
      Tail = Old_Tail->Next;
    } else {
      Tail = Tree->Projects;
    }
    return P;
  }

  static Prj::Project_Id Project_In(Prj::Project_Tree_Ref Tree, std::string_view Name,
                                    Prj::Project_Qualifier Q = Prj::Project_Qualifier::Standard,
                                    std::string_view Path = "") {
    Prj::Project_Id P = Prj::New_Project(Q);
    P->Name = N(Name);
    P->Display_Name = P->Name;
    P->Path.Name = N(Path.empty() ? "/prj/" + std::string(Name) + ".vqo" : std::string(Path));
    P->Path.Display_Name = P->Path.Name;
    if (Tree != Prj::No_Project_Tree)
      Append_Cell(Tree->Projects, new Prj::Project_List_Element{P, false, nullptr});
    return P;
  }

  // A new aggregated tree (sharing this tree's tables) for the aggregated
  // project file Path of G, and its project; both are freed with G.
  Prj::Project_Id Aggregated(Prj::Project_Id G, std::string_view Name) {
    const std::string Path = "/agg/" + std::string(Name) + ".vqo";
    Prj::Add_Aggregated_Project(G, N(Path));
    Prj::Aggregated_Project_List Cell = G->Aggregated_Projects;
    Cell->Tree = Prj::New_Project_Tree(false);
    Prj::Initialize(Cell->Tree);
    Cell->Tree->Shared = Tree->Shared;
    Cell->Project = Project_In(Cell->Tree, Name, Prj::Project_Qualifier::Standard, Path);
    return Cell->Project;
  }

  static void Import(Prj::Project_Id By, Prj::Project_Id What) {
    Append_Cell(By->Imported_Projects, new Prj::Project_List_Element{What, false, nullptr});
  }

  static void Extend(Prj::Project_Id By, Prj::Project_Id What) {
    By->Extends = What;
    What->Extended_By = By;
  }

  static Prj::Language_Ptr Language(Prj::Project_Id P, std::string_view Name) {
    auto *L = new Prj::Language_Data;
    L->Name = N(Name);
    L->Display_Name = L->Name;
    Append_Cell(P->Languages, L);
    return L;
  }

  // A source of language L in project P, chained last in L and registered
  // in the tree's file-name and path tables.
  Prj::Source_Id Source(Prj::Project_Id P, Prj::Language_Ptr L, std::string_view File,
                        Prj::Source_Kind Kind = Prj::Source_Kind::Impl, Types::Int Index = 0) {
    auto *S = new Prj::Source_Data;
    S->Project = P;
    S->Language = L;
    S->File = N(File);
    S->Display_File = S->File;
    S->Kind = Kind;
    S->Index = Index;
    S->Path.Name = N(Text(P->Path.Name) + "/" + std::string(File) + "#" + std::to_string(Index));
    S->Path.Display_Name = S->Path.Name;
    Prj::Source_Id *Link = &L->First_Source;
    while (*Link != Prj::No_Source)
      Link = &(*Link)->Next_In_Lang;
    *Link = S;
    S->Next_With_File_Name = Tree->Source_Files_HT.Get(S->File);
    Tree->Source_Files_HT.Set(S->File, S);
    Tree->Source_Paths_HT.Set(S->Path.Name, S);
    return S;
  }

  // The unit Name, with S as its part of S's kind.
  Prj::Unit_Index Unit(std::string_view Name, Prj::Source_Id S) {
    Prj::Unit_Index U = Tree->Units_HT.Get(N(Name));
    if (U == Prj::No_Unit_Index) {
      U = new Prj::Unit_Data;
      U->Name = N(Name);
      Tree->Units_HT.Set(U->Name, U);
    }
    S->Unit = U;
    if (S->Kind != Prj::Source_Kind::Sep)
      U->File_Name(S->Kind) = S;
    return U;
  }
};

} // namespace Prj_Test
