/*
 * Prints the compiler's switch list, either as the tail of the zorvmake help or as a help text of
 * its own, chosen by the name of the running program. The text lives in constant tables; Usage
 * walks them in a fixed order, and Write_Row prints one row, adding a parameter table beneath the
 * rows that take a list. Write_Switch_Char lays out the switch column for these rows and for the
 * few that Usage writes itself. The tables only describe switches; the one option consulted is
 * Opt::Latest_Ada_Only, which hides the earlier Ada versions.
 */
#include "build/make/usage.hpp"

#include <string>

#include "core/namet.hpp"
#include "core/opt.hpp"
#include "core/output.hpp"
#include "paths/osint.hpp"

namespace Usage {

namespace {

// Switch holds the text after the prefix that Write_Switch_Char puts in front, so "a" shows as
// "-zorva". Both views point at string literals, which live for the whole run, so a row owns
// nothing. With the four-letter prefix, a Switch of four characters such as "ec=?" still leaves
// one blank before Text; five would touch it.
struct Row {
  std::string_view Switch;
  std::string_view Text;
};

// Parameter rows: the parameter, padded to 5 characters, then its text.
struct Param {
  // May carry marks besides the letters a user types, such as "*" and "+" in the warning table,
  // and they count towards the width. A name of five or more characters would be printed whole,
  // but with no blank before its text.
  std::string_view Name;
  std::string_view Text;
};

// Printed under the "Vxx" row. A small letter turns a check on and its capital turns it off, so
// the pairs stand together; "a" and "n" have no partner and act on all the checks at once. The
// letters take the place of xx: "c" and "f" together are written "-zorvVcf".
constexpr Param Validity_Params[] = {
    {"a", "turn on all validity checking options"},
    {"c", "turn on checking for copies"},
    {"C", "turn off checking for copies"},
    {"d", "turn on default (RM) checking"},
    {"D", "turn off default (RM) checking"},
    {"e", "turn on checking for elementary components"},
    {"E", "turn off checking for elementary components"},
    {"f", "turn on checking for floating-point"},
    {"F", "turn off checking for floating-point"},
    {"i", "turn on checking for in params"},
    {"I", "turn off checking for in params"},
    {"m", "turn on checking for in out params"},
    {"M", "turn off checking for in out params"},
    {"o", "turn on checking for operators/attributes"},
    {"O", "turn off checking for operators/attributes"},
    {"p", "turn on checking for parameters"},
    {"P", "turn off checking for parameters"},
    {"r", "turn on checking for returns"},
    {"R", "turn off checking for returns"},
    {"s", "turn on checking for subscripts"},
    {"S", "turn off checking for subscripts"},
    {"t", "turn on checking for tests"},
    {"T", "turn off checking for tests"},
    {"n", "turn off all validity checks (including RM)"},
};

// Printed under the "wxx" row. The first two rows are a legend for the marks and not switches. For
// ".a*+" the user types ".a"; the star says that this is the default setting, the plus that
// -zorvwa includes it. A leading dot belongs to the name, so "a" and ".a" are different switches.
// Nothing computes the marks: when a default changes, the star has to be moved to the partner row
// by hand.
constexpr Param Warning_Params[] = {
    {"*", "indicates default setting"},
    {"+", "indicates warning flag included in -zorvwa"},
    {"a", "turn on all info/warnings marked below with +"},
    {"A", "turn off all optional info/warnings"},
    {".a*+", "turn on warnings for failing assertion"},
    {".A", "turn off warnings for failing assertion"},
    {"b+", "turn on warnings for bad fixed value"},
    {"B*", "turn off warnings for bad fixed value"},
    {".b*+", "turn on warnings for biased representation"},
    {".B", "turn off warnings for biased representation"},
    {"c+", "turn on warnings for constant conditional"},
    {"C*", "turn off warnings for constant conditional"},
    {".c+", "turn on warnings for unrepped components"},
    {".C*", "turn off warnings for unrepped components"},
    {"d", "turn on warnings for implicit dereference"},
    {"D*", "turn off warnings for implicit dereference"},
    {".d", "turn on tagging of warnings with switch name"},
    {".D*", "turn off tagging of warnings with switch name"},
    {"e", "treat all warnings (but not info) as errors"},
    {".e", "turn on every optional info/warning"},
    {"f+", "turn on warnings for unreferenced formal"},
    {"F*", "turn off warnings for unreferenced formal"},
    {".f", "turn on warnings for suspicious subprogram access"},
    {".F*", "turn off warnings for suspicious subprogram access"},
    {"g*+", "turn on warnings for unrecognized pragma"},
    {"G", "turn off warnings for unrecognized pragma"},
    {".g", "turn on style check switches as warnings"},
    {"h", "turn on warnings for hiding declarations"},
    {"H*", "turn off warnings for hiding declarations"},
    {".h", "turn on warnings for holes in records"},
    {".H*", "turn off warnings for holes in records"},
    {"i*+", "turn on warnings for implementation unit"},
    {"I", "turn off warnings for implementation unit"},
    {".i*+", "turn on warnings for overlapping actuals"},
    {".I", "turn off warnings for overlapping actuals"},
    {"j+", "turn on warnings for obsolescent features"},
    {"J*", "turn off warnings for obsolescent features"},
    {"k+", "turn on warnings on constant variable"},
    {"K*", "turn off warnings on constant variable"},
    {".k", "turn on warnings for standard redefinition"},
    {".K*", "turn off warnings for standard redefinition"},
    {"l", "turn on warnings for elaboration problems"},
    {"L*", "turn off warnings for elaboration problems"},
    {".l", "turn on info messages for inherited aspects"},
    {".L*", "turn off info messages for inherited aspects"},
    {"m+", "turn on warnings for variable assigned but not read"},
    {"M*", "turn off warnings for variable assigned but not read"},
    {".m*+", "turn on warnings for suspicious modulus value"},
    {".M", "turn off warnings for suspicious modulus value"},
    {"n*", "normal warning mode (cancels -zorvws/-zorvwe)"},
    {".n", "turn on info messages for atomic synchronization"},
    {".N*", "turn off info messages for atomic synchronization"},
    {"o*", "turn on warnings for address clause overlay"},
    {"O", "turn off warnings for address clause overlay"},
    {".o", "turn on warnings for out parameters assigned but not read"},
    {".O*", "turn off warnings for out parameters assigned but not read"},
    {"p+", "turn on warnings for ineffective pragma Inline"},
    {"P*", "turn off warnings for ineffective pragma Inline"},
    {".p+", "turn on warnings for suspicious parameter order"},
    {".P*", "turn off warnings for suspicious parameter order"},
    {"q*+", "turn on warnings for questionable missing parenthesis"},
    {"Q", "turn off warnings for questionable missing parenthesis"},
    {"r+", "turn on warnings for redundant construct"},
    {"R*", "turn off warnings for redundant construct"},
    {".r+", "turn on warnings for object renaming function"},
    {".R*", "turn off warnings for object renaming function"},
    {"s", "suppress all info/warnings"},
    {".s", "turn on warnings for overridden size clause"},
    {".S*", "turn off warnings for overridden size clause"},
    {"t", "turn on warnings for tracking deleted code"},
    {"T*", "turn off warnings for tracking deleted code"},
    {".t*+", "turn on warnings for suspicious contract"},
    {".T", "turn off warnings for suspicious contract"},
    {"u+", "turn on warnings for unused entity"},
    {"U*", "turn off warnings for unused entity"},
    {".u", "turn on warnings for unordered enumeration"},
    {".U*", "turn off warnings for unordered enumeration"},
    {"v*+", "turn on warnings for unassigned variable"},
    {"V", "turn off warnings for unassigned variable"},
    {".v*+", "turn on info messages for reverse bit order"},
    {".V", "turn off info messages for reverse bit order"},
    {"w*+", "turn on warnings for wrong low bound assumption"},
    {"W", "turn off warnings for wrong low bound assumption"},
    {".w", "turn on warnings on pragma Warnings Off"},
    {".W*", "turn off warnings on pragma Warnings Off"},
    {"x*+", "turn on warnings for export/import"},
    {"X", "turn off warnings for export/import"},
    {".x+", "turn on warnings for non-local exception"},
    {".X*", "turn off warnings for non-local exception"},
    {"y*+", "turn on warnings for Ada compatibility issues"},
    {"Y", "turn off warnings for Ada compatibility issues"},
    {".y", "turn on info messages for why package body needed"},
    {".Y*", "turn off info messages for why package body needed"},
    {"z*+", "turn on warnings for suspicious unchecked conversion"},
    {"Z", "turn off warnings for suspicious unchecked conversion"},
    {".z*+", "turn on warnings for record size not a multiple of alignment"},
    {".Z", "turn off warnings for record size not a multiple of alignment"},
};

// Printed under the "yxx" row. Unlike in the two tables above, a capital here is often a check of
// its own and not the off form: "b" looks at blanks at line ends, "B" at AND/OR. Turning checks
// off goes through "-", or through "N" for all of them. "1-9" stands for a digit in that range,
// and nn in "Lnn" and "Mnn" for a number.
constexpr Param Style_Params[] = {
    {"1-9", "check indentation"},
    {"a", "check attribute casing"},
    {"A", "check array attribute indexes"},
    {"b", "check no blanks at end of lines"},
    {"B", "check no use of AND/OR for boolean expressions"},
    {"c", "check comment format (two spaces)"},
    {"C", "check comment format (one space)"},
    {"d", "check no DOS line terminators"},
    {"e", "check end/exit labels present"},
    {"f", "check no form feeds/vertical tabs in source"},
    {"g", "check standard style check options"},
    {"h", "check no horizontal tabs in source"},
    {"i", "check if-then layout"},
    {"I", "check mode in"},
    {"k", "check casing rules for keywords"},
    {"l", "check reference manual layout"},
    {"Lnn", "check max nest level < nn "},
    {"m", "check line length <= 79 characters"},
    {"Mnn", "check line length <= nn characters"},
    {"n", "check casing of package Standard identifiers"},
    {"N", "turn off all checks"},
    {"o", "check subprogram bodies in alphabetical order"},
    {"O", "check overriding indicators"},
    {"p", "check pragma casing"},
    {"r", "check casing for identifier references"},
    {"s", "check separate subprogram specs present"},
    {"S", "check separate lines after THEN or ELSE"},
    {"t", "check token separation rules"},
    {"u", "check no unnecessary blank lines"},
    {"x", "check extra parentheses around conditionals"},
    {"y", "turn on default style checks"},
    {"-", "subtract (turn off) subsequent checks"},
    {"+", "add (turn on) subsequent checks"},
};

// The rows with the prefix "zorv", in order, up to the Ada version rows.
constexpr Row Rows_1[] = {
    {"a", "Assertions enabled. Pragma Assert/Debug to be activated"},
    {"A", "Avoid processing zorv.adc, if present file will be ignored"},
    {"b", "Generate brief messages to stderr even if verbose mode set"},
    {"B", "Generate binder file suppressing compilation"},
    {"c", "Check syntax and semantics only (no code generation)"},
    {"C", "Generate code for static analysis"},
    {"d?", "Compiler debug option ? ([.]a-z,A-Z,0-9), see debug.adb"},
    {"D", "Debug expanded generated code (max line length = 72)"},
    {"Dnn", "Debug expanded generated code (max line length = nn)"},
    {"eA", "Generate a single-unit configuration pragmas list"},
    {"ec=?", "Specify configuration pragmas file, e.g. -zorvec=config.adc"},
    {"eC", "Generate compilation information file"},
    {"ed", "Disable synchronization of the elaboration"},
    {"eD?", "Use file ? for the debug source file"},
    {"eE", "Generate extra information in exception messages"},
    {"ef", "Full source path in brief error messages"},
    {"eF", "Flip the default of the warning tags"},
    {"eG", "Generate the expanded code listing"},
    {"einn", "Set maximum number of instantiations to nn"},
    {"eInn", "Index in multi-unit source, e.g. -zorveI2"},
    {"el", "List the source file of every elaborated unit"},
    {"eL", "Follow symbolic links when processing project files"},
    {"em=?", "Use mapping file ?, e.g. -zorvem=mapping"},
    {"ep=?", "Use preprocessing data file ?, e.g. -zorvep=prep.data"},
    {"eP", "Pure/Prelaborate errors generate warnings rather than errors"},
    {"eS", "Generate SCO (source coverage obligation) information"},
    {"et=?", "Write the target dependent information file ?"},
    {"eT=?", "Read the target dependent information file ?"},
    {"eu", "List the units of this compilation"},
    {"eV", "Enable detailed information for Ada type checking"},
    {"eY", "Ignore the Style_Checks pragmas"},
    {"E", "Dynamic elaboration checking mode enabled"},
    {"f", "Full errors. Verbose details, all undefined references"},
    {"F", "Force all error messages to upper case"},
    {"g", "Language-defined internal unit, only for the runtime"},
    {"G", "Output generated expanded code in source form"},
    {"Gnn", "Output generated expanded code in source form, lines of nn"},
    {"h", "Output this usage (help) information"},
    {"i?", "Identifier char set (?=1/2/3/4/5/8/9/p/f/n/w)"},
    {"I", "Ignore all representation clauses"},
    {"jnn", "Format error and warning messages to fit nn character lines"},
    {"k", "Limit file names to nn characters (k = krunch)"},
    {"l", "Output full source listing with embedded error messages"},
    {"l=f", "Output full source listing to specified file"},
    {"L", "List the elaboration dependencies of the unit"},
    {"mnn", "Limit number of detected errors/warnings to nn (1-999999)"},
    {"n[?]", "Enable pragma Inline across units (?=n/p for back end inlining)"},
    {"o0", "Disable overflow checking"},
    {"o", "Enable overflow checking in STRICT (-zorvo1) mode"},
    {"o?", "Enable overflow checks in STRICT/MINIMIZED/ELIMINATED (1/2/3) mode "},
    {"o??", "Set mode for general/assertion expressions separately"},
    {"p", "Suppress all checks"},
    {"P", "Generate periodic calls to System.Polling.Poll"},
    {"q", "Don't quit, try semantics, even if parse errors"},
    {"Q", "Don't quit, write ali/tree file even if compile errors"},
    {"r", "Treat pragma Restrictions as Restriction_Warnings"},
    {"R?", "List representation info (?=0/1/2/3/4/e/m for none/types/all)"},
    {"R?s", "List representation info to file.rep instead of standard output"},
    {"s", "Syntax check only"},
    {"S", "Print listing of package Standard"},
    {"t", "Tree output file to be generated"},
    {"Tnn", "All compiler tables start at nn times usual starting size"},
    {"u", "List units for this compilation"},
    {"U", "Enable unique tag for error messages"},
    {"v", "Verbose mode. Full error output with source lines to stdout"},
    {"Vxx", "Enable selected validity checking mode, xx = list of parameters:"},
    {"wxx", "Enable selected warning modes, xx = list of parameters:"},
    {"W?", ""}, // built at run time
    {"x", "Exclude cross-reference information"},
    {"X", "Disable language extensions"},
    {"y", "Enable default style checks (same as -zorvy3abcefhiklmnprst)"},
    {"yxx", "Enable selected style checks xx = list of parameters:"},
    {"yN", "Cancel all previously set style checks"},
    {"zc", "Distribution stub generation for caller stubs"},
    {"zr", "Distribution stub generation for receiver stubs"},
};

// Kept apart from the rows before and after, so that Usage can leave out this group alone when
// Opt::Latest_Ada_Only is set.
constexpr Row Version_Rows[] = {
    {"83", "Ada 83 mode"},
    {"95", "Ada 95 mode"},
    {"2005", "Ada 2005 mode"},
};

// Printed whatever the option says, so the default Ada version is listed even when the earlier
// ones are hidden. "-p" has a dash of its own and appears as "-zorv-p".
constexpr Row Rows_2[] = {
    {"2012", "Ada 2012 mode (default)"},
    {"-p", "Cancel effect of previous -zorvp switch"},
};


// Taking the array by reference keeps its length N in the type, so one loop serves tables of
// different sizes without a count being passed.
template <std::size_t N> void Write_Params(const Param (&P)[N]) {
  for (const Param &Item : P) {
    Output::Write_Str("        ");
    Output::Write_Str(Item.Name);
    // J starts at the length of the name, so "a" gets four blanks and ".a*+" gets one. Counting
    // up, instead of computing 5 - size(), avoids an unsigned wrap-around for a longer name.
    for (std::size_t J = Item.Name.size(); J < 5; ++J)
      Output::Write_Char(' ');
    Output::Write_Str(Item.Text);
    Output::Write_Eol();
  }
}

void Write_Row(const Row &R) {
  Write_Switch_Char(R.Switch);
  // The row is found by its exact text. If "W?" were renamed in Rows_1 but not here, the other
  // branch would print its empty Text and the description would vanish.
  if (R.Switch == "W?") {
    Output::Write_Str("Wide character encoding method (?=");
    constexpr std::string_view Methods = "huse8b";
    // The slash goes before each letter but the first, so the loop writes "h/u/s/e/8/b" with no
    // slash at either end, and the row closes with "(?=h/u/s/e/8/b)". A further method needs only
    // one more letter in this string.
    for (std::size_t J = 0; J < Methods.size(); ++J) {
      if (J > 0)
        Output::Write_Char('/');
      Output::Write_Char(Methods[J]);
    }
    Output::Write_Char(')');
  } else {
    Output::Write_Str(R.Text);
  }
  Output::Write_Eol();
  // Runs after the line end, so the list starts on a line of its own below the row. The comparison
  // is exact: "y" and "yN" print no list, "yxx" does. This text is the only tie between a row and
  // its parameter table, so changing one of the three names in Rows_1 without changing it here
  // would silently drop the list.
  if (R.Switch == "Vxx")
    Write_Params(Validity_Params);
  else if (R.Switch == "wxx")
    Write_Params(Warning_Params);
  else if (R.Switch == "yxx")
    Write_Params(Style_Params);
}

} // namespace

// Fills the switch column to nine characters, prefix included, after the leading "  -". For "zorv"
// and "a" that is 9 - 4 - 1 = 4 blanks, which puts the description at column 13. It neither cuts a
// long switch nor ends the line; the caller writes the description and the line end.
void Write_Switch_Char(std::string_view Sw, std::string_view Prefix) {
  Output::Write_Str("  -");
  Output::Write_Str(Prefix);
  Output::Write_Str(Sw);
  // Signed on purpose: a switch wider than the column makes Pad negative and the loop below does
  // nothing. Thirteen characters with no prefix give 9 - 0 - 13 = -4. An unsigned count would wrap
  // to a huge number of blanks instead.
  const int Pad = 9 - static_cast<int>(Prefix.size()) - static_cast<int>(Sw.size());
  for (int J = 0; J < Pad; ++J)
    Output::Write_Char(' ');
}

void Usage() {
  Osint::Find_Program_Name();
  // Find_Program_Name leaves its result in the shared Name_Buffer and Name_Len, so it has to be
  // called first. Passing the length means that no terminating null is needed, and the copy keeps
  // Name steady if a later call writes to the buffer.
  const std::string Name(Namet::Name_Buffer, static_cast<std::size_t>(Namet::Name_Len));
  // Only the end of the name is compared, so a prefixed name such as "x-zorvmake" matches too,
  // while a mixed spelling such as "Zorvmake" does not and gets the other heading. "zorvmake" has
  // eight characters, so the size test lets through any name that could match.
  if (Name.size() > 7 &&
      (Name.ends_with("zorvmake") || Name.ends_with("ZORVMAKE"))) {
    // Makeusg has already written a "Usage:" line by the time it calls here, so this branch needs
    // just a title for the compiler part.
    Output::Write_Eol();
    Output::Write_Str("Compiler switches (passed to the compiler by zorvmake):");
    Output::Write_Eol();
  } else {
    Output::Write_Str("Usage: ");
    Output::Write_Str(Name);
    Output::Write_Str(" switches sfile");
    Output::Write_Eol();
    Output::Write_Eol();
    Output::Write_Str("  sfile     Source file name");
    Output::Write_Eol();
  }
  Output::Write_Eol();

  // The switches from here to "O[0123]" do not start with "zorv", hence the empty prefix. Their
  // blanks are typed into the text, which is already wider than nine characters, so
  // Write_Switch_Char adds none. A new row in this group has to be padded by hand to the same
  // width to stay in line.
  Write_Switch_Char("g            ", "");
  Output::Write_Str("Generate debugging information");
  Output::Write_Eol();
  Write_Switch_Char("Idir         ", "");
  Output::Write_Str("Specify source files search path");
  Output::Write_Eol();
  Write_Switch_Char("I-           ", "");
  Output::Write_Str("Do not look for sources in current directory");
  Output::Write_Eol();
  Write_Switch_Char("O[0123]      ", "");
  Output::Write_Str("Control the optimization level");
  Output::Write_Eol();
  Output::Write_Eol();

  // Table order is print order, so a new row belongs where it is meant to appear. A row with a
  // parameter list brings that list along before the next row starts.
  for (const Row &R : Rows_1)
    Write_Row(R);
  // Stands between the two groups so that the Ada versions read in order, from 83 to 2012. With
  // the option set, the 2012 row follows directly on the last row of Rows_1.
  if (!Opt::Latest_Ada_Only)
    for (const Row &R : Version_Rows)
      Write_Row(R);
  for (const Row &R : Rows_2)
    Write_Row(R);
}

} // namespace Usage
