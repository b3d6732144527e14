/*
 * Turns gameplay broadcast messages into statistics records. ReceiveMessage picks a handler by the
 * message's kind and unpacks its value slots into typed arguments; the offline receiver's handlers
 * append binary records to a file, while the online receiver's pass the same facts to a metric
 * writer. Each receiver owns one writer pointer, opened in OnLoggingStart and deleted in
 * OnLoggingStop or BeginDestroy, and a handler that finds it null does nothing. Player data comes
 * from the current game's events writer, which also supplies the offline footer and the online
 * player list at the stop.
 */
#include "GloamGameStatsReceivers.h"

#include "GloamGameInfo.h"
#include "MetricAppender.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnFile.h"
#include "UnReplicationInfo.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamGameStatsReceiver) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
}
// Transient, as the name is worked out afresh from the session at each start and has no use in a
// saved package.
IMPLEMENT_CLASS(UGloamGameStatsOfflineReceiver) { PROPERTY(mFileName, CPF_Transient); }
IMPLEMENT_CLASS(UGloamGameStatsOnlineReceiver) { PROPERTY(mMetricsSink, CPF_Transient); }

// -- Dispatch ---------------------------------------------------------------------------------------

namespace {

// The readers give a neutral value for a slot the message lacks, so a short message still reaches
// its handler: 0 here, and 0.f, an empty string or a null object in those below.
INT Integer(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* Value = _Message.GetValue(_Slot);
  return Value ? Value->GetInteger() : 0;
}

FLOAT Float(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* Value = _Message.GetValue(_Slot);
  return Value ? Value->GetFloat() : 0.f;
}

FString String(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* Value = _Message.GetValue(_Slot);
  return FString(Value ? Value->GetString() : TEXT(""));
}

// Null stands both for a missing slot and for an object that is not a T, so handlers must accept
// null.
template <class T> T* Object(const FBroadcastMessage& _Message, INT _Slot) {
  const FBroadcastValue* Value = _Message.GetValue(_Slot);
  return Value ? Cast<T>(Value->GetObject()) : nullptr;
}

AController* ControllerParam(const FBroadcastMessage& _Message, INT _Slot) { return Object<AController>(_Message, _Slot); }
UClass* ClassParam(const FBroadcastMessage& _Message, INT _Slot) { return Object<UClass>(_Message, _Slot); }

// The spawn carries its pawn class by name ("UNKNOWN" for none).
UClass* ClassNamed(const FBroadcastMessage& _Message, INT _Slot) {
  const FString Name = String(_Message, _Slot);
  if (Name.IsEmpty() || Name == TEXT("UNKNOWN")) return nullptr;
  // FindObject searches only what is already in memory, so a class that has not been loaded gives
  // null, just as no class does.
  return FindObject<UClass>(ANY_PACKAGE, *Name, TRUE);
}

}  // namespace

// Routes by the upper 16 bits of the channel, which name the kind and so fix the slot layout. The
// handler gets the whole channel and can still tell events of one kind apart. A channel of
// 0x00030005, for instance, would be looked up as 0x00030000, and the offline receiver would store
// 5 as its event ID.
void UGloamGameStatsReceiver::ReceiveMessage(const FBroadcastMessage& _Message) {
  const INT Id = _Message.Channel;
  const UBOOL bActive = IsActive(_Message);
  // The start of a session must get through to an inactive receiver, because it is what opens the
  // writer.
  if (!bActive && Id != BROADCAST_GameplaySessionStarted) return;
  const INT Kind = (INT)((DWORD)Id & 0xFFFF0000u);
  switch (Kind) {
    case BROADCAST_GameplaySession: {
      const FBroadcastValue* Value = _Message.GetValue(0);
      // The pointer carries no type, so the cast relies on the sender putting an
      // FGameSessionInformation in slot 0.
      FGameSessionInformation* Session = Value ? (FGameSessionInformation*)Value->GetPointer() : nullptr;
      if (!Session) return;
      if (Id == BROADCAST_GameplaySessionStarted) {
        // A second start would drop the open session unfinished: finish it first.
        if (bActive) OnLoggingStop(Session);
        OnLoggingStart(Session);
      } else if (Id == BROADCAST_GameplaySessionEnded) {
        OnLoggingStop(Session);
      }
      return;
    }
    case BROADCAST_GameplayGameInt: OnGameIntEvent(Id, Integer(_Message, 0)); return;
    case BROADCAST_GameplayGameString: OnGameStringEvent(Id, String(_Message, 0)); return;
    case BROADCAST_GameplayTeamInt: OnTeamIntEvent(Id, Object<ATeamInfo>(_Message, 0), Integer(_Message, 1)); return;
    case BROADCAST_GameplayPlayerInt: OnPlayerIntEvent(Id, ControllerParam(_Message, 0), Integer(_Message, 1)); return;
    case BROADCAST_GameplayPlayerFloat: OnPlayerFloatEvent(Id, ControllerParam(_Message, 0), Float(_Message, 1)); return;
    case BROADCAST_GameplayPlayerString: OnPlayerStringEvent(Id, ControllerParam(_Message, 0), String(_Message, 1)); return;
    // Slot 1 is the team index and slot 2 the pawn class name, but the handler takes the class
    // first.
    case BROADCAST_GameplayPlayerSpawn:
      OnPlayerSpawnEvent(Id, ControllerParam(_Message, 0), ClassNamed(_Message, 2), Integer(_Message, 1));
      return;
    case BROADCAST_GameplayPlayerLogin: OnPlayerLoginChange(Id, ControllerParam(_Message, 0)); return;
    case BROADCAST_GameplayPlayerPosition: OnPlayerPositionEvent(Id, ControllerParam(_Message, 0)); return;
    // Slots are killer, victim, kill type and damage class. Killer and victim have the same type,
    // so swapping them would compile without complaint.
    case BROADCAST_GameplayPlayerKillDeath:
      OnPlayerKillDeath(Id, Integer(_Message, 2), ControllerParam(_Message, 0), ClassParam(_Message, 3), ControllerParam(_Message, 1));
      return;
    case BROADCAST_GameplayPlayerPlayer: OnPlayerPlayerEvent(Id, ControllerParam(_Message, 0), ControllerParam(_Message, 1)); return;
    // Slots are player, target, damage class and amount; the handler takes the class before the
    // target.
    case BROADCAST_GameplayDamage:
      OnDamageEvent(Id, ControllerParam(_Message, 0), ClassParam(_Message, 2), ControllerParam(_Message, 1), Integer(_Message, 3));
      return;
    case BROADCAST_GameplayProjectileInt:
      OnProjectileIntEvent(Id, ControllerParam(_Message, 0), ClassParam(_Message, 1), Integer(_Message, 2));
      return;
    default: return;
  }
}

UGameplayEventsWriter* UGloamGameStatsReceiver::GetEventsWriter() {
  AGloamGameInfo* Game = GCurrentGameInfo;
  return Game ? (UGameplayEventsWriter*)Game->GameplayEventsWriter : nullptr;
}

// With no events writer, just the location and rotation are filled in and the other fields keep
// their constructor's values. The result is a snapshot and does not follow the player afterwards.
FGameStatsPlayerData UGloamGameStatsReceiver::PlayerData(AController* _Player) {
  if (UGameplayEventsWriter* Writer = GetEventsWriter()) return Writer->MakePlayerData(_Player);
  FGameStatsPlayerData Data;
  UGameplayEventsWriter::GetPlayerLocationAndRotation(_Player, Data.Location, Data.Rotation);
  return Data;
}

// Prefers the current game's world to GWorld, and gives 0 without a world or world info, so
// callers need no check of their own.
FLOAT UGloamGameStatsReceiver::GetWorldTime() {
  UWorld* World = GCurrentGameInfo ? GCurrentGameInfo->GetWorld() : GWorld;
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

// -- The offline receiver ---------------------------------------------------------------------------

void UGloamGameStatsOfflineReceiver::OnLoggingStart(FGameSessionInformation* _Session) {
  mFileName = UGameplayEventsWriter::GetGameStatsFileName(*_Session);
  // This return and the next leave the handlers idle for the session, since no file writer has
  // been opened.
  if (mFileName.IsEmpty() || !GFileManager) return;
  mFileWriter = GFileManager->CreateFileWriter(*mFileName);
  if (!mFileWriter) return;
  // The header goes out now to hold its place at the front; OnLoggingStop writes it again once the
  // offsets and sizes are known.
  mHeader = FGameStatsFileHeader();
  mHeader.EngineVersion = GEngineVersion;
  mHeader.PackageVersion = GPackageFileVersion;
  *mFileWriter << mHeader << *_Session;
  mFileWriter->Flush();
  // The first record begins here, so the header and session must take up no more bytes when they
  // are rewritten, or they would run over it.
  mHeader.StreamOffset = (INT)mFileWriter->Tell();
}

// Closes the file in a fixed order: note where the records end, append the footer, measure the
// file, then return to the front with the finished header. Without an open file it does nothing.
void UGloamGameStatsOfflineReceiver::OnLoggingStop(FGameSessionInformation* _Session) {
  if (!mFileWriter) return;
  FArchive& Ar = *mFileWriter;
  Ar.Flush();
  // Taken before the footer is written, so it marks both the end of the records and the start of
  // the footer.
  mHeader.FooterOffset = (INT)Ar.Tell();
  if (UGameplayEventsWriter* Writer = GetEventsWriter()) Writer->SerializeFooter(Ar);
  Ar.Flush();
  // With records starting at byte 200 and ending at byte 1000 this gives 800; the footer is not
  // counted.
  mHeader.TotalStreamSize = mHeader.FooterOffset - mHeader.StreamOffset;
  // The footer has been written by now, so this size includes it.
  mHeader.FileSize = (INT)Ar.TotalSize();
  Ar.Seek(0);
  Ar << mHeader << *_Session;
  Ar.Flush();
  // A failed close is only reported; the archive is deleted either way.
  if (!Ar.Close()) warnf(TEXT("The statistics file %s could not be written whole"), *mFileName);
  delete mFileWriter;
  mFileWriter = nullptr;
}

// If no stop came first, the archive is deleted without a footer and the header stays as
// OnLoggingStart wrote it. Deleting null is allowed, so no test is needed.
void UGloamGameStatsOfflineReceiver::BeginDestroy() {
  delete mFileWriter;
  mFileWriter = nullptr;
  Super::BeginDestroy();
}

// Writes the record's header at once and hands back the archive for the payload. The caller must
// have checked mFileWriter and must then write exactly _PayloadSize bytes, since a reader stepping
// by DataSize would otherwise lose its place.
FArchive* UGloamGameStatsOfflineReceiver::BeginRecord(WORD _Type, INT _MessageId, INT _PayloadSize) {
  FGameEventHeader Header;
  Header.EventType = _Type;
  // Only the lower 16 bits are kept; EventType tells the reader the kind of record.
  Header.EventID = (WORD)(_MessageId & 0xFFFF);
  Header.TimeStamp = GetWorldTime();
  Header.DataSize = _PayloadSize;
  *mFileWriter << Header;
  return mFileWriter;
}

namespace {

// Takes the resolving method as a pointer to member, so the pawn, damage and projectile lookups
// share one null test.
INT ResolveIndex(INT (UGameplayEventsWriter::*_Resolve)(UClass*), UGameplayEventsWriter* _Writer, UClass* _Class) {
  return _Writer ? (_Writer->*_Resolve)(_Class) : INDEX_NONE;
}

}  // namespace

void UGloamGameStatsOfflineReceiver::OnGameStringEvent(INT _MessageId, const FString& _Value) {
  if (!mFileWriter) return;
  // The size goes out ahead of the text, so GetGameStatsStringSize must agree with what
  // SerializeGameStatsString writes.
  FArchive& Ar = *BeginRecord(GAMESTATS_GameString, _MessageId, GetGameStatsStringSize(_Value));
  SerializeGameStatsString(Ar, _Value);
}

void UGloamGameStatsOfflineReceiver::OnGameIntEvent(INT _MessageId, INT _Value) {
  if (!mFileWriter) return;
  *BeginRecord(GAMESTATS_GameInt, _MessageId, 4) << _Value;
}

void UGloamGameStatsOfflineReceiver::OnTeamIntEvent(INT _MessageId, ATeamInfo* _Team, INT _Value) {
  if (!mFileWriter) return;
  UGameplayEventsWriter* Writer = GetEventsWriter();
  // Held in a local, because the archive's operator takes its operand by reference and cannot bind
  // to a call's result.
  INT Team = Writer ? Writer->ResolveTeamIndex(_Team) : INDEX_NONE;
  *BeginRecord(GAMESTATS_TeamInt, _MessageId, 8) << Team << _Value;
}

void UGloamGameStatsOfflineReceiver::OnPlayerIntEvent(INT _MessageId, AController* _Player, INT _Value) {
  if (!mFileWriter) return;
  const FGameStatsPlayerData Player = PlayerData(_Player);
  // The player's words and location take 20 bytes together, and the INT makes 24. They are written
  // as two parts because the value sits between them.
  FArchive& Ar = *BeginRecord(GAMESTATS_PlayerInt, _MessageId, 24);
  Player.WriteWords(Ar);
  Ar << _Value;
  Player.WriteLocation(Ar);
}

void UGloamGameStatsOfflineReceiver::OnPlayerFloatEvent(INT _MessageId, AController* _Player, FLOAT _Value) {
  if (!mFileWriter) return;
  const FGameStatsPlayerData Player = PlayerData(_Player);
  // Laid out like the integer record, so a reader needs EventType to know that the middle 4 bytes
  // are a FLOAT.
  FArchive& Ar = *BeginRecord(GAMESTATS_PlayerFloat, _MessageId, 24);
  Player.WriteWords(Ar);
  Ar << _Value;
  Player.WriteLocation(Ar);
}

void UGloamGameStatsOfflineReceiver::OnPlayerStringEvent(INT _MessageId, AController* _Player, const FString& _Value) {
  if (!mFileWriter) return;
  const FGameStatsPlayerData Player = PlayerData(_Player);
  // The text lies between the player's 20 bytes, so a reader must know its length to find the
  // location.
  FArchive& Ar = *BeginRecord(GAMESTATS_PlayerString, _MessageId, 20 + GetGameStatsStringSize(_Value));
  Player.WriteWords(Ar);
  SerializeGameStatsString(Ar, _Value);
  Player.WriteLocation(Ar);
}

void UGloamGameStatsOfflineReceiver::OnPlayerSpawnEvent(INT _MessageId, AController* _Player, UClass* _PawnClass,
                                                        INT _TeamIndex) {
  if (!mFileWriter) return;
  UGameplayEventsWriter* Writer = GetEventsWriter();
  const FGameStatsPlayerData Player = PlayerData(_Player);
  INT PawnClass = ResolveIndex(&UGameplayEventsWriter::ResolvePawnIndex, Writer, _PawnClass);
  ATeamInfo* Team = _Player && _Player->PlayerReplicationInfo ? _Player->PlayerReplicationInfo->Team : nullptr;
  INT TeamIndex = Writer ? Writer->ResolveTeamIndex(Team) : INDEX_NONE;
  // The team from the player's replication info comes first; the message's own index is used only
  // if that gives INDEX_NONE, for example when there is no events writer.
  if (TeamIndex == INDEX_NONE) TeamIndex = _TeamIndex;
  // 20 bytes of player data and two INTs of 4 make 28.
  FArchive& Ar = *BeginRecord(GAMESTATS_PlayerSpawn, _MessageId, 28);
  Player.WriteWords(Ar);
  Ar << PawnClass << TeamIndex;
  Player.WriteLocation(Ar);
}

void UGloamGameStatsOfflineReceiver::OnPlayerLoginChange(INT _MessageId, AController* _Player) {
  if (!mFileWriter) return;
  const FGameStatsPlayerData Player = PlayerData(_Player);
  // 20 bytes of player data and the one flag byte make 21. The flag is 0 whatever the message, so
  // the event ID has to tell one login change from another.
  FArchive& Ar = *BeginRecord(GAMESTATS_PlayerLogin, _MessageId, 21);
  Player.WriteWords(Ar);
  Player.WriteLocation(Ar);
  BYTE Flag = 0;
  Ar << Flag;
}

void UGloamGameStatsOfflineReceiver::OnPlayerPositionEvent(INT _MessageId, AController* _Player) {
  if (!mFileWriter) return;
  const FGameStatsPlayerData Player = PlayerData(_Player);
  // The payload is a count followed by that many players. One message brings one player, so the
  // size is 4 plus a single player.
  FArchive& Ar = *BeginRecord(GAMESTATS_PlayerLocations, _MessageId, 4 + FGameStatsPlayerData::SerializedSize);
  INT Count = 1;
  Ar << Count;
  Player.Write(Ar);
}

void UGloamGameStatsOfflineReceiver::OnPlayerKillDeath(INT _MessageId, INT _KillType, AController* _Killer,
                                                       UClass* _DamageClass, AController* _Victim) {
  if (!mFileWriter) return;
  UGameplayEventsWriter* Writer = GetEventsWriter();
  // Lookups are finished before BeginRecord, which puts the header in the file straight away;
  // whatever is written after it must be payload.
  const FGameStatsPlayerData Killer = PlayerData(_Killer);
  const FGameStatsPlayerData Victim = PlayerData(_Victim);
  INT Damage = ResolveIndex(&UGameplayEventsWriter::ResolveDamageClassIndex, Writer, _DamageClass);
  // Two whole players and two INTs. A reader can tell killer from victim only by their order.
  FArchive& Ar = *BeginRecord(GAMESTATS_PlayerKillDeath, _MessageId, 2 * FGameStatsPlayerData::SerializedSize + 8);
  Killer.Write(Ar);
  Victim.Write(Ar);
  Ar << Damage << _KillType;
}

void UGloamGameStatsOfflineReceiver::OnPlayerPlayerEvent(INT _MessageId, AController* _Player, AController* _Target) {
  if (!mFileWriter) return;
  const FGameStatsPlayerData Player = PlayerData(_Player);
  const FGameStatsPlayerData Target = PlayerData(_Target);
  FArchive& Ar = *BeginRecord(GAMESTATS_PlayerPlayer, _MessageId, 2 * FGameStatsPlayerData::SerializedSize);
  Player.Write(Ar);
  Target.Write(Ar);
}

void UGloamGameStatsOfflineReceiver::OnDamageEvent(INT _MessageId, AController* _Player, UClass* _DamageClass,
                                                   AController* _Target, INT _Amount) {
  if (!mFileWriter) return;
  UGameplayEventsWriter* Writer = GetEventsWriter();
  const FGameStatsPlayerData Player = PlayerData(_Player);
  const FGameStatsPlayerData Target = PlayerData(_Target);
  INT Damage = ResolveIndex(&UGameplayEventsWriter::ResolveDamageClassIndex, Writer, _DamageClass);
  // Same shape as the kill record, with the amount in place of the kill type.
  FArchive& Ar = *BeginRecord(GAMESTATS_Damage, _MessageId, 2 * FGameStatsPlayerData::SerializedSize + 8);
  Player.Write(Ar);
  Target.Write(Ar);
  Ar << Damage << _Amount;
}

void UGloamGameStatsOfflineReceiver::OnProjectileIntEvent(INT _MessageId, AController* _Player, UClass* _Projectile,
                                                          INT _Value) {
  if (!mFileWriter) return;
  UGameplayEventsWriter* Writer = GetEventsWriter();
  const FGameStatsPlayerData Player = PlayerData(_Player);
  INT Projectile = ResolveIndex(&UGameplayEventsWriter::ResolveProjectileClassIndex, Writer, _Projectile);
  // Again 20 + 4 + 4, as in the spawn record, but here the INTs are the projectile's class index
  // and the value.
  FArchive& Ar = *BeginRecord(GAMESTATS_ProjectileInt, _MessageId, 28);
  Player.WriteWords(Ar);
  Ar << Projectile << _Value;
  Player.WriteLocation(Ar);
}

// -- The online receiver ----------------------------------------------------------------------------

void UGloamGameStatsOnlineReceiver::OnLoggingStart(FGameSessionInformation* _Session) {
  // The stop takes the player list from this writer; without it no record writer is made and the
  // handlers stay idle.
  if (!GetEventsWriter()) return;
  mRecordWriter = new FGloamGameplayEventsMetricWriter();
  if (!mRecordWriter->Open(mMetricsSink)) {
    // A writer that failed to open must not stay behind, because the handlers take a non-null
    // pointer as leave to write.
    delete mRecordWriter;
    mRecordWriter = nullptr;
    return;
  }
  mRecordWriter->WriteGameSessionInfo(*_Session);
}

void UGloamGameStatsOnlineReceiver::OnLoggingStop(FGameSessionInformation* _Session) {
  if (!mRecordWriter) return;
  if (UGameplayEventsWriter* Writer = GetEventsWriter()) mRecordWriter->WritePlayerMetadata(Writer->PlayerList);
  // The session info was written at the start as well; this second copy has the values it holds at
  // the end, and must go out before Close.
  mRecordWriter->WriteGameSessionInfo(*_Session);
  mRecordWriter->Close();
  delete mRecordWriter;
  mRecordWriter = nullptr;
}

void UGloamGameStatsOnlineReceiver::BeginDestroy() {
  delete mRecordWriter;
  mRecordWriter = nullptr;
  Super::BeginDestroy();
}

namespace {

// The metrics carry class names where the file has indexes, so a missing class needs a text: the
// same word that ClassNamed reads as no class.
FString DamageName(UClass* _DamageClass) { return _DamageClass ? _DamageClass->GetName() : FString(TEXT("UNKNOWN")); }

}  // namespace

void UGloamGameStatsOnlineReceiver::OnGameIntEvent(INT _MessageId, INT _Value) {
  if (!mRecordWriter) return;
  mRecordWriter->WriteGameIntEvent(_MessageId, GetWorldTime(), _Value);
}

void UGloamGameStatsOnlineReceiver::OnGameStringEvent(INT _MessageId, const FString& _Value) {
  if (!mRecordWriter) return;
  mRecordWriter->WriteGameStringEvent(_MessageId, GetWorldTime(), _Value);
}

void UGloamGameStatsOnlineReceiver::OnPlayerIntEvent(INT _MessageId, AController* _Player, INT _Value) {
  if (!mRecordWriter) return;
  mRecordWriter->WritePlayerIntEvent(_MessageId, GetWorldTime(), PlayerData(_Player), _Value);
}

void UGloamGameStatsOnlineReceiver::OnPlayerFloatEvent(INT _MessageId, AController* _Player, FLOAT _Value) {
  if (!mRecordWriter) return;
  mRecordWriter->WritePlayerFloatEvent(_MessageId, GetWorldTime(), PlayerData(_Player), _Value);
}

void UGloamGameStatsOnlineReceiver::OnPlayerStringEvent(INT _MessageId, AController* _Player, const FString& _Value) {
  if (!mRecordWriter) return;
  mRecordWriter->WritePlayerStringEvent(_MessageId, GetWorldTime(), PlayerData(_Player), _Value);
}

void UGloamGameStatsOnlineReceiver::OnPlayerPositionEvent(INT _MessageId, AController* _Player) {
  if (!mRecordWriter) return;
  // The location is already part of the player data, so the event needs no value of its own and
  // passes 0.
  mRecordWriter->WritePlayerIntEvent(_MessageId, GetWorldTime(), PlayerData(_Player), 0);
}

void UGloamGameStatsOnlineReceiver::OnPlayerKillDeath(INT _MessageId, INT _KillType, AController* _Killer,
                                                      UClass* _DamageClass, AController* _Victim) {
  if (!mRecordWriter) return;
  mRecordWriter->WritePlayerKillDeathEvent(_MessageId, GetWorldTime(), PlayerData(_Killer), PlayerData(_Victim),
                                           _KillType, DamageName(_DamageClass));
}

void UGloamGameStatsOnlineReceiver::OnPlayerPlayerEvent(INT _MessageId, AController* _Player, AController* _Target) {
  if (!mRecordWriter) return;
  mRecordWriter->WritePlayerPlayerEvent(_MessageId, GetWorldTime(), PlayerData(_Player), PlayerData(_Target));
}

void UGloamGameStatsOnlineReceiver::OnDamageEvent(INT _MessageId, AController* _Player, UClass* _DamageClass,
                                                  AController* _Target, INT _Amount) {
  if (!mRecordWriter) return;
  // Player and target have the same type, so their order here is all that says who dealt the
  // damage.
  mRecordWriter->WriteDamageIntEvent(_MessageId, GetWorldTime(), PlayerData(_Player), PlayerData(_Target),
                                     DamageName(_DamageClass), _Amount);
}
