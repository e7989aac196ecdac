#pragma once
// Child process execution for pipelines: a sequence of programs, each
// started by one call, whose standard output feeds the next program's
// standard input through a pipe or a temporary file, with redirections of
// standard output and error to files or pipes.

#include <cstdint>
#include <cstdio>
#include <sys/types.h>

// Pipeline flags (pex_init).
inline constexpr int PEX_RECORD_TIMES = 0x1;
inline constexpr int PEX_USE_PIPES = 0x2;
inline constexpr int PEX_SAVE_TEMPS = 0x4;

// Run flags (pex_run).
inline constexpr int PEX_LAST = 0x1;
inline constexpr int PEX_SEARCH = 0x2;
inline constexpr int PEX_SUFFIX = 0x4;
inline constexpr int PEX_STDERR_TO_STDOUT = 0x8;
inline constexpr int PEX_BINARY_INPUT = 0x10;
inline constexpr int PEX_BINARY_OUTPUT = 0x20;
inline constexpr int PEX_STDERR_TO_PIPE = 0x40;
inline constexpr int PEX_BINARY_ERROR = 0x80;
inline constexpr int PEX_STDOUT_APPEND = 0x100;
inline constexpr int PEX_STDERR_APPEND = 0x200;

struct pex_time {
  std::uint64_t user_seconds;
  std::uint64_t user_microseconds;
  std::uint64_t system_seconds;
  std::uint64_t system_microseconds;
};

struct pex_obj;

// The host operations of a pipeline.
struct pex_funcs {
  int (*open_read)(pex_obj *, const char *name, int binary);
  int (*open_write)(pex_obj *, const char *name, int binary, int append);
  pid_t (*exec_child)(pex_obj *, int flags, const char *executable, char *const *argv,
                      char *const *env, int in, int out, int errdes, int toclose,
                      const char **errmsg, int *err);
  int (*close)(pex_obj *, int fd);
  pid_t (*wait)(pex_obj *, pid_t pid, int *status, pex_time *time, int done,
                const char **errmsg, int *err);
  int (*pipe)(pex_obj *, int *p, int binary);
  FILE *(*fdopenr)(pex_obj *, int fd, int binary);
  FILE *(*fdopenw)(pex_obj *, int fd, int binary);
  void (*cleanup)(pex_obj *);
};

struct pex_obj {
  int flags;
  const char *pname;
  const char *tempbase;
  int next_input;
  char *next_input_name;
  int next_input_name_allocated;
  int stderr_pipe;
  int count;
  pid_t *children;
  int *status;
  pex_time *time;
  int number_waited;
  FILE *input_file;
  FILE *read_output;
  FILE *read_err;
  int remove_count;
  char **remove;
  const pex_funcs *funcs;
  void *sysdep;
};

// A new pipeline with the host operations given.
pex_obj *pex_init_common(int flags, const char *pname, const char *tempbase,
                         const pex_funcs *funcs);

// A new pipeline with the POSIX host operations.
pex_obj *pex_init(int flags, const char *pname, const char *tempbase);

// Starts the next program of the pipeline; null on success, else an error
// text (and *err the system's error number, or 0).
const char *pex_run(pex_obj *obj, int flags, const char *executable, char *const *argv,
                    const char *outname, const char *errname, int *err);

// The same with the environment of the program given (null: this
// process's environment).
const char *pex_run_in_environment(pex_obj *obj, int flags, const char *executable,
                                   char *const *argv, char *const *env, const char *outname,
                                   const char *errname, int *err);

// A stream to write the first program's input into, kept in a file.
FILE *pex_input_file(pex_obj *obj, int flags, const char *in_name);

// A stream writing into a pipe that becomes the first program's input.
FILE *pex_input_pipe(pex_obj *obj, int binary);

// A stream on the last program's standard output.
FILE *pex_read_output(pex_obj *obj, int binary);

// A stream on the standard-error pipe (PEX_STDERR_TO_PIPE).
FILE *pex_read_err(pex_obj *obj, int binary);

// Waits for the children and copies the statuses (or times) of the first
// count of them; 1 on success, 0 on failure.
int pex_get_status(pex_obj *obj, int count, int *vector);
int pex_get_times(pex_obj *obj, int count, pex_time *vector);

// Ends the pipeline: children not yet waited for are sent SIGTERM and
// waited for, temporary files are deleted.
void pex_free(pex_obj *obj);

// Runs one program with the caller's standard streams (unless output or
// error names are given) and waits for it; null on success (the wait
// status in *status), else an error text.
const char *pex_one(int flags, const char *executable, char *const *argv, const char *pname,
                    const char *outname, const char *errname, int *status, int *err);

// The POSIX host operations.
int pex_unix_open_read(pex_obj *, const char *name, int binary);
int pex_unix_open_write(pex_obj *, const char *name, int binary, int append);
pid_t pex_unix_exec_child(pex_obj *, int flags, const char *executable, char *const *argv,
                          char *const *env, int in, int out, int errdes, int toclose,
                          const char **errmsg, int *err);
int pex_unix_close(pex_obj *, int fd);
pid_t pex_unix_wait(pex_obj *, pid_t pid, int *status, pex_time *time, int done,
                    const char **errmsg, int *err);
int pex_unix_pipe(pex_obj *, int *p, int binary);
FILE *pex_unix_fdopenr(pex_obj *, int fd, int binary);
FILE *pex_unix_fdopenw(pex_obj *, int fd, int binary);
void pex_unix_cleanup(pex_obj *);

