/*
 * Counts what happens in play into several statistics records at once. Initialize subscribes to a
 * fixed set of channels, and OnStatsMessage turns each message into changes of the profile record,
 * the global record and the record of the place the player is in, then asks for the achievements
 * the event may have earned. AccumulateTime adds play time to the same three records. SaveTracker
 * and LoadTracker store the global, hub and mission records and the name lists. Loaded missions
 * wait in SnapshotRecords until RestoreRunTimes copies their run values into the live records.
 */
#include "GloamStatsTracker.h"

#include "GloamAchievements.h"
#include "GloamChaseManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GSOPickUpObject.h"
#include "GloamHelpers.h"
#include "GloamHeroSettings.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamLoot.h"
#include "GloamNames.h"
#include "GloamObjective.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayStyle.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <limits>
#include <type_traits>

IMPLEMENT_CLASS(UGloamStatsTracker) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  // Transient keeps the records out of ordinary property serialization; what has to persist is
  // written by hand in SaveTracker.
  PROPERTY(ProfileRecord, CPF_Transient);
  PROPERTY(GlobalRecord, CPF_Transient);
  PROPERTY(HubRecord, CPF_Transient);
  PROPERTY(MissionRecords, CPF_Transient);
  PROPERTY(DefaultRecord, CPF_Transient);
  PROPERTY(SnapshotRecords, CPF_Transient);
  PROPERTY_BOOL(mbInitialized, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(Initialize);
}


namespace {
// Initialize subscribes to exactly these channels, and each one has a case in OnStatsMessage. A
// new case there hears nothing until its channel is added here.
const INT TrackedChannels[] = {
    BROADCAST_ChaseStarted,      STATSMSG_Counter26,       BROADCAST_SearchCompleted, BROADCAST_HeroHealthChanged,
    STATSMSG_Counter01,          STATSMSG_NewName,         STATSMSG_Counter36,        STATSMSG_Counter19,
    STATSMSG_Counter20,          STATSMSG_Counter34,       STATSMSG_Counter35,        STATSMSG_Counter07,
    STATSMSG_ValueChanged,       STATSMSG_HeroCounter31,   BROADCAST_LockPicked,      STATSMSG_Counter10,
    STATSMSG_Counter11,          STATSMSG_Counter12,       STATSMSG_NewContextValue,  STATSMSG_NewContextAndTrackerValue,
    STATSMSG_Counter09,          STATSMSG_Counter03,       STATSMSG_Counter15,        BROADCAST_EngineMapLoaded,
    BROADCAST_ItemCountChanged,  BROADCAST_LightExtinguished, BROADCAST_ObjectiveCompleted, BROADCAST_LootTaken,
    BROADCAST_ItemAcquired,
};

// The saved order of the name lists.
const INT SavedNameListOrder[] = {3, 0, 1, 4, 2, 5};

// Null when there is no world, no world info, or the running game is of another class, so callers
// must test the result.
AGloamGameInfo* RunningGameInfo() {
  AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Cast<AGloamGameInfo>(Info->Game) : nullptr;
}

// A number parameter, given as an integer or a float.
FLOAT NumberAt(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  // A missing parameter reads as zero, so a short message never stops the counting.
  if (!Value) return 0.f;
  return Value->Kind == BVK_Float ? Value->GetFloat() : (FLOAT)Value->GetInteger();
}

INT IntegerAt(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  if (!Value) return 0;
  // Truncation drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (Value->Kind == BVK_Float) return appTrunc(Value->GetFloat());
  return Value->Kind == BVK_Boolean ? (INT)Value->GetBoolean() : Value->GetInteger();
}

// A name or text parameter as text; empty for any other kind.
FString TextAt(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  if (!Value) return FString();
  // The none name would print as the word None, which would then be listed like a real name; empty
  // text lets callers test for it.
  if (Value->Kind == BVK_Name) return Value->GetName().IsNone() ? FString() : Value->GetName().ToString();
  if (Value->Kind == BVK_String) return FString(Value->GetString());
  return FString();
}

// Guards a loop against a count read from damaged data. With the 220 bytes that ReadTracker asks
// for per record, 1000 bytes left allow 4 records (880) but not 5 (1100). The product is taken in
// 64 bits so a huge count cannot wrap into a small one. A negative remainder skips the size test,
// and only the sign of the count is checked.
UBOOL IsLoadCountSane(FArchive& _Ar, INT _Count, INT _MinBytes) {
  const SQWORD Left = _Ar.TotalSize() - _Ar.Tell();
  return _Count >= 0 && (Left < 0 || (SQWORD)_Count * _MinBytes <= Left);
}
}  // namespace

UGloamStatsTracker::UGloamStatsTracker() { ResetFixedRecords(); }

// Resets once more after the base class has run, so the fixed records carry their ids whatever
// property initialization left in them.
void UGloamStatsTracker::PostInitProperties() {
  Super::PostInitProperties();
  ResetFixedRecords();
}

// These three ids are reserved. GetOrAddRecord sends them to their own members, so a mission using
// one of these names would never get a record of its own.
FName UGloamStatsTracker::ProfileId() { return FName(TEXT("Profile")); }
FName UGloamStatsTracker::GlobalId() { return FName(TEXT("Global")); }
FName UGloamStatsTracker::HubId() { return FName(TEXT("CityHub")); }

void UGloamStatsTracker::Initialize() {
  mbInitialized = 1;
  // A template must not listen to the game, and a second call finds the subscriber in place and
  // does not make another.
  if (IsTemplate() || mSubscriber) return;
  // The subscriber hands what it hears to its outer, the tracker.
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  for (INT Channel : TrackedChannels) mSubscriber->Subscribe(Channel);
}

UBOOL UGloamStatsTracker::IsTickable() const { return mbInitialized && !GIsEditor && !IsTemplate(); }

// Also empties the name lists, which remember what has already been counted. Mission and snapshot
// records are not touched.
void UGloamStatsTracker::ResetFixedRecords() {
  ProfileRecord = FGloamStatsRecord(ProfileId());
  GlobalRecord = FGloamStatsRecord(GlobalId());
  HubRecord = FGloamStatsRecord(HubId());
  DefaultRecord = FGloamStatsRecord();
  for (TArray<FString>& List : NameLists) List.Empty();
}

void UGloamStatsTracker::ResetProfileRecord() {
  ProfileRecord = FGloamStatsRecord(ProfileId());
}

// Runs on every map load through OnStatsMessage. The profile record, the name lists and the
// snapshot stay as they are.
void UGloamStatsTracker::ResetGameRecords() {
  GlobalRecord = FGloamStatsRecord(GlobalId());
  HubRecord = FGloamStatsRecord(HubId());
  MissionRecords.Empty();
}

// Returns a live reference, adding a mission record for an id not seen before. That add may move
// the array, so a reference to a mission record must not be held across another call. The none
// name leads to DefaultRecord, a catch-all that SaveTracker does not write.
FGloamStatsRecord& UGloamStatsTracker::GetOrAddRecord(FName _Id) {
  if (_Id.IsNone()) return DefaultRecord;
  if (_Id == GlobalId()) return GlobalRecord;
  if (_Id == ProfileId()) return ProfileRecord;
  if (_Id == HubId()) return HubRecord;
  for (FGloamStatsRecord& Record : MissionRecords) {
    if (Record.mStatId == _Id) return Record;
  }
  MissionRecords.AddItem(FGloamStatsRecord(_Id));
  return MissionRecords.Last();
}

// Objectives are resolved through their statistic id, other objects through their content id. A
// failed lookup returns FALSE and adds nothing.
UBOOL UGloamStatsTracker::GetRecordForObject(const UObject* _Object, FGloamStatsRecord& _OutRecord) {
  if (const UGloamObjectiveBase* Objective = Cast<UGloamObjectiveBase>(_Object)) return FindStatEntry(Objective, _OutRecord);
  const FName Id = GetContentStatisticId(_Object);
  return !Id.IsNone() && CopyRecordById(Id, _OutRecord);
}

UBOOL UGloamStatsTracker::CopyRecordById(FName _Id, FGloamStatsRecord& _OutRecord) {
  // Only the fixed ids go through GetOrAddRecord, so this lookup can never create a mission record
  // as a side effect.
  if (_Id == GlobalId() || _Id == ProfileId() || _Id == HubId()) {
    _OutRecord = GetOrAddRecord(_Id);
    return TRUE;
  }
  for (const FGloamStatsRecord& Record : MissionRecords) {
    if (Record.mStatId == _Id) {
      _OutRecord = Record;
      return TRUE;
    }
  }
  return FALSE;
}

// Searches only the hub and mission records. On FALSE the output is left unwritten, so the caller
// should give it a known value first.
UBOOL UGloamStatsTracker::FindStatEntry(const UGloamObjectiveBase* _Objective, FGloamStatsRecord& _OutRecord) {
  const FName Id = GetStatisticId(_Objective);
  if (Id.IsNone()) return FALSE;
  if (Id == HubId()) {
    _OutRecord = HubRecord;
    return TRUE;
  }
  for (const FGloamStatsRecord& Record : MissionRecords) {
    if (Record.mStatId == Id) {
      _OutRecord = Record;
      return TRUE;
    }
  }
  return FALSE;
}

FName UGloamStatsTracker::FindMissionId(FName /*_LevelPackage*/) const {
  // The mission table is the game's; a tracker without one knows no missions.
  return FName();
}

// Yields the none name when no game runs, when the level belongs to no known mission, and in any
// other context. Events are then still counted for the profile and globally, while the third share
// goes to DefaultRecord.
FName UGloamStatsTracker::GetCurrentRecordId() {
  AGloamGameInfo* Game = RunningGameInfo();
  if (!Game) return FName();
  switch (GetPlayerWorldContext(Game)) {
    case PWC_Mission:
    case PWC_SideQuest: {
      const UObject* Level = GWorld && GWorld->PersistentLevel ? GWorld->PersistentLevel->GetOutermost() : nullptr;
      return Level ? FindMissionId(Level->GetFName()) : FName();
    }
    case PWC_Hub:
      return HubId();
    default:
      // A challenge's own id is the challenge manager's, which does not name one here.
      return FName();
  }
}

FGloamStatsRecord& UGloamStatsTracker::GetCurrentRecord() { return GetOrAddRecord(GetCurrentRecordId()); }

UBOOL UGloamStatsTracker::MarkRecordBit(FName _Id, INT _Bit) {
  // Each mask holds 32 bits.
  if (_Id.IsNone() || _Bit < 0 || _Bit >= 32) return FALSE;
  // Index 0 gives 1 and index 3 gives 8. The range test above also keeps the shift defined, since
  // shifting a 32-bit value by 32 or more is not.
  const DWORD Bit = 1u << _Bit;
  FGloamStatsRecord& Record = GetOrAddRecord(_Id);
  Record.CollectibleMaskA |= Bit;
  Record.CollectibleMaskB |= Bit;
  ++Record.SpecialItemsCollected;
  ++ProfileRecord.SpecialItemsCollected;
  ++GlobalRecord.SpecialItemsCollected;
  return TRUE;
}

// A null collectible is passed on as the none name, which MarkRecordBit refuses.
UBOOL UGloamStatsTracker::MarkCollected(const UObject* _Collectible, INT _CollectibleIndex) {
  return MarkRecordBit(_Collectible ? FindMissionId(_Collectible->GetOutermost()->GetFName()) : FName(), _CollectibleIndex);
}

UBOOL UGloamStatsTracker::MarkOptionalObjectiveAchieved(const UGloamGloamingObjective* _Optional) {
  if (!_Optional) return FALSE;
  // The record is that of the goal the optional objective belongs to, and the bit is the
  // objective's place in its owner's list.
  return MarkRecordBit(GetStatisticId(UGloamObjectiveBase::GetObjectiveGoalOf(_Optional)), _Optional->OwnerListIndex);
}

void UGloamStatsTracker::OnObjectiveCompleted(const UGloamObjectiveBase* _Objective) {
  const FName Id = GetStatisticId(_Objective);
  // Hub objectives keep no completion count, so they stop here together with objectives that have
  // no id.
  if (Id.IsNone() || Id == HubId()) return;
  FGloamStatsRecord& Record = GetOrAddRecord(Id);
  ++Record.Completions;
  FLOAT Scores[PLAYSTYLE_ScoreCount];
  // The scores are read only when computing them succeeded, because the array starts
  // uninitialized. A dominant style of 2 sets the bit worth 4, and bits from earlier completions
  // stay set, so the mask gathers the styles seen over time.
  if (ComputePlayStyleScores(Record, _Objective, Scores)) Record.PlayStyleMask |= 1u << SelectDominantPlayStyle(Scores);
}

// The share is taken over the missions that have a record, not over a fixed list: 4 records with 1
// completed give 0.25. Having no records returns 0 before the division.
FLOAT UGloamStatsTracker::GetStoryProgress() const {
  if (!RunningGameInfo() || MissionRecords.Num() == 0) return 0.f;
  INT Complete = 0;
  for (const FGloamStatsRecord& Record : MissionRecords) {
    if (Record.Completions > 0) ++Complete;
  }
  return (FLOAT)Complete / (FLOAT)MissionRecords.Num();
}

void UGloamStatsTracker::RestoreRunTimes() {
  // The snapshot is moved out first: GetOrAddRecord may grow the mission records.
  TArray<FGloamStatsRecord> Snapshot = SnapshotRecords;
  // Emptied so that a second call restores nothing and cannot overwrite newer run times.
  SnapshotRecords.Empty();
  for (const FGloamStatsRecord& Saved : Snapshot) {
    // Looked up afresh on each pass, since the previous reference may be stale after an add. Only
    // the run times and attempts are taken over; the live record's other values stay.
    FGloamStatsRecord& Live = GetOrAddRecord(Saved.mStatId);
    Live.RunActiveTime = Saved.RunActiveTime;
    Live.RunTotalTime = Saved.RunTotalTime;
    Live.Attempts = Saved.Attempts;
  }
}

// The order written here is the save format: global, hub, mission count, missions, name lists.
// ReadTracker must follow it step by step. The profile record is not part of it.
void UGloamStatsTracker::SaveTracker(FArchive& _Ar) {
  SerializeStatsRecord(_Ar, GlobalRecord);
  SerializeStatsRecord(_Ar, HubRecord);
  INT Count = MissionRecords.Num();
  _Ar << Count;
  for (FGloamStatsRecord& Record : MissionRecords) SerializeStatsRecord(_Ar, Record);
  // The lists are stored without a tag, so their position alone tells them apart. Changing
  // SavedNameListOrder would load old saves into the wrong lists.
  for (INT List : SavedNameListOrder) _Ar << NameLists[List];
}

void UGloamStatsTracker::LoadTracker(FArchive& _Ar) {
  // Read aside and kept only whole: a save cut short leaves the live statistics as they were.
  FGloamSavedStats Saved;
  if (ReadTracker(_Ar, Saved)) ApplyTracker(Saved);
}

UBOOL UGloamStatsTracker::ReadTracker(FArchive& _Ar, FGloamSavedStats& _Out) const {
  static_assert(sizeof(_Out.Lists) / sizeof(_Out.Lists[0]) == NAMELIST_Count, "one saved list per name list");
  // Starts from the live records, so a value that SerializeStatsRecord does not read keeps its
  // present state.
  _Out.Global = GlobalRecord;
  _Out.Hub = HubRecord;
  _Out.Missions.Empty();
  if (!SerializeStatsRecord(_Ar, _Out.Global) || !SerializeStatsRecord(_Ar, _Out.Hub)) return FALSE;
  INT Count = 0;
  _Ar << Count;
  // Each record takes at least its plain values.
  if (_Ar.IsError() || !IsLoadCountSane(_Ar, Count, 55 * (INT)sizeof(INT))) {
    // The error is set on the archive as well, so code that goes on reading from it can tell that
    // the data is bad.
    _Ar.SetError();
    return FALSE;
  }
  // Stops at the first error. Records read up to then remain in the output, but LoadTracker drops
  // it when the result is FALSE.
  for (INT Index = 0; Index < Count && !_Ar.IsError(); ++Index) {
    SerializeStatsRecord(_Ar, _Out.Missions(_Out.Missions.AddItem(FGloamStatsRecord())));
  }
  for (INT List : SavedNameListOrder) {
    if (_Ar.IsError()) return FALSE;
    _Ar << _Out.Lists[List];
  }
  return !_Ar.IsError();
}

void UGloamStatsTracker::ApplyTracker(const FGloamSavedStats& _Saved) {
  // The flags' bit 0 stays as loading left it.
  GlobalRecord = _Saved.Global;
  HubRecord = _Saved.Hub;
  // Missions go to the snapshot and not into MissionRecords; RestoreRunTimes merges them later.
  SnapshotRecords = _Saved.Missions;
  for (INT List = 0; List < NAMELIST_Count; ++List) NameLists[List] = _Saved.Lists[List];
}

// Takes the field as a member pointer, so one call changes the same counter in all three records.
template <class T> void UGloamStatsTracker::AddToAll(T FGloamStatsRecord::* _Field, T _Amount) {
  // GetCurrentRecordId gives the hub, a mission or none, so the third record is not one of the
  // first two and nothing is added twice.
  for (FGloamStatsRecord* Record : {&ProfileRecord, &GlobalRecord, &GetCurrentRecord()}) {
    T& Value = Record->*_Field;
    if constexpr (std::is_integral_v<T>) {
      // Totals near the unlimited item count stop at the largest value instead of wrapping.
      const SQWORD Sum = (SQWORD)Value + (SQWORD)_Amount;
      // For an INT field, 2147483600 plus 100 is 2147483700 in 64 bits and is stored as
      // 2147483647.
      Value = (T)Clamp<SQWORD>(Sum, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    } else {
      Value += _Amount;
    }
  }
}

// The list is the memory of what has been counted: TRUE comes back only the first time a text is
// seen, and callers raise their counter on that. The list index is not checked.
UBOOL UGloamStatsTracker::AddOnce(INT _List, const FString& _Text) {
  if (NameLists[_List].FindItemIndex(_Text) != INDEX_NONE) return FALSE;
  NameLists[_List].AddItem(_Text);
  return TRUE;
}

// Parameters are read by position, so the indexes below are an agreement with each sender.
void UGloamStatsTracker::OnStatsMessage(const FBroadcastMessage& _Message) {
  using R = FGloamStatsRecord;
  // The achievements the event may have earned, checked once it is counted.
  TArray<FName> Earned;
  switch (_Message.Channel) {
    case BROADCAST_ChaseStarted: AddToAll(&R::Stat08, 1); break;
    case STATSMSG_Counter26: AddToAll(&R::Stat26, 1); break;
    case BROADCAST_LightExtinguished: AddToAll(&R::Stat27, 1); break;
    case BROADCAST_ObjectiveCompleted: {
      const FBroadcastValue* Value = _Message.GetValue(0);
      UGloamObjectiveBase* Objective = Value ? Cast<UGloamObjectiveBase>(Value->GetObject()) : nullptr;
      // Runs before the achievements are told, so they see the completion already counted.
      OnObjectiveCompleted(Objective);
      AGloamGameInfo* Game = GCurrentGameInfo;
      const FName Id = Objective ? GetStatisticId(Objective) : FName();
      if (Game && Game->Achievements && !Id.IsNone() && Id != HubId()) Game->Achievements->OnObjectiveCompleted(Objective);
      break;
    }
    case BROADCAST_SearchCompleted: {
      // A message without this parameter reads as kind 0. Kinds other than 0 and 1 are not
      // counted.
      const INT Kind = IntegerAt(_Message, 1);
      if (Kind == 0) AddToAll(&R::Stat29, 1);
      else if (Kind == 1) AddToAll(&R::Stat30, 1);
      break;
    }
    case BROADCAST_HeroHealthChanged: {
      // New value minus old: 80 after 100 gives -20 and adds 20 to HealthLost, since losses are
      // stored as positive amounts. No change adds nothing.
      const FLOAT Delta = NumberAt(_Message, 0) - NumberAt(_Message, 1);
      if (Delta > 0.f) {
        AddToAll(&R::HealthGained, Delta);
      } else if (Delta < 0.f) {
        AddToAll(&R::HealthLost, -Delta);
        GetCurrentRecord().bNoHealthLost = 0;
      }
      break;
    }
    case STATSMSG_Counter01: AddToAll(&R::Stat01, 1); break;
    case STATSMSG_NewName: {
      const FString Name = TextAt(_Message, 0);
      // Empty text and names already listed neither count nor trigger an achievement check.
      if (Name.Len() && AddOnce(NAMELIST_FoundNames, Name)) {
        AddToAll(&R::Stat33, 1);
        Earned.AddItem(FName(NAME_ConcealmentMechanisms));
        Earned.AddItem(FName(NAME_OccultedAffluences));
      }
      break;
    }
    case STATSMSG_Counter36: AddToAll(&R::Stat36, 1); break;
    case STATSMSG_Counter19: AddToAll(&R::Stat19, 1); break;
    case STATSMSG_Counter20: AddToAll(&R::Stat20, 1); break;
    case STATSMSG_Counter34: AddToAll(&R::Stat34, 1); break;
    case STATSMSG_Counter35: AddToAll(&R::Stat35, 1); break;
    case STATSMSG_Counter07:
      AddToAll(&R::Stat07, 1);
      Earned.AddItem(FName(NAME_EnvironmentalDisaster));
      break;
    case STATSMSG_ValueChanged: {
      const FLOAT Value = NumberAt(_Message, 0);
      // A value of -5 adds 5 to ValueLost; zero lands there too and changes nothing.
      if (Value > 0.f) AddToAll(&R::ValueGained, Value);
      else AddToAll(&R::ValueLost, -Value);
      break;
    }
    case STATSMSG_HeroCounter31: {
      // (the trap, its target pawn or none, the projectile's type): counted when the trap shot at the hero.
      const FBroadcastValue* Value = _Message.GetValue(1);
      UObject* Hero = (UObject*)GetHeroPawn();
      // The test for a hero matters: without it, a shot with no target would match a missing hero,
      // null against null.
      if (Value && Hero && Value->GetObject() == Hero) AddToAll(&R::Stat31, 1);
      break;
    }
    case BROADCAST_LockPicked: {
      // (the lock, focus used, time spent)
      AddToAll(&R::Stat24, 1);
      // Picks that used focus raise their own counter and never compete for the best time.
      if (IntegerAt(_Message, 1)) {
        AddToAll(&R::Stat25, 1);
        Earned.AddItem(FName(NAME_PocketsandTumblers));
      } else {
        Earned.AddItem(FName(NAME_FastFingers));
        const FLOAT Time = NumberAt(_Message, 2);
        // BestTime keeps the minimum, which AddToAll cannot do: a best of 6.5 and a pick of 4.2
        // leave 4.2.
        for (FGloamStatsRecord* Record : {&ProfileRecord, &GlobalRecord, &GetCurrentRecord()}) {
          if (Time < Record->BestTime) Record->BestTime = Time;
        }
      }
      break;
    }
    case STATSMSG_Counter10: AddToAll(&R::Stat10, 1); break;
    case STATSMSG_Counter11: AddToAll(&R::Stat11, 1); break;
    case STATSMSG_Counter12: AddToAll(&R::Stat12, 1); break;
    case STATSMSG_NewContextValue:
    case STATSMSG_NewContextAndTrackerValue: {
      FString Value = TextAt(_Message, 0);
      // A value that is not text is listed as decimal text, so the number 12 and the text 12 are
      // the same entry.
      if (Value.IsEmpty()) Value = FString::Printf(TEXT("%d"), IntegerAt(_Message, 0));
      // The hub has its own list, so a value seen in the hub can still count once elsewhere.
      const INT List = GetCurrentRecordId() == HubId() ? NAMELIST_HubValues : NAMELIST_RunValues;
      if (AddOnce(List, Value)) AddToAll(&R::Stat13, 1);
      // This list is separate from the one above, so one message may raise both counters, either
      // one, or neither.
      if (_Message.Channel == STATSMSG_NewContextAndTrackerValue && AddOnce(NAMELIST_TrackerValues, Value)) {
        AddToAll(&R::Stat14, 1);
      }
      break;
    }
    case STATSMSG_Counter09: AddToAll(&R::Stat09, 1); break;
    case STATSMSG_Counter03: AddToAll(&R::Stat03, 1); break;
    case STATSMSG_Counter15: AddToAll(&R::Stat15, 1); break;
    case BROADCAST_LootTaken: {
      // (the looted smart object, the items taken)
      const FBroadcastValue* Object = _Message.GetValue(0);
      const FBroadcastValue* Items = _Message.GetValue(1);
      // The pointer carries no type, so the sender must pass an array of exactly this type and
      // keep it alive during the broadcast.
      const auto* List = Items ? static_cast<const TArray<FGloamSOItemHandle>*>(Items->GetPointer()) : nullptr;
      if (!Object || !List) break;
      const AGloamPawn_Hero* Hero = GetHeroPawn();
      const UGloamHeroSettings* Settings = Hero ? Hero->mHeroSettings : nullptr;
      FLootTally Tally;
      // Tallied once, then added to each record below. Without a hero or settings the special item
      // list is passed as null.
      CountSmartObjectLoot(Cast<AActor>(Object->GetObject()), *List, Tally, GetGameLootCollections(),
                           Settings ? Settings->mLootSpecialItems : nullptr);
      for (FGloamStatsRecord* Record : {&ProfileRecord, &GlobalRecord, &GetCurrentRecord()}) {
        for (INT Index = 0; Index < FLootTally::Count; ++Index) Record->LootCounts[Index] += Tally[Index];
      }
      Earned.AddItem(FName(NAME_SuccumbtoEnvy));
      Earned.AddItem(FName(NAME_ObsessiveCompulsive));
      Earned.AddItem(FName(NAME_HandPulse));
      break;
    }
    // A new game starts with every map load.
    case BROADCAST_EngineMapLoaded: ResetGameRecords(); break;
    case BROADCAST_ItemCountChanged: {
      const FString Item = TextAt(_Message, 0);
      // Count after minus count before: 150 after 200 gives -50 and adds 50 to GoldSpent.
      // Experience is counted only when it rises.
      const INT Delta = IntegerAt(_Message, 1) - IntegerAt(_Message, 2);
      if (Item == TEXT("Core_Gold")) {
        if (Delta > 0) {
          AddToAll(&R::GoldGained, Delta);
        } else {
          AddToAll(&R::GoldSpent, -Delta);
          Earned.AddItem(FName(NAME_Necessities));
        }
      } else if (Item == TEXT("Core_XP") && Delta > 0) {
        AddToAll(&R::ExperienceGained, Delta);
      }
      break;
    }
    // Changes no counter here and only asks for two achievements to be checked.
    case BROADCAST_ItemAcquired:
      Earned.AddItem(FName(NAME_TheSelfAboveMost));
      Earned.AddItem(FName(NAME_TheSelfAboveAll));
      break;
    default:
      break;
  }
  AGloamGameInfo* Game = GCurrentGameInfo;
  // Depends on the order of the context enum: contexts after PWC_Hub check no achievements by
  // name, though their events have been counted above.
  if (Earned.Num() && Game && Game->Achievements && GetPlayerWorldContext(Game) <= PWC_Hub) {
    Game->Achievements->CheckAchievementsByName(Earned);
  }
}

void UGloamStatsTracker::AccumulateTime(FLOAT _DeltaTime) {
  FGloamStatsRecord* Current = &GetCurrentRecord();
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  // Active means that an engine exists, the world is not paused and no inactive phase is flagged.
  // A missing world counts as not paused.
  const UBOOL bActive = (!GWorld || !GWorld->IsPaused()) && Engine &&
                        !(Engine->mGameStateFlags[GAMESTATE_ControlWord] & STATS_InactivePhases);
  FGloamStatsRecord* Records[] = {&ProfileRecord, &GlobalRecord, Current};
  for (FGloamStatsRecord* Record : Records) {
    // Total time runs on regardless: a step of 0.5 while paused adds 0.5 to both totals and
    // nothing to the active times.
    Record->TotalPlayTime += _DeltaTime;
    Record->RunTotalTime += _DeltaTime;
    if (bActive) {
      Record->ActivePlayTime += _DeltaTime;
      Record->RunActiveTime += _DeltaTime;
    }
  }
}

