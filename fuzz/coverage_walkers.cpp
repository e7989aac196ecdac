// Fuzzes the record walkers of the coverage programs over one file: the
// first byte chooses the walker (bit 0 clear: pluv-dump, with "-l", "-p"
// and "-w" from bits 1 to 3; set: pluv-tool's reader of a tree of count
// files) and the rest is the file. Damaged files never stop a walker, and
// no input may make one read outside what the file holds.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "coverage/pluv_dump.hpp"
#include "coverage/pluv_read_profile.hpp"
#include "coverage/pluv_tool.hpp"
#include "util/xexit.hpp"

namespace {

std::string Dir;

// A summary whose histogram names a bucket beyond the last ends a
// read-only walk with a fatal error, as the programs are meant to; here the
// exit becomes an exception, and the next input goes on.
struct Ended {};
void End_Walk() { throw Ended{}; }

void Set_Up() {
  char Template[] = "/tmp/coverage_walkers_fuzz.XXXXXX";
  if (mkdtemp(Template) == nullptr) std::abort();
  Dir = Template;
  pluv_program_start("pluv-fuzz");
  _xexit_cleanup = End_Walk;
  // What pluv-dump prints goes nowhere; warnings stay on standard error,
  // where the fuzzer reports too.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  static const bool Ready = (Set_Up(), true);
  (void)Ready;
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const std::string Name = Dir + ((Mode & 1) != 0 ? "/object.plvd" : "/object.plvn");
  std::ofstream(Name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(Data + 1), static_cast<std::streamsize>(Size - 1));
  if ((Mode & 1) == 0) {
    try {
      pluv_dump_file(Name.c_str(), (Mode & 2) != 0, (Mode & 4) != 0, (Mode & 8) != 0);
    } catch (const Ended &) {
      // The fatal error finished the diagnostic context before the exit.
      pluv_close();
      pluv_program_start("pluv-fuzz");
    }
  } else {
    // Every counter read is touched, so that the sanitizers see any
    // array shorter than its count.
    volatile std::uint64_t Touched = 0;
    for (const pluv_info *Info = pluv_read_profile_dir(Dir.c_str(), 0); Info != nullptr;
         Info = Info->next)
      for (pluv_unsigned_t F = 0; F < Info->n_functions; ++F)
        if (const pluv_fn_info *Fn = Info->functions[F])
          for (const pluv_ctr_info &Ctr : Fn->ctrs)
            for (pluv_unsigned_t J = 0; J < Ctr.num; ++J)
              Touched = Touched + static_cast<std::uint64_t>(Ctr.values[J]);
    pluv_release_profiles();
  }
  std::remove(Name.c_str());
  return 0;
}
