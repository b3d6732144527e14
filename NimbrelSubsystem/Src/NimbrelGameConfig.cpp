/*
 * Builds the strings the online library asks for and keeps the game values it polls. The build id,
 * product version and language code are made on the first request and then kept, so the pointers
 * handed out stay good after the lock is released. Game time, progress and place take the other
 * path: the refresh calls store them under mLock, and the getters only read the stored copies.
 * Until a first refresh the getters answer zeros and an empty zone. Log stands apart: it touches
 * no shared state and passes on only levels outside 0 to 4.
 */
#include "NimbrelGameConfig.h"

#include "PortServices.h"
#include "UnCString.h"
#include "UnCrc.h"
#include "UnObject.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "GameVersion.h"

#include <cstdio>
#include <cstring>

namespace {

// The slot the release process overwrites with the build's identifier.
char GBuildIdSlot[12] = "{NBBuildId}";
// Eleven characters and the closing zero fill the 12 bytes, so MakeBuildId compares the terminator
// too. Change this text together with GBuildIdSlot, or the slot would count as overwritten.
constexpr char BuildIdPlaceholder[12] = "{NBBuildId}";

// Several extensions may share a code: INT and ENG both give "en". LanguageCodeOf takes the first
// row that matches.
struct FLanguageRow {
  const char* Extension;
  const char* Code;
};
const FLanguageRow GLanguageCodes[] = {
    {"INT", "en"}, {"ITA", "it"}, {"HUN", "hu"}, {"JPN", "jp"}, {"KOR", "ko"}, {"CZE", "cs"},
    {"DEU", "de"}, {"CHN", "zh"}, {"SLO", "sk"}, {"FRA", "fr"}, {"RUS", "ru"}, {"ENG", "en"},
    {"ESM", "es"}, {"POL", "pl"}, {"SPA", "es"}, {"ESN", "es"}, {"SMT", "zh"}, {"TMT", "zh"},
};

// Compares three letters, case-sensitively; a name not in the list gives 0.
INT MonthNumber(const char* _Name) {
  static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (INT i = 0; i < 12; ++i) {
    if (strncmp(_Name, Months[i], 3) == 0) return i + 1;
  }
  return 0;
}

}  // namespace

FNimbrelGameConfig::FNimbrelGameConfig() : mLock(4000) {}

FNimbrelGameConfig& FNimbrelGameConfig::Get() {
  static FNimbrelGameConfig GConfig;
  return GConfig;
}

// Only the letters a to z are folded to capitals; other bytes, those above 127 included, go in
// unchanged. An empty text gives 0.
DWORD FNimbrelGameConfig::CaseInsensitiveHash(const ANSICHAR* _Text) {
  DWORD Hash = 0;
  for (const unsigned char* Each = (const unsigned char*)_Text; *Each; ++Each) {
    const unsigned char Byte = *Each >= 'a' && *Each <= 'z' ? (unsigned char)(*Each - 'a' + 'A') : *Each;
    Hash = (Hash >> 8) ^ GCRCTable[(Hash ^ Byte) & 0xFF];
  }
  return Hash;
}

FString FNimbrelGameConfig::MakeBuildId(const ANSICHAR* _Slot, const ANSICHAR* _Date, const ANSICHAR* _Time) {
  if (memcmp(_Slot, BuildIdPlaceholder, sizeof(BuildIdPlaceholder)) != 0) {
    char Copy[1024];
    // An overwritten slot may fill all 12 bytes without a closing zero, so strnlen bounds the
    // copy.
    snprintf(Copy, sizeof(Copy), "%.*s", (int)strnlen(_Slot, sizeof(BuildIdPlaceholder)), _Slot);
    return FString(Copy);
  }
  // "Mar 17 2014": the month's name, the day after one blank, the year after another.
  // A day below 10 stands padded with a blank ("Mar  7 2014").
  const char* Year = _Date + 4;
  while (*Year == ' ') ++Year;
  // Year still points at the day here; the two loops below move it on to the year.
  const INT Day = atoi(Year);
  while (*Year >= '0' && *Year <= '9') ++Year;
  while (*Year == ' ') ++Year;
  char Text[1024];
  // "Mar 17 2014" and "10:20:30" give "z@2014-03-17T10:20:30.000Z@localhost-v5"; the leading z
  // only holds the place of the check letter.
  snprintf(Text, sizeof(Text), "z@%04d-%02d-%02dT%s.000Z@%s", atoi(Year), MonthNumber(_Date), Day, _Time,
           "localhost-v5");
  // The hash starts behind the letter and the @, so the letter does not depend on itself. The
  // remainder picks one of 52 letters: 0 to 25 give A to Z, 26 to 51 give a to z, so 30 gives e.
  const DWORD Check = CaseInsensitiveHash(Text + 2) % 52;
  Text[0] = (char)(Check < 26 ? 'A' + Check : 'a' + (Check - 26));
  return FString(Text);
}

FString FNimbrelGameConfig::LanguageCodeOf(const FString& _Extension) {
  for (const FLanguageRow& Row : GLanguageCodes) {
    if (appStricmp(*_Extension, Row.Extension) == 0) return FString(Row.Code);
  }
  const INT Length = _Extension.Len();
  // An extension missing from the table but ending in T gives its first two letters in lower case:
  // "BRT" becomes "br". SMT and TMT have rows of their own because this rule would make them "sm"
  // and "tm".
  if (Length >= 2 && appToUpper((*_Extension)[Length - 1]) == 'T') {
    FString Code = _Extension.Left(2);
    return Code.ToLower();
  }
  return FString(TEXT("en"));
}

const char* FNimbrelGameConfig::GetBuildId() {
  FScopeLock Lock(&mLock);
  if (mBuildId.empty()) mBuildId = MakeBuildId(GBuildIdSlot, __DATE__, __TIME__).GetStdString();
  return mBuildId.c_str();
}

const char* FNimbrelGameConfig::GetProductVersion() {
  FScopeLock Lock(&mLock);
  if (mProductVersion.empty()) {
    mProductVersion =
        FString::Printf(TEXT(" - v%d cl%d - %s"), GameVersionNumber, GameSecondBuildNumber, TEXT("PC")).GetStdString();
  }
  return mProductVersion.c_str();
}

// The Steam language is asked once; a later change of it is not seen.
const char* FNimbrelGameConfig::GetLanguageCode() {
  FScopeLock Lock(&mLock);
  if (mLanguageCode.empty()) mLanguageCode = LanguageCodeOf(GetPortServices().GetSteamLanguageExt()).GetStdString();
  return mLanguageCode.c_str();
}

int32_t FNimbrelGameConfig::GetGameTime() {
  FScopeLock Lock(&mLock);
  return mGameTimeMs;
}

double FNimbrelGameConfig::GetProgress() {
  FScopeLock Lock(&mLock);
  return mProgress;
}

ZString FNimbrelGameConfig::GetZone(double& _OutX, double& _OutY, double& _OutZ) {
  FScopeLock Lock(&mLock);
  _OutX = mX;
  _OutY = mY;
  _OutZ = mZ;
  return ZString(mZoneText.c_str());
}

const char* FNimbrelGameConfig::GetServerBaseUrl() {
  FScopeLock Lock(&mLock);
  return mServerBaseUrl.c_str();
}

// Replaces the string that earlier GetServerBaseUrl pointers lead into, so set the address while
// no caller holds one.
void FNimbrelGameConfig::SetServerBaseUrl(const FString& _Url) {
  FScopeLock Lock(&mLock);
  mServerBaseUrl = _Url.Len() ? _Url.GetStdString() : std::string(DefaultServerBaseUrl);
}

void FNimbrelGameConfig::Log(int32_t _Level, const char* _Origin, const char* _Line) {
  // Level 5 is reported as FATAL, a negative level or one above 5 as INVALID; both end in
  // appErrorf, the engine's fatal error call.
  if (_Level >= 0 && _Level <= 4) return;
  appErrorf(TEXT("Nimbrel [%s]: %s: %s"), _Level == 5 ? TEXT("FATAL") : TEXT("INVALID"), _Origin ? _Origin : "",
            _Line ? _Line : "");
}

void FNimbrelGameConfig::RefreshGameTime() {
  AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  // Seconds become whole milliseconds, 12.5 giving 12500; without a world the time is 0. The world
  // is read before the lock is taken, which keeps the hold short.
  const INT Ms = Info ? (INT)(Info->TimeSeconds * 1000.f) : 0;
  FScopeLock Lock(&mLock);
  mGameTimeMs = Ms;
}

void FNimbrelGameConfig::RefreshGameState() {
  FNimbrelGameState State;
  GNimbrelGameStateProviders.BroadcastUntilHandled(State);
  // Each of the two steps takes the lock for itself, so the worker may see new progress beside the
  // old place.
  RefreshProgress(State);
  RefreshPosition(State);
}

void FNimbrelGameConfig::RefreshProgress(const FNimbrelGameState& _State) {
  FScopeLock Lock(&mLock);
  mProgress = _State.bGameRunning ? _State.Progress : 0.f;
}

void FNimbrelGameConfig::RefreshPosition(const FNimbrelGameState& _State) {
  FScopeLock Lock(&mLock);
  mX = _State.bHasHero ? _State.HeroX : 0.f;
  mY = _State.bHasHero ? _State.HeroY : 0.f;
  mZ = _State.bHasHero ? _State.HeroZ : 0.f;
  AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  // Without a world the coordinates above are already updated, but the zone keeps its last name
  // and text.
  if (!Info) return;
  FName Name = Info->CommittedPersistentLevelName;
  if (Name.IsNone()) {
    // With no committed level name, the name of the package holding the world info stands in.
    UPackage* Package = Info->GetOutermost();
    Name = Package ? Package->GetFName() : FName(TEXT("<uninitialized>"));
  }
  // The same map keeps its text.
  if (Name != mZoneName) {
    mZoneName = Name;
    mZoneText = Name.ToString().GetStdString();
  }
}
