#include "coverage/pluv_tool.hpp"

#include <cerrno>

#include "config/build_config.hpp"
#include "coverage/pluv_io.hpp"
#include "coverage/pluv_overlap.hpp"
#include "coverage/pluv_profile_ops.hpp"
#include "coverage/pluv_read_profile.hpp"
#include "coverage/pluv_write_profile.hpp"
#include "diag/diagnostic.hpp"
#include "diag/intl.hpp"
#include "os/files.hpp"
#include "os/signals.hpp"
#include "util/argv.hpp"
#include "util/unlocked_streams.hpp"
#include "util/xstrerror.hpp"
#include "util/xmalloc.hpp"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <ftw.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const option options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {nullptr, 0, nullptr, 0},
};

const option merge_options[] = {
    {"verbose", no_argument, nullptr, 'v'},
    {"output", required_argument, nullptr, 'o'},
    {"weight", required_argument, nullptr, 'w'},
    {nullptr, 0, nullptr, 0},
};

const option rewrite_options[] = {
    {"verbose", no_argument, nullptr, 'v'},
    {"output", required_argument, nullptr, 'o'},
    {"scale", required_argument, nullptr, 's'},
    {"normalize", required_argument, nullptr, 'n'},
    {nullptr, 0, nullptr, 0},
};

const option overlap_options[] = {
    {"function", no_argument, nullptr, 'f'},
    {"fullname", no_argument, nullptr, 'F'},
    {"hotonly", no_argument, nullptr, 'h'},
    {"object", no_argument, nullptr, 'o'},
    {"hot_threshold", required_argument, nullptr, 't'},
    {"verbose", no_argument, nullptr, 'v'},
    {nullptr, 0, nullptr, 0},
};

void print_merge_usage_message(FILE *file)
{
  fnotice(file, "  merge [options] <dir1> <dir2>         Merge coverage file contents\n");
  fnotice(file, "    -o, --output <dir>                  Output directory\n");
  fnotice(file, "    -v, --verbose                       Verbose mode\n");
  fnotice(file, "    -w, --weight <w1,w2>                Set weights (float point values)\n");
}

void print_rewrite_usage_message(FILE *file)
{
  fnotice(file, "  rewrite [options] <dir>               Rewrite coverage file contents\n");
  fnotice(file, "    -n, --normalize <int64_t>           Normalize the profile\n");
  fnotice(file, "    -o, --output <dir>                  Output directory\n");
  fnotice(file, "    -s, --scale <float or simple-frac>  Scale the profile counters\n");
  fnotice(file, "    -v, --verbose                       Verbose mode\n");
}

void print_overlap_usage_message(FILE *file)
{
  fnotice(file, "  overlap [options] <dir1> <dir2>       Compute the overlap of two profiles\n");
  fnotice(file, "    -f, --function                      Print function level info\n");
  fnotice(file, "    -F, --fullname                      Print full filename\n");
  fnotice(file, "    -h, --hotonly                       Only print info for hot objects/functions\n");
  fnotice(file, "    -o, --object                        Print object level info\n");
  fnotice(file, "    -t <float>, --hot_threshold <float> Set the threshold for hotness\n");
  fnotice(file, "    -v, --verbose                       Verbose mode\n");
}

[[noreturn]] void print_usage(int error_p)
{
  FILE *file = error_p ? stderr : stdout;
  fnotice(file, "Usage: %s [OPTION]... SUB_COMMAND [OPTION]...\n\n", progname);
  fnotice(file, "Offline tool to handle plvd counts\n\n");
  fnotice(file, "  -h, --help                            Print this help, then exit\n");
  fnotice(file, "  -v, --version                         Print version number, then exit\n");
  print_merge_usage_message(file);
  print_rewrite_usage_message(file);
  print_overlap_usage_message(file);
  fnotice(file, "\nFor bug reporting instructions, please see:\n%s.\n", bug_report_url);
  if (!error_p)
    pluv_check_stdout();
  std::exit(error_p ? 1 : 0);
}

[[noreturn]] void print_version()
{
  fnotice(stdout, "%s %s%s\n", progname, "(Zorv) ", Build_Config::Compiler_Version);
  fnotice(stdout, "Copyright (C) 2017 The Zorv Toolset Authors.\n");
  fnotice(stdout, "This is free software; see the source for copying conditions.\n"
                  "There is NO warranty; not even for MERCHANTABILITY or FITNESS FOR A "
                  "PARTICULAR PURPOSE.\n\n");
  pluv_check_stdout();
  std::exit(0);
}

[[noreturn]] void merge_usage()
{
  fnotice(stderr, "Merge subcomand usage:");
  print_merge_usage_message(stderr);
  std::exit(1);
}

[[noreturn]] void rewrite_usage()
{
  fnotice(stderr, "Rewrite subcommand usage:");
  print_rewrite_usage_message(stderr);
  std::exit(1);
}

[[noreturn]] void overlap_usage()
{
  fnotice(stderr, "Overlap subcomand usage:");
  print_overlap_usage_message(stderr);
  std::exit(1);
}

// One "%d" of a formatted scan: blanks, an optional sign, digits.
bool scan_int(const char *&p, int *out)
{
  const char *s = p;
  while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
    ++s;
  bool negative = false;
  if (*s == '+' || *s == '-')
    negative = *s++ == '-';
  if (*s < '0' || *s > '9')
    return false;
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s)
    if (v <= INT_MAX)
      v = v * 10 + (*s - '0');
  v = negative ? -v : v;
  *out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  p = s;
  return true;
}

// "%f": a floating-point number after optional blanks.
bool scan_float(const char *text, float *out)
{
  char *end;
  float v = std::strtof(text, &end);
  if (end == text)
    return false;
  *out = v;
  return true;
}

// The count files of an earlier run met by the walk of the output
// directory.
pluv_old_files *old_outputs;

int collect_plvd_file(const char *path, const struct stat *st, int type, struct FTW *ftwbuf)
{
  // The output directory itself stays, whatever its name: it is emptied,
  // not removed.
  if (ftwbuf->level == 0)
    return 0;
  std::size_t len = std::strlen(path);
  if (len <= 5 || std::strcmp(path + len - 5, ".plvd") != 0)
    return 0;
  bool known = type != FTW_NS;
  // A device, a FIFO or a socket is nobody's count file of an earlier
  // run: it stays.
  if (known && (S_ISCHR(st->st_mode) || S_ISBLK(st->st_mode) || S_ISFIFO(st->st_mode) ||
                S_ISSOCK(st->st_mode)))
    return 0;
  old_outputs->files.push_back(
      pluv_old_file{path, known, known ? st->st_dev : 0, known ? st->st_ino : 0, false});
  return 0;
}

// Links below the directory are not followed; the directory itself is
// entered even when its name is a link, so that no count file of an
// earlier run stays there to be merged into.
void collect_profile_dir(const char *path, pluv_old_files &old)
{
  old_outputs = &old;
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    std::string inside = std::string(path) + "/.";
    nftw(inside.c_str(), collect_plvd_file, 64, FTW_DEPTH | FTW_PHYS);
  } else {
    nftw(path, collect_plvd_file, 64, FTW_DEPTH | FTW_PHYS);
  }
  old_outputs = nullptr;
}

// Removes the old count files that no new one replaced: one whose name a
// new file has taken meanwhile (through a link of the directory, say) is
// not the old file any more and stays.
void remove_old_outputs(const pluv_old_files &old)
{
  for (const pluv_old_file &f : old.files) {
    if (f.replaced)
      continue;
    struct stat st;
    if (f.known && (lstat(f.path.c_str(), &st) != 0 || st.st_dev != f.dev || st.st_ino != f.ino))
      continue;
    // As the C library's remove does: a file, or an empty directory.
    if (!Os::Delete_File(f.path) && (errno != EISDIR || !Os::Delete_Empty_Directory(f.path)))
      fatal_error(UNKNOWN_LOCATION, "error in removing %s\n", f.path.c_str());
  }
}

int profile_merge(const char *d1, const char *d2, const char *out, int w1, int w2)
{
  pluv_info *d1_profile = pluv_read_profile_dir(d1, 0);
  if (d1_profile == nullptr)
    return 1;
  pluv_info *d2_profile = pluv_read_profile_dir(d2, 0);
  if (d2_profile == nullptr)
    return 1;
  int ret = pluv_profile_merge(d1_profile, d2_profile, w1, w2);
  if (ret != 0)
    return ret;
  pluv_check_output_dir(out, {d1, d2});
  return pluv_output_files(out, d1_profile) != 0 ? 1 : 0;
}

int do_merge(int argc, char **argv)
{
  const char *output_dir = "merged_profile";
  int w1 = 1, w2 = 1;
  int opt;
  optind = 0;
  while ((opt = getopt_long(argc, argv, "vo:w:", merge_options, nullptr)) != -1) {
    switch (opt) {
    case 'v':
      pluv_set_verbose();
      break;
    case 'o':
      output_dir = optarg;
      break;
    case 'w':
      pluv_scan_int_pair(optarg, ',', &w1, &w2);
      if (w1 < 0 || w2 < 0)
        fatal_error(UNKNOWN_LOCATION, "weights need to be non-negative\n");
      break;
    default:
      merge_usage();
    }
  }
  if (argc - optind != 2)
    merge_usage();
  return profile_merge(argv[optind], argv[optind + 1], output_dir, w1, w2);
}

int profile_rewrite(const char *d1, const char *out, pluv_type normalize_val, float scale, int n,
                    int d)
{
  pluv_info *d1_profile = pluv_read_profile_dir(d1, 0);
  if (d1_profile == nullptr)
    return 1;
  // Both scalings get every operand the options left, so that the verbose
  // line shows them all; d chooses between n/d and the float.
  if (normalize_val != 0)
    pluv_profile_normalize(d1_profile, normalize_val);
  else
    pluv_profile_scale(d1_profile, scale, n, d);
  pluv_check_output_dir(out, {d1});
  return pluv_output_files(out, d1_profile) != 0 ? 1 : 0;
}

int do_rewrite(int argc, char **argv)
{
  const char *output_dir = "rewrite_profile";
  pluv_type normalize_val = 0;
  float scale = 0.0f;
  int numerator = 1, denominator = 1;
  bool do_scaling = false;
  int opt;
  optind = 0;
  while ((opt = getopt_long(argc, argv, "vo:s:n:", rewrite_options, nullptr)) != -1) {
    switch (opt) {
    case 'v':
      pluv_set_verbose();
      break;
    case 'o':
      output_dir = optarg;
      break;
    case 'n':
      if (do_scaling)
        fnotice(stderr, "scaling cannot co-exist with normalization, skipping\n");
      else
        normalize_val = std::strtoll(optarg, nullptr, 10);
      break;
    case 's':
      do_scaling = true;
      if (std::strchr(optarg, '/') != nullptr &&
          pluv_scan_int_pair(optarg, '/', &numerator, &denominator) == 2) {
        if (numerator < 0 || denominator <= 0) {
          fnotice(stderr, "incorrect format in scaling, using 1/1\n");
          numerator = 1;
          denominator = 1;
        }
      } else if (scan_float(optarg, &scale)) {
        denominator = 0;
      } else {
        fnotice(stderr, "incorrect format in scaling, using 1/1\n");
      }
      // A scale that is not a number is no more usable than a negative one.
      if (!(scale >= 0.0f))
        fatal_error(UNKNOWN_LOCATION, "scale needs to be non-negative\n");
      if (normalize_val != 0) {
        fnotice(stderr, "normalization cannot co-exist with scaling\n");
        normalize_val = 0;
      }
      break;
    default:
      rewrite_usage();
    }
  }
  if (argc - optind != 1)
    rewrite_usage();
  return profile_rewrite(argv[optind], output_dir, normalize_val, scale, numerator, denominator);
}

int do_overlap(int argc, char **argv)
{
  int opt;
  optind = 0;
  while ((opt = getopt_long(argc, argv, "vfFoht:", overlap_options, nullptr)) != -1) {
    switch (opt) {
    case 'v':
      pluv_set_verbose();
      break;
    case 'f':
      overlap_func_level = 1;
      break;
    case 'F':
      overlap_use_fullname = 1;
      break;
    case 'o':
      overlap_obj_level = 1;
      break;
    case 'h':
      overlap_hot_only = 1;
      break;
    case 't':
      overlap_hot_threshold = std::atof(optarg);
      break;
    default:
      overlap_usage();
    }
  }
  if (argc - optind != 2)
    overlap_usage();
  pluv_info *d1_profile = pluv_read_profile_dir(argv[optind], 0);
  if (d1_profile == nullptr)
    return 1;
  pluv_info *d2_profile = pluv_read_profile_dir(argv[optind + 1], 0);
  if (d2_profile == nullptr)
    return 1;
  return pluv_profile_overlap(d1_profile, d2_profile);
}

// True when the path b is a, or lies below a.
bool path_within(const std::filesystem::path &b, const std::filesystem::path &a)
{
  auto ai = a.begin(), bi = b.begin();
  for (; ai != a.end(); ++ai, ++bi) {
    if (ai->empty())
      continue;
    if (bi == b.end() || *ai != *bi)
      return false;
  }
  return true;
}

// The path with symbolic links and "." and ".." resolved as far as it
// exists; empty when even that fails.
std::filesystem::path resolved(const char *name)
{
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
  if (ec)
    return {};
  // A trailing separator leaves an empty last component.
  while (!p.empty() && !p.has_filename() && p.has_relative_path())
    p = p.parent_path();
  return p;
}

// The output directory this run made, until the run has put its count
// files there: a run that fails or is ended by a signal removes it again,
// so that it leaves no directory where there was none. Only the directory
// made (judged by its identity) goes, and only while it is empty: the
// count files the run wrote there are removed first, each as the file
// this run made.
struct made_directory {
  std::string path; // absolute
  dev_t dev = 0;
  ino_t ino = 0;
  bool pending = false;
};
made_directory made_dir;

// The count files this run created in the output directory (the names
// relative to it; a prefix sends the others elsewhere, to files shared
// with other writers) and put in place there: a run whose write fails
// removes them again, each while it is still the file made, so that the
// directory holds what it held before; an ending signal removes them
// through the registry of os/signals.
struct made_file {
  std::string path; // absolute
  dev_t dev;
  ino_t ino;
  Os::Removal_Id removal;
};
std::vector<made_file> made_files;

void note_made_file(const char *name)
{
  if (name[0] == '/')
    return;
  char *pwd = getcwd(nullptr, 0);
  if (pwd == nullptr)
    return;
  std::string path = std::string(pwd) + "/" + name;
  std::free(pwd);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    return;
  const Os::Removal_Id removal = Os::Remove_On_Signal(path);
  made_files.push_back(made_file{std::move(path), st.st_dev, st.st_ino, removal});
}

// Removes the made files that are still the files made.
void remove_made_files()
{
  for (const made_file &f : made_files) {
    Os::Forget_Removal(f.removal);
    struct stat st;
    if (lstat(f.path.c_str(), &st) == 0 && st.st_dev == f.dev && st.st_ino == f.ino)
      Os::Delete_File(f.path);
  }
  made_files.clear();
}

// The run is complete: what it made stays.
void keep_made_files()
{
  for (const made_file &f : made_files)
    Os::Forget_Removal(f.removal);
  made_files.clear();
}

// Async-signal-safe: lstat and rmdir of a name built beforehand.
void remove_made_directory()
{
  if (!made_dir.pending)
    return;
  struct stat st;
  if (lstat(made_dir.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == made_dir.dev &&
      st.st_ino == made_dir.ino)
    Os::Delete_Empty_Directory(made_dir.path);
  made_dir.pending = false;
}

// Run by the ending signals' handler once the registered files are gone.
void remove_made_directory_on_signal(int) { remove_made_directory(); }

// Makes the output directory OUT and records it as this run's.
bool make_output_directory(const char *out)
{
  std::string path = out;
  if (path.empty() || path[0] != '/') {
    char *pwd = getcwd(nullptr, 0);
    if (pwd == nullptr)
      return mkdir(out, 0777) == 0 || errno == EEXIST;
    path = std::string(pwd) + "/" + path;
    std::free(pwd);
  }
  const Os::Ending_Signals_Held held;
  if (mkdir(out, 0777) != 0)
    return errno == EEXIST;
  struct stat st;
  if (lstat(out, &st) != 0)
    return true;
  made_dir.path = std::move(path);
  made_dir.dev = st.st_dev;
  made_dir.ino = st.st_ino;
  made_dir.pending = true;
  Os::Install_Ending_Signal_Handlers(remove_made_directory_on_signal);
  return true;
}

} // namespace

void pluv_check_stdout()
{
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    fatal_error(UNKNOWN_LOCATION, "cannot write to standard output: %s", xstrerror(errno));
}

int pluv_scan_int_pair(const char *text, char separator, int *first, int *second)
{
  const char *p = text;
  if (!scan_int(p, first))
    return 0;
  if (*p != separator)
    return 1;
  ++p;
  return scan_int(p, second) ? 2 : 1;
}

void pluv_check_output_dir(const char *out, const std::vector<const char *> &inputs)
{
  std::filesystem::path o = resolved(out);
  if (o.empty())
    return;
  for (const char *in : inputs) {
    std::filesystem::path i = resolved(in);
    if (i.empty())
      continue;
    if (path_within(o, i) || path_within(i, o))
      fatal_error(UNKNOWN_LOCATION, "output directory %s overlaps profile directory %s", out, in);
  }
}

int pluv_output_files(const char *out, pluv_info *list)
{
  // The count files of an earlier run go, but only once the new ones are
  // all complete: a run that fails leaves the directory as it was.
  pluv_old_files old;
  struct stat st;
  if (stat(out, &st) == 0) {
    // Only a directory is emptied: a file of that name is not a place to
    // write into, and must not be removed for being one.
    if (!S_ISDIR(st.st_mode))
      fatal_error(UNKNOWN_LOCATION, "Cannot change directory to %s", out);
    collect_profile_dir(out, old);
  } else if (!make_output_directory(out)) {
    fatal_error(UNKNOWN_LOCATION, "Cannot make directory %s", out);
  }
  char *pwd = getcwd(nullptr, 0);
  if (pwd == nullptr) {
    remove_made_directory();
    fatal_error(UNKNOWN_LOCATION, "Cannot get current directory name");
  }
  if (chdir(out) != 0) {
    remove_made_directory();
    fatal_error(UNKNOWN_LOCATION, "Cannot change directory to %s", out);
  }
  pluv_made_file_hook = note_made_file;
  // A device or FIFO in the place of a count file is written as it is.
  if (list != nullptr && lstat(pluv_get_filename(list), &st) == 0 && old.find(st) < 0 &&
      !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode) && !S_ISFIFO(st.st_mode) &&
      !S_ISSOCK(st.st_mode))
    fatal_error(UNKNOWN_LOCATION, "output file %s already exists in folder %s",
                pluv_get_filename(list), out);
  int failures = pluv_do_dump(list, 0, &old);
  pluv_made_file_hook = nullptr;
  if (chdir(pwd) != 0)
    fatal_error(UNKNOWN_LOCATION, "Cannot change directory to %s", pwd);
  std::free(pwd);
  if (!old.keep)
    remove_old_outputs(old);
  // A write that failed leaves the output directory as it was: the count
  // files this run made there go, and a directory it made goes too, if
  // nothing else came in. (An object skipped is no failed write: the
  // others stay written.)
  if (old.keep) {
    remove_made_files();
    remove_made_directory();
  } else {
    keep_made_files();
  }
  {
    const Os::Ending_Signals_Held held;
    made_dir.pending = false;
    Os::Install_Ending_Signal_Handlers();
  }
  return failures;
}

void pluv_program_start(const char *argv0)
{
  const char *p = std::strrchr(argv0, '/');
  progname = p != nullptr ? p + 1 : argv0;
  xmalloc_set_program_name(progname);
  unlock_std_streams();
  ruz_init_libintl();
  diagnostic_initialize(global_dc, 0);
}

int pluv_tool_main(int argc, char **argv)
{
  pluv_program_start(argv[0]);
  expandargv(&argc, &argv);

  int opt = getopt_long(argc, argv, "+hv", options, nullptr);
  switch (opt) {
  case 'h':
    print_usage(0);
  case 'v':
    print_version();
  case -1:
    break;
  default:
    print_usage(1);
  }
  if (argc - optind <= 0)
    print_usage(1);
  const char *sub_command = argv[optind];
  int status;
  if (std::strcmp(sub_command, "merge") == 0)
    status = do_merge(argc - optind, argv + optind);
  else if (std::strcmp(sub_command, "rewrite") == 0)
    status = do_rewrite(argc - optind, argv + optind);
  else if (std::strcmp(sub_command, "overlap") == 0)
    status = do_overlap(argc - optind, argv + optind);
  else
    print_usage(1);
  pluv_check_stdout();
  return status;
}
