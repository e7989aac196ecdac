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

# The tests that need an ordinary user (REQUIRES: ordinary-user) run their
# programs through %as_user: as the user the suite runs as, or, when it
# runs as root, as "nobody". nobody must reach the staged programs and the
# tests' outputs: where a directory above them is closed to others, both
# move to a copy of the stage under /tmp, made once for the build tree
# (hard links where the file system allows) and kept while it matches.
import shutil, subprocess, hashlib, tempfile, fcntl
NOBODY = None
if os.geteuid() == 0 and shutil.which("setpriv"):
    try:
        import pwd
        entry = pwd.getpwnam("nobody")
        NOBODY = (entry.pw_uid, entry.pw_gid,
                  ["setpriv", "--reuid=" + str(entry.pw_uid), "--regid=" + str(entry.pw_gid),
                   "--clear-groups"])
    except KeyError:
        pass


def nobody_reaches(path):
    """Whether nobody can search every directory down to path (or to the
    deepest part of it that exists)."""
    while not os.path.exists(path):
        path = os.path.dirname(path)
    return subprocess.run(NOBODY[2] + ["test", "-x", path], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def stage_signature(paths):
    """A digest of the names, sizes, times and modes of the files of paths."""
    digest = hashlib.sha256()

    def add(full):
        st = os.lstat(full)
        digest.update(f"{full}\0{st.st_size}\0{st.st_mtime_ns}\0{st.st_mode}\0".encode())

    for top in paths:
        if not os.path.isdir(top):
            add(top)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for name in sorted(filenames):
                add(os.path.join(dirpath, name))
    return digest.hexdigest()[:16]


def link_or_copy(src, dst):
    """A file of the copy: a hard link where src is open to others, else a
    copy that is (a build made under a strict umask)."""
    mode = os.stat(src).st_mode & 0o7777
    opened = mode | 0o044 | (0o011 if mode & 0o100 else 0)
    if opened == mode:
        try:
            os.link(src, dst)
            return
        except OSError:
            pass
    shutil.copy2(src, dst)
    os.chmod(dst, opened)


def safe_mirror(path):
    """Whether path is a directory of root's that nobody else may change."""
    try:
        st = os.lstat(path)
    except OSError:
        return False
    import stat
    return stat.S_ISDIR(st.st_mode) and st.st_uid == 0 and not st.st_mode & 0o022


def user_mirror(extra_files):
    """The copy of the stage (and of extra_files, under its files/) that
    nobody can reach, made when missing."""
    key = hashlib.sha256(config.zorv_build_dir.encode()).hexdigest()[:12]
    signature = stage_signature([config.zorv_stage_dir] + extra_files)
    mirror = os.path.join("/tmp", f"zorv-lit-{key}-{signature}")
    os.makedirs(build_tests, exist_ok=True)
    with open(os.path.join(build_tests, "user-mirror.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not safe_mirror(mirror):
            if os.path.lexists(mirror):
                lit_config.fatal(f"{mirror} is not root's own: remove it")
            made = tempfile.mkdtemp(prefix=f"zorv-lit-{key}-new-", dir="/tmp")
            shutil.copytree(config.zorv_stage_dir, os.path.join(made, "stage"), symlinks=True,
                            copy_function=link_or_copy)
            for dirpath, dirnames, filenames in os.walk(made):
                os.chmod(dirpath, os.stat(dirpath).st_mode & 0o7777 | 0o055)
            os.mkdir(os.path.join(made, "files"))
            for f in extra_files:
                if os.path.isfile(f):
                    link_or_copy(f, os.path.join(made, "files", os.path.basename(f)))
            os.chmod(made, 0o755)
            os.rename(made, mirror)
            # Earlier copies of this build tree's stage are stale.
            for name in os.listdir("/tmp"):
                old = os.path.join("/tmp", name)
                if name.startswith(f"zorv-lit-{key}-") and old != mirror and safe_mirror(old):
                    shutil.rmtree(old, ignore_errors=True)
    return mirror


if NOBODY:
    # What the tests make must be readable and searchable by nobody.
    mask = os.umask(0o022)
    os.umask(mask & ~0o055)
    preloaded = [getattr(config, "failwrite_lib", "")]
    if not all(nobody_reaches(p) for p in [config.zorv_stage_bin, config.test_exec_root]
               + [p for p in preloaded if p]):
        mirror = user_mirror([p for p in preloaded if p])
        config.zorv_stage_bin = os.path.join(mirror, "stage",
                                             os.path.relpath(config.zorv_stage_bin,
                                                             config.zorv_stage_dir))
        config.zorv_stage_dir = os.path.join(mirror, "stage")
        if config.failwrite_lib:
            config.failwrite_lib = os.path.join(mirror, "files",
                                                os.path.basename(config.failwrite_lib))
        config.test_exec_root = os.path.join(mirror, "lit-out", *([run] if run else []))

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

# "%as_user <command>" runs the command as an ordinary user; "%user_owns
# <path>" gives path, and all below it, to that user, so that the files a
# test makes as root are that user's own.
if NOBODY:
    # lit gives the tests a temporary directory of root's own: nobody gets
    # one of its own for this run, removed at its end.
    import atexit
    user_tmp = tempfile.mkdtemp(prefix="zorv-lit-user-", dir="/tmp")
    os.chown(user_tmp, NOBODY[0], NOBODY[1])
    atexit.register(shutil.rmtree, user_tmp, True)
    config.available_features.add("ordinary-user")
    config.substitutions.append(("%as_user", " ".join(
        ["env"] + [f"{v}={user_tmp}" for v in ("TMPDIR", "TMP", "TEMP", "TEMPDIR")] + NOBODY[2])))
    config.substitutions.append(("%user_owns", f"chown -R {NOBODY[0]}:{NOBODY[1]}"))
elif os.geteuid() != 0:
    config.available_features.add("ordinary-user")
    config.substitutions.append(("%as_user", ""))
    config.substitutions.append(("%user_owns", f"chown -R {os.getuid()}:{os.getgid()}"))

# Root can run a command as the unprivileged user "nobody" (%as_nobody),
# and mount a file over another in a mount namespace of its own.
if NOBODY:
    config.available_features.add("unprivileged-user")
    config.substitutions.append(("%as_nobody", " ".join(NOBODY[2])))
if os.geteuid() == 0 and shutil.which("unshare") and subprocess.run(
        ["unshare", "-m", "true"], stderr=subprocess.DEVNULL).returncode == 0:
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
