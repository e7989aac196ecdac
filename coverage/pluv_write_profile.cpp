#include "coverage/pluv_write_profile.hpp"

#include "coverage/pluv_read_profile.hpp"
#include "diag/diagnostic.hpp"
#include "os/output_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// The output-name builder of one write: the prefix put in front of every
// object name and the number of leading directories removed.
struct pluv_filename {
  std::string prefix; // empty: none
  int strip = 0;
};

// A summary kept from an existing file to be written back after the
// merged one; only its present buckets are stored, so that a file of many
// summaries costs memory in proportion to its size.
struct pluv_summary_buffer {
  pluv_unsigned_t checksum;
  pluv_unsigned_t num;
  pluv_unsigned_t runs;
  pluv_type sum_all;
  pluv_type run_max;
  pluv_type sum_max;
  std::vector<std::pair<unsigned, pluv_bucket_type>> buckets;
};

// A function record of another program kept from an existing file.
struct pluv_fn_buffer {
  pluv_unsigned_t fn_ix;
  pluv_fn_info info;
};

// State of the object being written.
struct write_state {
  pluv_summary prg;
  pluv_position_t summary_pos = 0;
  pluv_position_t eof_pos = 0;
  std::vector<pluv_summary_buffer> sum_buffer;
  std::vector<pluv_fn_buffer> fn_buffer;
};

pluv_summary this_prg;
pluv_unsigned_t crc32;

// Source counters read from a file for the merge-on-write; kept between
// objects.
std::vector<pluv_type> file_counters;

pluv_summary_buffer keep_summary(const pluv_summary &s)
{
  const pluv_ctr_summary &c = s.ctrs[PLUV_COUNTER_ARCS];
  pluv_summary_buffer kept{s.checksum, c.num, c.runs, c.sum_all, c.run_max, c.sum_max, {}};
  for (unsigned i = 0; i < PLUV_HISTOGRAM_SIZE; ++i)
    if (c.histogram[i].num_counters != 0)
      kept.buckets.emplace_back(i, c.histogram[i]);
  return kept;
}

void write_kept_summary(const pluv_summary_buffer &kept)
{
  pluv_summary s;
  std::memset(&s, 0, sizeof s);
  s.checksum = kept.checksum;
  pluv_ctr_summary &c = s.ctrs[PLUV_COUNTER_ARCS];
  c.num = kept.num;
  c.runs = kept.runs;
  c.sum_all = kept.sum_all;
  c.run_max = kept.run_max;
  c.sum_max = kept.sum_max;
  for (const auto &b : kept.buckets)
    c.histogram[b.first] = b.second;
  pluv_write_summary(PLUV_TAG_PROGRAM_SUMMARY, &s);
}

void free_fn_buffer(pluv_fn_buffer &kept, unsigned kinds)
{
  for (unsigned j = 0; j < kinds; ++j) {
    std::free(kept.info.ctrs[j].values);
    kept.info.ctrs[j] = pluv_ctr_info{0, nullptr};
  }
}

void release_fn_buffers(write_state &state, unsigned kinds)
{
  for (pluv_fn_buffer &kept : state.fn_buffer)
    free_fn_buffer(kept, kinds);
  state.fn_buffer.clear();
}

pluv_filename make_filename(const char *prefix, const char *strip)
{
  pluv_filename f;
  if (strip != nullptr) {
    long v = std::strtol(strip, nullptr, 10);
    if (v > INT_MAX)
      v = INT_MAX;
    f.strip = v < 0 ? 0 : static_cast<int>(v);
  }
  if (prefix != nullptr) {
    f.prefix = prefix;
    if (!f.prefix.empty() && f.prefix.back() == '/')
      f.prefix.pop_back();
  }
  if (f.prefix.empty() && f.strip > 0)
    f.prefix = ".";
  return f;
}

std::string build_name(const pluv_filename &f, const char *filename)
{
  const char *name = filename;
  if (f.strip > 0) {
    if (*name == '/')
      ++name;
    int level = f.strip;
    for (const char *s = name; *s != '\0' && level > 0; ++s)
      if (*s == '/') {
        name = s;
        --level;
      }
  }
  std::string out = f.prefix;
  if (!f.prefix.empty() && *name != '/')
    out += '/';
  out += name;
  return out;
}

// Sorts every top-N group of the object's owned functions.
void pluv_sort_topn_counter_arrays(const pluv_info *info)
{
  int ix = pluv_ctr_index(info, PLUV_COUNTER_ICALL_TOPNV);
  if (ix < 0)
    return;
  for (pluv_unsigned_t i = 0; i < info->n_functions; ++i) {
    pluv_fn_info *fn = pluv_owned_function(info, i);
    if (fn == nullptr)
      continue;
    pluv_ctr_info &ctr = fn->ctrs[ix];
    for (pluv_unsigned_t g = 0; g + 9 <= ctr.num; g += 9)
      pluv_sort_n_vals(ctr.values + g + 1, 8);
  }
}

// Reads a kept function's fields and counters; false (after the message)
// when a counters tag is not the expected one.
bool buffer_fn_data(const char *name, const pluv_info *info, pluv_unsigned_t fn_ix,
                    write_state &state)
{
  pluv_fn_buffer kept{};
  kept.fn_ix = fn_ix;
  kept.info.key = nullptr;
  kept.info.ident = pluv_read_unsigned();
  kept.info.lineno_checksum = pluv_read_unsigned();
  kept.info.cfg_checksum = pluv_read_unsigned();
  unsigned j = 0;
  for (unsigned t = 0; t < PLUV_COUNTERS; ++t) {
    if (info->merge[t] == nullptr)
      continue;
    if (pluv_read_unsigned() != pluv_tag_for_counter(t)) {
      fnotice(stderr, "profiling:%s:Function %u %s %u \n", name, fn_ix, "counter mismatch", t);
      free_fn_buffer(kept, j);
      return false;
    }
    pluv_unsigned_t length = pluv_read_unsigned();
    pluv_ctr_info &ctr = kept.info.ctrs[j++];
    ctr.values = pluv_read_counter_values(length / 2, &ctr.num);
  }
  state.fn_buffer.push_back(kept);
  return true;
}

// A count file that ends before its end word was cut short: it is not
// merged with, nor written over.
bool report_truncated(const char *name)
{
  fnotice(stderr, "profiling:%s:Truncated pluv data file\n", name);
  return false;
}

// Merges what the open file holds into the object. False (after the
// message) when the file must be left as it is; true when the object is to
// be written, with the stored summary and positions in the state.
bool merge_one_data(const char *name, pluv_info *info, pluv_unsigned_t crc, write_state &state)
{
  pluv_unsigned_t version = pluv_read_unsigned();
  if (pluv_is_eof())
    return report_truncated(name);
  if (version != PLUV_VERSION) {
    char expected[4], got[4];
    for (int i = 0; i < 4; ++i) {
      expected[i] = static_cast<char>(PLUV_VERSION >> (24 - 8 * i));
      got[i] = static_cast<char>(version >> (24 - 8 * i));
    }
    fnotice(stderr, "profiling:%s:Version mismatch - expected %.4s got %.4s\n", name, expected, got);
    return false;
  }
  pluv_unsigned_t stamp = pluv_read_unsigned();
  if (pluv_is_eof())
    return report_truncated(name);
  if (stamp != info->stamp)
    return true; // another compilation: written from scratch

  bool chosen = false;
  pluv_unsigned_t tag;
  for (;;) {
    state.eof_pos = pluv_position();
    tag = pluv_read_unsigned();
    if (tag != PLUV_TAG_PROGRAM_SUMMARY)
      break;
    (void)pluv_read_unsigned();
    pluv_summary tmp;
    pluv_read_summary(&tmp);
    if (chosen) {
      state.sum_buffer.push_back(keep_summary(tmp));
    } else if (tmp.checksum == crc &&
               tmp.ctrs[PLUV_COUNTER_ARCS].num == this_prg.ctrs[PLUV_COUNTER_ARCS].num) {
      state.prg = tmp;
      state.summary_pos = state.eof_pos;
      chosen = true;
    }
  }

  pluv_unsigned_t f_ix = 0;
  bool mismatch = false;
  for (; f_ix < info->n_functions; ++f_ix) {
    if (tag != PLUV_TAG_FUNCTION) {
      mismatch = true;
      break;
    }
    pluv_unsigned_t length = pluv_read_unsigned();
    if (length != 0) {
      if (length != PLUV_TAG_FUNCTION_LENGTH) {
        mismatch = true;
        break;
      }
      pluv_fn_info *fn = pluv_owned_function(info, f_ix);
      if (fn == nullptr) {
        if (!buffer_fn_data(name, info, f_ix, state)) {
          mismatch = true;
          break;
        }
      } else {
        if (pluv_read_unsigned() != fn->ident || pluv_read_unsigned() != fn->lineno_checksum ||
            pluv_read_unsigned() != fn->cfg_checksum) {
          mismatch = true;
          break;
        }
        unsigned j = 0;
        for (unsigned t = 0; t < PLUV_COUNTERS && !mismatch; ++t) {
          if (info->merge[t] == nullptr)
            continue;
          pluv_ctr_info &ctr = fn->ctrs[j++];
          pluv_unsigned_t ctr_tag = pluv_read_unsigned();
          pluv_unsigned_t ctr_length = pluv_read_unsigned();
          if (ctr_tag != pluv_tag_for_counter(t) ||
              std::uint64_t{ctr_length} != 2 * std::uint64_t{ctr.num}) {
            mismatch = true;
            break;
          }
          file_counters.resize(ctr.num);
          for (pluv_unsigned_t k = 0; k < ctr.num; ++k)
            file_counters[k] = pluv_read_counter();
          merge_wrapper(info->merge[t], ctr.values, ctr.num, file_counters.data(), 1);
        }
        if (mismatch)
          break;
      }
    }
    tag = pluv_read_unsigned();
  }
  if (!mismatch && tag != 0)
    mismatch = true;
  if (pluv_is_eof())
    return report_truncated(name);
  if (mismatch) {
    fnotice(stderr, "profiling:%s:Merge mismatch for %s %u\n", name, "function", f_ix);
    return false;
  }
  return true;
}

// Merges the run summary into the stored one; false (after the message)
// when the object has no arc counters but the stored summary has runs.
bool merge_summary(const char *name, const pluv_info *info, int run_counted, write_state &state)
{
  pluv_ctr_summary &cs_prg = state.prg.ctrs[PLUV_COUNTER_ARCS];
  const pluv_ctr_summary &cs_tprg = this_prg.ctrs[PLUV_COUNTER_ARCS];
  if (info->merge[PLUV_COUNTER_ARCS] != nullptr) {
    bool first = cs_prg.runs == 0;
    if (!run_counted && cs_prg.runs != UINT32_MAX)
      cs_prg.runs++;
    if (first)
      cs_prg.num = cs_tprg.num;
    cs_prg.sum_all = pluv_sat_add(cs_prg.sum_all, cs_tprg.sum_all);
    if (cs_prg.run_max < cs_tprg.run_max)
      cs_prg.run_max = cs_tprg.run_max;
    cs_prg.sum_max = pluv_sat_add(cs_prg.sum_max, cs_tprg.run_max);
    if (first)
      std::memcpy(cs_prg.histogram, cs_tprg.histogram, sizeof cs_prg.histogram);
    else
      pluv_histogram_merge(cs_prg.histogram, cs_tprg.histogram);
  } else if (cs_prg.runs != 0) {
    fnotice(stderr, "profiling:%s:Merge mismatch for summary.\n", name);
    return false;
  }
  state.prg.checksum = crc32;
  return true;
}

void write_function(pluv_unsigned_t ident, pluv_unsigned_t lineno, pluv_unsigned_t cfg,
                    const pluv_info *info, const pluv_ctr_info *ctrs)
{
  pluv_write_tag_length(PLUV_TAG_FUNCTION, PLUV_TAG_FUNCTION_LENGTH);
  pluv_write_unsigned(ident);
  pluv_write_unsigned(lineno);
  pluv_write_unsigned(cfg);
  unsigned j = 0;
  for (unsigned t = 0; t < PLUV_COUNTERS; ++t) {
    if (info->merge[t] == nullptr)
      continue;
    const pluv_ctr_info &ctr = ctrs[j++];
    // A counters record longer than a length word can say is cut to fit.
    pluv_unsigned_t n = ctr.num <= UINT32_MAX / 2 ? ctr.num : UINT32_MAX / 2;
    pluv_write_tag_length(pluv_tag_for_counter(t), 2 * n);
    for (pluv_unsigned_t k = 0; k < n; ++k)
      pluv_write_counter(ctr.values[k]);
  }
}

void write_one_data(const pluv_info *info, write_state &state)
{
  if (state.eof_pos == 0) {
    pluv_write_tag_length(PLUV_DATA_MAGIC, PLUV_VERSION);
    pluv_write_unsigned(info->stamp);
  }
  if (state.summary_pos != 0)
    pluv_seek(state.summary_pos);
  pluv_write_summary(PLUV_TAG_PROGRAM_SUMMARY, &state.prg);
  for (const pluv_summary_buffer &kept : state.sum_buffer)
    write_kept_summary(kept);
  state.sum_buffer.clear();

  unsigned kinds = pluv_active_kinds(info);
  std::size_t next_kept = 0;
  for (pluv_unsigned_t i = 0; i < info->n_functions; ++i) {
    if (next_kept < state.fn_buffer.size() && state.fn_buffer[next_kept].fn_ix == i) {
      pluv_fn_buffer &kept = state.fn_buffer[next_kept++];
      write_function(kept.info.ident, kept.info.lineno_checksum, kept.info.cfg_checksum, info,
                     kept.info.ctrs);
      free_fn_buffer(kept, kinds);
    } else if (const pluv_fn_info *fn = pluv_owned_function(info, i)) {
      write_function(fn->ident, fn->lineno_checksum, fn->cfg_checksum, info, fn->ctrs);
    } else {
      pluv_write_tag_length(PLUV_TAG_FUNCTION, 0);
    }
  }
  pluv_write_unsigned(0);
}

// A count file of this write that waits for all the others before it is
// put in place.
struct pending_output {
  std::string bytes; // its contents: what a later object of the same name merges with
  std::unique_ptr<Os::Output_File> file; // complete and closed, not yet in place
};

struct dump_context {
  pluv_old_files *old = nullptr;
  std::map<std::pair<dev_t, ino_t>, std::size_t> old_ids; // of old->files
  std::map<std::string, pending_output> pending; // by output name
  std::vector<std::string> order;                // the names in the order written
  std::map<std::string, unsigned> later; // objects still to come under a name already written
  bool keep_old = false; // a new file failed: nothing is put in place
};

// A failed write names the file and its cause, on a line of its own after
// the profiling line.
void report_write_error(const char *name, int error, int cause)
{
  fnotice(stderr, error < 0 ? "profiling:%s:Overflow writing\n" : "profiling:%s:Error writing\n",
          name);
  if (error > 0)
    fnotice(stderr, "%s: %s\n", progname, Os::Write_Failure_Text(name, cause).c_str());
}

void report_skip(const char *name, int cause)
{
  fnotice(stderr, "profiling:%s:Skip: %s\n", name, Os::Cause_Text(cause).c_str());
}

// Writes one object; false when its file was not written, or not
// completely.
bool dump_one_pluv(pluv_info *info, const pluv_filename &names, int run_counted, dump_context &ctx)
{
  write_state state;
  std::memset(&state.prg, 0, sizeof state.prg);
  if (info->merge[PLUV_COUNTER_ICALL_TOPNV] != nullptr)
    pluv_sort_topn_counter_arrays(info);

  std::string out = build_name(names, info->filename);
  const char *name = out.c_str();

  // What is stored under the name already: the file of an earlier object
  // of this write that waits to be put in place, an old file of the output
  // directory (replaced, never merged into), something that is no regular
  // file (written as it is), or else a count file shared with other
  // writers: created when missing and held locked from the first read to
  // the end of its rewrite, so that a concurrent writer waits and then
  // merges into these counts.
  auto pending = ctx.pending.find(out);
  long old_index = -1;
  bool shared = false;
  bool stored = false;
  if (pending != ctx.pending.end()) {
    stored = pluv_open_bytes(pending->second.bytes) != 0;
  } else {
    struct stat st;
    bool exists = lstat(name, &st) == 0;
    if (exists) {
      auto id = ctx.old_ids.find({st.st_dev, st.st_ino});
      if (id != ctx.old_ids.end())
        old_index = static_cast<long>(id->second);
    }
    if (old_index < 0 && !(exists && stat(name, &st) == 0 && !S_ISREG(st.st_mode))) {
      if (pluv_open(name) == 0) {
        report_skip(name, errno);
        return false;
      }
      shared = stored = true;
    }
  }
  // A new file that cannot take the place of an old one keeps them all.
  auto fail = [&] {
    if (old_index >= 0)
      ctx.keep_old = true;
    return false;
  };

  unsigned kinds = pluv_active_kinds(info);
  bool write = true;
  if (stored) {
    const pluv_unsigned_t *first = pluv_read_words(1);
    if (first != nullptr && first[0] != 0) {
      if (first[0] != PLUV_DATA_MAGIC) {
        fnotice(stderr, "profiling:%s:Not a pluv data file\n", name);
        write = false;
      } else {
        write = merge_one_data(name, info, crc32, state);
      }
    }
  }
  if (write) {
    if (state.summary_pos == 0)
      state.summary_pos = state.eof_pos;
    write = merge_summary(name, info, run_counted, state);
  }
  std::string bytes;
  if (write) {
    if (shared)
      pluv_rewrite();
    else
      pluv_rewrite_into(&bytes);
    write_one_data(info, state);
  }
  release_fn_buffers(state, kinds);
  if (!write) {
    pluv_close(); // nothing written: the file stays as it was
    return fail();
  }

  if (shared) {
    int error = pluv_close();
    if (error != 0) {
      report_write_error(name, error, pluv_var.cause);
      ctx.keep_old = true;
      return false;
    }
    return true;
  }

  int error = pluv_end_rewrite();
  if (error != 0) {
    report_write_error(name, error, pluv_var.cause);
    pluv_close();
    ctx.keep_old = true;
    return false;
  }
  pluv_close();
  auto file = std::make_unique<Os::Output_File>();
  if (!file->Open(out)) {
    report_skip(name, errno);
    return fail();
  }
  file->Write(bytes);
  // Closed at once: however many objects there are, no more than one
  // count file is open at a time.
  if (!file->Close()) {
    report_write_error(name, 1, file->Error());
    ctx.keep_old = true;
    return false;
  }
  // The contents are kept only for a later object of the same name.
  auto later = ctx.later.find(out);
  if (later != ctx.later.end() && later->second > 0)
    --later->second;
  else
    std::string().swap(bytes);
  if (pending != ctx.pending.end()) {
    pending->second.file->Abandon();
    pending->second.file = std::move(file);
    pending->second.bytes = std::move(bytes);
  } else {
    ctx.pending.emplace(out, pending_output{std::move(bytes), std::move(file)});
    ctx.order.push_back(out);
  }
  if (old_index >= 0)
    ctx.old->files[static_cast<std::size_t>(old_index)].replaced = true;
  return true;
}

void take_minimum(pluv_bucket_type &b, pluv_type m)
{
  if (b.min_value == 0 || m < b.min_value)
    b.min_value = m;
}

void add_counters(pluv_bucket_type &b, pluv_unsigned_t n)
{
  b.num_counters = n > UINT32_MAX - b.num_counters ? UINT32_MAX : b.num_counters + n;
}

} // namespace

pluv_unsigned_t compute_summary(const pluv_info *list, pluv_summary *summary,
                                std::size_t *max_length)
{
  std::memset(summary, 0, sizeof *summary);
  *max_length = 0;
  pluv_unsigned_t crc = 0;
  pluv_ctr_summary &cs = summary->ctrs[PLUV_COUNTER_ARCS];
  for (const pluv_info *info = list; info != nullptr; info = info->next) {
    std::size_t len = std::strlen(info->filename);
    if (len > *max_length)
      *max_length = len;
    crc = pluv_crc32_unsigned(crc, info->stamp);
    crc = pluv_crc32_unsigned(crc, info->n_functions);
    bool arcs = info->merge[PLUV_COUNTER_ARCS] != nullptr;
    for (pluv_unsigned_t i = 0; i < info->n_functions; ++i) {
      const pluv_fn_info *fn = pluv_owned_function(info, i);
      crc = pluv_crc32_unsigned(crc, fn != nullptr ? fn->cfg_checksum : 0);
      crc = pluv_crc32_unsigned(crc, fn != nullptr ? fn->lineno_checksum : 0);
      if (fn == nullptr || !arcs)
        continue;
      const pluv_ctr_info &ctr = fn->ctrs[0];
      crc = pluv_crc32_unsigned(crc, ctr.num);
      cs.num = ctr.num > UINT32_MAX - cs.num ? UINT32_MAX : cs.num + ctr.num;
      for (pluv_unsigned_t k = 0; k < ctr.num; ++k) {
        pluv_type v = ctr.values[k];
        cs.sum_all = pluv_sat_add(cs.sum_all, v);
        if (cs.run_max < v)
          cs.run_max = v;
      }
    }
  }
  if (cs.num != 0) {
    for (pluv_bucket_type &b : cs.histogram) {
      b.num_counters = 0;
      b.min_value = cs.run_max;
      b.cum_value = 0;
    }
    for (const pluv_info *info = list; info != nullptr; info = info->next) {
      if (info->merge[PLUV_COUNTER_ARCS] == nullptr)
        continue;
      for (pluv_unsigned_t i = 0; i < info->n_functions; ++i) {
        const pluv_fn_info *fn = pluv_owned_function(info, i);
        if (fn == nullptr)
          continue;
        const pluv_ctr_info &ctr = fn->ctrs[0];
        for (pluv_unsigned_t k = 0; k < ctr.num; ++k) {
          pluv_type v = ctr.values[k];
          pluv_bucket_type &b = cs.histogram[pluv_histo_index(v)];
          add_counters(b, 1);
          b.cum_value = pluv_sat_add(b.cum_value, v);
          if (v < b.min_value)
            b.min_value = v;
        }
      }
    }
  }
  return crc;
}

void pluv_histogram_merge(pluv_bucket_type *target, const pluv_bucket_type *source)
{
  pluv_bucket_type result[PLUV_HISTOGRAM_SIZE];
  std::memset(result, 0, sizeof result);
  pluv_unsigned_t src_num = 0;
  pluv_type src_cum = 0;
  int s = PLUV_HISTOGRAM_SIZE - 1;
  unsigned r = 0;
  bool source_done = false;
  for (int t = PLUV_HISTOGRAM_SIZE - 1; t >= 0 && !source_done; --t) {
    pluv_unsigned_t tgt_num = target[t].num_counters;
    pluv_type tgt_cum = target[t].cum_value;
    while (tgt_num > 0 && !source_done) {
      if (src_num == 0) {
        while (s >= 0 && source[s].num_counters == 0)
          --s;
        if (s < 0) {
          add_counters(result[t], tgt_num);
          result[t].cum_value = pluv_sat_add(result[t].cum_value, tgt_cum);
          take_minimum(result[t], target[t].min_value);
          for (int k = t - 1; k >= 0; --k) {
            add_counters(result[k], target[k].num_counters);
            result[k].cum_value = pluv_sat_add(result[k].cum_value, target[k].cum_value);
            take_minimum(result[k], target[k].min_value);
          }
          source_done = true;
          break;
        }
        src_num = source[s].num_counters;
        src_cum = source[s].cum_value;
      }
      pluv_unsigned_t n = tgt_num < src_num ? tgt_num : src_num;
      pluv_type m = pluv_sat_add(target[t].min_value, source[s].min_value);
      pluv_type src_share =
          n == src_num ? src_cum : pluv_sat_narrow(static_cast<__int128>(n) * src_cum / src_num);
      pluv_type tgt_share =
          n == tgt_num ? tgt_cum : pluv_sat_narrow(static_cast<__int128>(n) * tgt_cum / tgt_num);
      src_cum = pluv_sat_sub(src_cum, src_share);
      tgt_cum = pluv_sat_sub(tgt_cum, tgt_share);
      src_num -= n;
      tgt_num -= n;
      r = pluv_histo_index(m);
      add_counters(result[r], n);
      result[r].cum_value =
          pluv_sat_add(result[r].cum_value, pluv_sat_add(src_share, tgt_share));
      take_minimum(result[r], m);
      if (src_num == 0)
        --s;
    }
  }
  if (src_num != 0)
    --s;
  for (; s >= 0; --s)
    src_cum = pluv_sat_add(src_cum, source[s].cum_value);
  result[r].cum_value = pluv_sat_add(result[r].cum_value, src_cum);
  std::memcpy(target, result, sizeof result);
}

const char *pluv_get_filename(const pluv_info *info) { return info->filename; }

std::string pluv_output_name(const char *filename, const char *prefix_env, const char *strip_env)
{
  return build_name(make_filename(prefix_env, strip_env), filename);
}

long pluv_old_files::find(const struct stat &st) const
{
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i].known && files[i].dev == st.st_dev && files[i].ino == st.st_ino)
      return static_cast<long>(i);
  return -1;
}

int pluv_do_dump(pluv_info *list, int run_counted, pluv_old_files *old)
{
  std::size_t max_length;
  crc32 = compute_summary(list, &this_prg, &max_length);
  pluv_filename names = make_filename(std::getenv("PLUV_PREFIX"), std::getenv("PLUV_PREFIX_STRIP"));
  dump_context ctx;
  std::map<std::string, unsigned> seen;
  for (pluv_info *info = list; info != nullptr; info = info->next) {
    std::string out = build_name(names, info->filename);
    if (++seen[out] > 1)
      ++ctx.later[out];
  }
  seen.clear();

  ctx.old = old;
  if (old != nullptr)
    for (std::size_t i = 0; i < old->files.size(); ++i)
      if (old->files[i].known)
        ctx.old_ids.emplace(std::make_pair(old->files[i].dev, old->files[i].ino), i);
  int failures = 0;
  for (pluv_info *info = list; info != nullptr; info = info->next)
    if (!dump_one_pluv(info, names, run_counted, ctx))
      ++failures;
  for (const std::string &out : ctx.order) {
    Os::Output_File &file = *ctx.pending[out].file;
    if (ctx.keep_old) {
      file.Abandon();
    } else if (!file.Commit()) {
      report_write_error(out.c_str(), 1, file.Error());
      ++failures;
      ctx.keep_old = true;
    }
  }
  if (old != nullptr)
    old->keep = ctx.keep_old;
  return failures;
}
