// The player's statistics tracker: counters and totals for the profile, the whole game, the city
// hub, each mission and contexts without an id. It hears the game's messages on the bus and
// updates the same field of the profile, global and current records at once, adds up play time
// every frame, and is saved with the game (SaveTracker) and the profile (the profile record). The
// engine object holds the tracker for the whole run (GetStatsTracker).
#pragma once

class UGloamObjectiveGoal;

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamStatsRecord.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnTick.h"

class FArchive;
class UGloamGloamingObjective;
class UGloamObjectiveBase;

// The channels the tracker counts besides those named with their senders (the chase start, a
// search completed, the hero's health, a lock picked, a light put out, the map loaded, an item
// count changed, an objective completed).
// Parameters are read by position.
enum EGloamStatsChannel : INT {
  STATSMSG_Counter26 = 0x02010002,
  STATSMSG_Counter01 = 0x0202000B,
  // (name): counted once per name.
  STATSMSG_NewName = 0x0202000C,
  STATSMSG_Counter36 = 0x0202000D,
  STATSMSG_Counter19 = 0x0202000E,
  STATSMSG_Counter20 = 0x0202000F,
  STATSMSG_Counter34 = 0x02020010,
  STATSMSG_Counter35 = 0x02020011,
  STATSMSG_Counter07 = 0x02030008,
  // (value): gained when positive, else lost.
  STATSMSG_ValueChanged = 0x02040002,
  // (trap, target, projectile type): counted when the target is the hero.
  STATSMSG_HeroCounter31 = 0x020A0001,
  STATSMSG_Counter10 = 0x020D0001,
  STATSMSG_Counter11 = 0x020D0002,
  STATSMSG_Counter12 = 0x020D0003,
  // (value): counted once per value in the context's set; the second also once in the tracker's set.
  STATSMSG_NewContextValue = 0x020D0004,
  STATSMSG_NewContextAndTrackerValue = 0x020D0005,
  STATSMSG_Counter09 = 0x020D0006,
  STATSMSG_Counter03 = 0x02110001,
  STATSMSG_Counter15 = 0x02110002,
};

// Bits of the game engine's control word while a menu, a cinematic or a load runs: no active time.
inline constexpr DWORD STATS_InactivePhases = 0x800 | 0x1000 | 0x2000;

// What a save holds of the tracker, read aside (UGloamStatsTracker::ReadTracker) so that a load can
// check all of a save before any of it is applied.
struct FGloamSavedStats {
  FGloamStatsRecord Global;
  FGloamStatsRecord Hub;
  TArray<FGloamStatsRecord> Missions;
  TArray<FString> Lists[6];
};

class UGloamStatsTracker : public UObject, public BroadcastReceiver, public FTickableObject {
  DECLARE_CLASS(UGloamStatsTracker, UObject, 0, GloamGame)

public:
  // The name lists the tracker keeps: names found once, the NPCs met in the hub and in the mission's
  // run, the values met in the hub and in the mission's run, and the values met in the whole game.
  enum ENameList : INT {
    NAMELIST_FoundNames = 0,
    NAMELIST_HubNPCs = 1,
    NAMELIST_RunNPCs = 2,
    NAMELIST_HubValues = 3,
    NAMELIST_RunValues = 4,
    NAMELIST_TrackerValues = 5,
    NAMELIST_Count = 6,
  };

  FGloamStatsRecord ProfileRecord;
  FGloamStatsRecord GlobalRecord;
  FGloamStatsRecord HubRecord;
  // One per mission id, made on first use.
  TArray<FGloamStatsRecord> MissionRecords;
  // The record of contexts without an id.
  FGloamStatsRecord DefaultRecord;
  // The mission records as they were before a checkpoint load.
  TArray<FGloamStatsRecord> SnapshotRecords;
  NOT_REFLECTED TArray<FString> NameLists[NAMELIST_Count];
  BITFIELD mbInitialized : 1 = 0;
  // Hears the tracker's channels and hands them to the tracker, its outer.
  UBroadcastSubscriber* mSubscriber = nullptr;

  UGloamStatsTracker();
  void PostInitProperties() override;

  // Subscribes the tracker's channels; the engine's start-up calls it.
  SCRIPT_NATIVE(void, Initialize, ())

  static FName ProfileId();
  static FName GlobalId();
  static FName HubId();

  void ResetFixedRecords();
  // The profile's record made fresh; the profile's reset calls it.
  virtual void ResetProfileRecord();
  // The global and hub records made fresh and the mission records gone.
  virtual void ResetGameRecords();

  // None: the default record; "Global", "Profile", "CityHub": those; else the mission's record,
  // made when missing. The reference holds until the next record is made.
  FGloamStatsRecord& GetOrAddRecord(FName _Id);
  // A copy of the record of the objective's statistic id (the hub's for "CityHub"); FALSE without
  // an id or a record.
  UBOOL FindStatEntry(const UGloamObjectiveBase* _Objective, FGloamStatsRecord& _OutRecord);
  UBOOL CopyRecordById(FName _Id, FGloamStatsRecord& _OutRecord);
  // A copy of an objective's record (FindStatEntry) or of a place's content's; FALSE when it has
  // none.
  UBOOL GetRecordForObject(const UObject* _Object, FGloamStatsRecord& _OutRecord);
  // The record of the running game's play context.
  FGloamStatsRecord& GetCurrentRecord();
  // The id GetCurrentRecord resolves: None for the default record.
  FName GetCurrentRecordId();
  // Sets the collectible's bit in its mission's record and counts it; FALSE without a mission or
  // for an index outside the masks' 32 bits.
  UBOOL MarkCollected(const UObject* _Collectible, INT _CollectibleIndex);
  // Sets the optional objective's play-style bit in its goal's record and counts it as
  // MarkCollected does; FALSE when the goal has no statistic id.
  UBOOL MarkOptionalObjectiveAchieved(const UGloamGloamingObjective* _Optional);
  // A completed objective with a statistic id other than the hub's counts a completion in its
  // record and, when its mission rates play style, sets the dominant style's bit.
  void OnObjectiveCompleted(const UGloamObjectiveBase* _Objective);
  // The campaign's fraction of complete missions: of the missions the tracker keeps records of, the
  // share with a completion; 0 with no game running or no mission.
  FLOAT GetStoryProgress() const;

  // The mission of a level package, from the game's mission table; None when it has no entry.
  virtual FName FindMissionId(FName _LevelPackage) const;

  // Before and after a checkpoint load: the mission records' run times and attempts survive it.
  void TakeSnapshot() { SnapshotRecords = MissionRecords; }
  void RestoreRunTimes();

  // With the game: the global, hub and mission records, then the name lists. A load reads the
  // mission records into the snapshot (RestoreRunTimes applies them) and the rest in place.
  void SaveTracker(FArchive& _Ar);
  void LoadTracker(FArchive& _Ar);
  // LoadTracker's two steps: the read, starting from the live records (FALSE, with the archive in
  // error, when the bytes are no tracker's), and the apply of what was read.
  UBOOL ReadTracker(FArchive& _Ar, FGloamSavedStats& _Out) const;
  void ApplyTracker(const FGloamSavedStats& _Saved);
  // The profile: its record alone.
  UBOOL SerializeProfileRecord(FArchive& _Ar) { return SerializeStatsRecord(_Ar, ProfileRecord); }

  void OnStatsMessage(const FBroadcastMessage& _Message);
  void AccumulateTime(FLOAT _DeltaTime);

  // BroadcastReceiver
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override { OnStatsMessage(_Message); }
  // FTickableObject
  void Tick(FLOAT _DeltaSeconds) override { AccumulateTime(_DeltaSeconds); }
  UBOOL IsTickable() const override;
  UBOOL IsTickableWhenPaused() const override { return TRUE; }

private:
  // Adds to the field of the profile, global and current records.
  template <class T> void AddToAll(T FGloamStatsRecord::* _Field, T _Amount);
  // Adds the text to the list; FALSE when it was there.
  UBOOL AddOnce(INT _List, const FString& _Text);
  // Sets the bit in both collectible masks of the record of the id and counts it in the profile,
  // global and that record; FALSE for no id or a bit outside the masks.
  UBOOL MarkRecordBit(FName _Id, INT _Bit);
};

// The online statistics receiver ("GloamStatsTrackerOnlineReceiverConfig", made by the bus's
// configuration): on objective and checkpoint messages it sends the tracker's records as player
// statistics and the hero's inventory as a profile field, while the online service is ready.
class UGloamStatsTrackerOnlineReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UGloamStatsTrackerOnlineReceiver, UObject, 0, GloamGame)

public:
  // The goal-state message counts for these state bits only.
  static constexpr DWORD UploadedGoalStates = 0x54;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  // One statistics upload of the record; the goal it belongs to, or none for the game's own.
  virtual void SendStatsRecord(const FGloamStatsRecord& _Record, const UGloamObjectiveGoal* _Goal);
  virtual void SendInventory();
  // Every record: the overall one, the hub's, the inventory, then each mission goal's (after a
  // checkpoint load).
  virtual void SendAllStats();
};
