#include "ZDateTime.h"

#include "ZStringBuilder.h"

#include "UnClock.h"

#include <cctype>
#include <cstring>

namespace {

const char* const GMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const GShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const GLongDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// A byte beyond the end is no digit and no separator.
struct FText {
  const char* mBytes;
  uint64_t mLength;
  char At(uint64_t _Index) const { return _Index < mLength ? mBytes[_Index] : 0; }
  bool Is(uint64_t _Index, char _Byte) const { return _Index < mLength && mBytes[_Index] == _Byte; }
  bool Digits(uint64_t _Index, int32_t _Count) const {
    for (int32_t i = 0; i < _Count; ++i) {
      if (!isdigit((unsigned char)At(_Index + (uint64_t)i))) return false;
    }
    return true;
  }
  int32_t Number(uint64_t _Index, int32_t _Count) const {
    return (int32_t)ZString(mBytes + _Index, (uint64_t)_Count).ToInt64();
  }
  bool Has(uint64_t _Index, const char* _Word) const {
    const uint64_t Length = strlen(_Word);
    return _Index + Length <= mLength && memcmp(mBytes + _Index, _Word, Length) == 0;
  }
  bool Space(uint64_t _Index) const { return _Index < mLength && isspace((unsigned char)mBytes[_Index]); }
  // 1-12, or 0.
  int32_t Month(uint64_t _Index) const {
    for (int32_t i = 0; i < 12; ++i) {
      if (Has(_Index, GMonths[i])) return i + 1;
    }
    return 0;
  }
};

}  // namespace

ZDateTime::ZDateTime(int64_t _SecondsSince1970) { FromSeconds(_SecondsSince1970); }

ZDateTime::ZDateTime(int32_t _Year, int32_t _Month, int32_t _Day, int32_t _Seconds)
    : mYear(_Year), mMonth(_Month), mDay(_Day), mSeconds(_Seconds) {}

ZDateTime::ZDateTime(const char* _Text) {
  const uint64_t Length = _Text ? strlen(_Text) : 0;
  if (Length && (ParseIso8601(_Text, Length) || ParseRfc1123(_Text, Length) || ParseRfc850(_Text, Length) ||
                 ParseAsctime(_Text, Length))) {
    Normalize();
    return;
  }
  *this = Now();
}

ZDateTime ZDateTime::Now() { return ZDateTime(NowSeconds()); }

int64_t ZDateTime::NowSeconds() {
  INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
  appUtcTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
  return ZDateTime(Year, Month, Day, Hour * 3600 + Min * 60 + Sec).ToEpochSeconds();
}

void ZDateTime::FromSeconds(int64_t _Seconds) {
  mYear = 1970;
  mMonth = 1;
  mDay = 1;
  for (;;) {
    const int64_t YearLength = IsLeapYear(mYear) ? 31622400 : 31536000;
    if (_Seconds < YearLength) break;
    _Seconds -= YearLength;
    ++mYear;
  }
  // Seconds before 1970 are borrowed back by Normalize.
  mSeconds = 0;
  mDay += (int32_t)(_Seconds / 86400);
  mSeconds = (int32_t)(_Seconds % 86400);
  Normalize();
}

bool ZDateTime::IsLeapYear(int32_t _Year) { return _Year % 4 == 0 && (_Year % 100 != 0 || _Year % 400 == 0); }

int32_t ZDateTime::DaysInMonth(int32_t _Year, int32_t _Month) {
  static const int32_t Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (_Month < 1 || _Month > 12) return 30;
  return _Month == 2 && IsLeapYear(_Year) ? 29 : Days[_Month - 1];
}

void ZDateTime::Normalize() {
  if (mMonth > 12) {
    mYear += (mMonth - 1) / 12;
    mMonth = (mMonth - 1) % 12 + 1;
  } else if (mMonth < 1) {
    mYear += mMonth / 12 - 1;
    mMonth = 12 - (-mMonth % 12);
  }
  if (mSeconds >= 86400) {
    mDay += mSeconds / 86400;
    mSeconds %= 86400;
  } else if (mSeconds < 0) {
    const int32_t Borrow = (-mSeconds + 86399) / 86400;
    mDay -= Borrow;
    mSeconds += Borrow * 86400;
  }
  while (mDay > DaysInMonth(mYear, mMonth)) {
    mDay -= DaysInMonth(mYear, mMonth);
    if (++mMonth > 12) {
      mMonth = 1;
      ++mYear;
    }
  }
  while (mDay < 1) {
    if (--mMonth < 1) {
      mMonth = 12;
      --mYear;
    }
    mDay += DaysInMonth(mYear, mMonth);
  }
}

int64_t ZDateTime::ToEpochSeconds() const {
  int64_t Days = 0;
  for (int32_t Year = 1970; Year < mYear; ++Year) Days += IsLeapYear(Year) ? 366 : 365;
  for (int32_t Month = 1; Month < mMonth; ++Month) Days += DaysInMonth(mYear, Month);
  Days += mDay - 1;
  return Days * 86400 + mSeconds;
}

ZString ZDateTime::ToIso8601() const {
  return ZString::Format("%04d-%02d-%02dT%02d:%02d:%02d", mYear, mMonth, mDay, mSeconds / 3600, mSeconds / 60 % 60,
                         mSeconds % 60);
}

ZString ZDateTime::ToTimeOfDay() const {
  return ZString::Format("%02d:%02d:%02d", mSeconds / 3600, mSeconds / 60 % 60, mSeconds % 60);
}

ZString ZDateTime::ToRfc1123() const {
  const int64_t Day = ToEpochSeconds() / 86400;
  const char* Weekday = GShortDays[((Day + 3) % 7 + 7) % 7];
  return ZString::Format("%s, %02d %s %04d %02d:%02d:%02d GMT", Weekday, mDay, GMonths[(mMonth - 1 + 12) % 12], mYear,
                         mSeconds / 3600, mSeconds / 60 % 60, mSeconds % 60);
}

bool ZDateTime::ParseIso8601(const char* _Text, uint64_t _Length) {
  const FText T{_Text, _Length};
  if (!T.Digits(0, 4) || !T.Is(4, '-') || !T.Digits(5, 2) || !T.Is(7, '-') || !T.Digits(8, 2) ||
      !(T.Is(10, 'T') || T.Is(10, 't')) || !T.Digits(11, 2) || !T.Is(13, ':') || !T.Digits(14, 2) || !T.Is(16, ':') ||
      !T.Digits(17, 2)) {
    return false;
  }
  int32_t Hours = T.Number(11, 2), Minutes = T.Number(14, 2);
  uint64_t At = 19;
  if (T.Is(At, '.')) {
    ++At;
    while (isdigit((unsigned char)T.At(At))) ++At;
  }
  if (T.Is(At, '+') || T.Is(At, '-')) {
    if (!T.Digits(At + 1, 2) || !T.Digits(At + 3, 2)) return false;
    const int32_t ZoneMinutes = T.Number(At + 1, 2) * 60 + T.Number(At + 3, 2);
    Minutes += T.Is(At, '+') ? -ZoneMinutes : ZoneMinutes;
  }
  mYear = T.Number(0, 4);
  mMonth = T.Number(5, 2);
  mDay = T.Number(8, 2);
  mSeconds = Hours * 3600 + Minutes * 60 + T.Number(17, 2);
  return true;
}

bool ZDateTime::ParseRfc1123(const char* _Text, uint64_t _Length) {
  FText T{_Text, _Length};
  for (const char* Day : GShortDays) {
    if (T.Has(0, Day) && T.Has(3, ", ")) {
      T = FText{_Text + 5, _Length - 5};
      break;
    }
  }
  const int32_t Month = T.Month(3);
  if (!T.Digits(0, 2) || !T.Space(2) || !Month || !T.Space(6) || !T.Digits(7, 4) || !T.Space(11) ||
      !T.Digits(12, 2) || !T.Is(14, ':') || !T.Digits(15, 2) || !T.Is(17, ':') || !T.Digits(18, 2) ||
      !T.Has(20, " GMT")) {
    return false;
  }
  mYear = T.Number(7, 4);
  mMonth = Month;
  mDay = T.Number(0, 2);
  mSeconds = T.Number(12, 2) * 3600 + T.Number(15, 2) * 60 + T.Number(18, 2);
  return true;
}

bool ZDateTime::ParseRfc850(const char* _Text, uint64_t _Length) {
  const FText T{_Text, _Length};
  uint64_t N = 0;
  for (const char* Day : GLongDays) {
    if (T.Has(0, Day)) N = strlen(Day);
  }
  if (!N) return false;
  const int32_t Month = T.Month(N + 5);
  if (!T.Is(N, ',') || !T.Space(N + 1) || !T.Digits(N + 2, 2) || !T.Is(N + 4, '-') || !Month || !T.Is(N + 8, '-') ||
      !T.Digits(N + 9, 2) || !T.Space(N + 11) || !T.Digits(N + 12, 2) || !T.Is(N + 14, ':') || !T.Digits(N + 15, 2) ||
      !T.Is(N + 17, ':') || !T.Digits(N + 18, 2) || !T.Has(N + 20, " GMT")) {
    return false;
  }
  const int32_t Year = T.Number(N + 9, 2);
  mYear = Year < 50 ? 2000 + Year : 1900 + Year;
  mMonth = Month;
  mDay = T.Number(N + 2, 2);
  mSeconds = T.Number(N + 12, 2) * 3600 + T.Number(N + 15, 2) * 60 + T.Number(N + 18, 2);
  return true;
}

bool ZDateTime::ParseAsctime(const char* _Text, uint64_t _Length) {
  const FText T{_Text, _Length};
  bool bDay = false;
  for (const char* Day : GShortDays) bDay |= T.Has(0, Day);
  const int32_t Month = T.Month(4);
  if (!bDay || !T.Is(3, ' ') || !Month || !T.Space(7)) return false;
  int32_t Day;
  if (T.Space(8)) {
    if (!T.Digits(9, 1)) return false;
    Day = T.Number(9, 1);
  } else {
    if (!T.Digits(8, 2)) return false;
    Day = T.Number(8, 2);
  }
  if (!T.Space(10) || !T.Digits(11, 2) || !T.Is(13, ':') || !T.Digits(14, 2) || !T.Is(16, ':') || !T.Digits(17, 2) ||
      !T.Space(19) || !T.Digits(20, 4)) {
    return false;
  }
  mYear = T.Number(20, 4);
  mMonth = Month;
  mDay = Day;
  mSeconds = T.Number(11, 2) * 3600 + T.Number(14, 2) * 60 + T.Number(17, 2);
  return true;
}
