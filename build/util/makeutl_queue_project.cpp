// The queueing of source records of the project model: the roots of a
// main, every source a build of a whole project compiles, and the withed
// units of a library information file.

#include <fnmatch.h>

#include <string>

#include "build/util/makeutl.hpp"
#include "build/util/makeutl_mains.hpp"
#include "build/util/makeutl_queue.hpp"
#include "core/namet.hpp"
#include "core/opt.hpp"
#include "project/proc/prj_util.hpp"
#include "scan/err_vars.hpp"
#include "scan/errutil.hpp"

namespace Makeutl::Queue {

namespace {

Source_Info Project_Source(Prj::Project_Tree_Ref Tree, Prj::Source_Id Id, bool Closure) {
  Source_Info S;
  S.Format = Source_Info_Format::Format_Vqobuild;
  S.Tree = Tree;
  S.Id = Id;
  S.Closure = Closure;
  return S;
}

// A roots element names one unit unless it holds a character other than
// the lower-case letters, the digits, '_' and '.'.
bool Is_Pattern(std::string_view Text) {
  // Upper-case letters count as pattern characters too, so the caller has to lower-case the text
  // first. Thus "pkg.child" is a name and "pkg.*" a pattern.
  for (char C : Text)
    if (!((C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' || C == '.'))
      return true;
  return false;
}

// A glob pattern ("*", "?", "[...]" with "!" for the complement, "\" to
// quote the next character) is well formed when every bracket expression
// is closed and no "\" ends it.
bool Is_Valid_Glob(std::string_view P) {
  for (std::size_t J = 0; J < P.size(); ++J) {
    if (P[J] == '\\') {
      if (++J == P.size())
        return false;
    } else if (P[J] == '[') {
      // K looks for the closing bracket. In "[!]a]" it skips "!" at 1 and the member "]" at 2 and
      // stops at 4, where J goes on. In "[]" the only "]" is taken as a member, K reaches the size
      // 2 and the pattern is refused.
      std::size_t K = J + 1;
      if (K < P.size() && (P[K] == '!' || P[K] == '^'))
        ++K;
      if (K < P.size() && P[K] == ']') // a first "]" is a member
        ++K;
      while (K < P.size() && P[K] != ']')
        ++K;
      if (K == P.size())
        return false;
      J = K;
    }
  }
  return true;
}

std::string Lower_Case(std::string_view Text) {
  std::string R(Text);
  for (char &C : R)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
  return R;
}

} // namespace

void Insert_Roots(const Source_Info &Source) {
  const Prj::Project_Tree_Ref Tree = Source.Tree;
  const Prj::Source_Id Main = Source.Id;
  if (Tree == Prj::No_Project_Tree || Main->Project == Prj::No_Project)
    return;
  const Prj::Shared_Project_Tree_Data *Shared = Tree->Shared;
  Prj::Debug_Output("looking for roots of", Main->File);

  using Prj::Util::In_Array;
  using Prj::Util::Value_Of;
  const In_Array Roots_Array{Value_Of(Namet::Name_Find("roots"),
                                      Prj::Util::In_Arrays{Main->Project->Decl.Arrays}, Shared)};
  // The most specific declaration wins: the file name of the main, then its language, then "*".
  // The values are not merged, and one that is found but is not a list ends the search without
  // trying the next.
  Prj::Variable_Value Roots = Value_Of(Main->File, 0, Roots_Array, Shared, false, false);
  if (Roots == Prj::Nil_Variable_Value && Main->Language != Prj::No_Language_Index)
    Roots = Value_Of(Main->Language->Name, 0, Roots_Array, Shared, true, false);
  if (Roots == Prj::Nil_Variable_Value)
    Roots = Value_Of(Namet::Name_Find("*"), 0, Roots_Array, Shared, true, false);
  if (Roots == Prj::Nil_Variable_Value || Roots.Kind != Prj::Variable_Kind::List) {
    Prj::Debug_Output("   -> no roots declared");
    return;
  }

  for (Prj::String_List_Id L = Roots.Values; L != Prj::Nil_String;
       L = Shared->String_Elements[L].Next) {
    const std::string Text = Lower_Case(Namet::Name_Spelling(Shared->String_Elements[L].Value));
    const Types::Name_Id Unit_Name = Namet::Name_Find(Text);
    const bool Pattern = Is_Pattern(Text);
    // A malformed pattern ends the whole step: the elements after it are not looked at, while
    // roots recorded for earlier elements stay.
    if (Pattern && !Is_Valid_Glob(Text)) {
      Err_Vars::Error_Msg_Name_1 = Unit_Name;
      Errutil::Error_Msg("invalid pattern %", Roots.Location);
      return;
    }

    bool Root_Found = false;
    for (Prj::Source_Iterator It = Prj::For_Each_Source(Tree); Prj::Element(It) != Prj::No_Source;
         Prj::Next(It)) {
      const Prj::Source_Id R = Prj::Element(It);
      if (R->Unit == Prj::No_Unit_Index)
        continue;
      // With flags 0 fnmatch lets "*" match dots too, so "pkg.*" takes "pkg.a" and "pkg.a.b", but
      // not "pkg" itself.
      const bool Named =
          Pattern ? R->Unit->Name != Types::No_Name &&
                        fnmatch(Text.c_str(),
                                std::string(Namet::Name_Spelling(R->Unit->Name)).c_str(), 0) == 0
                  : R->Unit->Name == Unit_Name;
      if (!Named)
        continue;
      // One source stands for a unit: its body, or its spec when there is no other part. A spec
      // with a body is passed over, and the body is met on its own turn.
      const bool Qualifies =
          R->Kind == Prj::Source_Kind::Impl ||
          (R->Kind == Prj::Source_Kind::Spec && Prj::Other_Part(R) == Prj::No_Source);
      if (!Qualifies)
        continue;

      Root_Found = true;
      Prj::Debug_Output("   -> " + std::string(Namet::Name_Spelling(R->Display_File)));
      // The answer is ignored because a root that is already queued still has to be recorded for
      // this main. The form without roots keeps the roots of a root from being followed here.
      Insert_No_Roots(Project_Source(Tree, R, false));
      Initialize_Source_Record(R);
      if (const Prj::Source_Id Other = Prj::Other_Part(R); Other != Prj::No_Source)
        Initialize_Source_Record(Other);
      // A new root goes to the front, so roots found as A, B end up in the list as B, A.
      Main->Roots = new Prj::Source_Roots{R, Main->Roots};
      if (!Pattern)
        break;
    }

    // A pattern without a match is reported only when Quiet_Output is off; a plain name that
    // matches nothing is reported in either case.
    if (!Root_Found) {
      if (Pattern) {
        if (!Opt::Quiet_Output) {
          Err_Vars::Error_Msg_Name_1 = Unit_Name;
          Errutil::Error_Msg("?no unit matches pattern %", Roots.Location);
        }
      } else {
        Errutil::Error_Msg("Unit " + Text + " does not exist", Roots.Location);
      }
    }
  }
}

void Insert_Project_Sources(Prj::Project_Id Project, Prj::Project_Tree_Ref Project_Tree,
                            bool All_Projects, bool Unique_Compile) {
  const Prj::Shared_Project_Tree_Data *Shared = Project_Tree->Shared;
  Prj::Walk_Aggregated_Projects(
      Project, Project_Tree,
      [&](Prj::Project_Id P, Prj::Project_Tree_Ref Tree, const Prj::Project_Context &Context) {
        // Without a closure to follow, every unit is compiled for itself.
        const bool Unit_Based = Unique_Compile || !Builder_Data(Tree)->Closure_Needed;
        if (Unique_Compile && Mains::Number_Of_Mains(Tree) > 0)
          return;
        const bool P_Is_Aggregate_Lib = P->Qualifier == Prj::Project_Qualifier::Aggregate_Library;

        for (Prj::Source_Iterator It = Prj::For_Each_Source(Tree);
             Prj::Element(It) != Prj::No_Source; Prj::Next(It)) {
          const Prj::Source_Id Src = Prj::Element(It);
          const Prj::Project_Id Own = Src->Project;
          // The test for a missing language comes first because the next ones use the language.
          // Sources of an externally built project are left out unless P extends that project and
          // is not itself externally built.
          if (Src->Language == Prj::No_Language_Index ||
              !Prj::Is_Allowed_Language(Src->Language->Name) || !Prj::Is_Compilable(Src) ||
              !(All_Projects || Prj::Is_Extending(P, Own)) || Src->Locally_Removed ||
              Src->Replaced_By != Prj::No_Source ||
              (Own->Externally_Built && !(Prj::Is_Extending(P, Own) && !P->Externally_Built)) ||
              Src->Kind == Prj::Source_Kind::Sep || Prj::Is_None(Src->Path))
            continue;

          const Prj::Source_Id Other = Prj::Other_Part(Src);
          // A spec whose body is present is left to that body; one whose body was locally removed
          // counts as alone. Sources without a unit pass only as Impl.
          const bool Body_Or_Lone_Spec = Src->Kind == Prj::Source_Kind::Impl ||
                                         (Src->Unit != Prj::No_Unit_Index &&
                                          (Other == Prj::No_Source || Other->Locally_Removed));
          if (!Body_Or_Lone_Spec)
            continue;

          const bool In_Library = Own->Library || Context.In_Aggregate_Lib || P_Is_Aggregate_Lib;
          // When the closure is needed and Unique_Compile is off, a unit outside a library is not
          // queued here; library units and sources without a unit still are.
          if (!(Unit_Based || Src->Unit == Prj::No_Unit_Index || In_Library) || Is_Subunit(Src))
            continue;

          // In a stand-alone library only the units of its interface, with
          // their closure.
          bool OK = true;
          bool Closure = false;
          if (Src->Unit != Prj::No_Unit_Index && In_Library &&
              Own->Standalone_Library != Prj::Standalone::No) {
            OK = false;
            // The interface is a list of dependency file names, so the source is matched through
            // Dep_Name. This applies under Unique_Compile too: a unit outside the interface is not
            // queued.
            for (Prj::String_List_Id L = Own->Lib_Interface_ALIs; L != Prj::Nil_String;
                 L = Shared->String_Elements[L].Next)
              if (Shared->String_Elements[L].Value == Src->Dep_Name) {
                OK = true;
                Closure = true;
                break;
              }
          }
          if (OK)
            Insert(Project_Source(Tree, Src, Closure), false);
        }
      });
}

void Insert_Withed_Sources_For(Ali::ALI_Id The_ALI, Prj::Project_Tree_Ref Project_Tree,
                               bool Excluding_Shared_SALs) {
  const Ali::ALIs_Record &A = Ali::ALIs[The_ALI];
  for (Ali::Unit_Id U = A.First_Unit; U != Ali::No_Unit_Id && U <= A.Last_Unit; ++U) {
    const Ali::Unit_Record &Unit = Ali::Units[U];
    for (Ali::With_Id W = Unit.First_With; W != Ali::No_With_Id && W <= Unit.Last_With; ++W) {
      const Types::File_Name_Type Sfile = Ali::Withs[W].Sfile;
      if (Sfile == Types::No_File)
        continue;
      const Types::File_Name_Type Afile = Ali::Withs[W].Afile;

      Prj::Source_Id Found = Prj::No_Source;
      // Several sources can share a file name; the one meant is the first compilable one whose
      // dependency file is the one the with names.
      for (Prj::Source_Id Src = Project_Tree->Source_Files_HT.Get(Sfile); Src != Prj::No_Source;
           Src = Src->Next_With_File_Name) {
        Initialize_Source_Record(Src);
        if (!Prj::Is_Compilable(Src) || Src->Dep_Name != Afile)
          continue;
        Found = Src;
        if (Src->Kind == Prj::Source_Kind::Spec) {
          const Prj::Source_Id Other = Prj::Other_Part(Src);
          if (Other != Prj::No_Source && !Other->Locally_Removed)
            Found = Other;
        } else if (Src->Kind == Prj::Source_Kind::Sep || Is_Subunit(Src)) {
          // A subunit is not queued by itself, and the break below ends the search without trying
          // later sources of the same name.
          Found = Prj::No_Source;
        }
        break;
      }

      // A source withed by several units is queued once, as Insert tests its mark. With
      // Excluding_Shared_SALs, a source of a stand-alone library passes only when that library is
      // static.
      if (Found != Prj::No_Source &&
          (!Excluding_Shared_SALs || Found->Project->Standalone_Library == Prj::Standalone::No ||
           Found->Project->Library_Kind == Prj::Lib_Kind::Static))
        Insert(Project_Source(Project_Tree, Found, true), false);
    }
  }
}

} // namespace Makeutl::Queue
