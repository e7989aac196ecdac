#include "os/os_time.hpp"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <initializer_list>
#include <limits>

namespace Os {

namespace {

bool Library_Split(OS_Time T, Calendar_Time &Result) {
  std::time_t TT = static_cast<std::time_t>(T);
  std::tm Parts{};
  if (::gmtime_r(&TT, &Parts) == nullptr)
    return false;
  Result.Year = Parts.tm_year + 1900;
  Result.Month = Parts.tm_mon + 1;
  Result.Day = Parts.tm_mday;
  Result.Hour = Parts.tm_hour;
  Result.Minute = Parts.tm_min;
  Result.Second = Parts.tm_sec;
  return true;
}

// The split of a time counted without leap seconds, every day 86400
// seconds long, on the proleptic Gregorian calendar; false where the year
// would not fit the C library's calendar fields.
bool Arithmetic_Split(OS_Time T, Calendar_Time &Result) {
  OS_Time Days = T / 86400;
  OS_Time Seconds = T % 86400;
  if (Seconds < 0) {
    Seconds += 86400;
    --Days;
  }
  // Days since 0000-03-01, in eras of 400 years (146097 days).
  const OS_Time Z = Days + 719468;
  const OS_Time Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const OS_Time Day_Of_Era = Z - Era * 146097;
  const OS_Time Year_Of_Era =
      (Day_Of_Era - Day_Of_Era / 1460 + Day_Of_Era / 36524 - Day_Of_Era / 146096) / 365;
  const OS_Time Day_Of_Year =
      Day_Of_Era - (365 * Year_Of_Era + Year_Of_Era / 4 - Year_Of_Era / 100);
  const OS_Time Month_From_March = (5 * Day_Of_Year + 2) / 153;
  const OS_Time Month = Month_From_March < 10 ? Month_From_March + 3 : Month_From_March - 9;
  const OS_Time Year = Year_Of_Era + Era * 400 + (Month <= 2 ? 1 : 0);
  if (Year - 1900 > std::numeric_limits<int>::max() ||
      Year - 1900 < std::numeric_limits<int>::min())
    return false;
  Result.Year = static_cast<int>(Year);
  Result.Month = static_cast<int>(Month);
  Result.Day = static_cast<int>(Day_Of_Year - (153 * Month_From_March + 2) / 5 + 1);
  Result.Hour = static_cast<int>(Seconds / 3600);
  Result.Minute = static_cast<int>(Seconds / 60 % 60);
  Result.Second = static_cast<int>(Seconds % 60);
  return true;
}

// Whether the C library counts time as the arithmetic above does: it does
// unless the time zone data makes it count leap seconds, and then every
// split goes through the library.
bool Library_Counts_Like_Arithmetic() {
  static const bool Same = [] {
    for (OS_Time T : {OS_Time{0}, OS_Time{1000000000}, OS_Time{1700000000}}) {
      Calendar_Time A, L;
      if (!Arithmetic_Split(T, A) || !Library_Split(T, L) || A.Year != L.Year ||
          A.Month != L.Month || A.Day != L.Day || A.Hour != L.Hour || A.Minute != L.Minute ||
          A.Second != L.Second)
        return false;
    }
    return true;
  }();
  return Same;
}

} // namespace

bool GM_Split(OS_Time T, Calendar_Time &Result) {
  if (T == Invalid_Time)
    return false;
  // The library's conversion costs a time-zone look-up per call; file time
  // stamps are split by the thousand.
  if (Library_Counts_Like_Arithmetic())
    return Arithmetic_Split(T, Result);
  return Library_Split(T, Result);
}

OS_Time GM_Time_Of(const Calendar_Time &C) {
  std::tm Parts{};
  Parts.tm_year = C.Year - 1900;
  Parts.tm_mon = C.Month - 1;
  Parts.tm_mday = C.Day;
  Parts.tm_hour = C.Hour;
  Parts.tm_min = C.Minute;
  Parts.tm_sec = C.Second;
  return static_cast<OS_Time>(::timegm(&Parts));
}

OS_Time Current_Time() { return static_cast<OS_Time>(std::time(nullptr)); }

bool Set_File_Modification_Time(const std::string &Name, const Precise_Time &T) {
  if (!T.Known() || T.Nanoseconds < 0 || T.Nanoseconds > 999'999'999) {
    errno = EINVAL;
    return false;
  }
  struct timespec Times[2];
  Times[0].tv_sec = 0;
  Times[0].tv_nsec = UTIME_OMIT;
  Times[1].tv_sec = static_cast<std::time_t>(T.Seconds);
  Times[1].tv_nsec = T.Nanoseconds;
  return ::utimensat(AT_FDCWD, Name.c_str(), Times, 0) == 0;
}

bool Set_File_Times_To_Now(const std::string &Name) {
  return ::utimensat(AT_FDCWD, Name.c_str(), nullptr, 0) == 0;
}

} // namespace Os
