// Demangles arbitrary text under several option words; the demangler must
// end cleanly on every input.

#include "util/demangle.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void sink(const char *, std::size_t, void *) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  static const int options[] = {
      DEMANGLE_OPT_V3 | DEMANGLE_OPT_VERBOSE | DEMANGLE_OPT_ANSI | DEMANGLE_OPT_PARAMS,
      0,
      DEMANGLE_OPT_PARAMS | DEMANGLE_OPT_TYPES,
      DEMANGLE_OPT_JAVA | DEMANGLE_OPT_PARAMS | DEMANGLE_OPT_RET_POSTFIX,
      DEMANGLE_OPT_PARAMS | DEMANGLE_OPT_RET_DROP,
  };
  // The first byte picks the option word by remainder: with five entries, byte 7 gives 7 % 5 = 2,
  // parameters with types.
  int opt = options[data[0] % (sizeof options / sizeof options[0])];
  // The copy supplies the terminator the raw input lacks; a zero byte inside it ends the text
  // early for the calls below.
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  char *s = cplus_demangle_v3(text.c_str(), opt);
  // A null result needs no check, as free ignores it.
  std::free(s);
  // Only entry 2 already holds the added types bit, so the other four run here under a different
  // option word.
  cplus_demangle_v3_callback(text.c_str(), opt | DEMANGLE_OPT_TYPES, sink, nullptr);
  is_wuj_v3_mangled_ctor(text.c_str());
  return 0;
}
