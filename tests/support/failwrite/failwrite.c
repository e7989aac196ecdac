/* A library for LD_PRELOAD that makes chosen outputs of a program run out of
   space, as a full disk would: after a number of bytes, the writes to them
   fail with ENOSPC (the write that crosses the limit writes what fits).

   FAILWRITE_FILE    a glob: without a "/" it is matched against the simple
                     name of every file opened for writing, with one against
                     its absolute name (made absolute without resolving
                     anything); each matching file opened accepts
                     FAILWRITE_AFTER bytes
   FAILWRITE_AFTER   bytes accepted per matching file (0 when unset)
   FAILWRITE_STDOUT  bytes accepted on the standard output (unset: no limit)
   FAILWRITE_SIGNAL  a signal number: the process sends it to itself right
                     after it first opens a matching file for writing, as
                     a Ctrl-C or a kill while that output is open would
   FAILWRITE_ERRNO   the errno of the failures: ENOSPC (the default),
                     EDQUOT, EFBIG (a lack of space: bytes written over a
                     regular file's existing bytes cost nothing, as only
                     growth needs space), EIO (a device error: every byte
                     counts, and one write fails, after which the writes
                     go through; "EIO-LASTING": every write fails from
                     then on, as a device that stays broken), EPIPE, or a
                     number
   FAILWRITE_FALLOCATE "unsupported": every reservation fails with
                     EOPNOTSUPP, as on a file system without them
   FAILWRITE_CLOSE   an errno name (as FAILWRITE_ERRNO) or number: once
                     bytes were written to a matching file, its closes
                     (of any of its descriptors) fail with it, the
                     descriptor closed all the same, as a network or quota
                     file system reports a failed writing-back; without
                     FAILWRITE_AFTER its writes are not limited
   FAILWRITE_CLOSE_TIMES how many closes fail so (1 when unset)

   The settings hold for the process started with them; the programs it
   starts in turn see none of them.

   The descriptors of matching files are limited in write, writev, pwrite and
   pwritev, and a reservation of more space than they accept (fallocate,
   posix_fallocate) fails with ENOSPC. The streams of stdio write through the C library's own calls,
   which no preloaded library sees: a stream opened on a matching file
   (fopen, fdopen) and, under FAILWRITE_STDOUT, stdout are replaced by
   streams of this library that write through the limited write. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#define MAX_FD 4096

/* Bytes still accepted on each descriptor; -1: not limited. */
static long long budget[MAX_FD];
static const char *pattern;
static long long after;
static int ready;

static ssize_t (*real_write)(int, const void *, size_t);
static ssize_t (*real_writev)(int, const struct iovec *, int);
static ssize_t (*real_pwrite)(int, const void *, size_t, off_t);
static ssize_t (*real_pwritev)(int, const struct iovec *, int, off_t);
static ssize_t (*real_read)(int, void *, size_t);
static int (*real_open)(const char *, int, ...);
static int (*real_openat)(int, const char *, int, ...);
static int (*real_close)(int);
static int (*real_dup2)(int, int);
static int (*real_dup3)(int, int, int);
static FILE *(*real_fopen)(const char *, const char *);
static FILE *(*real_fdopen)(int, const char *);
static int (*real_fclose)(FILE *);
static int (*real_fileno)(FILE *);

static void *next(const char *name) {
  void *p = dlsym(RTLD_NEXT, name);
  if (!p) {
    static const char msg[] = "failwrite: a C library function is missing\n";
    (void)!write(2, msg, sizeof msg - 1);
    _exit(127);
  }
  return p;
}

static void set_up(void);

static long long number(const char *text) {
  return text && *text ? strtoll(text, NULL, 10) : 0;
}

/* Streams of this library: the stream and its descriptor. */
struct stream {
  FILE *file;
  int fd;
};
static struct stream streams[64];

static int stream_fd(FILE *f) {
  for (size_t i = 0; i < sizeof streams / sizeof streams[0]; ++i)
    if (streams[i].file == f)
      return streams[i].fd;
  return -1;
}

static int limited(int fd) { return fd >= 0 && fd < MAX_FD && budget[fd] >= 0; }

/* FAILWRITE_CLOSE: the errno of the failing closes (0: none), the
   descriptors whose closes fail, whether bytes were written to one, and
   how many closes still fail. */
static int close_errno;
static char close_fails[MAX_FD];
static int close_written;
static long long close_times = 1;

static int closing_fd(int fd) { return fd >= 0 && fd < MAX_FD && close_fails[fd]; }

static void note_written(int fd, ssize_t written) {
  if (written > 0 && closing_fd(fd))
    close_written = 1;
}

static void copy_fd(int from, int to) {
  if (to < 0 || to >= MAX_FD)
    return;
  budget[to] = limited(from) ? budget[from] : -1;
  close_fails[to] = (char)closing_fd(from);
}

/* The errno of the failures (FAILWRITE_ERRNO), and whether reservations
   are refused as by a file system without them (FAILWRITE_FALLOCATE). */
static int fail_errno = ENOSPC;
static int fallocate_unsupported;
/* A device error that lasts (FAILWRITE_ERRNO=EIO-LASTING). */
static int lasting;

/* A lack of space refuses only growth: bytes written over a regular file's
   existing bytes need none. */
static int space_error(void) {
  return fail_errno == ENOSPC || fail_errno == EDQUOT || fail_errno == EFBIG;
}

static int (*real_fcntl)(int, int, ...);

/* How many of Count bytes written at the descriptor's offset (or at
   Offset when Positioned) fall within the file as it is. */
static long long within_file(int fd, size_t count, off_t offset, int positioned) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return 0;
  off_t at = offset;
  if (!positioned) {
    int fl = real_fcntl(fd, F_GETFL);
    if (fl < 0 || (fl & O_APPEND))
      return 0;
    at = lseek(fd, 0, SEEK_CUR);
    if (at < 0)
      return 0;
  }
  if (at >= st.st_size)
    return 0;
  long long inside = (long long)(st.st_size - at);
  return inside < (long long)count ? inside : (long long)count;
}

/* How much of Count a write to FD may write; -1 (with errno) when none.
   *Free receives how much of it costs nothing. */
static ssize_t allowance(int fd, size_t count, off_t offset, int positioned, long long *free_part) {
  *free_part = 0;
  if (!limited(fd) || count == 0)
    return (ssize_t)count;
  if (space_error())
    *free_part = within_file(fd, count, offset, positioned);
  if (*free_part == (long long)count)
    return (ssize_t)count;
  if (budget[fd] == 0) {
    if (*free_part > 0)
      return (ssize_t)*free_part;
    errno = fail_errno;
    /* An error of the device fails one write; the next ones go through. */
    if (fail_errno == EIO && !lasting)
      budget[fd] = -1;
    return -1;
  }
  long long allowed = *free_part + budget[fd];
  return (long long)count > allowed ? (ssize_t)allowed : (ssize_t)count;
}

static void spend(int fd, ssize_t written, long long free_part) {
  if (limited(fd) && written > free_part)
    budget[fd] -= written - free_part;
}

static int matches(int dirfd, const char *path) {
  if (!pattern || !*pattern || !path)
    return 0;
  if (!strchr(pattern, '/')) {
    const char *base = strrchr(path, '/');
    return fnmatch(pattern, base ? base + 1 : path, 0) == 0;
  }
  char full[PATH_MAX * 2];
  if (path[0] == '/') {
    snprintf(full, sizeof full, "%s", path);
  } else {
    char dir[PATH_MAX];
    if (dirfd == AT_FDCWD) {
      if (!getcwd(dir, sizeof dir))
        return 0;
    } else {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      ssize_t n = readlink(link, dir, sizeof dir - 1);
      if (n < 0)
        return 0;
      dir[n] = '\0';
    }
    snprintf(full, sizeof full, "%s/%s", dir, path);
  }
  return fnmatch(pattern, full, 0) == 0;
}

/* FAILWRITE_SIGNAL: the signal this process sends itself once, right after
   it first opens a matching file for writing; 0 when none. */
static int signal_on_open;
/* Whether FAILWRITE_AFTER was given. */
static int getenv_after;

static void track(int fd, int flags, int dirfd, const char *path) {
  if (fd < 0 || fd >= MAX_FD)
    return;
  budget[fd] = -1;
  close_fails[fd] = 0;
  if ((flags & O_ACCMODE) != O_RDONLY && matches(dirfd, path)) {
    if (!close_errno || getenv_after)
      budget[fd] = after;
    close_fails[fd] = close_errno != 0;
    if (signal_on_open > 0) {
      int sig = signal_on_open;
      signal_on_open = 0;
      kill(getpid(), sig);
    }
  }
}

static void forget(int fd) {
  if (fd >= 0 && fd < MAX_FD) {
    budget[fd] = -1;
    close_fails[fd] = 0;
  }
}

/* ---- descriptors ---- */

ssize_t write(int fd, const void *buf, size_t count) {
  set_up();
  long long free_part;
  ssize_t n = allowance(fd, count, 0, 0, &free_part);
  if (n < 0)
    return -1;
  ssize_t w = real_write(fd, buf, (size_t)n);
  spend(fd, w, free_part);
  note_written(fd, w);
  return w;
}

static ssize_t vector_write(int fd, const struct iovec *iov, int iovcnt, off_t offset,
                            int positioned) {
  size_t total = 0;
  for (int i = 0; i < iovcnt; ++i)
    total += iov[i].iov_len;
  long long free_part;
  ssize_t n = allowance(fd, total, offset, positioned, &free_part);
  if (n < 0)
    return -1;
  if ((size_t)n == total) {
    ssize_t w = positioned ? real_pwritev(fd, iov, iovcnt, offset) : real_writev(fd, iov, iovcnt);
    spend(fd, w, free_part);
    note_written(fd, w);
    return w;
  }
  /* Only the first n bytes fit: write them as one block. */
  char *joined = malloc((size_t)n ? (size_t)n : 1);
  if (!joined) {
    errno = ENOMEM;
    return -1;
  }
  size_t done = 0;
  for (int i = 0; i < iovcnt && done < (size_t)n; ++i) {
    size_t take = iov[i].iov_len < (size_t)n - done ? iov[i].iov_len : (size_t)n - done;
    memcpy(joined + done, iov[i].iov_base, take);
    done += take;
  }
  ssize_t w = positioned ? real_pwrite(fd, joined, (size_t)n, offset) : real_write(fd, joined, (size_t)n);
  free(joined);
  spend(fd, w, free_part);
  note_written(fd, w);
  return w;
}

ssize_t writev(int fd, const struct iovec *iov, int iovcnt) {
  set_up();
  return vector_write(fd, iov, iovcnt, 0, 0);
}

ssize_t pwritev(int fd, const struct iovec *iov, int iovcnt, off_t offset) {
  set_up();
  return vector_write(fd, iov, iovcnt, offset, 1);
}

ssize_t pwritev64(int fd, const struct iovec *iov, int iovcnt, off_t offset) {
  return pwritev(fd, iov, iovcnt, offset);
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset) {
  set_up();
  long long free_part;
  ssize_t n = allowance(fd, count, offset, 1, &free_part);
  if (n < 0)
    return -1;
  ssize_t w = real_pwrite(fd, buf, (size_t)n, offset);
  spend(fd, w, free_part);
  note_written(fd, w);
  return w;
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off_t offset) {
  return pwrite(fd, buf, count, offset);
}

static int open_with(int dirfd, const char *path, int flags, mode_t mode) {
  set_up();
  int fd = dirfd == AT_FDCWD ? real_open(path, flags, mode) : real_openat(dirfd, path, flags, mode);
  if (fd >= 0)
    track(fd, flags, dirfd, path);
  return fd;
}

static mode_t mode_arg(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char *path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  return open_with(AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  return open_with(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  return open_with(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char *path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = mode_arg(flags, ap);
  va_end(ap);
  return open_with(dirfd, path, flags, mode);
}

int __open_2(const char *path, int flags) { return open_with(AT_FDCWD, path, flags, 0); }
int __open64_2(const char *path, int flags) { return open_with(AT_FDCWD, path, flags, 0); }
int __openat_2(int dirfd, const char *path, int flags) { return open_with(dirfd, path, flags, 0); }
int __openat64_2(int dirfd, const char *path, int flags) { return open_with(dirfd, path, flags, 0); }

int creat(const char *path, mode_t mode) {
  return open_with(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int creat64(const char *path, mode_t mode) { return creat(path, mode); }

int close(int fd) {
  set_up();
  const int fails = closing_fd(fd) && close_written && close_times > 0;
  forget(fd);
  const int r = real_close(fd);
  if (r == 0 && fails) {
    --close_times;
    errno = close_errno;
    return -1;
  }
  return r;
}

int dup2(int oldfd, int newfd) {
  set_up();
  int r = real_dup2(oldfd, newfd);
  if (r >= 0 && oldfd != newfd)
    copy_fd(oldfd, r);
  return r;
}

int dup3(int oldfd, int newfd, int flags) {
  set_up();
  int r = real_dup3(oldfd, newfd, flags);
  if (r >= 0)
    copy_fd(oldfd, r);
  return r;
}

/* A reservation of space (fallocate, posix_fallocate) on a limited
   descriptor fails with ENOSPC when it asks for more than the descriptor
   still accepts, as on a full disk. */
static int (*real_fallocate)(int, int, off_t, off_t);
static int (*real_posix_fallocate)(int, off_t, off_t);

static int reservation_refused(int fd, off_t len) {
  return space_error() && limited(fd) && len > 0 && (long long)len > budget[fd];
}

int fallocate(int fd, int mode, off_t offset, off_t len) {
  set_up();
  if (fallocate_unsupported) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if (reservation_refused(fd, len)) {
    errno = fail_errno;
    return -1;
  }
  return real_fallocate(fd, mode, offset, len);
}

int fallocate64(int fd, int mode, off_t offset, off_t len) { return fallocate(fd, mode, offset, len); }

int posix_fallocate(int fd, off_t offset, off_t len) {
  set_up();
  if (fallocate_unsupported)
    return EOPNOTSUPP;
  if (reservation_refused(fd, len))
    return fail_errno;
  return real_posix_fallocate(fd, offset, len);
}

int posix_fallocate64(int fd, off_t offset, off_t len) { return posix_fallocate(fd, offset, len); }

/* A copy made by fcntl (F_DUPFD, F_DUPFD_CLOEXEC) accepts what the
   original still accepts. */
int fcntl(int fd, int cmd, ...) {
  set_up();
  va_list ap;
  va_start(ap, cmd);
  void *arg = va_arg(ap, void *);
  va_end(ap);
  int r = real_fcntl(fd, cmd, arg);
  if ((cmd == F_DUPFD || cmd == F_DUPFD_CLOEXEC) && r >= 0)
    copy_fd(fd, r);
  return r;
}

int fcntl64(int fd, int cmd, ...) {
  va_list ap;
  va_start(ap, cmd);
  void *arg = va_arg(ap, void *);
  va_end(ap);
  return fcntl(fd, cmd, arg);
}

/* ---- streams ---- */

static ssize_t stream_read(void *cookie, char *buf, size_t size) {
  return real_read((int)(long)cookie, buf, size);
}

static ssize_t stream_write(void *cookie, const char *buf, size_t size) {
  int fd = (int)(long)cookie;
  size_t done = 0;
  while (done < size) {
    ssize_t w = write(fd, buf + done, size - done);
    if (w < 0 && errno == EINTR)
      continue;
    if (w <= 0)
      return done ? (ssize_t)done : -1;
    done += (size_t)w;
  }
  return (ssize_t)done;
}

static int stream_seek(void *cookie, off64_t *offset, int whence) {
  off_t r = lseek((int)(long)cookie, (off_t)*offset, whence);
  if (r < 0)
    return -1;
  *offset = r;
  return 0;
}

static int stream_close(void *cookie) { return close((int)(long)cookie); }

/* A stream of this library on FD (which it owns from now on). */
static FILE *limited_stream(int fd, const char *mode) {
  size_t slot = 0;
  while (slot < sizeof streams / sizeof streams[0] && streams[slot].file)
    ++slot;
  if (slot == sizeof streams / sizeof streams[0])
    return NULL;
  cookie_io_functions_t io = {stream_read, stream_write, stream_seek, stream_close};
  FILE *f = fopencookie((void *)(long)fd, mode, io);
  if (f) {
    streams[slot].file = f;
    streams[slot].fd = fd;
  }
  return f;
}

static int writes(const char *mode) { return strpbrk(mode, "wa+") != NULL; }

static int flags_of(const char *mode) {
  return strchr(mode, '+') ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
}

static FILE *open_stream(const char *path, const char *mode) {
  set_up();
  FILE *real = real_fopen(path, mode);
  if (!real || !writes(mode) || !matches(AT_FDCWD, path))
    return real;
  int fd = fcntl(real_fileno(real), F_DUPFD_CLOEXEC, 3);
  real_fclose(real);
  if (fd < 0)
    return NULL;
  track(fd, flags_of(mode), AT_FDCWD, path);
  FILE *f = limited_stream(fd, mode);
  if (!f)
    real_close(fd);
  return f;
}

FILE *fopen(const char *path, const char *mode) { return open_stream(path, mode); }
FILE *fopen64(const char *path, const char *mode) { return open_stream(path, mode); }

FILE *fdopen(int fd, const char *mode) {
  set_up();
  if (limited(fd) && writes(mode))
    return limited_stream(fd, mode);
  return real_fdopen(fd, mode);
}

int fclose(FILE *f) {
  set_up();
  for (size_t i = 0; i < sizeof streams / sizeof streams[0]; ++i)
    if (streams[i].file == f) {
      streams[i].file = NULL;
      streams[i].fd = -1;
    }
  return real_fclose(f);
}

int fileno(FILE *f) {
  set_up();
  int fd = stream_fd(f);
  return fd >= 0 ? fd : real_fileno(f);
}

int fileno_unlocked(FILE *f) { return fileno(f); }

/* ---- a held start ---- */

/* FAILWRITE_HOLD_SPAWN=<fifo>: the first program this process starts with
   posix_spawn is started, then the call returns only once a writer has
   opened and closed that FIFO (the started program, told the name, when it
   has reached the step the test orders before the caller goes on). */
static char *hold_fifo;

static void hold_after_spawn(int error) {
  if (error != 0 || !hold_fifo)
    return;
  char *fifo = hold_fifo;
  hold_fifo = NULL;
  int fd;
  do
    fd = real_open(fifo, O_RDONLY);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    char c;
    while (real_read(fd, &c, 1) > 0 || errno == EINTR) {
      errno = 0;
    }
    real_close(fd);
  }
  free(fifo);
}

int posix_spawn(pid_t *pid, const char *path, const posix_spawn_file_actions_t *actions,
                const posix_spawnattr_t *attr, char *const argv[], char *const envp[]) {
  set_up();
  static int (*real)(pid_t *, const char *, const posix_spawn_file_actions_t *,
                     const posix_spawnattr_t *, char *const[], char *const[]);
  if (!real)
    real = next("posix_spawn");
  const int error = real(pid, path, actions, attr, argv, envp);
  hold_after_spawn(error);
  return error;
}

int posix_spawnp(pid_t *pid, const char *file, const posix_spawn_file_actions_t *actions,
                 const posix_spawnattr_t *attr, char *const argv[], char *const envp[]) {
  set_up();
  static int (*real)(pid_t *, const char *, const posix_spawn_file_actions_t *,
                     const posix_spawnattr_t *, char *const[], char *const[]);
  if (!real)
    real = next("posix_spawnp");
  const int error = real(pid, file, actions, attr, argv, envp);
  hold_after_spawn(error);
  return error;
}

/* ---- start ---- */

static void set_up(void) {
  if (ready)
    return;
  real_write = next("write");
  real_writev = next("writev");
  real_pwrite = next("pwrite");
  real_pwritev = next("pwritev");
  real_read = next("read");
  real_open = next("open");
  real_openat = next("openat");
  real_close = next("close");
  real_dup2 = next("dup2");
  real_dup3 = next("dup3");
  real_fallocate = next("fallocate");
  real_posix_fallocate = next("posix_fallocate");
  real_fcntl = next("fcntl");
  real_fopen = next("fopen");
  real_fdopen = next("fdopen");
  real_fclose = next("fclose");
  real_fileno = next("fileno");
  for (int i = 0; i < MAX_FD; ++i)
    budget[i] = -1;
  for (size_t i = 0; i < sizeof streams / sizeof streams[0]; ++i)
    streams[i].fd = -1;
  pattern = getenv("FAILWRITE_FILE");
  after = number(getenv("FAILWRITE_AFTER"));
  signal_on_open = (int)number(getenv("FAILWRITE_SIGNAL"));
  static const struct { const char *name; int value; } names[] = {
      {"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EFBIG", EFBIG}, {"EDQUOT", EDQUOT}, {"EPIPE", EPIPE}};
  const char *c = getenv("FAILWRITE_CLOSE");
  if (c && *c) {
    close_errno = (int)number(c);
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
      if (strcmp(c, names[i].name) == 0)
        close_errno = names[i].value;
    if (close_errno <= 0)
      close_errno = EIO;
    const char *t = getenv("FAILWRITE_CLOSE_TIMES");
    if (t && *t)
      close_times = number(t);
  }
  getenv_after = getenv("FAILWRITE_AFTER") != NULL;
  const char *e = getenv("FAILWRITE_ERRNO");
  if (e && *e) {
    fail_errno = (int)number(e);
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
      if (strcmp(e, names[i].name) == 0)
        fail_errno = names[i].value;
    if (strcmp(e, "EIO-LASTING") == 0) {
      fail_errno = EIO;
      lasting = 1;
    }
    if (fail_errno <= 0)
      fail_errno = ENOSPC;
  }
  const char *hold = getenv("FAILWRITE_HOLD_SPAWN");
  if (hold && *hold)
    hold_fifo = strdup(hold);
  const char *fa = getenv("FAILWRITE_FALLOCATE");
  fallocate_unsupported = fa && strcmp(fa, "unsupported") == 0;
  ready = 1;
  const char *out = getenv("FAILWRITE_STDOUT");
  if (out && *out) {
    budget[1] = number(out);
    /* stdout becomes a stream of descriptor 1 that writes through the
       limited write. */
    FILE *f = limited_stream(1, "w");
    if (f) {
      if (isatty(1))
        setvbuf(f, NULL, _IOLBF, BUFSIZ);
      stdout = f;
    }
  }
  /* The limits are this process's: the programs it starts write freely,
     without this library or what was preloaded with it (a sanitizer's
     runtime, which a compiler the program starts must not get). */
  unsetenv("FAILWRITE_FILE");
  unsetenv("FAILWRITE_AFTER");
  unsetenv("FAILWRITE_STDOUT");
  unsetenv("FAILWRITE_SIGNAL");
  unsetenv("FAILWRITE_ERRNO");
  unsetenv("FAILWRITE_FALLOCATE");
  unsetenv("FAILWRITE_HOLD_SPAWN");
  unsetenv("FAILWRITE_CLOSE");
  unsetenv("FAILWRITE_CLOSE_TIMES");
  unsetenv("LD_PRELOAD");
}

__attribute__((constructor)) static void start(void) { set_up(); }
