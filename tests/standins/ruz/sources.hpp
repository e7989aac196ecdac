#pragma once
// The source files a compilation reads. Each is read once, and what the
// library information file records of it (its time stamp and its
// checksum) is taken from that reading, so that the records describe the
// text that was compiled, even when the file changes while it compiles.

#include <string>

#include "core/types.hpp"

namespace Ruz {

struct Source_Text {
  std::string Text;
  std::string Stamp;    // the file's time stamp, taken before its text was read
  Types::Word Checksum; // of Text, by the toolset's scanner; all ones when it fails
};

// The file Path as this compilation read it first; null when it cannot be
// read.
const Source_Text *Read_Source(const std::string &Path);

}  // namespace Ruz
