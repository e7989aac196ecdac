/*
 * Prints the help of the build engine: a heading with the name of the running program, the
 * engine's own switches from a constant table, and then the compiler's switches through
 * Usage::Usage. Text goes out in the order of the calls, so the body of Makeusg is the layout. The
 * table is plain text with no tie to the scanner in make_switches.cpp; a switch added or changed
 * there needs its line edited here by hand.
 */
#include "build/make/makeusg.hpp"

#include <string_view>

#include "build/make/usage.hpp"
#include "core/output.hpp"
#include "paths/osint.hpp"
#include "paths/switch.hpp"

namespace Makeusg {

namespace {

// An entry is one finished output line, with indentation and column spacing typed in, and an empty
// string gives a blank line. A description that does not fit beside its switch goes on in a
// further entry, as after "--create-map-file=mapfile". Entries are printed in this order.
constexpr std::string_view Switch_Lines_1[] = {
    "  -a       Consider all files, even readonly ali files",
    "  -b       Bind only",
    "  -B       Build, bind and link full project",
    "  -c       Compile only",
    "  -C       Cache source mappings: invoke compiler with temp mapping file",
    "  -C=mapp  Cache source mappings: invoke compiler with mapping file mapp",
    "  -d       Display compilation progress",
    "  -D dir   Specify dir as the object directory",
    "  -eI      Index of unit in multi-unit source file",
    "  -eL      Follow symbolic links when processing project files",
    "  -eS      Echo commands to stdout instead of stderr",
    "  -f       Force recompilations of non predefined units",
    "  -F       Full project path name in brief error messages",
    "  -i       In place. Replace existing ali file, or put it with source",
    "  -jnum    Use nnn processes to compile",
    "  -k       Keep going after compilation errors",
    "  -l       Link only",
    "  -m       Minimal recompilation",
    "  -M       List object file dependences for Makefile",
    "  -n       Check objects up to date, output next file to compile if not",
    "  -o name  Choose an alternate executable name",
    "  -p       Create missing obj, lib and exec dirs",
    "  -Pproj   Use ZORV Project File proj",
    "  -q       Be quiet/terse",
    "  -R       Do not use a run_path_option when linking",
    "  -s       Recompile if compiler switches have changed",
    "  -u       Unique compilation, only compile the given files",
    "  -U       Unique compilation for all sources of all projects",
    "  -v       Display reasons for all (re)compilations",
    "  -vl      Verbose output (low verbosity)",
    "  -vm      Verbose output (medium verbosity)",
    "  -vh      Equivalent to -v (high verbosity)",
    "  -vPx     Specify verbosity when parsing ZORV Project Files",
    "  -we      Treat all warnings as errors",
    "  -wn      Normal warning mode (cancels -we/-ws)",
    "  -ws      Suppress all warnings",
    "  -x       Allow compilation of needed units external to the projects",
    "  -Xnm=val Specify an external reference for ZORV Project Files",
    "  -z       No main subprogram (zero main)",
    "",
    "  --create-map-file   Create map file mainprog.map",
    "  --create-map-file=mapfile",
    "                      Create map file mapfile",
    "  --keep-temp-files   Keep temporary files",
    "  --RUZ=command       Use this ruz command",
    "  --ZORVBIND=command  Use this zorvbind command",
    "  --ZORVLINK=command  Use this zorvlink command",
    "",
    "Project, Source and Library search path switches:",
    "  -aPdir    Add directory dir to project search path",
    "  -aLdir    Skip missing library sources if ali in dir",
    "  -Adir     like -aLdir -aIdir",
    "  -aOdir    Specify library/object files search path",
    "  -aIdir    Specify source files search path",
    "  -Idir     Like -aIdir -aOdir",
    "  -I-       Don't look for sources & library files in the default directory",
    "  -Ldir     Look for program libraries also in dir",
    "  -nostdinc Don't look for sources in the system default directory",
    "  -nostdlib Don't look for library files in the system default directory",
    "  --RTS=dir specify the default source and object search path",
    "  --subdirs=dir real obj/lib/exec dirs are subdirs",
    "  --source-info=file specify a source info file",
    "  --unchecked-shared-lib-imports",
    "            Allow shared libraries to import static libraries",
    "",
    "To pass an arbitrary switch to the Compiler, Binder or Linker:",
    "  -cargs opts   opts are passed to the compiler",
    "  -bargs opts   opts are passed to the binder",
    "  -largs opts   opts are passed to the linker",
    "  -margs opts   opts are passed to zorvmake",
};

// Ends the line itself, so the text passed in should bring no line break.
void Line(std::string_view S) {
  Output::Write_Str(S);
  Output::Write_Eol();
}

} // namespace

void Makeusg() {
  // The heading is put together from three writes on one line, as the program name is fetched at
  // run time. The first Write_Eol ends that line, the second leaves a blank one.
  Output::Write_Str("Usage: ");
  Osint::Write_Program_Name();
  Output::Write_Str("  opts  name  {[-cargs opts] [-bargs opts] [-largs opts] [-margs opts]}");
  Output::Write_Eol();
  Output::Write_Eol();
  Line("  name is one or more file name from which you can omit the .adb or .ads suffix");
  Output::Write_Eol();
  Line("zorvmake switches:");
  Switch::Display_Usage_Version_And_Help();
  for (std::string_view S : Switch_Lines_1)
    Line(S);
  // Comes last because the called function opens with its own heading for the compiler part. That
  // heading depends on the program name: for one that does not end in zorvmake, a second "Usage:"
  // line appears instead.
  Usage::Usage();
}

} // namespace Makeusg
