#pragma once
// The sources of a project tree, of every language, as the tools that
// clean and build it must keep them: no product name, executable name or
// other output of theirs ever deletes or writes over one of them, whatever
// name reaches it.
//
// A source the tree names is known by its identity (its own entry, a link
// when it was found through one, and the file it leads to). A project may
// also declare a language whose source names the tree does not know (a
// language of the configuration without a naming scheme, such as C or an
// assembler's for a build of the Ada sources only): a file of one of its
// source directories is then taken as a source when its name ends in a
// suffix that language's sources use (for a language whose suffixes are
// not known here, any extension that none of the toolset's products has),
// by its name there and, for the files there when the sources are
// recorded, by its identity too.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/file_identity.hpp"
#include "project/model/prj.hpp"

namespace Makeutl {

class Project_Sources {
public:
  // Records the sources of every project of the tree (forgetting what an
  // earlier call recorded).
  void Record(Prj::Project_Tree_Ref Tree);

  // Whether the existing file at Name is a source of the tree: by identity
  // (Name's own entry, and with Through_Links the file a symbolic link
  // leads to: what a write through the name would change), or as a file of
  // a source directory of a language the tree does not name.
  // The source's name (its path as the tree has it, or Name for a file of
  // an unnamed language) when it is one.
  std::optional<std::string> Source_At(const std::string &Name, bool Through_Links) const;
  bool Is_Source(const std::string &Name, bool Through_Links) const {
    return Source_At(Name, Through_Links).has_value();
  }

  // Whether Dir (an existing directory, by identity) may hold sources whose
  // names the tree does not know.
  bool May_Hold_Unnamed_Sources(const std::string &Dir) const;

  bool Empty() const { return Sources.empty() && Unnamed_Dirs.empty(); }

private:
  void Insert(const std::string &Path);
  Os::File_Id_Map<std::string> Sources;
  // For each such directory, the suffixes of its unnamed languages; an
  // empty suffix stands for any extension.
  std::unordered_map<Os::File_Id, std::vector<std::string>, Os::File_Id_Hash> Unnamed_Dirs;
};

} // namespace Makeutl
