// The game-statistics receivers: they hear the gameplay-events writer's messages on the bus and
// turn a logging session into output, a local ".gamestats" file or metric records.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamGameplayEventsWriter.h"
#include "UnGameplayEvents.h"
#include "UnObject.h"

class AController;
class ATeamInfo;
class FArchive;
class UClass;
class UGameplayEventsWriter;
class UMetricAppenderBase;

class UGloamGameStatsReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UGloamGameStatsReceiver, UObject, CLASS_Config, GloamGame)

public:
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override { ReceiveMessage(_Message); }
  // Drops what arrives while inactive (but a session's start) and hands the rest to its handler.
  void ReceiveMessage(const FBroadcastMessage& _Message);

  virtual void OnLoggingStart(FGameSessionInformation* /*_Session*/) {}
  virtual void OnLoggingStop(FGameSessionInformation* /*_Session*/) {}
  virtual void OnGameIntEvent(INT /*_MessageId*/, INT /*_Value*/) {}
  virtual void OnGameStringEvent(INT /*_MessageId*/, const FString& /*_Value*/) {}
  virtual void OnTeamIntEvent(INT /*_MessageId*/, ATeamInfo* /*_Team*/, INT /*_Value*/) {}
  virtual void OnPlayerIntEvent(INT /*_MessageId*/, AController* /*_Player*/, INT /*_Value*/) {}
  virtual void OnPlayerFloatEvent(INT /*_MessageId*/, AController* /*_Player*/, FLOAT /*_Value*/) {}
  virtual void OnPlayerStringEvent(INT /*_MessageId*/, AController* /*_Player*/, const FString& /*_Value*/) {}
  virtual void OnPlayerSpawnEvent(INT /*_MessageId*/, AController* /*_Player*/, UClass* /*_PawnClass*/,
                                  INT /*_TeamIndex*/) {}
  virtual void OnPlayerLoginChange(INT /*_MessageId*/, AController* /*_Player*/) {}
  virtual void OnPlayerPositionEvent(INT /*_MessageId*/, AController* /*_Player*/) {}
  virtual void OnPlayerKillDeath(INT /*_MessageId*/, INT /*_KillType*/, AController* /*_Killer*/,
                                 UClass* /*_DamageClass*/, AController* /*_Victim*/) {}
  virtual void OnPlayerPlayerEvent(INT /*_MessageId*/, AController* /*_Player*/, AController* /*_Target*/) {}
  virtual void OnDamageEvent(INT /*_MessageId*/, AController* /*_Player*/, UClass* /*_DamageClass*/,
                             AController* /*_Target*/, INT /*_Amount*/) {}
  virtual void OnProjectileIntEvent(INT /*_MessageId*/, AController* /*_Player*/, UClass* /*_Projectile*/,
                                    INT /*_Value*/) {}
  virtual UBOOL IsActive(const FBroadcastMessage& /*_Message*/) { return TRUE; }

protected:
  // The running game's writer, whose tables the records index into.
  static UGameplayEventsWriter* GetEventsWriter();
  static FLOAT GetWorldTime();
  // The player's index in the writer's table (none without a writer) and where it is.
  static FGameStatsPlayerData PlayerData(AController* _Player);
};

class UGloamGameStatsOfflineReceiver : public UGloamGameStatsReceiver {
  DECLARE_CLASS(UGloamGameStatsOfflineReceiver, UGloamGameStatsReceiver, CLASS_Config, GloamGame)

public:
  // Open during a session.
  FArchive* mFileWriter = nullptr;
  FGameStatsFileHeader mHeader;
  // The file the running (or last) session writes.
  FString mFileName;

  void OnLoggingStart(FGameSessionInformation* _Session) override;
  void OnLoggingStop(FGameSessionInformation* _Session) override;
  void OnGameIntEvent(INT _MessageId, INT _Value) override;
  void OnGameStringEvent(INT _MessageId, const FString& _Value) override;
  void OnTeamIntEvent(INT _MessageId, ATeamInfo* _Team, INT _Value) override;
  void OnPlayerIntEvent(INT _MessageId, AController* _Player, INT _Value) override;
  void OnPlayerFloatEvent(INT _MessageId, AController* _Player, FLOAT _Value) override;
  void OnPlayerStringEvent(INT _MessageId, AController* _Player, const FString& _Value) override;
  void OnPlayerSpawnEvent(INT _MessageId, AController* _Player, UClass* _PawnClass, INT _TeamIndex) override;
  void OnPlayerLoginChange(INT _MessageId, AController* _Player) override;
  void OnPlayerPositionEvent(INT _MessageId, AController* _Player) override;
  void OnPlayerKillDeath(INT _MessageId, INT _KillType, AController* _Killer, UClass* _DamageClass,
                         AController* _Victim) override;
  void OnPlayerPlayerEvent(INT _MessageId, AController* _Player, AController* _Target) override;
  void OnDamageEvent(INT _MessageId, AController* _Player, UClass* _DamageClass, AController* _Target,
                     INT _Amount) override;
  void OnProjectileIntEvent(INT _MessageId, AController* _Player, UClass* _Projectile, INT _Value) override;
  UBOOL IsActive(const FBroadcastMessage& /*_Message*/) override { return mFileWriter != nullptr; }
  void BeginDestroy() override;

private:
  // The record's head; the payload follows through the archive.
  FArchive* BeginRecord(WORD _Type, INT _MessageId, INT _PayloadSize);
};

class UGloamGameStatsOnlineReceiver : public UGloamGameStatsReceiver {
  DECLARE_CLASS(UGloamGameStatsOnlineReceiver, UGloamGameStatsReceiver, CLASS_Config, GloamGame)

public:
  // Bound to the sink during a session.
  FGloamGameplayEventsMetricWriter* mRecordWriter = nullptr;
  // Set by whoever makes the receiver; not owned.
  UMetricAppenderBase* mMetricsSink = nullptr;

  void OnLoggingStart(FGameSessionInformation* _Session) override;
  void OnLoggingStop(FGameSessionInformation* _Session) override;
  void OnGameIntEvent(INT _MessageId, INT _Value) override;
  void OnGameStringEvent(INT _MessageId, const FString& _Value) override;
  void OnPlayerIntEvent(INT _MessageId, AController* _Player, INT _Value) override;
  void OnPlayerFloatEvent(INT _MessageId, AController* _Player, FLOAT _Value) override;
  void OnPlayerStringEvent(INT _MessageId, AController* _Player, const FString& _Value) override;
  void OnPlayerPositionEvent(INT _MessageId, AController* _Player) override;
  void OnPlayerKillDeath(INT _MessageId, INT _KillType, AController* _Killer, UClass* _DamageClass,
                         AController* _Victim) override;
  void OnPlayerPlayerEvent(INT _MessageId, AController* _Player, AController* _Target) override;
  void OnDamageEvent(INT _MessageId, AController* _Player, UClass* _DamageClass, AController* _Target,
                     INT _Amount) override;
  UBOOL IsActive(const FBroadcastMessage& /*_Message*/) override { return mRecordWriter != nullptr; }
  void BeginDestroy() override;

};
