// The POSIX host operations of the pipeline layer, over the platform
// layer's child processes.

#include "ranlib/pex.hpp"

#include "os/output_file.hpp"
#include "os/process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A file that a child writes as its standard output or error: opened
// through the output routine of os/, handed to the child as a descriptor
// of its own, and put in place once the child has been waited for.
struct child_output {
  Os::Output_File file;
  int fd = -1;   // the child's descriptor, until the child starts
  pid_t pid = 0; // the child, once started
};

// The pipeline's sysdep: its children's outputs.
struct unix_state {
  std::vector<std::unique_ptr<child_output>> outputs;
};

unix_state &state_of(pex_obj *obj)
{
  if (obj->sysdep == nullptr)
    obj->sysdep = new unix_state;
  return *static_cast<unix_state *>(obj->sysdep);
}

} // namespace

int pex_unix_open_read(pex_obj *, const char *name, int)
{
  return open(name, O_RDONLY | O_CLOEXEC);
}

int pex_unix_open_write(pex_obj *obj, const char *name, int, int append)
{
  auto output = std::make_unique<child_output>();
  bool opened = append != 0 ? output->file.Open_To_Append(name) : output->file.Open(name);
  // The child's own descriptor: the parent closes it once the child has
  // started, while the output routine keeps its own.
  int fd = opened ? fcntl(output->file.FD(), F_DUPFD_CLOEXEC, 3) : -1;
  if (fd < 0) {
    int error = errno;
    output.reset();
    errno = error;
    return -1;
  }
  output->fd = fd;
  state_of(obj).outputs.push_back(std::move(output));
  return fd;
}

pid_t pex_unix_exec_child(pex_obj *obj, int flags, const char *executable, char *const *argv,
                          char *const *env, int in, int out, int errdes, int toclose,
                          const char **errmsg, int *err)
{
  std::vector<std::string> arguments;
  for (char *const *a = argv; a != nullptr && *a != nullptr; ++a)
    arguments.emplace_back(*a);

  // The child itself reports a program it cannot start, on its own
  // standard error, and ends with status 255.
  Os::Process_Options options;
  options.Search_Path = (flags & PEX_SEARCH) != 0;
  options.Environment = env;
  options.Stdin_FD = in;
  options.Stdout_FD = out;
  options.Stderr_FD = errdes;
  options.Close_In_Child = toclose;
  options.Stderr_To_Stdout = (flags & PEX_STDERR_TO_STDOUT) != 0;
  options.Child_Error_Prefix = obj->pname != nullptr ? obj->pname : "";

  // A child that cannot be created is tried again after 1, 2, 4 and 8
  // seconds.
  Os::Start_Result started;
  unsigned interval = 1;
  for (int tries = 0; tries < 4; ++tries, interval *= 2) {
    // In a process group of its own, which an ending signal reaches as a
    // whole; the process ends once the child has ended.
    started = Os::Start_Waited_Process(executable, arguments, options);
    if (started)
      break;
    sleep(interval);
  }
  if (!started) {
    *errmsg = "vfork";
    *err = started.Error;
    return -1;
  }
  if (obj->sysdep != nullptr)
    for (auto &output : state_of(obj).outputs)
      if (output->pid == 0 && (output->fd == out || output->fd == errdes)) {
        output->pid = started.Pid;
        output->fd = -1;
      }

  bool closed = true;
  int close_error = 0;
  for (auto [fd, standard] : {std::pair{in, 0}, std::pair{out, 1}, std::pair{errdes, 2}})
    if (fd != standard && close(fd) < 0 && closed) {
      closed = false;
      close_error = errno;
    }
  if (!closed) {
    *errmsg = "close";
    *err = close_error;
    return -1;
  }
  return started.Pid;
}

int pex_unix_close(pex_obj *obj, int fd)
{
  // The output of a run whose child did not start stays as it was.
  if (obj->sysdep != nullptr)
    std::erase_if(state_of(obj).outputs, [fd](const std::unique_ptr<child_output> &output) {
      return output->pid == 0 && output->fd == fd;
    });
  return close(fd);
}

pid_t pex_unix_wait(pex_obj *obj, pid_t pid, int *status, pex_time *time, int done,
                    const char **errmsg, int *err)
{
  if (done)
    Os::Kill_Process(pid, SIGTERM);
  Os::Resource_Times times;
  Os::Wait_Result waited = Os::Wait_Signalled_Child(pid, time != nullptr ? &times : nullptr);
  if (waited.Pid == Os::Invalid_Pid) {
    *errmsg = "wait";
    *err = waited.Error;
    return -1;
  }
  *status = waited.Status.Raw;
  if (time != nullptr) {
    time->user_seconds = times.User_Seconds;
    time->user_microseconds = times.User_Microseconds;
    time->system_seconds = times.System_Seconds;
    time->system_microseconds = times.System_Microseconds;
  }
  // The child's outputs are complete: put in place, unless the child was
  // ended by the pipeline (abandoned, as they go with the erase).
  if (obj->sysdep != nullptr) {
    int error = 0;
    std::erase_if(state_of(obj).outputs, [&](const std::unique_ptr<child_output> &output) {
      if (output->pid != pid)
        return false;
      if (!done && !output->file.Commit() && error == 0)
        error = output->file.Error();
      return true;
    });
    if (error != 0) {
      *errmsg = "write output file";
      *err = error;
      return -1;
    }
  }
  return waited.Pid;
}

int pex_unix_pipe(pex_obj *, int *p, int)
{
  return pipe2(p, O_CLOEXEC);
}

FILE *pex_unix_fdopenr(pex_obj *, int fd, int)
{
  return fdopen(fd, "r");
}

FILE *pex_unix_fdopenw(pex_obj *, int fd, int)
{
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) < 0)
    return nullptr;
  return fdopen(fd, "w");
}

void pex_unix_cleanup(pex_obj *obj)
{
  delete static_cast<unix_state *>(obj->sysdep);
  obj->sysdep = nullptr;
}
