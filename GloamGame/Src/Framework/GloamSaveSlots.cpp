/*
 * Supplies the names, times and records that describe saved games. A save's kind selects its
 * suffix and load switch, while the profile name depends on whether Steam's remote storage is
 * available. Times are range-checked on loading and compared by day number, then by second. The
 * save service is one shared pointer, null until it is set.
 */
#include "GloamSaveSlots.h"

#include "SteamApi.h"
#include "UnArchive.h"
#include "UnClock.h"
#include "UnFile.h"

namespace {
IGloamSaveService* GSaveService = nullptr;

// The calendar date as a Julian day number; the divisions truncate towards zero, as the C
// library's do.
INT JulianDayNumber(INT _Year, INT _Month, INT _Day) {
  // A is -1 for January and February and 0 otherwise, which counts those months with the previous
  // year and puts the leap day last. For 1 January 2000 the terms are 2483334 + 336 - 51 + 1 -
  // 32075 = 2451545.
  const INT A = (_Month - 14) / 12;
  return 1461 * (_Year + 4800 + A) / 4 + 367 * (_Month - 2 - 12 * A) / 12 - 3 * ((_Year + 4900 + A) / 100) / 4 + _Day -
         32075;
}
}  // namespace

UBOOL IsSteamCloudSaving() { return SteamAPI_IsSteamRunning() && SteamRemoteStorage() != nullptr; }

const TCHAR* GetSaveKindSuffix(INT _Kind) {
  static const TCHAR* const Suffixes[SAVEKIND_Count] = {TEXT("C"), TEXT("BBQ"), TEXT("R"), TEXT("I")};
  // An unknown kind still gets a usable suffix here, whereas GetSaveKindLoadSwitch answers null
  // and its callers must test for that.
  return _Kind >= 0 && _Kind < SAVEKIND_Count ? Suffixes[_Kind] : TEXT("INV");
}

const TCHAR* GetSaveKindLoadSwitch(INT _Kind) {
  static const TCHAR* const Switches[SAVEKIND_Count] = {TEXT("loadcheckpoint"), TEXT("loadbbq"), TEXT("loadregular"),
                                                        TEXT("loadinstant")};
  return _Kind >= 0 && _Kind < SAVEKIND_Count ? Switches[_Kind] : nullptr;
}

FString GetGloamSaveFolder() {
  const FString Data = appUserDataDir();
  // Empty means there is no user data folder; GetGloamProfileFileName passes that on instead of
  // building a relative path.
  return Data.IsEmpty() ? FString() : Data + TEXT("Gloam/");
}

FString GetGloamProfileFileName() {
  static const TCHAR* const ProfileName = TEXT("Profile.sav");
  // Cloud files go by bare name, so no local folder is put in front.
  if (IsSteamCloudSaving()) return FString(ProfileName);
  const FString Folder = GetGloamSaveFolder();
  return Folder.IsEmpty() ? FString() : Folder + ProfileName;
}

FSaveTime FSaveTime::Now() {
  FSaveTime Time;
  INT DayOfWeek = 0;
  appSystemTime(Time.Year, Time.Month, DayOfWeek, Time.Day, Time.Hour, Time.Minute, Time.Second, Time.Millisecond);
  return Time;
}

FArchive& operator<<(FArchive& Ar, FSaveTime& Time) {
  Ar << Time.Year << Time.Month << Time.Day << Time.Hour << Time.Minute << Time.Second << Time.Millisecond;
  // A time no clock gives comes from a damaged file: it would only mislead the comparisons.
  if (Ar.IsLoading() && (Time.Year < 0 || Time.Year > 9999 || Time.Month < 1 || Time.Month > 12 || Time.Day < 1 ||
                         Time.Day > 31 || Time.Hour < 0 || Time.Hour > 23 || Time.Minute < 0 || Time.Minute > 59 ||
                         Time.Second < 0 || Time.Second > 60 || Time.Millisecond < 0 || Time.Millisecond > 999)) {
    // Second 60 is allowed for a leap second. Setting the error tells the caller, and the reset
    // keeps the rejected values out of IsNewerThan.
    Ar.SetError();
    Time = FSaveTime();
  }
  return Ar;
}

// Milliseconds are ignored, so two times within one second are not newer than each other. Days
// decide first: midnight, second 0, beats 23:59:59, second 86399, of the day before.
UBOOL IsNewerThan(const FSaveTime& _A, const FSaveTime& _B) {
  const INT DayA = JulianDayNumber(_A.Year, _A.Month, _A.Day);
  const INT DayB = JulianDayNumber(_B.Year, _B.Month, _B.Day);
  if (DayA != DayB) return DayA > DayB;
  return _A.Hour * 3600 + _A.Minute * 60 + _A.Second > _B.Hour * 3600 + _B.Minute * 60 + _B.Second;
}

// The order of the fields is the stored format; moving one makes existing data unreadable.
FArchive& operator<<(FArchive& Ar, FCheckpointInfo& Info) {
  Ar << Info.Kind << Info.WorldName << Info.MapName << Info.ContextName << Info.LocationName;
  Ar << Info.PlayTime << Info.SaveTime << Info.Difficulty << Info.Progress << Info.Flags;
  Ar << Info.LoadedLevels << Info.bIronManGameOver;
  return Ar;
}

void FCheckpointInfo::SerializeDetails(FArchive& Ar) {
  // The flag travels as a whole DWORD. Saving writes the word prepared here; loading overwrites
  // it, and bit 0 is copied back.
  DWORD CustomFlagWord = bCustomModeFlag ? 1u : 0u;
  Ar << MovieName << WorldStateIndex << StatsValue << CustomModeSwitches << GameByte << VisitedMaps << CustomFlagWord;
  bCustomModeFlag = (CustomFlagWord & 1) != 0;
}

// Keeps the bare pointer and deletes nothing when it is replaced, so the lifetime stays with the
// caller.
void SetGloamSaveService(IGloamSaveService* _Service) { GSaveService = _Service; }
IGloamSaveService* GetGloamSaveService() { return GSaveService; }
