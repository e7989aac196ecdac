#pragma once
// Reading ahead: the status and the contents of files that a run will ask
// for soon, fetched by reader threads while the run works on what it has.
//
// A run asks ahead (Status, Contents) for the files it knows it will look
// at, and takes the answers (Take_Status, Take_Contents) when it gets
// there; an answer not come yet is simply not there, and the caller asks
// the system itself. Nothing waits on a reader but a caller whose file is
// being read right then.
//
// Answers are what the files were when they were read: reading ahead is
// for a stretch of a run that changes no file. Stop is called before
// anything may change a file that was asked about, and drops every answer.
// Only the thread that started the readers asks and takes.

#include <string>
#include <string_view>
#include <vector>
#include <sys/stat.h>

namespace Os::Read_Ahead {

// The names of further files whose status is wanted, read from the
// contents of the file Path that was read ahead, with the directory the
// asker gave for them; run by the readers, so it may touch nothing but its
// arguments.
using Follower = void (*)(std::string_view Path, std::string_view Contents,
                          std::string_view Names_Dir, std::vector<std::string> &Names);

// Starts Readers threads (none when 0), unless already started.
// Follow, when given, is run on the contents of every file read ahead.
void Start(unsigned Readers, Follower Follow = nullptr);

// Ends the readers and drops every answer; reading ahead stays off until
// the next Start.
void Stop();

// Whether readers are running.
bool Active();

// Asks for the status of the file Path (followed through links).
void Status(std::string_view Path);

// Asks for the contents of Path when it is a regular file, with its status;
// given Names_Dir, also for the statuses of the files that the follower
// finds named in them (Names_Dir is handed to it).
void Contents(std::string_view Path, const std::string *Names_Dir = nullptr);

// The answer for the status of Path, when one has come: true, with St
// filled or Error set to the reason the status could not be had.
bool Take_Status(const char *Path, struct stat &St, int &Error);

// The answer for the contents of Path, when one has come: true, with its
// status in St and its bytes in Text, or Error set to why it could not be
// opened (ENOENT...), or to EINVAL when it is not a regular file (St then
// filled).
bool Take_Contents(const char *Path, struct stat &St, int &Error, std::string &Text);

} // namespace Os::Read_Ahead
