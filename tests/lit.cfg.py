# lit configuration of the program tests: every program of the staged bin/
# is on PATH and has a substitution %<program>.
import os
import lit.formats

config.name = "zorv"
config.test_format = lit.formats.ShTest(execute_external=False)
config.suffixes = [".test"]
config.excludes = ["Inputs"]
config.test_source_root = os.path.dirname(__file__)

# Every test has a time limit, so that a hang fails that one test, with a
# message that names it, instead of holding the whole run. lit needs the
# psutil module for it; a limit given with --timeout is kept.
if lit_config.maxIndividualTestTime == 0:
    try:
        import psutil  # noqa: F401
        lit_config.maxIndividualTestTime = 300
    except ImportError:
        lit_config.warning("no per-test time limit: install python3-psutil")

site = lit_config.params.get("site")
if not site:
    lit_config.fatal("run lit with --param site=<build>/tests/lit.site.cfg.py")
exec(open(site).read())

build_tests = os.path.join(config.zorv_build_dir, "tests")
# CTest runs the directories in parallel processes of one suite: each keeps
# its outputs and lit's record of test times apart, which one process would
# otherwise read while another writes it.
run = lit_config.params.get("run")
config.test_exec_root = os.path.join(build_tests, "lit-out", *([run] if run else []))

path = [config.zorv_stage_bin, config.llvm_tools_dir, config.environment.get("PATH", "")]
config.environment["PATH"] = os.pathsep.join(path + [os.environ.get("PATH", "")])
for var in ["ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "HOME", "LANG", "LC_ALL"]:
    if var in os.environ:
        config.environment[var] = os.environ[var]
# Tests see the plain toolset: none of the user's search or project settings.
for var in ["ADA_INCLUDE_PATH", "ADA_OBJECTS_PATH", "ADA_PRJ_INCLUDE_FILE",
            "ADA_PRJ_OBJECTS_FILE", "RUZ_ROOT", "VQO_PROJECT_PATH", "ADA_PROJECT_PATH",
            "VQO_PROJECT_PATH_FILE", "VQO_CONFIG", "PLUV_PREFIX", "PLUV_PREFIX_STRIP",
            "RUZ_EXEC_PREFIX", "TMPDIR"]:
    config.environment.pop(var, None)

subs = []
if os.path.isdir(config.zorv_stage_bin):
    for prog in os.listdir(config.zorv_stage_bin):
        subs.append(("%" + prog, os.path.join(config.zorv_stage_bin, prog)))
# Longest first, so that %zorvmake is not taken for %zorv followed by "make".
subs.sort(key=lambda s: -len(s[0]))
config.substitutions.extend(subs)
config.substitutions.append(("%stage", config.zorv_stage_dir))
config.substitutions.append(("%runtime", os.path.join(config.zorv_stage_dir, config.zorv_runtime_rel)))
config.substitutions.append(("%target", config.zorv_target))
config.substitutions.append(("%python", config.python))
config.substitutions.append(("%cc", config.c_compiler))
config.substitutions.append(("%standin_bin", os.path.join(config.zorv_build_dir, "standins", "bin")))
config.substitutions.append(("%standins", os.path.join(config.zorv_source_dir, "tests", "standins")))

if os.geteuid() == 0:
    config.available_features.add("root")
else:
    config.available_features.add("non-root")

# Root can run a command as the unprivileged user "nobody" (%as_nobody),
# and mount a file over another in a mount namespace of its own.
import shutil, subprocess
if os.geteuid() == 0 and shutil.which("setpriv"):
    try:
        import pwd
        pwd.getpwnam("nobody")
        config.available_features.add("unprivileged-user")
        config.substitutions.append(("%as_nobody", "setpriv --reuid=nobody --regid=nogroup --clear-groups"))
    except KeyError:
        pass
    if shutil.which("unshare") and subprocess.run(["unshare", "-m", "true"],
                                                  stderr=subprocess.DEVNULL).returncode == 0:
        config.available_features.add("bind-mount")

# Writes that fail as on a full disk: "env FAILWRITE_FILE=<glob>
# FAILWRITE_AFTER=<bytes> %failwrite <program>" (or FAILWRITE_STDOUT=<bytes>
# for the standard output); see tests/support/failwrite/failwrite.c.
# "%read_fifo <fifo> <out> -- <program>" runs a program that writes into a
# FIFO made by the test and keeps what came through it.
support = os.path.join(config.zorv_source_dir, "tests", "support")
preload = [p for p in [getattr(config, "preload_first", ""), getattr(config, "failwrite_lib", "")] if p]
# The same libraries as a value of LD_PRELOAD, for a script that starts
# the program itself (before %failwrite, which it would otherwise match).
config.substitutions.append(("%failwrite_preload", ":".join(preload)))
config.substitutions.append(("%failwrite", "env LD_PRELOAD=" + ":".join(preload)))
config.substitutions.append(("%read_fifo", config.python + " " + os.path.join(support, "failwrite", "read_fifo.py")))
