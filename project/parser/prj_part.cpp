/*
 * Parses a root project file and, recursively, the files it extends or imports into one node tree.
 * Parse resets the shared tables and calls Parse_Single_Project, which reads the context clause as
 * plain records first and follows them later: ordinary imports once the name is known, limited
 * ones after the project is registered. Project_Stack holds the files being parsed and serves to
 * find cycles, while Projects_HT gives a file met again its first node. For a root that extends
 * all, virtual extending projects are added at the end. An error lets parsing go on but makes
 * Parse return Empty_Node.
 */
#include "project/parser/prj_part.hpp"

#include <exception>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <string>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "os/paths.hpp"
#include "paths/osint.hpp"
#include "project/model/prj_com.hpp"
#include "project/model/prj_err.hpp"
#include "project/parser/prj_dect.hpp"
#include "project/parser/sinput_p.hpp"
#include "scan/err_vars.hpp"
#include "scan/errutil.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "tree/atree.hpp"

namespace Prj::Part {

using namespace Prj::Tree;
using Scans::Token;
using Types::Name_Id;
using Types::Path_Name_Type;

namespace {

// ---------------------------------------------------------------------------
// Package state

using With_Id = Int;
// Zero can mark the end of a list because the Withs table is indexed from 1.
constexpr With_Id No_With = 0;

// One imported path of a context clause, kept between the reading of the clause and the parse of
// the file it names. Next chains the records of one project file in source order, and Node is the
// clause node made when the path was read.
struct With_Record {
  Path_Name_Type Path = No_Path; // the string as written
  Source_Ptr Location = No_Location;
  bool Limited_With = false;
  Project_Node_Id Node = Empty_Node;
  With_Id Next = No_With;
};
// Shared by all files of a parse: a nested project appends its records behind those of its
// importer, so a list is followed by Next from its own first record.
Table::Table<With_Record, With_Id> Withs{1, 10, 100, "Prj.Part.Withs"};

// One file being parsed. Canonical_Path_Name is compared to find cycles, while Path_Name is the
// one shown in messages. Id stays Empty_Node until the context clause has been read and the node
// made. Limited_With is set when the file was reached through a limited import at any level above
// it.
struct Names_And_Id {
  Path_Name_Type Path_Name = No_Path;
  Path_Name_Type Canonical_Path_Name = No_Path;
  Project_Node_Id Id = Empty_Node;
  bool Limited_With = false;
};
// The root is at index 1 and the file being parsed at Last. Every normal return of
// Parse_Single_Project after its Push has to Pop, or later cycle checks and "imported by" chains
// would name files that are already finished.
Table::Table<Names_And_Id, Int> Project_Stack{1, 10, 100, "Prj.Part.Project_Stack"};

// Keyed by node ids; the virtual projects are made in the order of the
// node ids of the projects they extend.
std::map<Project_Node_Id, Project_Node_Id> Virtual_Hash;
// Projects already visited by Look_For_Virtual_Projects_For. Besides saving work, it ends the
// recursion where limited imports form a cycle.
std::unordered_set<Project_Node_Id> Processed_Hash;
// The head of the list of with clauses that a virtual project noted at this moment would receive.
// It changes during the walk and is put back when the walk leaves a project.
Project_Node_Id Extension_Withs = Empty_Node;

// Only the first Buffer_Last characters belong to the current name. Every Read_Name overwrites
// them, also those of nested project files, so a name needed later must be copied.
String_Ptr Buffer;
Nat Buffer_Last = 0;

// The path with links resolved of each canonical path met during one
// Parse: a project imported by many others is resolved once.
std::unordered_map<Path_Name_Type, Path_Name_Type> Resolved_Paths;

std::string Text(Name_Id N) {
  return N == No_Name ? std::string() : std::string(Namet::Name_Spelling(N));
}

// The default position is evaluated at each call, so a message without a position lands on the
// token current at that moment.
void Error(const Environment &Env, std::string_view Msg, Source_Ptr At = Scans::Token_Ptr) {
  Prj::Err::Error_Msg(Env.Flags, Msg, At);
}

// Reads a dotted name into Buffer; Buffer_Last is 0 when none was read. A
// name longer than the name table holds is reported at its start and kept
// up to the last component that fits.
void Read_Name(const Environment &Env, Project_Node_Tree_Ref In_Tree) {
  Buffer_Last = 0;
  const Source_Ptr Start = Scans::Token_Ptr;
  bool Too_Long = false;
  for (;;) {
    Expect(Scans::Tok_Identifier, "identifier");
    if (Token != Scans::Tok_Identifier) {
      // A dot without an identifier after it discards the whole name: "a." gives an empty name,
      // not "a".
      Buffer_Last = 0;
      return;
    }
    const std::string_view Component = Namet::Name_Spelling(Scans::Token_Name);
    // The separating dot counts towards the length. If the limit were 10, "abcd.efgh" would take 4
    // + 1 + 4 = 9 and fit, while a further "ij" would need 9 + 1 + 2 = 12 and be refused.
    const size_t Dot = Buffer_Last == 0 ? 0 : 1;
    if (static_cast<size_t>(Buffer_Last) + Dot + Component.size() >
        static_cast<size_t>(Namet::Name_Buffer_Max)) {
      if (!Too_Long)
        Error(Env, "name too long", Start);
      // Once set, the remaining components are still scanned but neither stored nor reported
      // again. This leaves the token after the full name current, as the caller expects, and keeps
      // a short later component from being joined on after a gap.
      Too_Long = true;
    } else if (!Too_Long) {
      if (Dot != 0)
        Add_To_Buffer(".", Buffer, Buffer_Last);
      Add_To_Buffer(Component, Buffer, Buffer_Last);
    }
    Prj::Tree::Scan(In_Tree);
    if (Token != Scans::Tok_Dot)
      return;
    Prj::Tree::Scan(In_Tree);
  }
}

// The view points into Buffer and holds only until the next Read_Name. Testing the length first
// also avoids reading through Buffer before anything was stored in it.
std::string_view Buffer_Text() {
  return Buffer_Last == 0 ? std::string_view() : std::string_view(Buffer->data(), Buffer_Last);
}

// The project extended by P, or Empty_Node.
Project_Node_Id Extended_Of(Project_Node_Id P, Project_Node_Tree_Ref T) {
  // A project still being parsed may have no declaration node yet, so that case is answered with
  // Empty_Node before the declaration is asked.
  const Project_Node_Id D = Project_Declaration_Of(P, T);
  return D == Empty_Node ? Empty_Node : Extended_Project_Of(D, T);
}

void Push(const Names_And_Id &E) { Project_Stack.Append(E); }
void Pop() { Project_Stack.Decrement_Last(); }

// ---------------------------------------------------------------------------
// Checks

bool Has_Circular_Dependencies(const Environment &Env, Path_Name_Type Normed_Path_Name,
                               Path_Name_Type Canonical_Path_Name) {
  // Searches from the file being parsed down to the root. The first entry reached through a
  // limited import ends the search without an error, since a cycle that passes through a limited
  // import is allowed.
  for (Int Index = Project_Stack.Last(); Index >= 1; --Index) {
    if (Project_Stack[Index].Limited_With)
      return false;
    if (Project_Stack[Index].Canonical_Path_Name != Canonical_Path_Name)
      continue;
    Error(Env, "circular dependency detected");
    // The message routine takes its inserted names from these globals, so each must be set
    // directly before the call that uses it.
    Err_Vars::Error_Msg_Name_1 = Normed_Path_Name;
    Error(Env, "\\  %% is imported by");
    // Prints the chain from the top of the stack down to the file that closes the cycle. With a,
    // b, c on the stack and c importing a, the lines name a, then c, then b, then a again, where
    // the loop stops.
    for (Int Current = Project_Stack.Last(); Current >= 1; --Current) {
      Err_Vars::Error_Msg_Name_1 = Project_Stack[Current].Path_Name;
      if (Project_Stack[Current].Canonical_Path_Name != Canonical_Path_Name) {
        Error(Env, "\\  %% which itself is imported by");
      } else {
        Error(Env, "\\  %%");
        break;
      }
    }
    return true;
  }
  return false;
}

void Check_Extending_All_Imports(const Environment &Env, Project_Node_Tree_Ref T,
                                 Project_Node_Id Project) {
  // A project that itself extends all may import others of its kind. For the rest the first
  // offending clause is reported and the search ends, so one project gives at most one such
  // message.
  if (Is_Extending_All(Project, T))
    return;
  for (Project_Node_Id W = First_With_Clause_Of(Project, T); W != Empty_Node;
       W = Next_With_Clause_Of(W, T)) {
    // The test is on the clause, which Post_Parse_Context_Clause marks when the imported project
    // turns out to extend all.
    if (Is_Extending_All(W, T)) {
      Err_Vars::Error_Msg_Name_1 = Name_Of(Project_Node_Of(W, T), T);
      Error(Env, "cannot import extending-all project %%");
      return;
    }
  }
}

void Check_Aggregate_Imports(const Environment &Env, Project_Node_Tree_Ref T,
                             Project_Node_Id Project) {
  // Restricts what an aggregate project imports, whereas Check_Import_Aggregate looks at the
  // reverse case of other projects importing an aggregate one. The two split on the same
  // qualifier, so a project is subject to just one of them.
  if (Project_Qualifier_Of(Project, T) != Project_Qualifier::Aggregate)
    return;
  for (Project_Node_Id W = First_With_Clause_Of(Project, T); W != Empty_Node;
       W = Next_With_Clause_Of(W, T)) {
    const Project_Node_Id Imported = Project_Node_Of(W, T);
    if (Project_Qualifier_Of(Imported, T) != Project_Qualifier::Abstract_Project) {
      Err_Vars::Error_Msg_Name_1 = Path_Name_Of(Imported, T);
      Error(Env, "can only import abstract projects, not %%");
      return;
    }
  }
}

void Check_Import_Aggregate(const Environment &Env, Project_Node_Tree_Ref T,
                            Project_Node_Id Project) {
  if (Project_Qualifier_Of(Project, T) == Project_Qualifier::Aggregate)
    return;
  for (Project_Node_Id W = First_With_Clause_Of(Project, T); W != Empty_Node;
       W = Next_With_Clause_Of(W, T)) {
    const Project_Node_Id Imported = Project_Node_Of(W, T);
    if (Project_Qualifier_Of(Imported, T) == Project_Qualifier::Aggregate) {
      Err_Vars::Error_Msg_Name_1 = Path_Name_Of(Imported, T);
      Error(Env, "cannot import aggregate project %%");
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Context clause and header

With_Id Pre_Parse_Context_Clause(Project_Node_Tree_Ref In_Tree, bool Is_Config_File,
                                 const Environment &Env) {
  // Only reads the clauses and opens no file, because the qualifier, name and extension that
  // decide how imports are treated come later in the text. For with "a", "b"; limited with "c"; it
  // returns the record of "a", linked to "b" and then "c", the last one marked limited. On a
  // syntax error the records read so far are returned, so those imports are still followed.
  With_Id First_With = No_With;
  With_Id Last_With = No_With;
  while (Token == Scans::Tok_With || Token == Scans::Tok_Limited) {
    Project_Node_Id Node = Default_Project_Node(In_Tree, N_With_Clause);
    const bool Limited = Token == Scans::Tok_Limited;
    if (Is_Config_File)
      Error(Env, "configuration project cannot import other configuration projects");
    if (Limited) {
      Prj::Tree::Scan(In_Tree);
      Expect(Scans::Tok_With, "WITH");
      if (Token != Scans::Tok_With)
        return First_With;
    }
    for (;;) {
      Prj::Tree::Scan(In_Tree);
      Expect(Scans::Tok_String_Literal, "literal string");
      if (Token != Scans::Tok_String_Literal)
        return First_With;
      Withs.Append({Scans::Token_Name, Scans::Token_Ptr, Limited, Node, No_With});
      const With_Id Current = Withs.Last();
      if (Last_With == No_With)
        First_With = Current;
      else
        Withs[Last_With].Next = Current;
      Last_With = Current;
      Prj::Tree::Scan(In_Tree);
      if (Token == Scans::Tok_Semicolon) {
        Set_End_Of_Line(Node);
        Set_Previous_Line_Node(Node);
        Prj::Tree::Scan(In_Tree);
        break;
      }
      if (Token != Scans::Tok_Comma) {
        Error(Env, "expected comma or semi colon");
        break;
      }
      // A comma means another path follows in the same clause. Each path has its own clause node,
      // and this mark records that the paths were written as one list; the next path needs a fresh
      // node.
      Set_Is_Not_Last_In_List(Node, In_Tree);
      Node = Default_Project_Node(In_Tree, N_With_Clause);
    }
  }
  return First_With;
}

// The arguments that stay the same through the whole recursion. Current_Dir is a view and Env a
// reference, so both must outlive the parse; Env is also written to when a missing import is
// tolerated.
struct Single_Args {
  const Package_List *Packages_To_Check;
  std::string_view Current_Dir;
  bool Is_Config_File;
  Environment &Env;
};

void Parse_Single_Project(Project_Node_Tree_Ref In_Tree, Project_Node_Id &Project,
                          bool &Extends_All, Path_Name_Type Path_Name_Id, bool Extended,
                          Extension_Origin From_Extended, bool In_Limited, const Single_Args &A,
                          bool Implicit_Project);

Project_Node_Id Post_Parse_Context_Clause(With_Id Context_Clause, Project_Node_Tree_Ref In_Tree,
                                          bool In_Limited, bool Limited_Withs,
                                          Project_Node_Id Imported_Projects,
                                          Path_Name_Type Project_Directory,
                                          Extension_Origin From_Extended, const Single_Args &A) {
  // Handles the records whose limited mark equals Limited_Withs and skips the others, so two calls
  // over the same list cover it once. The second call passes the list built by the first, and its
  // clauses are appended at the end.
  Project_Node_Id First = Imported_Projects;
  Project_Node_Id Last = Imported_Projects;
  if (Last != Empty_Node)
    while (Next_With_Clause_Of(Last, In_Tree) != Empty_Node)
      Last = Next_With_Clause_Of(Last, In_Tree);
  const std::string Dir = Text(Project_Directory);

  for (With_Id Current = Context_Clause; Current != No_With; Current = Withs[Current].Next) {
    // Copied, not referenced: parsing the imported file appends to Withs, and the table may move
    // when it grows.
    const With_Record W = Withs[Current];
    if (W.Limited_With != Limited_Withs)
      continue;
    const Path_Name_Type Imported_Path =
        Prj::Env::Find_Project(A.Env.Project_Path, Text(W.Path), Dir);
    if (Imported_Path == No_Path) {
      // With this flag a missing file gives no message. Its clause is left out of the list, and
      // both the tree and the flags are marked incomplete so that later steps can tell.
      if (A.Env.Flags.Ignore_Missing_With) {
        In_Tree->Incomplete_With = true;
        A.Env.Flags.Incomplete_Withs = true;
      } else {
        Err_Vars::Error_Msg_File_1 = W.Path;
        Error(A.Env, "unknown project file: {", W.Location);
        // The chain is only useful below the root. With the root alone on the stack, the position
        // of the message already shows who imports the file.
        if (Project_Stack.Last() > 1)
          for (Int Index = Project_Stack.Last(); Index >= 1; --Index) {
            Err_Vars::Error_Msg_File_1 = Project_Stack[Index].Path_Name;
            Error(A.Env, "\\imported by {", W.Location);
          }
      }
      continue;
    }

    const std::string Resolved = Os::Normalize_Pathname(Text(Imported_Path), A.Current_Dir,
                                                        Opt::Follow_Links_For_Files);
    const Path_Name_Type Resolved_Path = Namet::Name_Find(Resolved);
    const Project_Node_Id Clause = W.Node;
    // The clause is linked before the file is parsed, and Previous remembers the old end so that
    // the link can be undone if no project comes back.
    const Project_Node_Id Previous = Last;
    if (Last == Empty_Node)
      First = Clause;
    else
      Set_Next_With_Clause_Of(Last, In_Tree, Clause);
    Last = Clause;
    Set_String_Value_Of(Clause, In_Tree, W.Path);
    Set_Location_Of(Clause, In_Tree, W.Location);

    Project_Node_Id Withed = Empty_Node;
    bool Extends_All = false;
    bool Found_On_Stack = false;
    // Under a limited import a file still on the stack is taken as it is, without being parsed
    // again; this is what closes an allowed cycle. If a has limited with "b" and b has with "a",
    // parsing b finds a at index 1 and uses its node.
    if ((In_Limited || Limited_Withs) && Project_Stack.Last() > 1) {
      std::string Canonical = Resolved;
      // The comparison needs the same canonical form that Parse_Single_Project puts on the stack,
      // so the case is adjusted here before the lookup.
      Osint::Canonical_Case_File_Name(Canonical);
      const Path_Name_Type Canonical_Name = Namet::Name_Find(Canonical);
      for (Int Index = 1; Index <= Project_Stack.Last(); ++Index)
        if (Project_Stack[Index].Canonical_Path_Name == Canonical_Name) {
          Withed = Project_Stack[Index].Id;
          Found_On_Stack = true;
          if (Withed != Empty_Node)
            Extends_All = Is_Extending_All(Withed, In_Tree);
          break;
        }
    }
    // Once a limited import has been passed, everything beneath it is parsed as limited too, even
    // through ordinary clauses.
    if (!Found_On_Stack)
      Parse_Single_Project(In_Tree, Withed, Extends_All, Imported_Path, false, From_Extended,
                           In_Limited || Limited_Withs, A, false);

    if (Withed != Empty_Node) {
      Set_Project_Node_Of(Clause, In_Tree, Withed, W.Limited_With);
      Set_Name_Of(Clause, In_Tree, Name_Of(Withed, In_Tree));
      Set_Path_Name_Of(Clause, In_Tree, Resolved_Path);
      if (Extends_All)
        Set_Is_Extending_All(Clause, In_Tree);
    } else {
      // Takes the failed clause off again. With a list A, B and a failing C, B ends the list once
      // more and Last goes back to B; if C was the first clause, the list is empty again.
      if (Previous == Empty_Node)
        First = Empty_Node;
      else
        Set_Next_With_Clause_Of(Previous, In_Tree, Empty_Node);
      Last = Previous;
    }
  }
  return First;
}

Source_Ptr Read_Project_Qualifier(const Environment &Env, Project_Node_Tree_Ref In_Tree,
                                  bool Is_Config_File, Project_Node_Id Project) {
  // The position of the first token is returned whether or not there is a qualifier, so that a
  // later complaint about the qualifier can point at it.
  const Source_Ptr Location = Scans::Token_Ptr;
  Project_Qualifier Proj_Qualifier = Project_Qualifier::Unspecified;
  auto Is_Word = [](std::string_view W) {
    return Token == Scans::Tok_Identifier && Namet::Name_Spelling(Scans::Token_Name) == W;
  };
  // Only "abstract" is a token of its own; the other qualifiers are plain identifiers recognised
  // by their spelling. Any other token is left unread for the caller, which then expects
  // "project".
  if (Token == Scans::Tok_Abstract) {
    Proj_Qualifier = Project_Qualifier::Abstract_Project;
    Prj::Tree::Scan(In_Tree);
  } else if (Is_Word("standard")) {
    Proj_Qualifier = Project_Qualifier::Standard;
    Prj::Tree::Scan(In_Tree);
  } else if (Is_Word("aggregate")) {
    Proj_Qualifier = Project_Qualifier::Aggregate;
    Prj::Tree::Scan(In_Tree);
    // "aggregate library" is one qualifier written as two words, so the second is looked for
    // before the first is accepted as it stands.
    if (Is_Word("library")) {
      Proj_Qualifier = Project_Qualifier::Aggregate_Library;
      Prj::Tree::Scan(In_Tree);
    }
  } else if (Is_Word("library")) {
    Proj_Qualifier = Project_Qualifier::Library;
    Prj::Tree::Scan(In_Tree);
  } else if (Is_Word("configuration")) {
    if (!Is_Config_File)
      Error(Env, "configuration projects cannot belong to a user project tree", Location);
    Proj_Qualifier = Project_Qualifier::Configuration;
    Prj::Tree::Scan(In_Tree);
  }
  // A configuration file without a qualifier counts as a configuration project. In other files an
  // absent qualifier leaves the node untouched.
  if (Is_Config_File && Proj_Qualifier == Project_Qualifier::Unspecified)
    Proj_Qualifier = Project_Qualifier::Configuration;
  if (Proj_Qualifier != Project_Qualifier::Unspecified) {
    if (Is_Config_File && Proj_Qualifier != Project_Qualifier::Configuration)
      Error(Env, "a configuration project cannot be qualified except as configuration project",
            Location);
    Set_Project_Qualifier_Of(Project, In_Tree, Proj_Qualifier);
  }
  return Location;
}

// Stops the parse, with a message, before nested project files could
// exhaust the stack.
void Check_Nesting(const Environment &Env) {
  if (Prj::Tree::Stack_Room_Left())
    return;
  Error(Env, "project files nested too deeply");
  // The inner handler of Parse catches this and returns no project, after the usual handling of
  // messages. The stack entries left behind do no harm, since the next Parse starts with an empty
  // Project_Stack.
  throw Types::Unrecoverable_Error();
}

void Parse_Single_Project(Project_Node_Tree_Ref In_Tree, Project_Node_Id &Project,
                          bool &Extends_All, Path_Name_Type Path_Name_Id, bool Extended,
                          Extension_Origin From_Extended, bool In_Limited, const Single_Args &A,
                          bool Implicit_Project) {
  Environment &Env = A.Env;
  const bool Is_Config_File = A.Is_Config_File;
  // Both results are set before the first possible return, so that a file found to be circular or
  // unreadable gives Empty_Node and the caller drops its clause.
  Project = Empty_Node;
  Extends_All = false;

  const std::string Path_Name = Text(Path_Name_Id);
  const Name_Id Name_From_Path = Project_Name_From(Path_Name, Is_Config_File);

  // Three forms of the path are kept. The normed one keeps links and serves for messages and for
  // finding the directory; the canonical one follows links only if the option says so and finds
  // cycles; the resolved one always follows them, so that two links to one file share one node.
  const std::string Normed_Path = Os::Normalize_Pathname(Path_Name, A.Current_Dir, false);
  std::string Canonical_Path =
      Os::Normalize_Pathname(Normed_Path, A.Current_Dir, Opt::Follow_Links_For_Files);
  Osint::Canonical_Case_File_Name(Canonical_Path);
  const Path_Name_Type Normed_Path_Name = Namet::Name_Find(Normed_Path);
  const Path_Name_Type Canonical_Path_Name = Namet::Name_Find(Canonical_Path);
  Path_Name_Type Resolved_Path_Name = Canonical_Path_Name;
  if (!Opt::Follow_Links_For_Files) {
    // No_Path only holds the place of a new entry until the path is resolved just below. A path
    // met before skips that step and takes the stored result.
    auto [It, New] = Resolved_Paths.try_emplace(Canonical_Path_Name, No_Path);
    if (New) {
      std::string Resolved = Os::Normalize_Pathname(Canonical_Path, A.Current_Dir, true);
      Osint::Canonical_Case_File_Name(Resolved);
      It->second = Namet::Name_Find(Resolved);
    }
    Resolved_Path_Name = It->second;
  }

  // Must come before the Push, or the file would find itself on the stack and be reported as
  // circular.
  if (Has_Circular_Dependencies(Env, Normed_Path_Name, Canonical_Path_Name))
    return;
  Check_Nesting(Env);

  Push({Normed_Path_Name, Canonical_Path_Name, Empty_Node, In_Limited});

  // A file parsed before gets the node of its first parse.
  Project_Name_And_Node Entry = In_Tree->Projects_HT.Get_By_Resolved_Path(Resolved_Path_Name);
  // Entry is a copy of the table's record. Changes to its marks count only when written back with
  // Set, while the change of Entry.Node further down is meant for this caller alone and is not
  // stored.
  if (Entry != No_Project_Name_And_Node) {
    if (Extended) {
      // An extended project can be extended again only if it is abstract. One not yet extended may
      // be extended now if it was first reached from within an extension, but not if it was
      // imported in the ordinary way.
      if (Entry.Extended) {
        if (Entry.Proj_Qualifier != Project_Qualifier::Abstract_Project)
          Error(Env, "cannot extend the same project file several times");
      } else if (!Entry.From_Extended) {
        Error(Env, "cannot extend an already imported project file");
      } else {
        Entry.Extended = true;
        In_Tree->Projects_HT.Set(Entry.Name, Entry);
      }
    } else if (Entry.Extended) {
      Extends_All = Is_Extending_All(Entry.Node, In_Tree);
      // An import made from within an extension gets the last project in the chain of extensions.
      // If b is extended by e and e by f, an import of b yields the node of f.
      if (From_Extended != Extension_Origin::None) {
        Project_Node_Id Decl = Project_Declaration_Of(Entry.Node, In_Tree);
        while (Decl != Empty_Node && Extending_Project_Of(Decl, In_Tree) != Empty_Node) {
          Entry.Node = Extending_Project_Of(Decl, In_Tree);
          Decl = Project_Declaration_Of(Entry.Node, In_Tree);
        }
      } else {
        Error(Env, "cannot import an already extended project file");
      }
    } else if (Entry.From_Extended) {
      // The file has now been imported as well, so the mark is cleared; a later attempt to extend
      // it then meets the "already imported" error above.
      Entry.From_Extended = false;
      In_Tree->Projects_HT.Set(Entry.Name, Entry);
    }
    Pop();
    Project = Entry.Node;
    return;
  }

  Sinput::P::Saved_Project_Scan_State Project_Scan_State;
  // Saved before the file is loaded, because the scanner works on one current source. After the
  // nested file the importer must go on from exactly the token where it stopped.
  Sinput::P::Save_Project_Scan_State(Project_Scan_State);
  const Types::Source_File_Index Source_Index = Sinput::P::Load_Project_File(Path_Name);
  Comment_State Project_Comment_State;
  Save(Project_Comment_State);
  if (Source_Index == Types::No_Source_File) {
    // A file that cannot be loaded undoes the saved scanner state, the comment state and the stack
    // entry, and leaves Project empty.
    Sinput::P::Restore_Project_Scan_State(Project_Scan_State);
    Restore_And_Free(Project_Comment_State);
    Pop();
    return;
  }

  Prj::Err::Scanner::Initialize_Scanner(Source_Index);
  Reset_State();
  // Reads the first token of the file, as the parsing routines here work on a token that is
  // already current.
  Prj::Tree::Scan(In_Tree);

  if (!Is_Config_File && Name_From_Path == No_Name && !Implicit_Project) {
    Err_Vars::Error_Msg_File_1 = Canonical_Path_Name;
    Error(Env, "?{ is not a valid path name for a project file");
  }

  if (Prj::Current_Verbosity > Prj::Verbosity::Default)
    Prj::Debug_Increase_Indent("Parsing \"" + Path_Name + "\"");

  const Path_Name_Type Project_Directory = Osint::Get_Directory(Normed_Path_Name);
  const With_Id First_With = Pre_Parse_Context_Clause(In_Tree, Is_Config_File, Env);

  Project = Default_Project_Node(In_Tree, N_Project);
  // Done before any import or extended project is followed, so that a limited import leading back
  // to this file finds a node on the stack.
  Project_Stack[Project_Stack.Last()].Id = Project;
  Set_Directory_Of(Project, In_Tree, Project_Directory);
  Set_Path_Name_Of(Project, In_Tree, Normed_Path_Name);

  const Source_Ptr Qualifier_Location =
      Read_Project_Qualifier(Env, In_Tree, Is_Config_File, Project);

  Set_Location_Of(Project, In_Tree, Scans::Token_Ptr);
  Expect(Scans::Tok_Project, "PROJECT");
  if (Token == Scans::Tok_Project) {
    Prj::Tree::Scan(In_Tree);
    // The location moves from the word "project" to the name after it. The display name further
    // down is read from the source at this very position.
    Set_Location_Of(Project, In_Tree, Scans::Token_Ptr);
  }

  Read_Name(Env, In_Tree);
  // An owned copy, because the imports parsed below and the name after "end" reuse Buffer.
  const std::string Read_Name_Text(Buffer_Text());

  bool Extending = false;
  if (Token == Scans::Tok_Extends) {
    if (Is_Config_File)
      Error(Env, "extending configuration project not allowed");
    Opt::Create_Mapping_File = true;
    Extending = true;
    Prj::Tree::Scan(In_Tree);
    if (Token == Scans::Tok_All) {
      Extends_All = true;
      Set_Is_Extending_All(Project, In_Tree);
      Prj::Tree::Scan(In_Tree);
    }
  }

  Name_Id Name_Of_Project = No_Name;
  bool Duplicated = false;
  // Tells the imports of this project how they are reached. "Extends all" wins and is handed down
  // through every level, then comes being extended oneself, then neither. It is called only after
  // the extends part has been read, when Extends_All has its value.
  auto From_Ext = [&] {
    if (From_Extended == Extension_Origin::Extending_All || Extends_All)
      return Extension_Origin::Extending_All;
    return Extended ? Extension_Origin::Extending_Simple : Extension_Origin::None;
  };

  if (!Read_Name_Text.empty()) {
    Name_Of_Project = Namet::Name_Find(Read_Name_Text);
    Set_Name_Of(Project, In_Tree, Name_Of_Project);

    // Dots in a project name stand as hyphens in its file name, so project a.b is expected in a
    // file whose base name is a-b. The check is left out for configuration files and for paths
    // that give no usable name.
    std::string Expected = Read_Name_Text;
    for (char &C : Expected)
      if (C == '.')
        C = '-';
    Osint::Canonical_Case_File_Name(Expected);
    const Name_Id Expected_Name = Namet::Name_Find(Expected);
    if (!Is_Config_File && Name_From_Path != No_Name && Expected_Name != Name_From_Path) {
      Err_Vars::Error_Msg_Name_1 = Expected_Name;
      Error(Env, "?file name does not match project name, should be `%%" +
                     Prj::Project_File_Extension + "`");
    }

    // The name as spelt in the file, from the project's location on.
    const Source_Ptr Loc = Location_Of(Project, In_Tree);
    const Types::Source_File_Index X = Sinput::Current_Source_File;
    // Makes sure the last character of the name still lies in this source before it is read: a
    // name of 5 characters at 100 must have 104 in range. The sum is taken in 64 bits so that it
    // cannot overflow near the end of the position type.
    if (Loc >= Sinput::Source_First(X) &&
        static_cast<int64_t>(Loc) + static_cast<int64_t>(Read_Name_Text.size()) - 1 <=
            Sinput::Source_Last(X))
      Set_Display_Name_Of(Project, In_Tree,
                          Namet::Name_Find(std::string_view(Sinput::Source + Loc,
                                                            Read_Name_Text.size())));
    else
      Set_Display_Name_Of(Project, In_Tree, Name_Of_Project);

    // The ordinary imports are parsed here, with scanning of this file suspended just after the
    // name and any "extends" or "extends all". The limited ones wait until this project is
    // registered.
    Set_First_With_Clause_Of(
        Project, In_Tree,
        Post_Parse_Context_Clause(First_With, In_Tree, In_Limited, false, Empty_Node,
                                  Project_Directory, From_Ext(), A));

    if (!Is_Config_File) {
      // Looked up after the imports have been parsed, so that a project among them with the same
      // name is found too. The earlier holder keeps its table entry, because Duplicated prevents
      // the registration below.
      const Project_Name_And_Node Other = In_Tree->Projects_HT.Get(Name_Of_Project);
      if (Other != No_Project_Name_And_Node) {
        Duplicated = true;
        Err_Vars::Error_Msg_Name_1 = Name_Of_Project;
        Error(Env, "duplicate project name %%", Location_Of(Project, In_Tree));
        Err_Vars::Error_Msg_Name_1 = Path_Name_Of(Other.Node, In_Tree);
        Error(Env, "\\already in %%", Location_Of(Project, In_Tree));
      }
    }
  }

  Project_Node_Id Extended_Project = Empty_Node;
  if (Extending) {
    Expect(Scans::Tok_String_Literal, "literal string");
    if (Token == Scans::Tok_String_Literal) {
      const Name_Id Extended_Name = Scans::Token_Name;
      Set_Extended_Project_Path_Of(Project, In_Tree, Extended_Name);
      const Path_Name_Type Extended_Path = Prj::Env::Find_Project(
          Env.Project_Path, Text(Extended_Name), Text(Project_Directory));
      if (Extended_Path == No_Path) {
        Err_Vars::Error_Msg_Name_1 = Extended_Name;
        Error(Env, "unknown project file: %%");
        // The top of the stack is this project, the one that extends; the entries below it are the
        // chain by which it was reached. A root project has no such chain.
        if (Project_Stack.Last() > 1) {
          Err_Vars::Error_Msg_Name_1 = Project_Stack[Project_Stack.Last()].Path_Name;
          Error(Env, "\\extended by %%");
          for (Int Index = Project_Stack.Last() - 1; Index >= 1; --Index) {
            Err_Vars::Error_Msg_Name_1 = Project_Stack[Index].Path_Name;
            Error(Env, "\\imported by %%");
          }
        }
      } else {
        // A simple extension passes None here, since the argument Extended already tells the
        // callee that it is extended. Only "extends all" has to be handed on to the extended
        // project as an origin.
        const Extension_Origin Origin =
            From_Extended == Extension_Origin::Extending_All || Extends_All
                ? Extension_Origin::Extending_All
                : Extension_Origin::None;
        bool Extended_All = false;
        Parse_Single_Project(In_Tree, Extended_Project, Extended_All, Extended_Path, true,
                             Origin, In_Limited, A, false);
        if (Extended_Project != Empty_Node) {
          if (Project_Qualifier_Of(Extended_Project, In_Tree) == Project_Qualifier::Aggregate) {
            Err_Vars::Error_Msg_Name_1 = Path_Name_Of(Extended_Project, In_Tree);
            Error(Env, "cannot extend aggregate project %%", Location_Of(Project, In_Tree));
          }
          // Extending all is inherited: a project that extends one of that kind becomes one
          // itself, even if it was written with a plain "extends".
          if (Is_Extending_All(Extended_Project, In_Tree))
            Set_Is_Extending_All(Project, In_Tree);
          if (Project_Qualifier_Of(Project, In_Tree) == Project_Qualifier::Abstract_Project &&
              Project_Qualifier_Of(Extended_Project, In_Tree) !=
                  Project_Qualifier::Abstract_Project)
            Error(Env, "an abstract project can only extend another abstract project",
                  Qualifier_Location);
        }
      }
      Prj::Tree::Scan(In_Tree);
    }
  }

  Check_Extending_All_Imports(Env, In_Tree, Project);
  Check_Aggregate_Imports(Env, In_Tree, Project);
  Check_Import_Aggregate(Env, In_Tree, Project);

  // A child project must import or extend its parent.
  if (Name_Of_Project != No_Name) {
    // Only the nearest parent is asked for: for a.b.c the last dot is at 3, which gives a.b. A
    // name without a dot has no parent and needs no check.
    const std::string Full = Text(Name_Of_Project);
    const size_t Dot = Full.rfind('.');
    if (Dot != std::string::npos) {
      const Name_Id Parent_Name = Namet::Name_Find(std::string_view(Full).substr(0, Dot));
      Project_Node_Id Parent = Empty_Node;
      if (Extended_Project != Empty_Node && Name_Of(Extended_Project, In_Tree) == Parent_Name)
        Parent = Extended_Project;
      for (Project_Node_Id W = First_With_Clause_Of(Project, In_Tree);
           Parent == Empty_Node && W != Empty_Node; W = Next_With_Clause_Of(W, In_Tree))
        for (Project_Node_Id P = Project_Node_Of(W, In_Tree); P != Empty_Node;
             P = Extended_Of(P, In_Tree))
          if (Name_Of(P, In_Tree) == Parent_Name) {
            Parent = P;
            break;
          }
      if (Parent != Empty_Node) {
        Set_Parent_Project_Of(Project, In_Tree, Parent);
      } else {
        Err_Vars::Error_Msg_Name_1 = Name_Of_Project;
        Err_Vars::Error_Msg_Name_2 = Parent_Name;
        Error(Env, "project %% does not import or extend project %%",
              Location_Of(Project, In_Tree));
      }
    }
  }

  // "is" is checked but not scanned past, because Prj::Dect::Parse is entered with that token
  // current.
  Expect(Scans::Tok_Is, "IS");
  Set_End_Of_Line(Project);
  Set_Previous_Line_Node(Project);
  Set_Next_End_Node(Project);

  const Project_Node_Id Project_Declaration = Prj::Dect::Parse(
      In_Tree, Project, Extended_Project, A.Packages_To_Check, Is_Config_File, Env.Flags);
  Set_Project_Declaration_Of(Project, In_Tree, Project_Declaration);
  // An abstract project may be extended by several projects, and a single link back could not name
  // them all, so it gets none. For the others this link forms the chain that an import from within
  // an extension climbs.
  if (Extended_Project != Empty_Node &&
      Project_Qualifier_Of(Extended_Project, In_Tree) != Project_Qualifier::Abstract_Project)
    Set_Extending_Project_Of(Project_Declaration_Of(Extended_Project, In_Tree), In_Tree,
                             Project);

  Expect(Scans::Tok_End, "END");
  Remove_Next_End_Node();
  if (Token == Scans::Tok_End)
    Prj::Tree::Scan(In_Tree);
  Read_Name(Env, In_Tree);
  // The name after "end" is compared only if both names were read, so a name already reported as
  // missing does not bring a second message.
  if (Name_Of_Project != No_Name && Buffer_Last > 0 &&
      Namet::Name_Find(Buffer_Text()) != Name_Of(Project, In_Tree))
    Error(Env, "expected \"" + Text(Name_Of(Project, In_Tree)) + "\"");

  Expect(Scans::Tok_Semicolon, "`;`");
  if (Token == Scans::Tok_Semicolon) {
    Set_Previous_End_Node(Project);
    Prj::Tree::Scan(In_Tree);
    if (Token != Scans::Tok_EOF)
      Error(Env, "unexpected text following end of project");
  }

  // Registered before the limited imports are followed, so that a file leading back here is given
  // this node and is not parsed anew. The marks stored here decide later whether the file may
  // still be extended or imported.
  if (!Duplicated && Name_Of_Project != No_Name)
    In_Tree->Projects_HT.Set(Name_Of_Project,
                             {Name_Of_Project, Project, Resolved_Path_Name, Extended,
                              From_Extended != Extension_Origin::None,
                              Project_Qualifier_Of(Project, In_Tree)});

  // Second pass over the same records, now for the limited ones. Their clauses go behind the
  // ordinary clauses already set, whatever the order in the file was.
  Set_First_With_Clause_Of(
      Project, In_Tree,
      Post_Parse_Context_Clause(First_With, In_Tree, In_Limited, true,
                                First_With_Clause_Of(Project, In_Tree), Project_Directory,
                                From_Ext(), A));

  Sinput::P::Restore_Project_Scan_State(Project_Scan_State);
  Pop();
  // The answer belongs to the comment state of this file, so it must be asked before the
  // importer's state is put back on the next line.
  Set_Project_File_Includes_Unkept_Comments(Project, In_Tree, There_Are_Unkept_Comments());
  Restore_And_Free(Project_Comment_State);
  if (Prj::Current_Verbosity > Prj::Verbosity::Default)
    Prj::Debug_Decrease_Indent();

  // An implicit project counts as lying in the current directory. This is set last, as its imports
  // and extended project were searched from the directory of the file itself.
  if (Implicit_Project)
    Set_Directory_Of(Project, In_Tree,
                     Namet::Name_Find(std::string(A.Current_Dir) + Os::Directory_Separator));
}

// ---------------------------------------------------------------------------
// Virtual projects of "extends all"

Project_Node_Id Copy_With_Clause(Project_Node_Tree_Ref T, Project_Node_Id With_Clause,
                                 Project_Node_Id Next_Clause) {
  // A clause has a single link to the next one, so it cannot stand in two lists and is copied for
  // the second. The copy is put in front of Next_Clause, which reverses a list copied clause by
  // clause.
  const Project_Node_Id New_With = Default_Project_Node(T, N_With_Clause);
  Set_Name_Of(New_With, T, Name_Of(With_Clause, T));
  Set_Path_Name_Of(New_With, T, Path_Name_Of(With_Clause, T));
  Set_Project_Node_Of(New_With, T, Project_Node_Of(With_Clause, T));
  Set_Next_With_Clause_Of(New_With, T, Next_Clause);
  return New_With;
}

void Look_For_Virtual_Projects_For(Project_Node_Tree_Ref T, Project_Node_Id Proj,
                                   bool Potentially_Virtual) {
  // Empty_Node ends the walk for callers with no project to offer. Insert fails for a project seen
  // before, so the first visit alone decides with which clauses it is noted.
  if (Proj == Empty_Node || !Processed_Hash.insert(Proj).second)
    return;
  const Project_Node_Id Declaration = Project_Declaration_Of(Proj, T);
  const Project_Node_Id Extended =
      Declaration == Empty_Node ? Empty_Node : Extended_Project_Of(Declaration, T);
  const bool Extends_All = Is_Extending_All(Proj, T);
  const Project_Node_Id Saved_Withs = Extension_Withs;
  // Only a project reached by an import and not itself extending another is noted. If r extends
  // all a, and a imports b, then a is passed over because it is visited as an extended project,
  // while b is noted with the clauses in force.
  if (Potentially_Virtual && Extended == Empty_Node)
    Virtual_Hash[Proj] = Extension_Withs;
  for (Project_Node_Id W = First_With_Clause_Of(Proj, T); W != Empty_Node;
       W = Next_With_Clause_Of(W, T)) {
    Look_For_Virtual_Projects_For(T, Project_Node_Of(W, T), true);
    if (Extends_All)
      Extension_Withs = Copy_With_Clause(T, W, Extension_Withs);
  }
  Look_For_Virtual_Projects_For(T, Extended, false);
  // The additions apply only beneath this project, so the importer continues with its own list.
  Extension_Withs = Saved_Withs;
}

void Create_Virtual_Extending_Project(Project_Node_Tree_Ref T, Project_Node_Id For_Project,
                                      Project_Node_Id Main_Project,
                                      Project_Node_Id Extension_Withs_List) {
  // Builds a project that extends For_Project without sources of its own and makes the main
  // project import it, so that For_Project is covered by "extends all" as if such a project had
  // been written by hand.
  const std::string Virtual_Name_Text =
      std::string(Prj::Virtual_Prefix) + Text(Name_Of(For_Project, T));
  const Name_Id Virtual_Name = Namet::Name_Find(Virtual_Name_Text);
  const std::string Main_Path = Text(Path_Name_Of(Main_Project, T));
  // Finds where the directory part of the main project's path ends. For /w/r the last separator is
  // at index 2, so Cut is 3 and the virtual path starts with /w/. Without a separator Cut stays 0
  // and the path is the virtual name alone.
  size_t Cut = 0;
  for (size_t J = Main_Path.size(); J > 0; --J)
    if (Osint::Is_Directory_Separator(Main_Path[J - 1])) {
      Cut = J;
      break;
    }
  const Path_Name_Type Virtual_Path = Namet::Name_Find(Main_Path.substr(0, Cut) + Virtual_Name_Text);

  const Project_Node_Id Virtual_Project = Create_Project(T, Virtual_Name, Virtual_Path, false);
  const Project_Node_Id Virtual_Decl = Project_Declaration_Of(Virtual_Project, T);

  const Project_Node_Id With_Clause = Default_Project_Node(T, N_With_Clause);
  Set_Name_Of(With_Clause, T, Virtual_Name);
  Set_Path_Name_Of(With_Clause, T, Virtual_Path);
  Set_Project_Node_Of(With_Clause, T, Virtual_Project);
  // The new clause goes to the front of the main project's imports, so no search for the end is
  // needed and the clauses already there keep their order.
  Set_Next_With_Clause_Of(With_Clause, T, First_With_Clause_Of(Main_Project, T));
  Set_First_With_Clause_Of(Main_Project, T, With_Clause);

  Project_Node_Id Copies = Empty_Node;
  for (Project_Node_Id W = Extension_Withs_List; W != Empty_Node; W = Next_With_Clause_Of(W, T))
    Copies = Copy_With_Clause(T, W, Copies);
  Set_First_With_Clause_Of(Virtual_Project, T, Copies);
  Set_Location_Of(Virtual_Project, T, Location_Of(Main_Project, T));
  Set_Extended_Project_Path_Of(Virtual_Project, T, Path_Name_Of(For_Project, T));
  Set_Extended_Project_Of(Virtual_Decl, T, For_Project);

  // An empty list of source directories: the virtual project has no sources.
  const Project_Node_Id Source_Dirs =
      Default_Project_Node(T, N_Attribute_Declaration, Variable_Kind::List);
  Set_Name_Of(Source_Dirs, T, Namet::Name_Find("source_dirs"));
  const Project_Node_Id Expression = Default_Project_Node(T, N_Expression, Variable_Kind::List);
  const Project_Node_Id Term = Default_Project_Node(T, N_Term, Variable_Kind::List);
  const Project_Node_Id List = Default_Project_Node(T, N_Literal_String_List, Variable_Kind::List);
  // The nodes are nested as the parser would have built them: a declarative item holding the
  // attribute, its expression, one term, and in that term a list without elements.
  Set_First_Term(Expression, T, Term);
  Set_Current_Term(Term, T, List);
  Set_Expression_Of(Source_Dirs, T, Expression);
  const Project_Node_Id Item = Default_Project_Node(T, N_Declarative_Item);
  Set_Current_Item_Node(Item, T, Source_Dirs);
  Set_First_Declarative_Item_Of(Virtual_Decl, T, Item);
}

void Create_Virtual_Projects(Project_Node_Tree_Ref T, Project_Node_Id Root) {
  Virtual_Hash.clear();
  Processed_Hash.clear();
  // The root is entered as visited, so that a cycle leading back to it does not have it treated as
  // a project to be extended.
  Processed_Hash.insert(Root);
  Extension_Withs = First_With_Clause_Of(Root, T);
  Look_For_Virtual_Projects_For(T, Extended_Of(Root, T), false);

  // Projects that an import of the root already extends, directly or through a chain, need no
  // virtual project and are taken out. This must happen before the loop below, which adds virtual
  // clauses to the same list.
  for (Project_Node_Id W = First_With_Clause_Of(Root, T); W != Empty_Node;
       W = Next_With_Clause_Of(W, T))
    for (Project_Node_Id P = Extended_Of(Project_Node_Of(W, T), T); P != Empty_Node;
         P = Extended_Of(P, T))
      Virtual_Hash.erase(P);

  const std::map<Project_Node_Id, Project_Node_Id> Entries = Virtual_Hash;
  for (const auto &[P, Withs_List] : Entries)
    Create_Virtual_Extending_Project(T, P, Root, Withs_List);
}

} // namespace

// ---------------------------------------------------------------------------

Name_Id Project_Name_From(std::string_view Path_Name, bool Is_Config_File) {
  if (Prj::Current_Verbosity == Prj::Verbosity::High)
    Prj::Debug_Output("Project_Name_From (\"" + std::string(Path_Name) + "\")");
  // Gives the name that a file with this path is expected to hold, in file form with hyphens, or
  // No_Name if the path cannot be that of a project file. The caller treats No_Name as a reason to
  // skip the comparison, not as a failure of the parse.
  if (Path_Name.empty())
    return No_Name;
  std::string Canon(Path_Name);
  Osint::Canonical_Case_File_Name(Canon);
  const size_t Dot = Canon.rfind('.');
  // A dot at the very start would leave nothing before the extension. A dot in a directory name
  // alone does not help either, as the text after it then contains a separator and equals no
  // extension.
  if (Dot == std::string::npos || Dot == 0)
    return No_Name;
  const std::string_view Extension = std::string_view(Canon).substr(Dot);
  if (Extension != (Is_Config_File ? Prj::Config_Project_File_Extension
                                   : Prj::Project_File_Extension))
    return No_Name;
  // Cuts off the directories. With a dot at 7 in dir/a-b followed by the right extension, the
  // separator at index 3 gives Start 4, and the 3 characters from there form the base a-b.
  size_t Start = 0;
  for (size_t J = Dot; J > 0; --J)
    if (Canon[J - 1] == '/' || Osint::Is_Directory_Separator(Canon[J - 1])) {
      Start = J;
      break;
    }
  std::string Base = Canon.substr(Start, Dot - Start);
  if (Base.empty())
    return No_Name;
  // Lower case is made by hand for the ASCII letters, since the canonical file name may keep upper
  // case letters where file names distinguish case.
  for (char &C : Base)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');

  auto Letter = [](char C) { return C >= 'a' && C <= 'z'; };
  auto Digit = [](char C) { return C >= '0' && C <= '9'; };
  // Set at the start and after each hyphen, where a letter must follow. So a-b and a_1 pass, while
  // a-1, 1a and a__b are refused. Since the first character is always handled as a part start, the
  // look back at J - 1 stays inside the string.
  bool Part_Start = true;
  for (size_t J = 0; J < Base.size(); ++J) {
    const char C = Base[J];
    if (Part_Start) {
      if (!Letter(C))
        return No_Name;
      Part_Start = false;
    } else if (C == '-') {
      Part_Start = true;
    } else if (C == '_') {
      if (Base[J - 1] == '_')
        return No_Name;
    } else if (!Letter(C) && !Digit(C)) {
      return No_Name;
    }
  }
  // Catches what the loop leaves open, a last hyphen or underscore: after "a-" a part start is
  // still pending, but no further character comes to refuse it.
  if (!Letter(Base.back()) && !Digit(Base.back()))
    return No_Name;
  return Namet::Name_Find(Base);
}

Project_Node_Id Parse(Project_Node_Tree_Ref In_Tree, std::string_view Project_File_Name,
                      Errout_Mode Errout_Handling, const Package_List *Packages_To_Check,
                      bool Store_Comments, std::string_view Current_Directory,
                      bool Is_Config_File, Environment &Env, std::string_view Target_Name,
                      bool Implicit_Project) {
  Project_Node_Id Project = Empty_Node;
  try {
    const String_Ptr Canonical = Osint::To_Canonical_File_Spec(Project_File_Name);
    // Where no converted name comes back, the name is used as it was given.
    const std::string Canonical_Name = Canonical ? *Canonical : std::string(Project_File_Name);

    // These resets make one call independent of the one before. An entry left in Projects_HT would
    // otherwise give back an old node or cause a false "duplicate project name".
    In_Tree->Incomplete_With = false;
    Project_Stack.Init();
    Resolved_Paths.clear();
    // Nothing of the comment gathering of an interrupted parse remains.
    Comment_State Fresh;
    Restore_And_Free(Fresh);
    In_Tree->Projects_HT.Reset();

    // A search path already set up by the caller is kept. The default one is only built for an
    // environment that has none, and this has to precede the first Find_Project.
    if (!Prj::Env::Is_Initialized(Env.Project_Path))
      Prj::Env::Initialize_Default_Project_Path(Env.Project_Path, Target_Name, "");

    const Path_Name_Type Path_Name_Id =
        Prj::Env::Find_Project(Env.Project_Path, Canonical_Name, Current_Directory);

    if (Errout_Handling != Errout_Mode::Never_Finalize)
      Errutil::Initialize();

    // Comments and line ends reach the parser as tokens only when they are to be stored. Set on
    // every call, so that the choice of an earlier parse does not carry over.
    Prj::Err::Scanner::Set_Comment_As_Token(Store_Comments);
    Prj::Err::Scanner::Set_End_Of_Line_As_Token(Store_Comments);

    if (Path_Name_Id == No_Path) {
      Prj::Com::Fail("project file \"" + std::string(Project_File_Name) + "\" not found in " +
                     Prj::Env::Get_Path(Env.Project_Path));
      return Empty_Node;
    }

    try {
      bool Extends_All = false;
      const Single_Args A{Packages_To_Check, Current_Directory, Is_Config_File, Env};
      Parse_Single_Project(In_Tree, Project, Extends_All, Path_Name_Id, false,
                           Extension_Origin::None, false, A, Implicit_Project);
    } catch (const Types::Unrecoverable_Error &) {
      // Nodes made before the error are not returned, but the call goes on to the handling of
      // messages below, so what was reported is still printed where the mode asks for it.
      Project = Empty_Node;
    }

    // Needs the complete tree with all imports linked, so it runs once for the root and not within
    // the recursion.
    if (Project != Empty_Node && Is_Extending_All(Project, In_Tree))
      Create_Virtual_Projects(In_Tree, Project);

    // Most errors only report and let the parse continue, so a root node can exist in spite of
    // them. This turns every counted error into an empty result.
    if (Atree::Total_Errors_Detected > 0)
      Project = Empty_Node;

    if (Errout_Handling == Errout_Mode::Always_Finalize ||
        (Errout_Handling == Errout_Mode::Finalize_If_Error && Project == Empty_Node)) {
      Errutil::Finalize("project");
      // Starts message collection afresh after printing, so that a later Finalize by the caller
      // does not meet the same messages. When Finalize_If_Error succeeds, nothing is printed here
      // and collected messages wait for the caller's own Finalize.
      Errutil::Initialize();
    }
  } catch (const Types::Terminate_Program &) {
    // A request to end the program must reach the caller and not be reported as an exception by
    // the handler below.
    throw;
  } catch (const std::exception &E) {
    Output::Write_Line(E.what());
    Output::Write_Str("Exception ");
    Output::Write_Str(dynamic_cast<const Assertion_Error *>(&E) != nullptr ? "ASSERTION_ERROR"
                                                                          : "PROGRAM_ERROR");
    Output::Write_Line(" raised, while processing project file");
    // An exception may arrive after the root node was set, for instance while virtual projects are
    // made, so the partial tree is withheld.
    Project = Empty_Node;
  }
  return Project;
}

} // namespace Prj::Part
