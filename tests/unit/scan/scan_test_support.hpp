#pragma once
// Shared set-up of the scanner tests: the start-up of the shared tables,
// texts loaded into the text space from temporary files, and a scanner
// instance that records its messages.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.hpp"
#include "scan/styleg.hpp"

namespace Scan_Test {

// Writes Text to a fresh file and loads it; returns the file index.
Types::Source_File_Index Load_Text(std::string_view Text, std::string_view Name = "");

// The path of a fresh temporary file name.
std::string Temp_Path(std::string_view Name);

struct Message {
  std::string Text;
  Types::Source_Ptr Loc;
  bool operator==(const Message &) const = default;
};

// Messages posted by the recording scanner and style instances.
std::vector<Message> &Messages();

struct Recording_Messages {
  static void Error_Msg(std::string_view Msg, Types::Source_Ptr Flag_Location);
  static void Error_Msg_S(std::string_view Msg);
  static void Error_Msg_SC(std::string_view Msg);
  static void Error_Msg_SP(std::string_view Msg);
};

using Recording_Style = Styleg::Generic<Recording_Messages>;

struct Recording_Formals : Recording_Messages {
  static void Post_Scan();
  using Style = Recording_Style;
};

// Number of Post_Scan calls so far.
int &Post_Scan_Count();

// Restores the switches the tests change.
void Reset_Switches();

}  // namespace Scan_Test
