#pragma once
// Operating-system times (seconds since the epoch) and their calendar form
// in Coordinated Universal Time.

#include <cstdint>
#include <limits>
#include <string>

namespace Os {

using OS_Time = std::int64_t;

// The time of a missing file, or of a failed query.
inline constexpr OS_Time Invalid_Time = std::numeric_limits<OS_Time>::min();

// A modification time at the file system's full precision. Up-to-date
// decisions compare stamps of whole seconds with a tolerance; where two
// stamps fall inside it, these times say which file is really the later.
struct Precise_Time {
  OS_Time Seconds = Invalid_Time;
  std::int32_t Nanoseconds = 0;
  bool Known() const { return Seconds != Invalid_Time; }
  friend bool operator==(const Precise_Time &, const Precise_Time &) = default;
  friend bool operator<(const Precise_Time &L, const Precise_Time &R) {
    return L.Seconds != R.Seconds ? L.Seconds < R.Seconds : L.Nanoseconds < R.Nanoseconds;
  }
  friend bool operator>(const Precise_Time &L, const Precise_Time &R) { return R < L; }
};
inline constexpr Precise_Time No_Precise_Time{};

struct Calendar_Time {
  int Year = 0;
  int Month = 0;  // 1 .. 12
  int Day = 0;    // 1 .. 31
  int Hour = 0;   // 0 .. 23
  int Minute = 0; // 0 .. 59
  int Second = 0; // 0 .. 60
};

// Splits T into calendar fields in UTC; false for Invalid_Time or a time
// the C library cannot convert.
bool GM_Split(OS_Time T, Calendar_Time &Result);

// Inverse of GM_Split.
OS_Time GM_Time_Of(const Calendar_Time &C);

// The current time.
OS_Time Current_Time();

// Sets the modification time of the file Name to T, to the nanosecond,
// and keeps its access time. A symbolic link is followed, as the file
// written through it is its target. False, with errno set, when T is not
// known or the time cannot be set.
bool Set_File_Modification_Time(const std::string &Name, const Precise_Time &T);

// Sets the access and modification times of the file Name to the current
// time (a symbolic link is followed). False, with errno set, on failure.
bool Set_File_Times_To_Now(const std::string &Name);

} // namespace Os
