#pragma once
// A file by its identity (device and inode), so that one file reached by
// several names (a hard link, a symbolic link, "a/../b", another spelling
// of a directory) is known under every one of them; and a table of what
// is known of files by their identities, for the tools that must never
// delete or overwrite a file of a given set whatever name reaches it.

#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unordered_map>

namespace Os {

struct File_Id {
  dev_t Device = 0;
  ino_t Inode = 0;
  friend bool operator==(const File_Id &, const File_Id &) = default;
};

// What one status query says of an existing name: its identity and what
// the callers judge by.
struct File_Status {
  File_Id Id;
  mode_t Mode = 0;
  nlink_t Links = 0;
  long long Modified = 0; // seconds since the epoch
};

// The status of the file Name leads to (Follow_Links) or of its own entry;
// none when nothing is there (or Name is empty).
std::optional<File_Status> Status_Of(const std::string &Name, bool Follow_Links = true);

// The identity alone.
std::optional<File_Id> File_Id_Of(const std::string &Name, bool Follow_Links = true);

// The name of the file that Name leads to through its symbolic links
// (Name itself when it is none), whether that file exists or not: what a
// write through Name changes. A relative target is taken from the
// directory that holds the link; a relative Name stays relative where no
// link makes it absolute. Empty when the links go round.
std::string Led_To(const std::string &Name);

struct File_Id_Hash {
  std::size_t operator()(const File_Id &F) const noexcept {
    return std::hash<unsigned long long>()(static_cast<unsigned long long>(F.Inode) * 31u +
                                           static_cast<unsigned long long>(F.Device));
  }
};

// What is known of each file of a set, by its identity.
template <typename T> using File_Id_Map = std::unordered_map<File_Id, T, File_Id_Hash>;

} // namespace Os
