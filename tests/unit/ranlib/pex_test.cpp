/*
 * Runs real programs through the pex functions and checks their output, wait statuses and error
 * reports. The one-shot tests use pex_one; the others follow a pipeline from pex_init through
 * pex_run and pex_get_status to pex_free, joined by temporary files or by pipes. Each test works
 * in its own emptied directory, so files left behind can be counted. The later tests look at
 * endings: children still running at pex_free, output files replaced only after a wait, and
 * temporary files removed on a signal.
 */
#include "ranlib/pex.hpp"

#include "os/signals.hpp"
#include "ranlib/make_temp_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text.
std::string read_file(const fs::path &path)
{
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Stops only at the end of the stream; on a pipe that means waiting until the writers have closed
// their end.
std::string read_stream(FILE *f)
{
  std::string text;
  char buffer[256];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    text.append(buffer, n);
  return text;
}

// An argument vector whose texts live as long as the object.
struct argv_t {
  std::vector<std::string> texts;
  std::vector<char *> pointers;
  argv_t(std::initializer_list<const char *> args) : texts(args.begin(), args.end())
  {
    // Pointers are taken only when texts is complete, because a growing vector would move its
    // strings and leave them dangling.
    for (std::string &t : texts)
      pointers.push_back(t.data());
    // The exec functions find the end of the arguments by this null pointer.
    pointers.push_back(nullptr);
  }
  char *const *get() { return pointers.data(); }
};

class Pex : public testing::Test {
protected:
  void SetUp() override
  {
    // Named after the running test and emptied first, so leftovers of an earlier run cannot upset
    // the checks on what the directory holds.
    dir = fs::path(ZORV_TEST_BINARY_DIR) / "pex" /
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  fs::path dir;
};

TEST_F(Pex, OneProgramMissingOnPath)
{
  std::string err_file = (dir / "err").string();
  argv_t args{"zorv-no-such-indexer", "x"};
  int status = -1, err = -1;
  // The child is started before the program is found missing, so pex_one itself reports no error.
  // The child writes the message to its error file and exits with 255.
  const char *errmsg = pex_one(PEX_LAST | PEX_SEARCH, "zorv-no-such-indexer", args.get(),
                               "ruz-test", nullptr, err_file.c_str(), &status, &err);
  EXPECT_EQ(errmsg, nullptr);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(read_file(err_file), std::string("ruz-test: error trying to exec "
                                             "'zorv-no-such-indexer': execvp: ") +
                                     std::strerror(ENOENT) + "\n");

  // Without PATH search the call is execv.
  argv_t plain{"missing"};
  std::string missing = (dir / "missing").string();
  errmsg = pex_one(PEX_LAST, missing.c_str(), plain.get(), "p", nullptr, err_file.c_str(),
                   &status, &err);
  EXPECT_EQ(errmsg, nullptr);
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_NE(read_file(err_file).find("': execv: "), std::string::npos);
}

TEST_F(Pex, OneProgramStatusesAndOutput)
{
  std::string out = (dir / "out").string();
  // The program both writes and fails, so one run shows that the output is kept when the exit
  // status is not 0.
  argv_t exit3{"sh", "-c", "echo hello; exit 3"};
  int status = 0, err = 0;
  EXPECT_EQ(pex_one(PEX_LAST | PEX_SEARCH, "sh", exit3.get(), "p", out.c_str(), nullptr, &status,
                    &err),
            nullptr);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(read_file(out), "hello\n");

  // Without PEX_STDOUT_APPEND the earlier "hello" would be replaced, as happens in the merged run
  // below.
  argv_t append{"sh", "-c", "echo again"};
  EXPECT_EQ(pex_one(PEX_LAST | PEX_SEARCH | PEX_STDOUT_APPEND, "sh", append.get(), "p",
                    out.c_str(), nullptr, &status, &err),
            nullptr);
  EXPECT_EQ(read_file(out), "hello\nagain\n");

  // The shell kills itself, so the status tells of a signal and must be read with WTERMSIG instead
  // of WEXITSTATUS.
  argv_t killed{"sh", "-c", "kill -KILL $$"};
  EXPECT_EQ(pex_one(PEX_LAST | PEX_SEARCH, "sh", killed.get(), "p", nullptr, nullptr, &status,
                    &err),
            nullptr);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  argv_t merged{"sh", "-c", "echo out; echo err >&2"};
  EXPECT_EQ(pex_one(PEX_LAST | PEX_SEARCH | PEX_STDERR_TO_STDOUT, "sh", merged.get(), "p",
                    out.c_str(), nullptr, &status, &err),
            nullptr);
  EXPECT_EQ(read_file(out), "out\nerr\n");

  // The parent directory does not exist, so the file cannot be opened and no program is run.
  // Unlike a failed exec, this comes back as the returned message, with the errno value in err.
  std::string bad = (dir / "no-dir" / "out").string();
  EXPECT_STREQ(pex_one(PEX_LAST | PEX_SEARCH, "sh", merged.get(), "p", bad.c_str(), nullptr,
                       &status, &err),
               "open temporary output file");
  EXPECT_EQ(err, ENOENT);
  EXPECT_STREQ(pex_one(PEX_LAST | PEX_SEARCH, "sh", merged.get(), "p", nullptr, bad.c_str(),
                       &status, &err),
               "open error file");
}

TEST_F(Pex, PipelineThroughTemporaryFiles)
{
  std::string base = (dir / "tmp").string();
  pex_obj *obj = pex_init(0, "p", base.c_str());
  argv_t first{"sh", "-c", "echo one; echo two"};
  argv_t second{"sh", "-c", "tr a-z A-Z"};
  int err = 0;
  // Neither program has PEX_LAST: the pipeline stays open, and pex_read_output then hands over
  // what the second one wrote.
  ASSERT_EQ(pex_run(obj, PEX_SEARCH, "sh", first.get(), nullptr, nullptr, &err), nullptr);
  ASSERT_EQ(pex_run(obj, PEX_SEARCH, "sh", second.get(), nullptr, nullptr, &err), nullptr);
  FILE *output = pex_read_output(obj, 0);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(read_stream(output), "ONE\nTWO\n");
  // One more slot than there are programs; the spare one is set to 0, which the initial -1 makes
  // visible.
  int statuses[3] = {-1, -1, -1};
  EXPECT_EQ(pex_get_status(obj, 3, statuses), 1);
  EXPECT_EQ(statuses[0], 0);
  EXPECT_EQ(statuses[1], 0);
  EXPECT_EQ(statuses[2], 0);
  // Temporary files exist until the end of the pipeline.
  EXPECT_FALSE(fs::is_empty(dir));
  pex_free(obj);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Pex, PipelineThroughPipesWithInputAndErrors)
{
  pex_obj *obj = pex_init(PEX_USE_PIPES | PEX_RECORD_TIMES, "p", nullptr);
  // The input has to be asked for before the first pex_run, which connects it to that program.
  FILE *input = pex_input_pipe(obj, 0);
  ASSERT_NE(input, nullptr);
  argv_t upper{"tr", "a-z", "A-Z"};
  argv_t number{"sh", "-c", "cat -n; echo done >&2; exit 4"};
  int err = 0;
  ASSERT_EQ(pex_run(obj, PEX_SEARCH, "tr", upper.get(), nullptr, nullptr, &err), nullptr);
  std::fputs("abc\n", input);
  // Closing the stream flushes the text and gives tr its end of input; without it tr, and cat
  // after it, would wait for ever.
  std::fclose(input);
  std::string out = (dir / "out").string();
  // The output of the last program goes to a file while its error text goes to a pipe, so the two
  // can be read apart.
  ASSERT_EQ(pex_run(obj, PEX_SEARCH | PEX_LAST | PEX_STDERR_TO_PIPE, "sh", number.get(),
                    out.c_str(), nullptr, &err),
            nullptr);
  FILE *errors = pex_read_err(obj, 0);
  ASSERT_NE(errors, nullptr);
  // Read to the end before asking for the statuses, so the program is never stuck on a full pipe
  // while it is waited for.
  EXPECT_EQ(read_stream(errors), "done\n");
  int statuses[2];
  ASSERT_EQ(pex_get_status(obj, 2, statuses), 1);
  EXPECT_EQ(statuses[0], 0);
  EXPECT_EQ(WEXITSTATUS(statuses[1]), 4);
  EXPECT_EQ(read_file(out), "     1\tABC\n");
  pex_time times[2];
  EXPECT_EQ(pex_get_times(obj, 2, times), 1);
  // This field holds the part below one second, so it stays under 1000000 whatever the run took.
  EXPECT_LT(times[1].user_microseconds, 1000000u);

  // The pipeline is complete.
  EXPECT_STREQ(pex_run(obj, PEX_SEARCH, "tr", upper.get(), nullptr, nullptr, &err),
               "pipeline already complete");
  // A wrong use of the interface has no errno value, so err is 0 and only the message tells what
  // happened.
  EXPECT_EQ(err, 0);
  pex_free(obj);
}

TEST_F(Pex, InputFileAndUsageErrors)
{
  std::string in_name = (dir / "in").string();
  std::string out = (dir / "out").string();
  pex_obj *obj = pex_init(0, "p", nullptr);
  FILE *input = pex_input_file(obj, 0, in_name.c_str());
  ASSERT_NE(input, nullptr);
  // A pipeline takes one input: a second request, for a file or for a pipe, returns null with
  // EINVAL and leaves the first in place.
  EXPECT_EQ(pex_input_file(obj, 0, in_name.c_str()), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(pex_input_pipe(obj, 0), nullptr);
  EXPECT_EQ(errno, EINVAL);
  // The stream is not closed here: pex_run closes it before starting cat, which is when the
  // buffered text reaches the file.
  std::fputs("from a file\n", input);
  argv_t cat{"cat"};
  int err = 0;
  ASSERT_EQ(pex_run(obj, PEX_SEARCH | PEX_LAST, "cat", cat.get(), out.c_str(), nullptr, &err),
            nullptr);
  int status = -1;
  ASSERT_EQ(pex_get_status(obj, 1, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(out), "from a file\n");
  EXPECT_EQ(pex_get_times(obj, 1, nullptr), 0); // times were not recorded
  pex_free(obj);

  obj = pex_init(0, "p", nullptr);
  std::string err_name = (dir / "err").string();
  EXPECT_STREQ(pex_run(obj, PEX_LAST | PEX_STDERR_TO_PIPE, "cat", cat.get(), nullptr,
                       err_name.c_str(), &err),
               "both ERRNAME and PEX_STDERR_TO_PIPE specified.");
  EXPECT_EQ(err, 0);
  pex_free(obj);
}

TEST_F(Pex, SuffixNamesAndLaterStatuses)
{
  std::string base = (dir / "base").string();
  pex_obj *obj = pex_init(PEX_SAVE_TEMPS, "p", base.c_str());
  argv_t first{"sh", "-c", "echo x"};
  argv_t last{"cat"};
  int err = 0;
  // With PEX_SUFFIX the output name is added to the base name: ".mid" gives base.mid.
  ASSERT_EQ(pex_run(obj, PEX_SEARCH | PEX_SUFFIX, "sh", first.get(), ".mid", nullptr, &err),
            nullptr);
  // Waiting for the first program before the second starts, then asking
  // for both statuses.
  int one = -1;
  // The first program has ended before the second exists, so its output must stay available as the
  // next input, and its status must be kept for the later call that asks for both.
  ASSERT_EQ(pex_get_status(obj, 1, &one), 1);
  EXPECT_EQ(one, 0);
  ASSERT_EQ(pex_run(obj, PEX_SEARCH | PEX_SUFFIX | PEX_LAST, "cat", last.get(), ".out", nullptr,
                    &err),
            nullptr);
  int both[2] = {-1, -1};
  ASSERT_EQ(pex_get_status(obj, 2, both), 1);
  EXPECT_EQ(both[1], 0);
  pex_free(obj);
  // Saved temporaries stay.
  EXPECT_EQ(read_file(base + ".mid"), "x\n");
  EXPECT_EQ(read_file(base + ".out"), "x\n");
}

TEST_F(Pex, RunInEnvironment)
{
  std::string out = (dir / "out").string();
  pex_obj *obj = pex_init(0, "p", nullptr);
  char only[] = "ZORV_PEX_ONLY=yes";
  // The array replaces the whole environment, so PATH has to be given again, while HOME is absent
  // and the shell prints the fallback "nohome".
  char path[] = "PATH=/usr/bin:/bin";
  char *env[] = {only, path, nullptr};
  argv_t show{"sh", "-c", "echo \"$ZORV_PEX_ONLY ${HOME-nohome}\""};
  int err = 0;
  ASSERT_EQ(pex_run_in_environment(obj, PEX_LAST | PEX_SEARCH, "sh", show.get(), env,
                                   out.c_str(), nullptr, &err),
            nullptr);
  int status = -1;
  ASSERT_EQ(pex_get_status(obj, 1, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(out), "yes nohome\n");
  pex_free(obj);
}

// Host operations that record how children are waited for.
int waits_done = 0;
int last_status = 0;
pid_t recording_wait(pex_obj *obj, pid_t pid, int *status, pex_time *time, int done,
                     const char **errmsg, int *err)
{
  // done is nonzero only when the wait comes from the clean-up, so the sum counts the children
  // that pex_free had to deal with.
  waits_done += done;
  pid_t result = pex_unix_wait(obj, pid, status, time, done, errmsg, err);
  // Kept after the real wait has filled it in, because pex_free does not hand the status to its
  // caller.
  last_status = *status;
  return result;
}

TEST_F(Pex, FreeTerminatesChildrenNotWaitedFor)
{
  // The entries are matched by position, so their order must follow pex_funcs. Only the wait
  // differs from the usual Unix set.
  pex_funcs funcs = {pex_unix_open_read, pex_unix_open_write, pex_unix_exec_child,
                     pex_unix_close,     recording_wait,      pex_unix_pipe,
                     pex_unix_fdopenr,   pex_unix_fdopenw,    pex_unix_cleanup};
  pex_obj *obj = pex_init_common(0, "p", nullptr, &funcs);
  argv_t forever{"sleep", "100000"};
  int err = 0;
  ASSERT_EQ(pex_run(obj, PEX_SEARCH | PEX_LAST, "sleep", forever.get(), nullptr, nullptr, &err),
            nullptr);
  waits_done = 0;
  pex_free(obj);
  EXPECT_EQ(waits_done, 1);
  // The child would sleep for 100000 seconds; pex_free ends it with SIGTERM instead of waiting for
  // it.
  ASSERT_TRUE(WIFSIGNALED(last_status));
  EXPECT_EQ(WTERMSIG(last_status), SIGTERM);
}

// A program's output file takes what the program wrote once it has been
// waited for; until then, and when the pipeline ends the program, the
// previous file stays as it was.
TEST_F(Pex, OutputsArePutInPlaceWhenTheProgramHasEnded)
{
  std::string out = (dir / "out").string();
  std::ofstream(out) << "old\n";
  // The second name shows whether the same file is rewritten or another one is put under its name.
  fs::create_hard_link(out, dir / "link");
  pex_obj *obj = pex_init(0, "p", nullptr);
  // The shell gets the path of its own output file as $0 and prints it first. It still finds "old"
  // there, so the result is "old" followed by "new"; a file emptied at the start would give "new"
  // alone.
  argv_t show{"sh", "-c", "cat \"$0\"; echo new", out.c_str()};
  int err = 0;
  ASSERT_EQ(pex_run(obj, PEX_LAST | PEX_SEARCH, "sh", show.get(), out.c_str(), nullptr, &err),
            nullptr);
  int status = -1;
  ASSERT_EQ(pex_get_status(obj, 1, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(out), "old\nnew\n");
  EXPECT_EQ(read_file(dir / "link"), "old\nnew\n");
  pex_free(obj);

  obj = pex_init(0, "p", nullptr);
  // exec puts sleep in the place of the shell, so the signal sent by pex_free reaches the process
  // that is really running.
  argv_t forever{"sh", "-c", "echo partial; exec sleep 100000"};
  ASSERT_EQ(pex_run(obj, PEX_LAST | PEX_SEARCH, "sh", forever.get(), out.c_str(),
                    nullptr, &err),
            nullptr);
  pex_free(obj);
  // The program may have written "partial", but it was ended and not waited for by pex_get_status,
  // so that text is dropped.
  EXPECT_EQ(read_file(out), "old\nnew\n");
  // Just out and link remain: the unfinished output has left no file of its own.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(Pex, UniqueFilesGoWithAnEndingSignal)
{
  // A template without the run of X characters has no place for a unique part.
  char bad[] = "no-x";
  EXPECT_EQ(make_unique_file(bad, 0), -1);
  EXPECT_EQ(errno, EINVAL);
  // The 2 passed below is the length of ".s", which stays after the part that is replaced. The
  // name is written back into the string, so each call needs its own copy.
  std::string first = (dir / "aXXXXXX.s").string(), second = first;
  int a = make_unique_file(first.data(), 2);
  int b = make_unique_file(second.data(), 2);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.ends_with(".s") && first.find("XXXXXX") == std::string::npos) << first;
  EXPECT_EQ(fs::status(first).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  close(a);
  close(b);
  // Removed by hand so that the last check concerns only the file made in the child process below.
  fs::remove(first);
  fs::remove(second);
  // The statement runs in a child process, which must remove its file and still die of SIGTERM, so
  // that its parent sees the true cause of the ending.
  EXPECT_EXIT(
      {
        Os::Install_Ending_Signal_Handlers();
        std::string name = (dir / "ccXXXXXX").string();
        make_unique_file(name.data(), 0);
        std::raise(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(fs::is_empty(dir));
}

} // namespace
