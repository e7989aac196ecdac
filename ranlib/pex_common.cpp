// Pipelines of child processes: the host-independent part.

#include "ranlib/make_temp_file.hpp"
#include "ranlib/pex.hpp"

#include "os/files.hpp"
#include "os/output_file.hpp"
#include "os/signals.hpp"
#include "util/concat.hpp"
#include "util/xmalloc.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int stdin_fd = 0;
constexpr int stdout_fd = 1;
constexpr int stderr_fd = 2;
constexpr int read_port = 0;
constexpr int write_port = 1;

const pex_funcs funcs = {
    pex_unix_open_read, pex_unix_open_write, pex_unix_exec_child,
    pex_unix_close,     pex_unix_wait,       pex_unix_pipe,
    pex_unix_fdopenr,   pex_unix_fdopenw,    pex_unix_cleanup,
};

// Puts a file on the list of files deleted by pex_free, and an ending
// signal removes it meanwhile; the list takes the name over when
// allocated, else keeps a copy.
void pex_add_remove(pex_obj *obj, const char *name, bool allocated)
{
  Os::Remove_On_Signal(name);
  obj->remove = static_cast<char **>(
      xrealloc(obj->remove, static_cast<std::size_t>(obj->remove_count + 1) * sizeof(char *)));
  obj->remove[obj->remove_count++] = allocated ? const_cast<char *>(name) : xstrdup(name);
}

// The name of a temporary file for the run; the caller's name itself when
// given without PEX_SUFFIX, else a new text. Null when a unique file
// cannot be made from the base name.
char *temp_file(pex_obj *obj, int flags, char *name)
{
  if (name == nullptr) {
    if (obj->tempbase == nullptr)
      return make_temp_file(nullptr);
    std::size_t length = std::strlen(obj->tempbase);
    char *pattern = length >= 6 && std::strcmp(obj->tempbase + length - 6, "XXXXXX") == 0
                        ? xstrdup(obj->tempbase)
                        : concat(obj->tempbase, "XXXXXX", nullptr);
    int fd = make_unique_file(pattern, 0);
    if (fd < 0) {
      std::free(pattern);
      return nullptr;
    }
    Os::Close(fd);
    return pattern;
  }
  if ((flags & PEX_SUFFIX) != 0) {
    if (obj->tempbase == nullptr)
      return make_temp_file(name);
    return concat(obj->tempbase, name, nullptr);
  }
  return name;
}

// The stream of pex_input_file: its writes go through the output routine
// of os/, and closing the stream puts the file in place (or leaves the
// earlier file as it was when a write failed).
ssize_t output_write(void *cookie, const char *data, std::size_t size)
{
  auto *out = static_cast<Os::Output_File *>(cookie);
  if (!out->Write(data, size)) {
    errno = out->Error();
    return 0;
  }
  return static_cast<ssize_t>(size);
}

int output_close(void *cookie)
{
  auto *out = static_cast<Os::Output_File *>(cookie);
  bool done = out->Commit();
  int error = out->Error();
  delete out;
  if (done)
    return 0;
  errno = error;
  return EOF;
}

FILE *output_stream(const char *name)
{
  auto *out = new Os::Output_File;
  if (!out->Open(name)) {
    int error = errno;
    delete out;
    errno = error;
    return nullptr;
  }
  FILE *f = fopencookie(out, "w", cookie_io_functions_t{nullptr, output_write, nullptr,
                                                        output_close});
  if (f == nullptr) {
    int error = errno;
    delete out;
    errno = error;
  }
  return f;
}

// Waits for every child not yet waited for; with done, each is sent
// SIGTERM first. 1 on success, 0 when a wait failed.
int pex_get_status_and_time(pex_obj *obj, int done, const char **errmsg, int *err)
{
  if (obj->number_waited == obj->count)
    return 1;
  std::size_t count = static_cast<std::size_t>(obj->count);
  obj->status = static_cast<int *>(xrealloc(obj->status, count * sizeof(int)));
  bool record = (obj->flags & PEX_RECORD_TIMES) != 0;
  if (record)
    obj->time = static_cast<pex_time *>(xrealloc(obj->time, count * sizeof(pex_time)));
  int ret = 1;
  for (int i = obj->number_waited; i < obj->count; ++i) {
    pex_time *time = record ? &obj->time[i] : nullptr;
    if (time != nullptr)
      *time = pex_time{};
    if (obj->funcs->wait(obj, obj->children[i], &obj->status[i], time, done, errmsg, err) < 0)
      ret = 0;
  }
  obj->number_waited = obj->count;
  return ret;
}

} // namespace

pex_obj *pex_init_common(int flags, const char *pname, const char *tempbase,
                         const pex_funcs *host)
{
  pex_obj *obj = static_cast<pex_obj *>(xcalloc(1, sizeof(pex_obj)));
  obj->flags = flags;
  obj->pname = pname;
  obj->tempbase = tempbase;
  obj->next_input = stdin_fd;
  obj->stderr_pipe = -1;
  obj->funcs = host;
  return obj;
}

pex_obj *pex_init(int flags, const char *pname, const char *tempbase)
{
  return pex_init_common(flags, pname, tempbase, &funcs);
}

const char *pex_run_in_environment(pex_obj *obj, int flags, const char *executable,
                                   char *const *argv, char *const *env,
                                   const char *orig_outname, const char *errname, int *err)
{
  const char *errmsg = nullptr;
  int in = -1, out = -1, errdes = -1;
  char *outname = const_cast<char *>(orig_outname);
  bool outname_allocated = false;
  pid_t pid;
  int toclose;

  if (obj->input_file != nullptr) {
    if (std::fclose(obj->input_file) == EOF) {
      errmsg = "closing pipeline input file";
      *err = errno;
      obj->input_file = nullptr;
      goto error_exit;
    }
    obj->input_file = nullptr;
  }

  // Input.
  if (obj->next_input_name != nullptr) {
    // The previous program wrote into a file: it must have ended first.
    if (!pex_get_status_and_time(obj, 0, &errmsg, err))
      goto error_exit;
    in = obj->funcs->open_read(obj, obj->next_input_name, flags & PEX_BINARY_INPUT);
    if (in < 0) {
      *err = errno;
      errmsg = "open temporary file";
      goto error_exit;
    }
    if (obj->next_input_name_allocated) {
      std::free(obj->next_input_name);
      obj->next_input_name_allocated = 0;
    }
    obj->next_input_name = nullptr;
  } else {
    in = obj->next_input;
    if (in < 0) {
      *err = 0;
      errmsg = "pipeline already complete";
      goto error_exit;
    }
  }

  // Output.
  if ((flags & PEX_LAST) != 0) {
    if (outname == nullptr) {
      out = stdout_fd;
    } else if ((flags & PEX_SUFFIX) != 0 && obj->tempbase != nullptr) {
      outname = concat(obj->tempbase, orig_outname, nullptr);
      outname_allocated = true;
    }
    obj->next_input = -1;
  } else if ((obj->flags & PEX_USE_PIPES) == 0) {
    outname = temp_file(obj, flags, outname);
    if (outname == nullptr) {
      *err = 0;
      errmsg = "could not create temporary file";
      goto error_exit;
    }
    if (outname != orig_outname)
      outname_allocated = true;
    if ((obj->flags & PEX_SAVE_TEMPS) == 0) {
      pex_add_remove(obj, outname, outname_allocated);
      outname_allocated = false;
    } else {
      // Saved temporaries stay when a signal ends the program too.
      Os::Forget_Removal_Of(outname);
    }
    // The next program reads this file.
    obj->next_input_name = outname;
    obj->next_input_name_allocated = outname_allocated;
    outname_allocated = false;
  } else {
    int p[2];
    if (obj->funcs->pipe(obj, p, (flags & PEX_BINARY_OUTPUT) != 0) < 0) {
      *err = errno;
      errmsg = "pipe";
      goto error_exit;
    }
    out = p[write_port];
    obj->next_input = p[read_port];
  }

  if (out < 0) {
    out = obj->funcs->open_write(obj, outname, flags & PEX_BINARY_OUTPUT,
                                 flags & PEX_STDOUT_APPEND);
    if (out < 0) {
      *err = errno;
      errmsg = "open temporary output file";
      goto error_exit;
    }
  }
  if (outname_allocated) {
    std::free(outname);
    outname_allocated = false;
  }

  // Standard error.
  if (errname != nullptr && (flags & PEX_STDERR_TO_PIPE) != 0) {
    *err = 0;
    errmsg = "both ERRNAME and PEX_STDERR_TO_PIPE specified.";
    goto error_exit;
  }
  if (obj->stderr_pipe != -1) {
    *err = 0;
    errmsg = "PEX_STDERR_TO_PIPE used in the middle of pipeline";
    goto error_exit;
  }
  if (errname == nullptr) {
    if ((flags & PEX_STDERR_TO_PIPE) != 0) {
      int e[2];
      if (obj->funcs->pipe(obj, e, (flags & PEX_BINARY_ERROR) != 0) < 0) {
        *err = errno;
        errmsg = "pipe";
        goto error_exit;
      }
      errdes = e[write_port];
      obj->stderr_pipe = e[read_port];
    } else {
      errdes = stderr_fd;
    }
  } else {
    errdes = obj->funcs->open_write(obj, errname, flags & PEX_BINARY_ERROR,
                                    flags & PEX_STDERR_APPEND);
    if (errdes < 0) {
      *err = errno;
      errmsg = "open error file";
      goto error_exit;
    }
  }

  // The child must not keep the read end of its own output pipe open.
  toclose = (obj->flags & PEX_USE_PIPES) != 0 ? obj->next_input : -1;

  pid = obj->funcs->exec_child(obj, flags, executable, argv, env, in, out, errdes, toclose,
                               &errmsg, err);
  if (pid < 0)
    goto error_exit;

  obj->children = static_cast<pid_t *>(
      xrealloc(obj->children, static_cast<std::size_t>(obj->count + 1) * sizeof(pid_t)));
  obj->children[obj->count++] = pid;
  return nullptr;

error_exit:
  if (in >= 0 && in != stdin_fd)
    obj->funcs->close(obj, in);
  if (out >= 0 && out != stdout_fd)
    obj->funcs->close(obj, out);
  if (errdes >= 0 && errdes != stderr_fd)
    obj->funcs->close(obj, errdes);
  if (outname_allocated)
    std::free(outname);
  return errmsg;
}

const char *pex_run(pex_obj *obj, int flags, const char *executable, char *const *argv,
                    const char *outname, const char *errname, int *err)
{
  return pex_run_in_environment(obj, flags, executable, argv, nullptr, outname, errname, err);
}

FILE *pex_input_file(pex_obj *obj, int flags, const char *in_name)
{
  char *orig = const_cast<char *>(in_name);
  if (obj->count != 0 || (obj->next_input >= 0 && obj->next_input != stdin_fd) ||
      obj->next_input_name != nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  char *name = temp_file(obj, flags, orig);
  if (name == nullptr)
    return nullptr;
  FILE *f = output_stream(name);
  if (f == nullptr) {
    if (name != orig)
      std::free(name);
    return nullptr;
  }
  obj->input_file = f;
  obj->next_input_name = name;
  obj->next_input_name_allocated = name != orig;
  return f;
}

FILE *pex_input_pipe(pex_obj *obj, int binary)
{
  if (obj->count > 0 || (obj->flags & PEX_USE_PIPES) == 0 || obj->next_input != stdin_fd ||
      obj->next_input_name != nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  int p[2];
  if (obj->funcs->pipe(obj, p, binary != 0) < 0)
    return nullptr;
  FILE *f = obj->funcs->fdopenw(obj, p[write_port], binary != 0);
  if (f == nullptr) {
    int saved = errno;
    obj->funcs->close(obj, p[read_port]);
    obj->funcs->close(obj, p[write_port]);
    errno = saved;
    return nullptr;
  }
  obj->next_input = p[read_port];
  return f;
}

FILE *pex_read_output(pex_obj *obj, int binary)
{
  FILE *f;
  if (obj->next_input_name != nullptr) {
    const char *errmsg = nullptr;
    int err = 0;
    if (!pex_get_status_and_time(obj, 0, &errmsg, &err)) {
      errno = err;
      return nullptr;
    }
    f = std::fopen(obj->next_input_name, binary != 0 ? "rb" : "r");
    if (obj->next_input_name_allocated) {
      std::free(obj->next_input_name);
      obj->next_input_name_allocated = 0;
    }
    obj->next_input_name = nullptr;
  } else {
    int o = obj->next_input;
    if (o < 0 || o == stdin_fd)
      return nullptr;
    f = obj->funcs->fdopenr(obj, o, binary);
    obj->next_input = -1;
  }
  obj->read_output = f;
  return f;
}

FILE *pex_read_err(pex_obj *obj, int binary)
{
  int o = obj->stderr_pipe;
  if (o < 0 || o == stdin_fd)
    return nullptr;
  obj->read_err = obj->funcs->fdopenr(obj, o, binary);
  obj->stderr_pipe = -1;
  return obj->read_err;
}

int pex_get_status(pex_obj *obj, int count, int *vector)
{
  // Children started after an earlier collection are waited for too.
  if (obj->number_waited < obj->count) {
    const char *errmsg = nullptr;
    int err = 0;
    if (!pex_get_status_and_time(obj, 0, &errmsg, &err))
      return 0;
  }
  if (count < 0)
    count = 0;
  if (count > obj->count) {
    std::memset(vector + obj->count, 0,
                static_cast<std::size_t>(count - obj->count) * sizeof(int));
    count = obj->count;
  }
  if (count > 0)
    std::memcpy(vector, obj->status, static_cast<std::size_t>(count) * sizeof(int));
  return 1;
}

int pex_get_times(pex_obj *obj, int count, pex_time *vector)
{
  if ((obj->flags & PEX_RECORD_TIMES) == 0)
    return 0;
  if (obj->number_waited < obj->count) {
    const char *errmsg = nullptr;
    int err = 0;
    if (!pex_get_status_and_time(obj, 0, &errmsg, &err))
      return 0;
  }
  if (count < 0)
    count = 0;
  if (count > obj->count) {
    std::memset(static_cast<void *>(vector + obj->count), 0,
                static_cast<std::size_t>(count - obj->count) * sizeof(pex_time));
    count = obj->count;
  }
  if (count > 0)
    std::memcpy(static_cast<void *>(vector), obj->time,
                static_cast<std::size_t>(count) * sizeof(pex_time));
  return 1;
}

void pex_free(pex_obj *obj)
{
  if (obj->next_input > stdin_fd)
    obj->funcs->close(obj, obj->next_input);
  if (obj->stderr_pipe > stdin_fd)
    obj->funcs->close(obj, obj->stderr_pipe);
  if (obj->read_err != nullptr)
    std::fclose(obj->read_err);
  // Closing the streams first lets children blocked on a pipe end.
  if (obj->input_file != nullptr)
    std::fclose(obj->input_file);
  if (obj->read_output != nullptr)
    std::fclose(obj->read_output);

  if (obj->count > 0 && obj->number_waited != obj->count) {
    const char *errmsg = nullptr;
    int err = 0;
    obj->flags &= ~PEX_RECORD_TIMES;
    pex_get_status_and_time(obj, 1, &errmsg, &err);
  }

  if (obj->next_input_name_allocated)
    std::free(obj->next_input_name);
  std::free(obj->children);
  std::free(obj->status);
  std::free(obj->time);
  for (int i = 0; i < obj->remove_count; ++i) {
    Os::Delete_File(obj->remove[i]);
    std::free(obj->remove[i]);
  }
  std::free(obj->remove);
  obj->funcs->cleanup(obj);
  std::free(obj);
}

const char *pex_one(int flags, const char *executable, char *const *argv, const char *pname,
                    const char *outname, const char *errname, int *status, int *err)
{
  pex_obj *obj = pex_init(0, pname, nullptr);
  const char *errmsg = pex_run(obj, flags, executable, argv, outname, errname, err);
  if (errmsg == nullptr && !pex_get_status(obj, 1, status)) {
    *err = 0;
    errmsg = "pex_get_status failed";
  }
  pex_free(obj);
  return errmsg;
}
