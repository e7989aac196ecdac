/*
 * Turns a project file name into a processed project by running the parser and then the
 * configuration and processing step on one node tree. Parse picks the tree, hands it to
 * Prj::Part::Parse, and passes the resulting root node to Prj::Conf, which fills in the
 * Project_Id. The messages are printed at the end of a full run. Exceptions other than a program
 * termination end here as a printed report and No_Project.
 */
#include "project/parser/prj_pars.hpp"

#include <exception>
#include <memory>
#include <new>
#include <string>

#include "core/output.hpp"
#include "core/types.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"
#include "project/env/prj_conf.hpp"
#include "project/parser/prj_part.hpp"
#include "project/parser/sinput_p.hpp"
#include "scan/errutil.hpp"

namespace Prj::Pars {

namespace {

// The name under which an exception is reported, as the exceptions of the
// toolset are known to its users.
const char *Exception_Name(const std::exception &X) {
  // The first cast that succeeds decides the name, so a type derived from another listed here has
  // to be tested before it. Whatever matches none is reported as PROGRAM_ERROR.
  if (dynamic_cast<const Types::Unrecoverable_Error *>(&X))
    return "TYPES.UNRECOVERABLE_ERROR";
  if (dynamic_cast<const Types::Constraint_Error *>(&X))
    return "CONSTRAINT_ERROR";
  if (dynamic_cast<const Types::Assert_Failure *>(&X) ||
      dynamic_cast<const Prj::Tree::Assertion_Error *>(&X))
    return "SYSTEM.ASSERTIONS.ASSERT_FAILURE";
  if (dynamic_cast<const std::bad_alloc *>(&X))
    return "STORAGE_ERROR";
  return "PROGRAM_ERROR";
}

void Report_Exception(const char *Name, std::string_view What) {
  Output::Write_Line("raised " + std::string(Name) + " : " + std::string(What));
  Output::Write_Str("Exception ");
  Output::Write_Str(Name);
  Output::Write_Line(" raised, while processing project file");
}

// Frees the node tree of the call's own at the end.
struct Own_Node_Tree {
  Prj::Tree::Project_Node_Tree_Ref Tree = nullptr;
  ~Own_Node_Tree() { Prj::Tree::Free(Tree); }
};

} // namespace

Project_Id Parse(Project_Tree_Ref In_Tree, std::string_view Project_File_Name,
                 const Prj::Tree::Package_List *Packages_To_Check, bool Reset_Tree,
                 Prj::Tree::Project_Node_Tree_Ref In_Node_Tree, Prj::Tree::Environment &Env) {
  Project_Id Project = No_Project;
  const std::string Current_Dir = Os::Get_Current_Dir();
  Own_Node_Tree Own;

  try {
    Prj::Tree::Project_Node_Tree_Ref Project_Node_Tree = In_Node_Tree;
    if (Project_Node_Tree == nullptr) {
      // Only a tree made here is put into Own, whose destructor frees it on every way out,
      // exceptions included. A tree given by the caller is never stored there and stays the
      // caller's.
      Own.Tree = new Prj::Tree::Project_Node_Tree_Data;
      Prj::Tree::Initialize(Own.Tree);
      Project_Node_Tree = Own.Tree;
    }

    Sinput::P::Reset_First();
    const Prj::Tree::Project_Node_Id Project_Node = Prj::Part::Parse(
        Project_Node_Tree, Project_File_Name, Prj::Part::Errout_Mode::Finalize_If_Error,
        Packages_To_Check, /*Store_Comments=*/false, Current_Dir, /*Is_Config_File=*/false, Env, "",
        /*Implicit_Project=*/false);
    // Finalize_If_Error makes the parser print its messages itself when it returns no node, so
    // this return skips the Finalize below.
    if (Project_Node == Prj::Tree::Empty_Node)
      return No_Project;

    bool Automatically_Generated = false;
    String_Ptr Config_File_Path;
    try {
      Prj::Conf::Process_Project_And_Apply_Config(
          Project, Project_Node, Prj::Conf::No_Configuration_File, /*Autoconf_Specified=*/false,
          In_Tree, Project_Node_Tree, Env, /*Packages_To_Check=*/nullptr,
          /*Allow_Automatic_Generation=*/false, Automatically_Generated, Config_File_Path, "", "",
          &Prj::Conf::Add_Default_Zorv_Naming_Scheme, Reset_Tree, nullptr, /*Do_Phase_1=*/true);
    } catch (const Prj::Conf::Invalid_Config &E) {
      Osint::Fail(E.what());
    }

    Errutil::Finalize("project");
  } catch (const Types::Terminate_Program &) {
    // Passed on ahead of the general handler, so that a request to end the program is not turned
    // into a report and a null result.
    throw;
  } catch (const std::exception &X) {
    Report_Exception(Exception_Name(X), X.what());
    // Processing may already have set Project when the exception came, so it is cleared to keep a
    // half processed project from the caller.
    Project = No_Project;
  }
  return Project;
}

void Set_Verbosity(Verbosity To) {
  Prj::Current_Verbosity = To;
}

} // namespace Prj::Pars
