// A UTC calendar date and time of day, with the log's and HTTP's text forms and the parsers of
// the four HTTP date forms.
#pragma once

#include "ZObject.h"
#include "ZString.h"

#include <cstdint>

class ZDateTime : public ZObject {
public:
  // 1970-01-01T00:00:00.
  ZDateTime() = default;
  explicit ZDateTime(int64_t _SecondsSince1970);
  // ISO 8601, RFC 1123, RFC 850 or the C runtime's asctime form; anything else (or null) is now.
  explicit ZDateTime(const char* _Text);
  ZDateTime(int32_t _Year, int32_t _Month, int32_t _Day, int32_t _Seconds);

  static ZDateTime Now();
  static int64_t NowSeconds();

  int64_t ToEpochSeconds() const;
  void Normalize();
  static bool IsLeapYear(int32_t _Year);
  static int32_t DaysInMonth(int32_t _Year, int32_t _Month);

  ZString ToIso8601() const;
  ZString ToTimeOfDay() const;
  ZString ToRfc1123() const;

  int32_t mYear = 1970;
  int32_t mMonth = 1;
  int32_t mDay = 1;
  int32_t mSeconds = 0;

private:
  void FromSeconds(int64_t _Seconds);
  bool ParseIso8601(const char* _Text, uint64_t _Length);
  bool ParseRfc1123(const char* _Text, uint64_t _Length);
  bool ParseRfc850(const char* _Text, uint64_t _Length);
  bool ParseAsctime(const char* _Text, uint64_t _Length);
};
