#include "os/os_time.hpp"

#include <ctime>

namespace Os {

bool GM_Split(OS_Time T, Calendar_Time &Result) {
  if (T == Invalid_Time)
    return false;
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

} // namespace Os
