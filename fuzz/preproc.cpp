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
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "preproc/cpplib.hpp"
#include "preproc/internal.hpp"
#include "preproc/line_map.hpp"
#include "preproc/mkdeps.hpp"
#include "util/internal_check.hpp"

namespace {

void set_up() {
  // A failed check of the library is printed plainly and aborts: no
  // diagnostic context is set up here.
  set_internal_check_handler(nullptr);
  // __TIMESTAMP__ is the local time of a file's: the same zone everywhere.
  setenv("TZ", "UTC0", 1);
  tzset();
  // The files are named relative to a scratch directory made the current
  // one, so that no name a run sees differs from one process to the next.
  char tmpl[] = "/tmp/preproc_fuzz.XXXXXX";
  if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0)
    std::abort();
  if (mkdir("sys", 0700) != 0)
    std::abort();
}

// The time every run sees: __DATE__ and __TIME__ come from it, and
// __TIMESTAMP__ from the files' times, which are set to it, so that the
// clock plays no part in what an input does.
constexpr time_t fixed_time = 1700000000;

time_t fixed_source_date_epoch(cpp_reader *) { return fixed_time; }

void write_part(const char *name, const std::string_view *text) {
  const std::string path = std::string("./") + name;
  if (text == nullptr) {
    unlink(path.c_str());
    return;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << *text;
  const struct timespec times[2] = {{fixed_time, 0}, {fixed_time, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The library bounds the work of one top-level expansion and the files
// entered in a run; an input gets a small share of each, a bound of its
// own on the expansion work of the whole run, and bounds on the tokens it
// reads and on the text and work of its traditional-mode lines, so that the most hostile input (a
// file that includes itself and expands an exponential macro at each
// level) ends within a second even under the sanitizers.
constexpr unsigned long long expansion_budget = 50000;
constexpr unsigned long long work_budget = 250000;
constexpr unsigned long include_budget = 100;
// Traditional mode bounds the work of each run of its scanner over a line,
// and the directive lines before a logical line add up to more: fewer
// files there, and a bound on the work of all its runs (below the bound of
// one run, which the unit tests reach), so that thousands of directive
// lines that each expand an exponential macro end as soon as one does.
constexpr unsigned long traditional_include_budget = 10;
constexpr unsigned long tokens_budget = 250000;
constexpr unsigned long long text_budget = 1ULL << 20;
constexpr unsigned long long work_total_budget = 1ULL << 20;

unsigned int fatal_errors;
// The expansion work of the run's earlier top-level expansions, and of the
// current one as last seen.
unsigned long long work_spent, work_current;

// Called for every macro expanded. The first call of a top-level expansion
// (the work count is below the charge only after the library has restarted
// it) charges all of the library's limit but the budget, or the whole limit
// once the run has spent its share; later calls note the work done.
void charge_expansion(cpp_reader *pfile, source_location, cpp_hashnode *) {
  // Traditional mode calls this only for #ifdef and #ifndef, not for the
  // macros it expands; its work is counted line by line below.
  if (CPP_OPTION(pfile, traditional))
    return;
  constexpr unsigned long long charge = CPP_MAX_EXPANSION_WORK - expansion_budget;
  if (pfile->expansion_work >= charge) {
    if (pfile->expansion_work <= CPP_MAX_EXPANSION_WORK)
      work_current = pfile->expansion_work - charge;
    return;
  }
  work_spent += work_current + pfile->expansion_work + 1;
  work_current = 0;
  pfile->expansion_work += work_spent > work_budget ? CPP_MAX_EXPANSION_WORK : charge;
}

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
  work_spent = work_current = 0;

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
  cpp_get_callbacks(pfile)->used = charge_expansion;
  cpp_get_callbacks(pfile)->get_source_date_epoch = fixed_source_date_epoch;
  pfile->files_entered =
      CPP_MAX_INCLUDE_WORK - (o->traditional ? traditional_include_budget : include_budget);
  // Directive lines are read inside the library, on its way to the next
  // logical line: their expansion work is bounded there, for the whole run.
  if (o->traditional)
    pfile->expansion_work_total_limit = work_total_budget;
  cpp_post_options(pfile);
  cpp_init_iconv(pfile);

  cpp_dir *bracket = make_dir("./sys", 1, nullptr);
  cpp_dir *quote = make_dir(".", 0, bracket);
  cpp_set_include_chains(pfile, quote, bracket, 0);

  const std::string main_file = "./main.c";
  if (cpp_read_main_file(pfile, main_file.c_str()) != nullptr && fatal_errors == 0) {
    cpp_init_builtins(pfile, 1);
    cpp_define(pfile, "FUZZ=1");
    cpp_define(pfile, "F(x)=x x");
    cpp_assert(pfile, "machine=fuzz");
    // Traditional mode produces logical lines of text, not tokens.
    bool traditional = CPP_OPTION(pfile, traditional);
    // The run is finished only when the whole input was read.
    bool ended = false;
    // Every logical line is charged its text and the expansion work of its
    // scan and of the directive lines read on the way to it, which the
    // library adds to its total.
    for (unsigned long long text = 0, seen = pfile->expansion_work_total;
         traditional && fatal_errors == 0 && text < text_budget;) {
      if (!_cpp_read_logical_line_trad(pfile)) {
        ended = true;
        break;
      }
      text += (unsigned long long)(pfile->out.cur - pfile->out.base) + (pfile->expansion_work_total - seen) + 1;
      seen = pfile->expansion_work_total;
      pfile->out.cur = pfile->out.base;
    }
    const cpp_token *prev = nullptr;
    for (unsigned long tokens = 0; !traditional && tokens < tokens_budget; tokens++) {
      source_location loc;
      const cpp_token *tok = cpp_get_token_with_location(pfile, &loc);
      if (tok->type == CPP_EOF) {
        ended = true;
        break;
      }
      if (fatal_errors != 0)
        break;
      if (tok->type == CPP_PADDING)
        continue;
      cpp_token_as_text(pfile, tok);
      if (prev != nullptr)
        cpp_avoid_paste(pfile, prev, tok);
      prev = tok;
    }
    if (ended && fatal_errors == 0) {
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
