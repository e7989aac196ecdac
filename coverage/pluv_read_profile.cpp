#include "coverage/pluv_read_profile.hpp"

#include "diag/diagnostic.hpp"
#include "os/output_file.hpp"
#include "util/obstack.hpp"
#include "util/xmalloc.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <unistd.h>

namespace {

// A record handler; false when the record was refused, so that its size is
// not compared with what was read.
typedef bool (*tag_proc)(pluv_unsigned_t tag, pluv_unsigned_t length);

struct tag_format_t {
  pluv_unsigned_t tag;
  const char *name;
  tag_proc proc;
};

bool tag_function(pluv_unsigned_t tag, pluv_unsigned_t length);
bool tag_blocks(pluv_unsigned_t tag, pluv_unsigned_t length);
bool tag_arcs(pluv_unsigned_t tag, pluv_unsigned_t length);
bool tag_lines(pluv_unsigned_t tag, pluv_unsigned_t length);
bool tag_counters(pluv_unsigned_t tag, pluv_unsigned_t length);
bool tag_summary(pluv_unsigned_t tag, pluv_unsigned_t length);

const tag_format_t tag_table[] = {
    {0, "NOP", nullptr},
    {0, "UNKNOWN", nullptr},
    {0, "COUNTERS", tag_counters},
    {PLUV_TAG_FUNCTION, "FUNCTION", tag_function},
    {PLUV_TAG_BLOCKS, "BLOCKS", tag_blocks},
    {PLUV_TAG_ARCS, "ARCS", tag_arcs},
    {PLUV_TAG_LINES, "LINES", tag_lines},
    {PLUV_TAG_OBJECT_SUMMARY, "OBJECT_SUMMARY", tag_summary},
    {PLUV_TAG_PROGRAM_SUMMARY, "PROGRAM_SUMMARY", tag_summary},
    {0, nullptr, nullptr},
};

const tag_format_t *lookup_tag(pluv_unsigned_t tag)
{
  for (const tag_format_t *row = tag_table; row->name != nullptr; ++row)
    if (row->tag == tag)
      return row;
  return pluv_tag_is_counter(tag) ? &tag_table[2] : &tag_table[1];
}

bool verbose = false;

pluv_info *pluv_info_head;
// Every object read, so that the records, which live until the program
// ends, stay reachable however the lists are relinked. Plain storage,
// never destroyed, as the records themselves.
pluv_info **all_objects;
std::size_t all_objects_count, all_objects_room;
pluv_info *curr_pluv_info;
pluv_fn_info *curr_fn_info;
pluv_unsigned_t num_fn_info;
obstack fn_info;
bool fn_info_ready = false;
// Kinds met anywhere in the current file, and in the current function.
unsigned k_ctrs_mask;
unsigned curr_fn_kinds;

void read_profile_dir_init() { pluv_info_head = nullptr; }

bool tag_function(pluv_unsigned_t, pluv_unsigned_t length)
{
  curr_fn_info = nullptr;
  curr_fn_kinds = 0;
  if (num_fn_info == UINT32_MAX) {
    warning(0, "%s:too many functions, record ignored\n", curr_pluv_info->filename);
    return false;
  }
  ++num_fn_info;
  if (length == 0) {
    obstack_ptr_grow(&fn_info, nullptr);
    return true;
  }
  pluv_fn_info *fn = static_cast<pluv_fn_info *>(xcalloc(1, sizeof(pluv_fn_info)));
  fn->key = curr_pluv_info;
  fn->ident = pluv_read_unsigned();
  fn->lineno_checksum = pluv_read_unsigned();
  fn->cfg_checksum = pluv_read_unsigned();
  obstack_ptr_grow(&fn_info, fn);
  curr_fn_info = fn;
  if (verbose)
    fnotice(stdout, "tag one function id=%d\n", static_cast<int>(fn->ident));
  return true;
}

// Records of notes files have no place in a count file.
bool notes_record(pluv_unsigned_t tag)
{
  warning(0, "%s:notes record `%x' in a count file, ignored\n", curr_pluv_info->filename, tag);
  return false;
}
bool tag_blocks(pluv_unsigned_t tag, pluv_unsigned_t) { return notes_record(tag); }
bool tag_arcs(pluv_unsigned_t tag, pluv_unsigned_t) { return notes_record(tag); }
bool tag_lines(pluv_unsigned_t tag, pluv_unsigned_t) { return notes_record(tag); }

bool tag_counters(pluv_unsigned_t tag, pluv_unsigned_t length)
{
  unsigned kind = pluv_counter_for_tag(tag);
  const char *name = curr_pluv_info->filename;
  if (curr_fn_info == nullptr) {
    warning(0, "%s:counters record `%x' outside a function, ignored\n", name, tag);
    return false;
  }
  if ((curr_fn_kinds & (1u << kind)) != 0) {
    warning(0, "%s:second counters record `%x' of function %u, ignored\n", name, tag,
            curr_fn_info->ident);
    return false;
  }
  curr_fn_kinds |= 1u << kind;
  k_ctrs_mask |= 1u << kind;
  pluv_ctr_info &ctr = curr_fn_info->ctrs[kind];
  ctr.values = pluv_read_counter_values(length / 2, &ctr.num);
  unsigned group = pluv_counter_group_size(kind);
  if (ctr.num % group != 0)
    warning(0, "%s:%u %s counters of function %u are not whole groups of %u\n", name, ctr.num,
            counter_names[kind], curr_fn_info->ident, group);
  return true;
}

bool tag_summary(pluv_unsigned_t, pluv_unsigned_t)
{
  pluv_summary summary;
  pluv_read_summary(&summary);
  return true;
}

// Completes the object of the current file and puts it at the head of the
// list. Every function gets one counter array per kind met in the file, in
// increasing kind order (an empty one for a kind it has no record of), so
// that the arrays of all functions line up with the object's kinds.
void read_plvd_finalize()
{
  pluv_info *info = curr_pluv_info;
  info->n_functions = num_fn_info;
  info->functions = static_cast<pluv_fn_info **>(obstack_finish(&fn_info));
  for (unsigned t = 0; t < PLUV_COUNTERS; ++t)
    if ((k_ctrs_mask & (1u << t)) != 0)
      info->merge[t] = ctr_merge_functions[t];
  for (pluv_unsigned_t i = 0; i < info->n_functions; ++i) {
    pluv_fn_info *fn = info->functions[i];
    if (fn == nullptr)
      continue;
    unsigned j = 0;
    for (unsigned t = 0; t < PLUV_COUNTERS; ++t) {
      if ((k_ctrs_mask & (1u << t)) == 0)
        continue;
      pluv_ctr_info ctr = fn->ctrs[t];
      fn->ctrs[t] = pluv_ctr_info{0, nullptr};
      fn->ctrs[j++] = ctr;
    }
  }
  pluv_close();
  info->next = pluv_info_head;
  pluv_info_head = info;
  if (all_objects_count == all_objects_room) {
    all_objects_room = all_objects_room != 0 ? 2 * all_objects_room : 64;
    all_objects = static_cast<pluv_info **>(
        xrealloc(all_objects, all_objects_room * sizeof(pluv_info *)));
  }
  all_objects[all_objects_count++] = info;
}

// Drops the object of the current file: it is not put on the list.
void read_plvd_discard()
{
  pluv_info *info = curr_pluv_info;
  pluv_fn_info **functions = static_cast<pluv_fn_info **>(obstack_finish(&fn_info));
  for (pluv_unsigned_t i = 0; i < num_fn_info; ++i) {
    pluv_fn_info *fn = functions[i];
    if (fn == nullptr)
      continue;
    for (pluv_ctr_info &ctr : fn->ctrs)
      std::free(ctr.values);
    std::free(fn);
  }
  obstack_free(&fn_info, functions);
  std::free(info->filename);
  std::free(info);
  curr_pluv_info = nullptr;
  curr_fn_info = nullptr;
  pluv_close();
}

// The next word of the file; false when the file has ended.
bool read_word(pluv_unsigned_t *out)
{
  const pluv_unsigned_t *w = pluv_read_words(1);
  if (w == nullptr)
    return false;
  *out = w[0];
  return true;
}

// A count file always ends with a 0 word; one that ends before it was cut
// short (a writer that failed or was stopped) and is left out whole, as
// any other damaged file, so that a part of a profile is never taken for
// all of it.
void report_truncated(const char *filename)
{
  fnotice(stderr, "%s:truncated pluv data file\n", filename);
}

void read_plvd_file(const char *filename)
{
  k_ctrs_mask = 0;
  // Read and write access and the exclusive lock, as a writer takes it: a
  // count file being written is waited for. Nothing is ever written here.
  if (!pluv_open(filename, -1)) {
    fnotice(stderr, "%s:cannot open: %s\n", filename, Os::Cause_Text(errno).c_str());
    return;
  }
  pluv_unsigned_t magic = pluv_read_unsigned();
  if (magic != PLUV_DATA_MAGIC) {
    fnotice(stderr, "%s:not a pluv data file\n", filename);
    pluv_close();
    return;
  }
  pluv_unsigned_t version;
  if (!read_word(&version)) {
    report_truncated(filename);
    pluv_close();
    return;
  }
  if (version != PLUV_VERSION) {
    fnotice(stderr, "%s:incorrect pluv version %d vs %d \n", filename, static_cast<int>(version),
            static_cast<int>(PLUV_VERSION));
    pluv_close();
    return;
  }

  if (!fn_info_ready) {
    obstack_init(&fn_info);
    fn_info_ready = true;
  }
  pluv_unsigned_t stamp;
  if (!read_word(&stamp)) {
    report_truncated(filename);
    pluv_close();
    return;
  }
  pluv_info *info = static_cast<pluv_info *>(xcalloc(1, sizeof(pluv_info)));
  info->version = version;
  info->filename = xstrdup(filename);
  info->stamp = stamp;
  curr_pluv_info = info;
  curr_fn_info = nullptr;
  curr_fn_kinds = 0;
  num_fn_info = 0;

  pluv_tag_nesting nesting;
  for (;;) {
    pluv_unsigned_t tag;
    if (!read_word(&tag)) {
      report_truncated(filename);
      read_plvd_discard();
      return;
    }
    if (tag == 0)
      break;
    pluv_unsigned_t length = pluv_read_unsigned();
    pluv_position_t base = pluv_position();
    bool invalid = false;
    unsigned depth = pluv_tag_depth(tag, &invalid);
    if (invalid)
      warning(0, "%s:tag `%x' is invalid\n", filename, tag);
    const tag_format_t *row = lookup_tag(tag);
    if (!nesting.nest(tag, depth))
      warning(0, "%s:tag `%x' is incorrectly nested\n", filename, tag);
    if (row->proc != nullptr && row->proc(tag, length)) {
      pluv_position_t actual = pluv_position() - base;
      if (actual > length)
        warning(0, "%s:record size mismatch %lu bytes overread\n", filename,
                static_cast<unsigned long>(actual - length));
      else if (actual < length)
        warning(0, "%s:record size mismatch %lu bytes unread\n", filename,
                static_cast<unsigned long>(length - actual));
    }
    pluv_sync(base, length);
  }
  read_plvd_finalize();
}

int nftw_read_file(const char *filename, const struct stat *status, int type, struct FTW *)
{
  return ftw_read_file(filename, status, type);
}

} // namespace

int ftw_read_file(const char *filename, const struct stat *, int type)
{
  if (type != FTW_F)
    return 0;
  std::size_t len = std::strlen(filename);
  if (len <= 5 || std::strcmp(filename + len - 5, ".plvd") != 0)
    return 0;
  if (verbose)
    fnotice(stderr, "reading file: %s\n", filename);
  read_plvd_file(filename);
  return 0;
}

void pluv_release_profiles()
{
  for (std::size_t i = 0; i < all_objects_count; ++i) {
    pluv_info *info = all_objects[i];
    for (pluv_unsigned_t f = 0; f < info->n_functions; ++f) {
      pluv_fn_info *fn = info->functions[f];
      if (fn == nullptr)
        continue;
      for (pluv_ctr_info &ctr : fn->ctrs)
        std::free(ctr.values);
      std::free(fn);
    }
    std::free(info->filename);
    std::free(info);
  }
  std::free(all_objects);
  all_objects = nullptr;
  all_objects_count = all_objects_room = 0;
  pluv_info_head = nullptr;
  // The function arrays live in the obstack.
  if (fn_info_ready) {
    obstack_free(&fn_info, nullptr);
    fn_info_ready = false;
  }
}

void pluv_set_verbose() { verbose = true; }

bool pluv_get_verbose() { return verbose; }

pluv_type *pluv_read_counter_values(pluv_unsigned_t n, pluv_unsigned_t *got)
{
  // The array grows as counters arrive, so a damaged length never costs
  // more memory than the file holds.
  pluv_type *values = nullptr;
  pluv_unsigned_t have = 0;
  pluv_unsigned_t room = 0;
  while (have < n) {
    const pluv_unsigned_t *w = pluv_read_words(2);
    if (w == nullptr)
      break;
    if (have == room) {
      room = room == 0 ? (n < 256 ? n : 256) : (n - room < room ? n : 2 * room);
      values = static_cast<pluv_type *>(xrealloc(values, std::size_t{room} * sizeof(pluv_type)));
    }
    std::uint64_t low = w[0];
    std::uint64_t high = w[1];
    values[have++] = static_cast<pluv_type>(low | (high << 32));
  }
  *got = have;
  if (have == 0) {
    std::free(values);
    return nullptr;
  }
  return values;
}

pluv_info *pluv_read_profile_dir(const char *dir_name, int)
{
  read_profile_dir_init();
  if (access(dir_name, R_OK) != 0) {
    fnotice(stderr, "cannot access directory %s\n", dir_name);
    return nullptr;
  }
  char *pwd = getcwd(nullptr, 0);
  if (pwd == nullptr)
    fatal_error(UNKNOWN_LOCATION, "Cannot get current directory name");
  if (chdir(dir_name) != 0) {
    fnotice(stderr, "%s is not a directory\n", dir_name);
    std::free(pwd);
    return nullptr;
  }
  nftw(".", nftw_read_file, 50, 0);
  // The caller goes on with relative names, so a lost way back is fatal.
  if (chdir(pwd) != 0)
    fatal_error(UNKNOWN_LOCATION, "Cannot change directory to %s", pwd);
  std::free(pwd);
  return pluv_info_head;
}
