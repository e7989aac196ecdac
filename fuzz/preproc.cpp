// Fuzzes the C-family preprocessor: a source file and the headers it may
// include, all taken from the input. The first byte chooses the mode:
// bits 0-3 the language kind, bit 4 no expansion tracking (and, with an odd
// language kind, traditional mode), bit 5 comments kept,
// bit 6 pedantic, bit 7 dependency output (missing headers counted, phony
// targets). The rest is split at lines that are exactly "--next--" into
// "main.c", the user headers "a.h" and "b.h" beside it and the system header
// "sys/s.h"; a part that is absent leaves its file missing. Every token is
// spelled; no input may crash the library or leak memory.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"
#include "preproc/line_map.hpp"
#include "preproc/mkdeps.hpp"
#include "util/internal_check.hpp"

namespace {

std::string dir;

void set_up() {
  // A failed check of the library is printed plainly and aborts: no
  // diagnostic context is set up here.
  set_internal_check_handler(nullptr);
  char tmpl[] = "/tmp/preproc_fuzz.XXXXXX";
  if (mkdtemp(tmpl) == nullptr)
    std::abort();
  dir = tmpl;
  if (mkdir((dir + "/sys").c_str(), 0700) != 0)
    std::abort();
}

void write_part(const char *name, const std::string_view *text) {
  std::string path = dir + "/" + name;
  if (text == nullptr) {
    unlink(path.c_str());
    return;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << *text;
}

constexpr unsigned long long expansion_budget = 250000;
constexpr unsigned long include_budget = 1000;

unsigned int fatal_errors;

bool count_error(cpp_reader *, int level, int, rich_location *, const char *msgid, va_list *ap) {
  // The text is still formatted, so that every argument is used.
  char buf[256];
  std::vsnprintf(buf, sizeof buf, msgid, *ap);
  if (level == CPP_DL_FATAL)
    fatal_errors++;
  return true;
}

cpp_dir *make_dir(const std::string &name, unsigned char sysp, cpp_dir *next) {
  cpp_dir *d = (cpp_dir *)xcalloc(1, sizeof(cpp_dir));
  d->name = xstrdup(name.c_str());
  d->len = (unsigned int)name.size();
  d->sysp = sysp;
  d->user_supplied_p = true;
  d->next = next;
  return d;
}

void run(unsigned char mode) {
  line_maps table{};
  linemap_init(&table, BUILTINS_LOCATION);
  fatal_errors = 0;

  c_lang lang = (c_lang)(mode & 0x0F);
  cpp_reader *pfile = cpp_create_reader(lang, nullptr, &table);
  cpp_options *o = cpp_get_options(pfile);
  if (mode & 0x10) {
    o->track_macro_expansion = 0;
    o->traditional = (mode & 0x01) != 0;
  }
  o->discard_comments = (mode & 0x20) == 0;
  o->cpp_pedantic = (mode & 0x40) != 0;
  o->warn_unused_macros = 1;
  if (mode & 0x80) {
    o->deps.style = DEPS_SYSTEM;
    o->deps.missing_files = true;
    o->deps.phony_targets = 1;
  }
  cpp_get_callbacks(pfile)->error = count_error;
  // Each input gets a small share of the library's limits on expansion
  // and on files entered, so that the most hostile input ends within a
  // second even under the sanitizers.
  pfile->expansion_work = CPP_MAX_EXPANSION_WORK - expansion_budget;
  pfile->files_entered = CPP_MAX_INCLUDE_WORK - include_budget;
  cpp_post_options(pfile);
  cpp_init_iconv(pfile);

  cpp_dir *bracket = make_dir(dir + "/sys", 1, nullptr);
  cpp_dir *quote = make_dir(dir, 0, bracket);
  cpp_set_include_chains(pfile, quote, bracket, 0);

  std::string main_file = dir + "/main.c";
  if (cpp_read_main_file(pfile, main_file.c_str()) != nullptr && fatal_errors == 0) {
    cpp_init_builtins(pfile, 1);
    cpp_define(pfile, "FUZZ=1");
    cpp_define(pfile, "F(x)=x x");
    cpp_assert(pfile, "machine=fuzz");
    // Traditional mode produces logical lines of text, not tokens.
    bool traditional = CPP_OPTION(pfile, traditional);
    while (traditional && fatal_errors == 0 && _cpp_read_logical_line_trad(pfile))
      pfile->out.cur = pfile->out.base;
    const cpp_token *prev = nullptr;
    while (!traditional) {
      source_location loc;
      const cpp_token *tok = cpp_get_token_with_location(pfile, &loc);
      if (tok->type == CPP_EOF || fatal_errors != 0)
        break;
      if (tok->type == CPP_PADDING)
        continue;
      cpp_token_as_text(pfile, tok);
      if (prev != nullptr)
        cpp_avoid_paste(pfile, prev, tok);
      prev = tok;
    }
    if (fatal_errors == 0) {
      FILE *sink = std::fopen("/dev/null", "w");
      cpp_finish(pfile, sink);
      if (sink != nullptr)
        std::fclose(sink);
    }
  }
  cpp_destroy(pfile);
  for (cpp_dir *d = quote, *next; d; d = next) {
    next = d->next;
    std::free(d->name);
    std::free(d->canonical_name);
    std::free(d);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = (set_up(), true);
  (void)ready;
  if (size == 0)
    return 0;
  std::string_view input(reinterpret_cast<const char *>(data + 1), size - 1);
  constexpr std::string_view marker = "\n--next--\n";
  static const char *const names[] = {"main.c", "a.h", "b.h", "sys/s.h"};
  for (const char *name : names) {
    if (input.data() == nullptr) {
      write_part(name, nullptr);
      continue;
    }
    std::size_t cut = input.find(marker);
    std::string_view part = input.substr(0, cut);
    write_part(name, &part);
    if (cut == std::string_view::npos)
      input = std::string_view();
    else
      input.remove_prefix(cut + marker.size());
  }
  run(data[0]);
  return 0;
}
