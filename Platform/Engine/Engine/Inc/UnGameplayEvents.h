// Gameplay events: a session of typed event records between a file header and a footer of
// metadata tables (the ".gamestats" format). The writer keeps the session information and the
// player, team and class tables the records index into; what it does with each event is its
// subclass's business.
#pragma once

#include "UnMath.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class AActor;
class AController;
class ATeamInfo;
class FArchive;
class UClass;

// The session a writer records, filled when logging starts.
struct FGameSessionInformation {
  INT AppTitleID = 0;
  INT PlatformType = 0;
  FString Language;
  FString SessionTimestamp;
  FLOAT SessionStartTime = 0.f;
  FLOAT SessionEndTime = 0.f;
  // Bit 0: a session is in progress.
  DWORD SessionFlags = 0;
  FString SessionId;
  FString GameClassName;
  FString MapName;
  FString MapURL;

  UBOOL IsInProgress() const { return (SessionFlags & 1) != 0; }
  friend FArchive& operator<<(FArchive& Ar, FGameSessionInformation& Info);
};

// The file's first record; written twice, the offsets zero the first time.
struct FGameStatsFileHeader {
  INT EngineVersion = 0;
  INT PackageVersion = 0;
  // Where the event stream starts, where it ends (the footer's start), its length, the file's size.
  INT StreamOffset = 0;
  INT FooterOffset = 0;
  INT TotalStreamSize = 0;
  INT FileSize = 0;

  friend FArchive& operator<<(FArchive& Ar, FGameStatsFileHeader& Header);
};

// Each record's head: its type, the event id, the world time and the payload's byte count.
struct FGameEventHeader {
  WORD EventType = 0;
  WORD EventID = 0;
  FLOAT TimeStamp = 0.f;
  INT DataSize = 0;

  enum { SerializedSize = 12 };
  friend FArchive& operator<<(FArchive& Ar, FGameEventHeader& Header);
};

// Record types of the stream.
enum EGameStatsRecordType : WORD {
  GAMESTATS_GameString = 0,
  GAMESTATS_GameInt = 1,
  GAMESTATS_TeamInt = 2,
  GAMESTATS_PlayerInt = 3,
  GAMESTATS_PlayerFloat = 4,
  GAMESTATS_PlayerString = 5,
  GAMESTATS_PlayerSpawn = 6,
  GAMESTATS_PlayerLogin = 7,
  GAMESTATS_PlayerLocations = 8,
  GAMESTATS_PlayerKillDeath = 9,
  GAMESTATS_PlayerPlayer = 10,
  GAMESTATS_Damage = 12,
  GAMESTATS_ProjectileInt = 13,
};

// A player as the stream packs it: index and yaw in one word, pitch and roll in the next, then
// the location.
struct FGameStatsPlayerData {
  INT PlayerIndex = INDEX_NONE;
  FVector Location;
  FRotator Rotation;

  enum { SerializedSize = 20 };
  // The words and the location, in that order; records that put values between them write each.
  void Write(FArchive& Ar) const;
  void WriteWords(FArchive& Ar) const;
  void WriteLocation(FArchive& Ar) const;
};

// Strings in the stream are always wide: a count (negative, the terminator included) and the
// UTF-16 units; an empty string is a lone zero count.
void SerializeGameStatsString(FArchive& Ar, const FString& Value);
INT GetGameStatsStringSize(const FString& Value);

struct FGameplayPlayerInformation {
  FName ControllerName;
  FString PlayerName;
  BITFIELD bIsBot : 1 = 0;
};
DECLARE_STRUCT(FGameplayPlayerInformation)

struct FGameplayTeamInformation {
  INT TeamIndex = 0;
  FString TeamName;
};
DECLARE_STRUCT(FGameplayTeamInformation)

class UGameplayEventsWriter : public UObject {
  DECLARE_CLASS(UGameplayEventsWriter, UObject, 0, Engine)

public:
  FGameSessionInformation CurrentSessionInfo;
  TArray<FGameplayPlayerInformation> PlayerList;
  TArray<FGameplayTeamInformation> TeamList;
  TArray<UClass*> PawnClassArray;
  TArray<UClass*> DamageClassArray;
  TArray<UClass*> ProjectileClassArray;
  // The actor whose "Poll" timer calls the writer during a session; null when none runs.
  AActor* PollTimerOwner = nullptr;

  // The logging operations; the engine's writer records nothing itself.
  virtual void StartLogging(FLOAT /*HeartbeatDelta*/ = 0.f) {}
  virtual void EndLogging() {}
  virtual void LogGameIntEvent(INT /*EventId*/, INT /*Value*/) {}
  virtual void LogGameStringEvent(INT /*EventId*/, const FString& /*Value*/) {}
  virtual void LogTeamIntEvent(INT /*EventId*/, ATeamInfo* /*Team*/, INT /*Value*/) {}
  virtual void LogPlayerIntEvent(INT /*EventId*/, AController* /*Player*/, INT /*Value*/) {}
  virtual void LogPlayerFloatEvent(INT /*EventId*/, AController* /*Player*/, FLOAT /*Value*/) {}
  virtual void LogPlayerStringEvent(INT /*EventId*/, AController* /*Player*/, const FString& /*Value*/) {}
  virtual void LogPlayerSpawnEvent(INT /*EventId*/, AController* /*Player*/, UClass* /*PawnClass*/, INT /*TeamId*/) {}
  virtual void LogPlayerLoginChange(INT /*EventId*/, AController* /*Player*/, UBOOL /*bWasLogin*/) {}
  virtual void LogAllPlayerPositionsEvent(INT /*EventId*/) {}
  virtual void LogPlayerKillDeath(INT /*EventId*/, INT /*KillType*/, AController* /*Killer*/, UClass* /*DamageType*/,
                                  AController* /*Dead*/) {}
  virtual void LogPlayerPlayerEvent(INT /*EventId*/, AController* /*Player*/, AController* /*Target*/) {}
  virtual void LogDamageEvent(INT /*EventId*/, AController* /*Player*/, UClass* /*DamageType*/, AController* /*Target*/,
                              INT /*Amount*/) {}
  virtual void LogProjectileIntEvent(INT /*EventId*/, AController* /*Player*/, UClass* /*Projectile*/, INT /*Value*/) {}

  // The heartbeat: LogGameIntEvent(36, the smoothed frame rate, truncated).
  virtual void LogSystemPollEvents();
  SCRIPT_NATIVE(void, Poll, ())
  static FName PollTimerName();

  // The player's entry, added on first sight; INDEX_NONE for no controller.
  INT ResolvePlayerIndex(AController* Player);
  // The entries of a team and of the three class tables, added on first sight; INDEX_NONE for none.
  INT ResolveTeamIndex(ATeamInfo* Team);
  INT ResolvePawnIndex(UClass* PawnClass);
  INT ResolveDamageClassIndex(UClass* DamageClass);
  INT ResolveProjectileClassIndex(UClass* ProjectileClass);
  // The metadata tables: players, teams, pawn, damage and projectile classes.
  void SerializeFooter(FArchive& Ar);
  // "<game dir>Stats/<map>-<timestamp>.gamestats"; empty for a session never filled.
  static FString GetGameStatsFileName(const FGameSessionInformation& Session);

  // Where a player is: its pawn's place, else the controller's; zero for none. The rotation is
  // normalised.
  static void GetPlayerLocationAndRotation(AController* Player, FVector& OutLocation, FRotator& OutRotation);
  FGameStatsPlayerData MakePlayerData(AController* Player);
};

// The frame rate a frame-rate display would show, smoothed over recent frames; 0 before the first.
extern FLOAT GSmoothedFrameRate;
void UpdateSmoothedFrameRate(FLOAT _DeltaSeconds);
