// The game's gameplay-events writer publishes every event on the message bus instead of writing a
// file; the statistics receivers turn the messages into output. The metric writer is the online
// receiver's side: it turns events into named metric records.
#pragma once

#include "UnGameplayEvents.h"

class AActor;
class FMetric;
class UBroadcastPublisher;
class UMetricAppenderBase;

// Event ids the game's own callers log.
enum EGloamGameplayEvent : INT {
  GAMEEVENT_PlayerLogin = 1,
  GAMEEVENT_PlayerSpawn = 2,
};

class UGloamGameplayEventsWriter : public UGameplayEventsWriter {
  DECLARE_CLASS(UGloamGameplayEventsWriter, UGameplayEventsWriter, 0, GloamGame)

public:
  // Set up by whoever makes the writer; never created or released here.
  UBroadcastPublisher* mPublisher = nullptr;

  UBOOL IsLogging() const { return CurrentSessionInfo.IsInProgress(); }
  // False without a world or a running game info.
  UBOOL FillSessionInformation();

  void StartLogging(FLOAT _HeartbeatDelta = 0.f) override;
  void EndLogging() override;
  void LogGameIntEvent(INT _EventId, INT _Value) override;
  void LogGameStringEvent(INT _EventId, const FString& _Value) override;
  void LogTeamIntEvent(INT _EventId, ATeamInfo* _Team, INT _Value) override;
  void LogPlayerIntEvent(INT _EventId, AController* _Player, INT _Value) override;
  void LogPlayerFloatEvent(INT _EventId, AController* _Player, FLOAT _Value) override;
  void LogPlayerStringEvent(INT _EventId, AController* _Player, const FString& _Value) override;
  void LogPlayerSpawnEvent(INT _EventId, AController* _Player, UClass* _PawnClass, INT _TeamId) override;
  void LogPlayerLoginChange(INT _EventId, AController* _Player, UBOOL _bWasLogin) override;
  void LogAllPlayerPositionsEvent(INT _EventId) override;
  void LogPlayerKillDeath(INT _EventId, INT _KillType, AController* _Killer, UClass* _DamageType,
                          AController* _Dead) override;
  void LogPlayerPlayerEvent(INT _EventId, AController* _Player, AController* _Target) override;
  void LogDamageEvent(INT _EventId, AController* _Player, UClass* _DamageType, AController* _Target,
                      INT _Amount) override;
  void LogProjectileIntEvent(INT _EventId, AController* _Player, UClass* _Projectile, INT _Value) override;

private:
  UBOOL CanPublish() const;
  struct FValues;
  void Publish(INT _Kind, INT _EventId, const FValues& _Values);
};

// Turns events into records on a metric appender it does not own.
struct FGloamGameplayEventsMetricWriter {
  UMetricAppenderBase* mAppender = nullptr;

  // Keeps the appender; true when one is given.
  UBOOL Open(UMetricAppenderBase* _Appender);
  // Flushes the appender and forgets it.
  void Close();

  // Each is true when the record was stored or there is no appender, false when the appender made
  // no record.
  UBOOL WriteGameSessionInfo(const FGameSessionInformation& _Session);
  UBOOL WriteGameIntEvent(INT _EventId, FLOAT _Time, INT _Value);
  UBOOL WriteGameStringEvent(INT _EventId, FLOAT _Time, const FString& _Value);
  UBOOL WritePlayerIntEvent(INT _EventId, FLOAT _Time, const FGameStatsPlayerData& _Player, INT _Value);
  UBOOL WritePlayerFloatEvent(INT _EventId, FLOAT _Time, const FGameStatsPlayerData& _Player, FLOAT _Value);
  UBOOL WritePlayerStringEvent(INT _EventId, FLOAT _Time, const FGameStatsPlayerData& _Player, const FString& _Value);
  UBOOL WritePlayerPlayerEvent(INT _EventId, FLOAT _Time, const FGameStatsPlayerData& _Player,
                               const FGameStatsPlayerData& _Target);
  UBOOL WritePlayerKillDeathEvent(INT _EventId, FLOAT _Time, const FGameStatsPlayerData& _Killer,
                                  const FGameStatsPlayerData& _Victim, INT _KillType, const FString& _DamageName);
  UBOOL WriteDamageIntEvent(INT _EventId, FLOAT _Time, const FGameStatsPlayerData& _Player,
                            const FGameStatsPlayerData& _Target, const FString& _DamageName, INT _Value);
  UBOOL WritePlayerMetadata(const TArray<FGameplayPlayerInformation>& _Players);

  static void WritePlayerFields(FMetric& _Metric, const FGameStatsPlayerData& _Player);
  static void WriteTargetFields(FMetric& _Metric, const FGameStatsPlayerData& _Target);
};
