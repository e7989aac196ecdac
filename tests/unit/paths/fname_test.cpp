/*
 * Checks which file names count as predefined or internal, from tables of name, renamings flag and
 * expected answer. Names are interned for most checks; one test uses the form that takes a buffer
 * and changes it.
 */
#include "paths/fname.hpp"

#include <gtest/gtest.h>

#include "core/namet.hpp"

namespace {

struct Case {
  const char *File;
  // Whether names such as calendar.ads count: that name is expected to be predefined with the flag
  // and not without it.
  bool Renamings;
  bool Expected;
};

TEST(Fname, IsPredefinedFileName) {
  // The extension is optional and case matters: "a-textio" is accepted, "A-Textio.ads" is not. A
  // letter must follow the hyphen, as "a-1.ads" and "a-" fail.
  const Case Cases[] = {
      {"a-textio.ads", true, true},  {"s-stoele.ads", true, true},   {"i-c.ads", true, true},
      {"ada.ads", true, true},       {"system.ads", true, true},     {"interfac.ads", false, true},
      {"calendar.ads", true, true},  {"text_io.ads", true, true},    {"calendar.ads", false, false},
      {"interfaces.ads", true, false}, {"ab.ads", true, false},      {"z-os_lib.ads", true, false},
      {"a-1.ads", true, false},      {"a-textio", true, true},       {"system", true, true},
      {"A-Textio.ads", true, false}, {"a-b", true, true},            {"a-", true, false},
      {"ada.adb.ads", true, false},  {"", true, false},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Fname::Is_Predefined_File_Name(Namet::Name_Find(C.File), C.Renamings), C.Expected)
        << C.File << (C.Renamings ? "" : " (no renamings)");
}

TEST(Fname, BufferFormDropsTheExtensionAndPads) {
  Namet::Bounded_String Buf;
  Namet::Append(Buf, "ada.ads");
  EXPECT_TRUE(Fname::Is_Predefined_File_Name(Buf));
  // The argument is rewritten: the extension goes and blanks fill the name up to eight characters.
  // A ten-character name is not padded, just stripped.
  EXPECT_EQ(Buf.View(), "ada     ");

  Namet::Bounded_String Long;
  Namet::Append(Long, "interfaces.ads");
  EXPECT_FALSE(Fname::Is_Predefined_File_Name(Long));
  EXPECT_EQ(Long.View(), "interfaces");
}

TEST(Fname, IsInternalFileName) {
  // Names starting with "z-" and zorv itself count besides the predefined ones, but "zorvx.ads"
  // and "z.ads" do not.
  const Case Cases[] = {
      {"z-os_lib.ads", true, true}, {"zorv.ads", true, true},     {"zorvx.ads", true, false},
      {"a-textio.ads", true, true}, {"zorv.adb", false, true},    {"my_pkg.ads", true, false},
      {"z.ads", true, false},       {"calendar.ads", false, false},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(Fname::Is_Internal_File_Name(Namet::Name_Find(C.File), C.Renamings), C.Expected) << C.File;
}

} // namespace
