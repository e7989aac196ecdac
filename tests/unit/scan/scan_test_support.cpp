/*
 * Sets up the shared tables once for the test program, turns literal text into loaded source
 * files, and keeps the log that tests compare against. A text goes to a temporary file, through
 * Sinput::C::Load_File, and the file is deleted again at once. Messages and Post_Scan calls pile
 * up in function-local statics until Reset_Switches clears them, so a fixture has to call it
 * between tests.
 */
#include "scan_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/csets.hpp"
#include "core/opt.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "scan/scans.hpp"
#include "scan/sinput.hpp"
#include "scan/sinput_c.hpp"
#include "scan/stylesw.hpp"
#include "tree/atree.hpp"

namespace Scan_Test {

namespace {

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    Snames::Initialize();
    Csets::Initialize();
    Stringt::Initialize();
    Uintp::Initialize();
    Urealp::Initialize();
    Sinput::Initialize();
  }
};

// The initializer runs during static initialization, which registers the environment before the
// tests start; googletest takes ownership of the object.
const auto *Registered = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

std::string Temp_Path(std::string_view Name) {
  static int Counter = 0;
  // The counter makes names distinct within one process: the first call with "x.vqo" ends in
  // "/text_1_x.vqo", the next in "/text_2_...".
  std::string Path = std::string(ZORV_TEST_BINARY_DIR) + "/text_" + std::to_string(++Counter);
  if (!Name.empty()) Path += "_" + std::string(Name);
  return Path;
}

Types::Source_File_Index Load_Text(std::string_view Text, std::string_view Name) {
  const std::string Path = Temp_Path(Name);
  {
    // Binary mode keeps "\r\n" as two characters, and the inner block closes the stream so that
    // the bytes are on disk before the load.
    std::ofstream Out(Path, std::ios::binary);
    Out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  }
  const Types::Source_File_Index X = Sinput::C::Load_File(Path);
  std::remove(Path.c_str());
  return X;
}

std::vector<Message> &Messages() {
  static std::vector<Message> M;
  return M;
}

int &Post_Scan_Count() {
  static int N = 0;
  return N;
}

void Recording_Messages::Error_Msg(std::string_view Msg, Types::Source_Ptr Flag_Location) {
  Messages().push_back(Message{std::string(Msg), Flag_Location});
}
void Recording_Messages::Error_Msg_S(std::string_view Msg) { Error_Msg(Msg, Scans::Scan_Ptr); }
void Recording_Messages::Error_Msg_SC(std::string_view Msg) { Error_Msg(Msg, Scans::Token_Ptr); }
void Recording_Messages::Error_Msg_SP(std::string_view Msg) {
  Error_Msg(Msg, Scans::Prev_Token_Ptr);
}
void Recording_Formals::Post_Scan() { ++Post_Scan_Count(); }

void Reset_Switches() {
  Opt::Style_Check = false;
  Opt::Ada_Version = Opt::Ada_Version_Type::Ada_2012;
  Opt::Upper_Half_Encoding = false;
  Opt::Wide_Character_Encoding_Method = 6;
  Opt::Identifier_Character_Set = '1';
  Opt::Checksum_Accumulate_Token_Checksum = true;
  Opt::Checksum_Zorv_6_3 = false;
  Opt::Checksum_Zorv_5_03 = false;
  Opt::Warning_Mode = Opt::Warning_Mode_Type::Normal;
  Opt::Brief_Output = false;
  Opt::Full_List = false;
  Opt::Verbose_Mode = false;
  Opt::Error_Msg_Line_Length = 0;
  Stylesw::Reset_Style_Check_Options();
  Messages().clear();
  Post_Scan_Count() = 0;
  Atree::Total_Errors_Detected = 0;
  Atree::Serious_Errors_Detected = 0;
  Atree::Warnings_Detected = 0;
  Atree::Info_Messages = 0;
}

}  // namespace Scan_Test
