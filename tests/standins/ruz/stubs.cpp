/*
 * Three driver entry points that each report a fixed message and return 1, failure.
 */
#include "driver.hpp"
namespace Ruz {
int Compile_Source(const Options &, const std::string &) { Report("not yet"); return 1; }
int Compile_Bound_Body(const Options &, const std::string &) { Report("not yet"); return 1; }
int Link(const Options &) { Report("not yet"); return 1; }
}
