#include "ranlib/ruz_ranlib.hpp"

#include "ranlib/file_find.hpp"
#include "ranlib/make_relative_prefix.hpp"
#include "ranlib/pex.hpp"

#include "config/build_config.hpp"
#include "os/env.hpp"
#include "os/process.hpp"
#include "util/concat.hpp"
#include "util/xmalloc.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char plugin_name[] = "libdorsk_plugin.so";
const char indexer_name[] = "ranlib";
const char tooldir_base_prefix[] = "../../../../";

struct prefixes {
  std::string self_exec_prefix;
  std::string self_libexec_prefix;
  std::string self_tooldir_prefix;
};

// The directory of the running installation that corresponds to the
// configured directory, or the configured directory itself.
std::string relocated(const char *program, const std::string &bin_prefix,
                      const std::string &configured)
{
  char *found = make_relative_prefix(program, bin_prefix.c_str(), configured.c_str());
  if (found == nullptr)
    return configured;
  std::string result = found;
  std::free(found);
  return result;
}

prefixes setup_prefixes(const char *argv0)
{
  const std::string prefix = Build_Config::Prefix;
  const std::string standard_bin_prefix = prefix + "bin/";
  const std::string standard_exec_prefix = prefix + "lib/ruz/";
  const std::string standard_libexec_prefix = prefix + "libexec/ruz/";

  std::string program = argv0;
  if (std::optional<std::string> exec_prefix = Os::Getenv("RUZ_EXEC_PREFIX"))
    program = *exec_prefix + "ruz-ranlib";

  prefixes p;
  p.self_exec_prefix = relocated(program.c_str(), standard_bin_prefix, standard_exec_prefix);
  p.self_libexec_prefix =
      relocated(program.c_str(), standard_bin_prefix, standard_libexec_prefix);
  return p;
}

} // namespace

int ruz_ranlib_main(int argc, char **argv)
{
  const std::string target_machine = Build_Config::Target_Name;
  const std::string target_version = Build_Config::Compiler_Version;
  const char *argv0 = argc > 0 ? argv[0] : "ruz-ranlib";

  prefixes p = setup_prefixes(argv0);
  path_prefix target_path, path;
  char *plugin = nullptr;
  char *exe = nullptr;
  struct releaser {
    path_prefix &a, &b;
    char *&plugin, *&exe;
    ~releaser()
    {
      free_prefix_list(&a);
      free_prefix_list(&b);
      std::free(plugin);
      std::free(exe);
    }
  } release{target_path, path, plugin, exe};

  p.self_tooldir_prefix = p.self_exec_prefix + target_machine + "/" + target_version + "/" +
                          tooldir_base_prefix + target_machine + "/";
  prefix_from_string((p.self_tooldir_prefix + "bin").c_str(), &target_path);
  p.self_libexec_prefix += target_machine + "/" + target_version + "/";
  add_prefix(&target_path, p.self_libexec_prefix.c_str());
  prefix_from_env("PATH", &path);

  // The indexer's arguments, without the first -B option.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].compare(0, 2, "-B") != 0)
      continue;
    std::string dir = arguments[i].substr(2);
    std::size_t taken = 1;
    if (dir.empty()) {
      if (i + 1 >= arguments.size()) {
        std::fputs("Usage: ruz-ar [-B prefix] ar arguments ...\n", stderr);
        return 1;
      }
      dir = arguments[i + 1];
      taken = 2;
    }
    arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                    arguments.begin() + static_cast<std::ptrdiff_t>(i + taken));
    if (dir.size() >= 2 && dir.back() != '/')
      dir += '/';
    add_prefix_begin(&path, dir.c_str());
    add_prefix_begin(&target_path, dir.c_str());
    break;
  }

  plugin = find_a_file(&target_path, plugin_name, R_OK);
  if (plugin == nullptr) {
    std::fprintf(stderr, "%s: Cannot find plugin '%s'\n", argv0, plugin_name);
    return 1;
  }

  exe = find_a_file(&target_path, indexer_name, X_OK);
  if (exe == nullptr) {
    std::string real_exe_name = target_machine + "-" + indexer_name;
    exe = find_a_file(&path, real_exe_name.c_str(), X_OK);
    if (exe == nullptr) {
      std::fprintf(stderr, "%s: Cannot find binary '%s'\n", argv0, real_exe_name.c_str());
      return 1;
    }
  }

  std::vector<char *> nargv;
  nargv.push_back(exe);
  nargv.push_back(const_cast<char *>("--plugin"));
  nargv.push_back(plugin);
  for (std::string &a : arguments)
    nargv.push_back(a.data());
  nargv.push_back(nullptr);

  char *pname = concat("ruz-", exe, nullptr);
  int status = 0, err = 0;
  const char *errmsg =
      pex_one(PEX_LAST | PEX_SEARCH, exe, nargv.data(), pname, nullptr, nullptr, &status, &err);

  int exit_code;
  if (errmsg != nullptr) {
    std::fprintf(stderr, "Error running %s: %s\n", exe, errmsg);
    exit_code = 1;
  } else if (status == 0) {
    exit_code = 0;
  } else if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    std::fprintf(stderr, "%s terminated with signal %d [%s]%s\n", exe, sig,
                 Os::Signal_Description(sig).c_str(), WCOREDUMP(status) ? ", core dumped" : "");
    exit_code = 1;
  } else if (WIFEXITED(status)) {
    exit_code = WEXITSTATUS(status);
  } else {
    exit_code = 1;
  }

  std::free(pname);
  return exit_code;
}
