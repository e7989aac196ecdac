// The values the binder's switches give to the global options (the
// refusals end the process and are tested as the program runs).

#include <gtest/gtest.h>

#include <string>

#include "bind/switch_b.hpp"
#include "bind/zorvbind.hpp"
#include "core/debug.hpp"
#include "core/opt.hpp"
#include "core/widechar.hpp"

namespace {

// The options are globals of the whole process and a scan changes them for good, so TearDown puts
// back the values that the tests here change. Without that, a test's result could depend on which
// tests ran before it.
class SwitchB : public ::testing::Test {
protected:
  void TearDown() override {
    Opt::Default_Stack_Size = -1;
    Opt::Default_Sec_Stack_Size = -1;
    Opt::Time_Slice_Set = false;
    Opt::Time_Slice_Value = 0;
    Opt::Dynamic_Stack_Measurement = false;
    Opt::Dynamic_Stack_Measurement_Array_Size = 100;
    Opt::Wide_Character_Encoding_Method = Widechar::WCEM_Brackets;
    Opt::Wide_Character_Encoding_Method_Specified = false;
    Opt::Upper_Half_Encoding = false;
    Opt::Maximum_Messages = 9999;
    Opt::Default_Exit_Status = 0;
    Opt::Debugger_Level = 0;
    Opt::Shared_Libzorv = false;
    Opt::Initialize_Scalars_Mode1 = 'I';
    Opt::Initialize_Scalars_Mode2 = 'N';
    Opt::Exception_Tracebacks = false;
    Opt::Exception_Tracebacks_Symbolic = false;
    Opt::List_Closure = false;
    Opt::List_Closure_All = false;
    Opt::All_Sources = false;
    Opt::Check_Source_Files = true;
    Opt::Warning_Mode = Opt::Warning_Mode_Type::Normal;
    Opt::Output_Object_List = false;
    Opt::Object_List_Filename = nullptr;
    Debug::Debug_Flag_A = false;
    Debug::Debug_Flag_B = false;
  }
};

TEST_F(SwitchB, StackSizesTakeKiloAndMega) {
  // The unit multiplies the number: 16 * 1024 = 16384 for "k", and 2 * 1048576 = 2097152 for "m"
  // below.
  Switch::B::Scan_Binder_Switches("-d16k");
  EXPECT_EQ(Opt::Default_Stack_Size, 16384);
  Switch::B::Scan_Binder_Switches("-d2m");
  EXPECT_EQ(Opt::Default_Stack_Size, 2097152);
  // The equal sign between letter and number may be given or left out, as "-D=100" and "-D2047m"
  // show.
  Switch::B::Scan_Binder_Switches("-D=100");
  EXPECT_EQ(Opt::Default_Sec_Stack_Size, 100);
  // The largest whole number of megabytes that a signed 32-bit value holds: 2047 * 1048576 =
  // 2146435072, while 2048m would be one above the maximum of 2147483647.
  Switch::B::Scan_Binder_Switches("-D2047m");
  EXPECT_EQ(Opt::Default_Sec_Stack_Size, 2047 * 1048576);
}

TEST_F(SwitchB, DebugLettersSetTheirFlags) {
  // After "-d" a digit starts a stack size, but letters are debug flags, and several may follow in
  // one switch.
  Switch::B::Scan_Binder_Switches("-dab");
  EXPECT_TRUE(Debug::Debug_Flag_A);
  EXPECT_TRUE(Debug::Debug_Flag_B);
}

TEST_F(SwitchB, NumbersAndTheirUnits) {
  // Zero is a value of its own here: it must mark the time slice as set although Time_Slice_Value
  // does not change.
  Switch::B::Scan_Binder_Switches("-T0");
  EXPECT_TRUE(Opt::Time_Slice_Set);
  EXPECT_EQ(Opt::Time_Slice_Value, 0);
  // The value is stored multiplied by 1000, so 25 becomes 25000.
  Switch::B::Scan_Binder_Switches("-T=25");
  EXPECT_EQ(Opt::Time_Slice_Value, 25000);
  Switch::B::Scan_Binder_Switches("-u0");
  EXPECT_TRUE(Opt::Dynamic_Stack_Measurement);
  // Zero must replace the default of 100 and not be taken for a missing number.
  EXPECT_EQ(Opt::Dynamic_Stack_Measurement_Array_Size, 0);
  Switch::B::Scan_Binder_Switches("-m=20");
  EXPECT_EQ(Opt::Maximum_Messages, 20);
  Switch::B::Scan_Binder_Switches("-X7");
  EXPECT_EQ(Opt::Default_Exit_Status, 7);
  // Without a digit the level is 2, so the following "-g1" lowers it.
  Switch::B::Scan_Binder_Switches("-g");
  EXPECT_EQ(Opt::Debugger_Level, 2);
  Switch::B::Scan_Binder_Switches("-g1");
  EXPECT_EQ(Opt::Debugger_Level, 1);
}

TEST_F(SwitchB, WideCharacterMethods) {
  struct Case {
    const char *Switch;
    Opt::WC_Encoding_Method Method;
    bool Upper_Half;
  };
  // The cases run without a reset between them. "-Wb" comes after "-W8", so it passes only if the
  // scan also turns Upper_Half_Encoding off again.
  for (const Case &C : {Case{"-Wh", Widechar::WCEM_Hex, false}, Case{"-Wu", Widechar::WCEM_Upper, true},
                        Case{"-Ws", Widechar::WCEM_Shift_JIS, true}, Case{"-We", Widechar::WCEM_EUC, true},
                        Case{"-W8", Widechar::WCEM_UTF8, true}, Case{"-Wb", Widechar::WCEM_Brackets, false}}) {
    Switch::B::Scan_Binder_Switches(C.Switch);
    EXPECT_EQ(Opt::Wide_Character_Encoding_Method, C.Method) << C.Switch;
    EXPECT_EQ(Opt::Upper_Half_Encoding, C.Upper_Half) << C.Switch;
    EXPECT_TRUE(Opt::Wide_Character_Encoding_Method_Specified);
  }
}

TEST_F(SwitchB, LettersWithAVariant) {
  // The plain letter goes before its variant: once "-Es" has set the symbolic flag, the check that
  // "-E" leaves it off could not hold. The same order is kept for "-R" and "-Ra".
  Switch::B::Scan_Binder_Switches("-E");
  EXPECT_TRUE(Opt::Exception_Tracebacks);
  EXPECT_FALSE(Opt::Exception_Tracebacks_Symbolic);
  Switch::B::Scan_Binder_Switches("-Es");
  EXPECT_TRUE(Opt::Exception_Tracebacks_Symbolic);
  Switch::B::Scan_Binder_Switches("-R");
  EXPECT_TRUE(Opt::List_Closure);
  EXPECT_FALSE(Opt::List_Closure_All);
  Switch::B::Scan_Binder_Switches("-Ra");
  EXPECT_TRUE(Opt::List_Closure_All);
  Switch::B::Scan_Binder_Switches("-O=objects.txt");
  EXPECT_TRUE(Opt::Output_Object_List);
  // An assertion ends the test here when no name was stored, before the next line dereferences the
  // pointer.
  ASSERT_TRUE(Opt::Object_List_Filename);
  EXPECT_EQ(*Opt::Object_List_Filename, "objects.txt");
  Switch::B::Scan_Binder_Switches("-s");
  EXPECT_TRUE(Opt::All_Sources);
  // Scanned after "-s" on purpose: "-x" must take All_Sources back as well as turn the source
  // check off.
  Switch::B::Scan_Binder_Switches("-x");
  EXPECT_FALSE(Opt::All_Sources);
  EXPECT_FALSE(Opt::Check_Source_Files);
  Switch::B::Scan_Binder_Switches("-we");
  EXPECT_EQ(Opt::Warning_Mode, Opt::Warning_Mode_Type::Treat_As_Error);
  // A later warning switch replaces the mode of an earlier one.
  Switch::B::Scan_Binder_Switches("-ws");
  EXPECT_EQ(Opt::Warning_Mode, Opt::Warning_Mode_Type::Suppress);
}

TEST_F(SwitchB, ArgumentsTakenBeforeTheLetterSwitches) {
  // The last of "-static" and "-shared" counts.
  Zorvbind::Scan_Bind_Arg("-shared");
  EXPECT_TRUE(Opt::Shared_Libzorv);
  Zorvbind::Scan_Bind_Arg("-static");
  EXPECT_FALSE(Opt::Shared_Libzorv);
  // "-S" with two characters, folded to upper case.
  Zorvbind::Scan_Bind_Arg("-Sev");
  EXPECT_EQ(Opt::Initialize_Scalars_Mode1, 'E');
  EXPECT_EQ(Opt::Initialize_Scalars_Mode2, 'V');
  // A digit has no upper case and stays as it is, while the letter after it is folded.
  Zorvbind::Scan_Bind_Arg("-S1f");
  EXPECT_EQ(Opt::Initialize_Scalars_Mode1, '1');
  EXPECT_EQ(Opt::Initialize_Scalars_Mode2, 'F');
}

TEST_F(SwitchB, LibraryPrefixNamesTheRoutines) {
  // The text after "-L" is put directly before "init", "final" and "main", with no separator, and
  // binding for a library turns the main program off.
  Zorvbind::Scan_Bind_Arg("-Lmylib");
  EXPECT_TRUE(Opt::Bind_For_Library);
  EXPECT_FALSE(Opt::Bind_Main_Program);
  EXPECT_EQ(*Opt::Ada_Init_Name, "mylibinit");
  EXPECT_EQ(*Opt::Ada_Final_Name, "mylibfinal");
  EXPECT_EQ(*Opt::Ada_Main_Name, "mylibmain");
  Zorvbind::Scan_Bind_Arg("-Mxyz");
  EXPECT_TRUE(Opt::Bind_Alternate_Main_Name);
  EXPECT_EQ(*Opt::Alternate_Main_Name, "xyz");
  // TearDown does not cover these options, so the test restores them itself; otherwise later tests
  // in the process would still bind for the library "mylib".
  Opt::Bind_For_Library = false;
  Opt::Bind_Main_Program = true;
  Opt::Ada_Init_Name = std::make_shared<std::string>("adainit");
  Opt::Ada_Final_Name = std::make_shared<std::string>("adafinal");
  Opt::Ada_Main_Name = std::make_shared<std::string>("ada_main");
  Opt::Bind_Alternate_Main_Name = false;
  Opt::Alternate_Main_Name = nullptr;
}

} // namespace
