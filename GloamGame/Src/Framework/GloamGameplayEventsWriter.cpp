/*
 * Sends gameplay events out in two independent ways. The events writer packs the arguments of each
 * event into a small value list and hands it to Publish, which passes it to the publisher if
 * someone is subscribed. StartLogging and EndLogging frame a session and share its record,
 * CurrentSessionInfo, and the poll timer's owner. The metric writer instead stores named records
 * through an appender: it is opened with one, each write fills and saves its records, and closing
 * flushes them.
 */
#include "GloamGameplayEventsWriter.h"

#include "Broadcast/BroadcastPublisher.h"
#include "CoreSwitches.h"
#include "MapAndWorldHooks.h"
#include "MetricAppender.h"
#include "PortServices.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnController.h"
#include "GloamGameInfo.h"
#include "UnEngine.h"
#include "UnGameInfo.h"
#include "UnGuid.h"
#include "UnLocalize.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamGameplayEventsWriter) { PROPERTY(mPublisher); }

// Up to four values in argument order.
struct UGloamGameplayEventsWriter::FValues {
  // The order in which the values are added is the layout that a receiver has to expect for that
  // kind of event.
  FBroadcastValue Values[4];
  INT Count = 0;
  // Count is not checked against the array, so a caller must not add more than four values; damage
  // and kill events already use all four. Returning the object lets calls be chained on a
  // temporary, which lives until the surrounding Publish call has finished.
  FValues& Add(const FBroadcastValue& _Value) {
    Values[Count++] = _Value;
    return *this;
  }
};

namespace {

// The running game's world.
AWorldInfo* RunningWorldInfo() {
  // The current game info's world comes first; GWorld is used when no game info is set.
  UWorld* World = GCurrentGameInfo ? GCurrentGameInfo->GetWorld() : GWorld;
  return World ? World->GetWorldInfo() : nullptr;
}

// World time in seconds, or 0 when there is no world.
FLOAT SessionWorldTime() {
  const AWorldInfo* Info = RunningWorldInfo();
  return Info ? Info->TimeSeconds : 0.f;
}

}  // namespace

UBOOL UGloamGameplayEventsWriter::CanPublish() const { return mPublisher && mPublisher->IsSubscribed(); }

// Every event of this class leaves through here. Without a subscriber the event is dropped, not
// queued.
void UGloamGameplayEventsWriter::Publish(INT _Kind, INT _EventId, const FValues& _Values) {
  if (!CanPublish()) return;
  // The upper 16 bits come from the kind and the lower 16 from the event id. Kind 0x00030000 with
  // id 5 gives 0x00030005, and id 0x12345 keeps just 0x2345. The masks also stop a negative id
  // from spilling into the kind.
  const FBroadcastMessage Message{(INT)(((DWORD)_Kind & 0xFFFF0000u) | ((DWORD)_EventId & 0xFFFFu)), _Values.Count,
                                  _Values.Count ? _Values.Values : nullptr};
  // The message points into the caller's value list, which is gone after the call, so a receiver
  // that needs the values later has to copy them.
  mPublisher->Publish(Message);
}

// Returns FALSE before changing the session record if there is no world or no game info, and
// StartLogging then does nothing.
UBOOL UGloamGameplayEventsWriter::FillSessionInformation() {
  AWorldInfo* Info = RunningWorldInfo();
  AGameInfo* Game = Info ? Info->Game : nullptr;
  if (!Game) return FALSE;
  FGameSessionInformation& Session = CurrentSessionInfo;
  INT Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec;
  appSystemTime(Year, Month, DayOfWeek, Day, Hour, Min, Sec, MSec);
  // The year comes first and the other fields are padded to two digits, so timestamps sort by time
  // as plain text. A time of 9:07:03 is written as 09.07.03.
  Session.SessionTimestamp = FString::Printf(TEXT("%i.%02i.%02i-%02i.%02i.%02i"), Year, Month, Day, Hour, Min, Sec);
  Session.SessionStartTime = Info->TimeSeconds;
  // The end starts out equal to the start, so the session has no length until EndLogging sets the
  // real end.
  Session.SessionEndTime = Info->TimeSeconds;
  Session.SessionId = appCreateGuid().ToString();
  Session.AppTitleID = GetTitleId();
  Session.GameClassName = Game->GetClass()->GetName();
  Session.MapName = GetCurrentMapName();
  const UGameEngine* GameEngine = Cast<UGameEngine>(GEngine);
  // The last URL belongs to UGameEngine; under another kind of engine the field stays empty.
  Session.MapURL = GameEngine ? GameEngine->LastURL.String() : FString();
  IPortServices& Port = GetPortServices();
  UBOOL bPCConsole = FALSE, bServer = FALSE;
  Port.GetSeekFreeLoadingSwitches(bPCConsole, bServer);
  // The PC console switch is tested first, so with both switches set the value is 64. With neither
  // it is 1.
  Session.PlatformType = bPCConsole ? 64 : bServer ? 2 : 1;
  Session.Language = Port.GetSteamLanguageExt();
  return TRUE;
}

void UGloamGameplayEventsWriter::StartLogging(FLOAT _HeartbeatDelta) {
  // The order of the tests matters: while a session is running the record is not filled again, so
  // its id and start time survive a second call.
  if (IsLogging() || !FillSessionInformation()) return;
  CurrentSessionInfo.SessionFlags |= 1;
  // The message carries the address of the member itself, not a copy. The flag is set beforehand
  // so that receivers see the session as running.
  Publish(BROADCAST_GameplaySession, 1, FValues().Add(FBroadcastValue::MakePointer(&CurrentSessionInfo)));
  // The owner is remembered because EndLogging has to clear the timer on the actor that holds it,
  // even if the current game info has changed by then.
  PollTimerOwner = GCurrentGameInfo;
  if (!PollTimerOwner) {
    const AWorldInfo* Info = RunningWorldInfo();
    PollTimerOwner = Info ? Info->Game : nullptr;
  }
  if (!PollTimerOwner) return;
  // A positive interval starts a repeating timer, so 5 polls every five seconds. Zero or less
  // clears a timer of that name instead, and the session runs without polling.
  if (_HeartbeatDelta > 0.f) {
    PollTimerOwner->SetTimer(_HeartbeatDelta, PollTimerName(), this, TRUE);
  } else {
    PollTimerOwner->ClearTimer(PollTimerName(), this);
  }
}

void UGloamGameplayEventsWriter::EndLogging() {
  // An end without a running session publishes nothing, so receivers don't get a second end event.
  if (!IsLogging()) return;
  if (PollTimerOwner) {
    PollTimerOwner->ClearTimer(PollTimerName(), this);
    PollTimerOwner = nullptr;
  }
  // The time is taken from the world that is running now and is 0 if there is none.
  CurrentSessionInfo.SessionEndTime = SessionWorldTime();
  CurrentSessionInfo.SessionFlags &= ~1u;
  // Event id 2 marks the end of a session, as 1 marks its start. The flag is cleared first, so the
  // record already reads as ended when receivers see it.
  Publish(BROADCAST_GameplaySession, 2, FValues().Add(FBroadcastValue::MakePointer(&CurrentSessionInfo)));
}

void UGloamGameplayEventsWriter::LogGameIntEvent(INT _EventId, INT _Value) {
  Publish(BROADCAST_GameplayGameInt, _EventId, FValues().Add(FBroadcastValue::MakeInteger(_Value)));
}

void UGloamGameplayEventsWriter::LogGameStringEvent(INT _EventId, const FString& _Value) {
  Publish(BROADCAST_GameplayGameString, _EventId, FValues().Add(FBroadcastValue::MakeString(*_Value)));
}

// The subject goes first and the value second, as in the player events with a single value.
void UGloamGameplayEventsWriter::LogTeamIntEvent(INT _EventId, ATeamInfo* _Team, INT _Value) {
  Publish(BROADCAST_GameplayTeamInt, _EventId,
          FValues().Add(FBroadcastValue::MakeObject((UObject*)_Team)).Add(FBroadcastValue::MakeInteger(_Value)));
}

void UGloamGameplayEventsWriter::LogPlayerIntEvent(INT _EventId, AController* _Player, INT _Value) {
  Publish(BROADCAST_GameplayPlayerInt, _EventId,
          FValues().Add(FBroadcastValue::MakeObject(_Player)).Add(FBroadcastValue::MakeInteger(_Value)));
}

void UGloamGameplayEventsWriter::LogPlayerFloatEvent(INT _EventId, AController* _Player, FLOAT _Value) {
  Publish(BROADCAST_GameplayPlayerFloat, _EventId,
          FValues().Add(FBroadcastValue::MakeObject(_Player)).Add(FBroadcastValue::MakeFloat(_Value)));
}

void UGloamGameplayEventsWriter::LogPlayerStringEvent(INT _EventId, AController* _Player, const FString& _Value) {
  Publish(BROADCAST_GameplayPlayerString, _EventId,
          FValues().Add(FBroadcastValue::MakeObject(_Player)).Add(FBroadcastValue::MakeString(*_Value)));
}

void UGloamGameplayEventsWriter::LogPlayerSpawnEvent(INT _EventId, AController* _Player, UClass* _PawnClass,
                                                     INT _TeamId) {
  // A missing class is sent as the text "UNKNOWN", so the third value is a string in either case.
  // The text sits in a local variable because it has to stay valid until Publish returns.
  const FString ClassName = _PawnClass ? FString(_PawnClass->GetName()) : FString(TEXT("UNKNOWN"));
  Publish(BROADCAST_GameplayPlayerSpawn, _EventId,
          FValues()
              .Add(FBroadcastValue::MakeObject(_Player))
              .Add(FBroadcastValue::MakeInteger(_TeamId))
              .Add(FBroadcastValue::MakeString(*ClassName)));
}

// The message holds nothing but the player, so receivers have to tell a login from a logout by the
// event id.
void UGloamGameplayEventsWriter::LogPlayerLoginChange(INT _EventId, AController* _Player, UBOOL /*_bWasLogin*/) {
  Publish(BROADCAST_GameplayPlayerLogin, _EventId, FValues().Add(FBroadcastValue::MakeObject(_Player)));
}

void UGloamGameplayEventsWriter::LogAllPlayerPositionsEvent(INT _EventId) {
  const AWorldInfo* Info = RunningWorldInfo();
  // Publish would drop the messages anyway; testing here avoids gathering the controllers when
  // nobody listens.
  if (!Info || !CanPublish()) return;
  const TArray<AController*> Controllers = AController::GetControllerList(Info->GetWorld());
  for (AController* Controller : Controllers) {
    // Each remaining controller gets its own message with the same event id. The message holds the
    // controller and no coordinates, so a receiver has to read the position from the object.
    if (Controller && !Controller->IsPendingKillActor()) {
      Publish(BROADCAST_GameplayPlayerPosition, _EventId, FValues().Add(FBroadcastValue::MakeObject(Controller)));
    }
  }
}

// The values go out as killer, dead player, kill type, damage type, which is not the order of the
// parameters.
void UGloamGameplayEventsWriter::LogPlayerKillDeath(INT _EventId, INT _KillType, AController* _Killer,
                                                    UClass* _DamageType, AController* _Dead) {
  Publish(BROADCAST_GameplayPlayerKillDeath, _EventId,
          FValues()
              .Add(FBroadcastValue::MakeObject(_Killer))
              .Add(FBroadcastValue::MakeObject(_Dead))
              .Add(FBroadcastValue::MakeInteger(_KillType))
              .Add(FBroadcastValue::MakeObject((UObject*)_DamageType)));
}

void UGloamGameplayEventsWriter::LogPlayerPlayerEvent(INT _EventId, AController* _Player, AController* _Target) {
  Publish(BROADCAST_GameplayPlayerPlayer, _EventId,
          FValues().Add(FBroadcastValue::MakeObject(_Player)).Add(FBroadcastValue::MakeObject(_Target)));
}

// The target is sent before the damage type, although the parameters come the other way round. The
// two players thus hold the first two places, as in the kill event.
void UGloamGameplayEventsWriter::LogDamageEvent(INT _EventId, AController* _Player, UClass* _DamageType,
                                                AController* _Target, INT _Amount) {
  Publish(BROADCAST_GameplayDamage, _EventId,
          FValues()
              .Add(FBroadcastValue::MakeObject(_Player))
              .Add(FBroadcastValue::MakeObject(_Target))
              .Add(FBroadcastValue::MakeObject((UObject*)_DamageType))
              .Add(FBroadcastValue::MakeInteger(_Amount)));
}

void UGloamGameplayEventsWriter::LogProjectileIntEvent(INT _EventId, AController* _Player, UClass* _Projectile,
                                                       INT _Value) {
  Publish(BROADCAST_GameplayProjectileInt, _EventId,
          FValues()
              .Add(FBroadcastValue::MakeObject(_Player))
              .Add(FBroadcastValue::MakeObject((UObject*)_Projectile))
              .Add(FBroadcastValue::MakeInteger(_Value)));
}

// -- Metric records ---------------------------------------------------------------------------------

UBOOL FGloamGameplayEventsMetricWriter::Open(UMetricAppenderBase* _Appender) {
  // The appender is borrowed: Close forgets it without deleting it, so it must stay alive until
  // then. Opening with null returns FALSE and leaves the writer closed.
  mAppender = _Appender;
  return mAppender != nullptr;
}

// Flushes before letting go of the appender, since it can't be reached from here afterwards. A
// second call does nothing.
void FGloamGameplayEventsMetricWriter::Close() {
  if (!mAppender) return;
  mAppender->Flush();
  mAppender = nullptr;
}

namespace {

// Makes the record, lets Fill set its values and stores it.
template <class F> UBOOL WriteRecord(UMetricAppenderBase* _Appender, const ANSICHAR* _Name, F&& Fill) {
  // With no appender the write counts as a success and nothing is stored, so callers need not test
  // whether the writer is open. FALSE means that the appender gave no record.
  if (!_Appender) return TRUE;
  FMetric* Metric = _Appender->NewMetric(_Name);
  if (!Metric) return FALSE;
  // Fill runs at once, before the record is saved, which is why the callers' lambdas can capture
  // their arguments by reference.
  Fill(*Metric);
  _Appender->SaveMetric(Metric);
  return TRUE;
}

// Written first in the event records. The time comes from the caller and is not read from the
// world here.
void WriteEventFields(FMetric& _Metric, INT _EventId, FLOAT _Time) {
  _Metric.SetInt("EventID", _EventId);
  _Metric.SetFloat("EventTime", _Time);
}

}  // namespace

// The rotation is stored in the rotator's own integer units, not in degrees: 16384 is a quarter
// turn.
void FGloamGameplayEventsMetricWriter::WritePlayerFields(FMetric& _Metric, const FGameStatsPlayerData& _Player) {
  _Metric.SetInt("PlayerID", _Player.PlayerIndex);
  _Metric.SetFloat("PlayerPosX", _Player.Location.X);
  _Metric.SetFloat("PlayerPosY", _Player.Location.Y);
  _Metric.SetFloat("PlayerPosZ", _Player.Location.Z);
  _Metric.SetInt("PlayerYaw", _Player.Rotation.Yaw);
  _Metric.SetInt("PlayerPitch", _Player.Rotation.Pitch);
  _Metric.SetInt("PlayerRoll", _Player.Rotation.Roll);
}

// Same layout as WritePlayerFields but with names of its own, so one record can hold both players
// without a clash.
void FGloamGameplayEventsMetricWriter::WriteTargetFields(FMetric& _Metric, const FGameStatsPlayerData& _Target) {
  _Metric.SetInt("TargetID", _Target.PlayerIndex);
  _Metric.SetFloat("TargetPosX", _Target.Location.X);
  _Metric.SetFloat("TargetPosY", _Target.Location.Y);
  _Metric.SetFloat("TargetPosZ", _Target.Location.Z);
  _Metric.SetInt("TargetYaw", _Target.Rotation.Yaw);
  _Metric.SetInt("TargetPitch", _Target.Rotation.Pitch);
  _Metric.SetInt("TargetRoll", _Target.Rotation.Roll);
}

// The map URL and the session flags of the record are not written. The end time is whatever the
// session holds at this moment, which equals the start time until logging has ended.
UBOOL FGloamGameplayEventsMetricWriter::WriteGameSessionInfo(const FGameSessionInformation& _Session) {
  return WriteRecord(mAppender, "GameSessionInfo", [&](FMetric& M) {
    M.SetString("SessionID", _Session.SessionId);
    M.SetString("SessionTimestamp", _Session.SessionTimestamp);
    M.SetInt("AppTitleID", _Session.AppTitleID);
    M.SetInt("PlatformType", _Session.PlatformType);
    M.SetString("Language", _Session.Language);
    M.SetFloat("SessionStartTime", _Session.SessionStartTime);
    M.SetFloat("SessionEndTime", _Session.SessionEndTime);
    M.SetString("GameClassName", _Session.GameClassName);
    M.SetString("MapName", _Session.MapName);
  });
}

UBOOL FGloamGameplayEventsMetricWriter::WriteGameIntEvent(INT _EventId, FLOAT _Time, INT _Value) {
  return WriteRecord(mAppender, "GameIntEvent", [&](FMetric& M) {
    WriteEventFields(M, _EventId, _Time);
    M.SetInt("IntValue", _Value);
  });
}

UBOOL FGloamGameplayEventsMetricWriter::WriteGameStringEvent(INT _EventId, FLOAT _Time, const FString& _Value) {
  return WriteRecord(mAppender, "GameStringEvent", [&](FMetric& M) {
    WriteEventFields(M, _EventId, _Time);
    M.SetString("StringValue", _Value);
  });
}

UBOOL FGloamGameplayEventsMetricWriter::WritePlayerIntEvent(INT _EventId, FLOAT _Time,
                                                            const FGameStatsPlayerData& _Player, INT _Value) {
  return WriteRecord(mAppender, "PlayerIntEvent", [&](FMetric& M) {
    WriteEventFields(M, _EventId, _Time);
    WritePlayerFields(M, _Player);
    M.SetInt("IntValue", _Value);
  });
}

// The number is stored under "Value", whereas the integer events use "IntValue"; code that reads
// the records has to ask for the right name.
UBOOL FGloamGameplayEventsMetricWriter::WritePlayerFloatEvent(INT _EventId, FLOAT _Time,
                                                              const FGameStatsPlayerData& _Player, FLOAT _Value) {
  return WriteRecord(mAppender, "PlayerFloatEvent", [&](FMetric& M) {
    WriteEventFields(M, _EventId, _Time);
    WritePlayerFields(M, _Player);
    M.SetFloat("Value", _Value);
  });
}

UBOOL FGloamGameplayEventsMetricWriter::WritePlayerStringEvent(INT _EventId, FLOAT _Time,
                                                               const FGameStatsPlayerData& _Player,
                                                               const FString& _Value) {
  return WriteRecord(mAppender, "PlayerStringEvent", [&](FMetric& M) {
    WriteEventFields(M, _EventId, _Time);
    WritePlayerFields(M, _Player);
    M.SetString("StringValue", _Value);
  });
}

UBOOL FGloamGameplayEventsMetricWriter::WritePlayerPlayerEvent(INT _EventId, FLOAT _Time,
                                                               const FGameStatsPlayerData& _Player,
                                                               const FGameStatsPlayerData& _Target) {
  return WriteRecord(mAppender, "PlayerPlayerEvent", [&](FMetric& M) {
    WriteEventFields(M, _EventId, _Time);
    WritePlayerFields(M, _Player);
    WriteTargetFields(M, _Target);
  });
}

// The killer fills the player fields and the victim the target fields, so this record can be read
// like the other events with two players.
UBOOL FGloamGameplayEventsMetricWriter::WritePlayerKillDeathEvent(INT _EventId, FLOAT _Time,
                                                                  const FGameStatsPlayerData& _Killer,
                                                                  const FGameStatsPlayerData& _Victim, INT _KillType,
                                                                  const FString& _DamageName) {
  return WriteRecord(mAppender, "PlayerKillDeathEvent", [&](FMetric& M) {
    WriteEventFields(M, _EventId, _Time);
    WritePlayerFields(M, _Killer);
    WriteTargetFields(M, _Victim);
    M.SetInt("KillType", _KillType);
    M.SetString("DamageName", _DamageName);
  });
}

UBOOL FGloamGameplayEventsMetricWriter::WriteDamageIntEvent(INT _EventId, FLOAT _Time,
                                                            const FGameStatsPlayerData& _Player,
                                                            const FGameStatsPlayerData& _Target,
                                                            const FString& _DamageName, INT _Value) {
  return WriteRecord(mAppender, "DamageIntEvent", [&](FMetric& M) {
    WriteEventFields(M, _EventId, _Time);
    WritePlayerFields(M, _Player);
    WriteTargetFields(M, _Target);
    M.SetInt("IntValue", _Value);
    M.SetString("DamageName", _DamageName);
  });
}

// The id written is the position in the array, so the third entry gets 2. The list must therefore
// be in the order of the PlayerIndex values used by the events, or names and events won't match.
// An empty list writes nothing and returns TRUE.
UBOOL FGloamGameplayEventsMetricWriter::WritePlayerMetadata(const TArray<FGameplayPlayerInformation>& _Players) {
  for (INT i = 0; i < _Players.Num(); ++i) {
    const UBOOL bWritten = WriteRecord(mAppender, "PlayerMetadata", [&](FMetric& M) {
      M.SetInt("PlayerID", i);
      M.SetString("PlayerName", _Players(i).PlayerName);
      M.SetBool("IsABot", _Players(i).bIsBot);
    });
    // Stops at the first record that can't be made; the ones saved before it stay with the
    // appender.
    if (!bWritten) return FALSE;
  }
  return TRUE;
}
