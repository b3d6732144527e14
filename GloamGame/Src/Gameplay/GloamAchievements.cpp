/*
 * Decides when achievements are earned, records their names, pays their gold and tells
 * subscribers. Checks arrive by name, by trigger kind when an objective completes, or as a
 * broadcast request; they meet in Evaluate, which gathers a total snapshot and a current record
 * for TestCondition, and a pass goes on to Unlock and PublishUnlock. The street code counter goes
 * another way: OnMessage compares it directly. The list of unlocked names is the state these steps
 * share, and the checkpoint functions save and restore it. SubscribeChannels has to run before the
 * tracker can hear or publish.
 */
#include "GloamAchievements.h"

#include "GloamCustomHardestModeManager.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamDifficultyManager.h"
#include "GloamEngine.h"
#include "GloamFramework.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamMissionRegistry.h"
#include "GloamNames.h"
#include "GloamObjective.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayStyle.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamStatsTracker.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnProp.h"

IMPLEMENT_STRUCT(FGloamAchievementReward, GloamGame) {
  PROPERTY(mRewardKind);
  PROPERTY(mAmount);
}

IMPLEMENT_CLASS(UGloamAchievement) {
  CONFIG(Engine);
  PROPERTY(mAchievementName, CPF_Edit);
  PROPERTY(mTriggerType, CPF_Edit);
  PROPERTY(mRewards, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAchievementSettings) {
  CONFIG(Engine);
  PROPERTY_INT(mHandPulseLoot, CPF_Edit);
  PROPERTY(mFastFingersSeconds, CPF_Edit);
  PROPERTY_INT(mCustomHardestScore, CPF_Edit);
  PROPERTY_INT(mOvertimeItems, CPF_Edit);
  PROPERTY_INT(mUbermenschItems, CPF_Edit);
  PROPERTY_INT(mUnused5, CPF_Edit);
  PROPERTY_INT(mDevicesSwitches, CPF_Edit);
  PROPERTY(mStarlessDifficulty, CPF_Edit);
  PROPERTY(mStreetCodeCount, CPF_Edit);
  PROPERTY_INT(mUnused9, CPF_Edit);
  PROPERTY_INT(mWickedLights, CPF_Edit);
  PROPERTY_INT(mConcealmentFinds, CPF_Edit);
  PROPERTY_INT(mNecessitiesGold, CPF_Edit);
  PROPERTY_INT(mEnvyLoot, CPF_Edit);
  PROPERTY_INT(mPredatoryHours, CPF_Edit);
  PROPERTY_INT(mEnvironmentalCount, CPF_Edit);
  PROPERTY_INT(mUnscathedStreak, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAchievementTracker) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mUnlockedNames, CPF_Transient);
  PROPERTY(mAchievementList);
  PROPERTY(mSettings);
  PROPERTY(mReserved);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(Initialize);
  NATIVE(ForceUnlockAchievement);
}

namespace {

// Both ends are counted, so names 100 to 130 would make 31. This relies on the achievement names
// lying next to each other in the name table, as does the loop that lists them.
constexpr INT NumAchievements = NAME_PredatoryDrive - NAME_ObsessiveCompulsive + 1;

// The record's counters by their place after its array and id, as the conditions name them.
INT& C2(FGloamStatsRecord& _R) { return _R.Stat03; }
INT& C7(FGloamStatsRecord& _R) { return _R.Stat08; }
INT& C9(FGloamStatsRecord& _R) { return _R.Stat10; }
INT& C14(FGloamStatsRecord& _R) { return _R.Stat15; }
// The number in an accessor's name is not the field's: this one reaches Stat24. They return
// references so that BuildTotalSnapshot can write through them.
INT& C29(FGloamStatsRecord& _R) { return _R.Stat24; }

// Unsigned arithmetic wraps where signed overflow would be undefined. It also makes comparisons
// unsigned, so -1 counts as 4294967295.
DWORD U(INT _Value) { return (DWORD)_Value; }

}  // namespace

void UGloamAchievement::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  // Only the achievement name gets the fixed list; other properties keep just the choices the base
  // class gave.
  if (!Property || Property->GetFName() != FName(TEXT("mAchievementName"))) return;
  OutChoices.Reserve(OutChoices.Num() + NumAchievements);
  for (INT Index = NAME_ObsessiveCompulsive; Index <= NAME_PredatoryDrive; ++Index) {
    OutChoices.AddItem(FName((EName)Index).ToString());
  }
}

void UGloamAchievementTracker::Initialize() {}
void UGloamAchievementTracker::ForceUnlockAchievement(FName) {}

void UGloamAchievementTracker::SubscribeChannels() {
  // Templates only lend their values to instances, so they get no publisher or subscriber. The
  // null tests below make a repeated call harmless.
  if (IsTemplate()) return;
  if (!mPublisher) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    // Bits outside the two masks are dropped from the channel; this one publisher later sends the
    // rewarded, unlocked and all-unlocked messages.
    mPublisher->SetChannel(BROADCAST_AchievementUnlocked & (INT)(BroadcastSystemMask | BroadcastComponentMask));
  }
  if (!mSubscriber) {
    // The subscriber hands what it hears to its outer, the tracker.
    mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
    mSubscriber->Subscribe(BROADCAST_AchievementUnlockRequest);
    mSubscriber->Subscribe(BROADCAST_StreetCodeCounter);
  }
}

// Entries that are null or of another class are passed over, and of two achievements with the same
// name the first in the list wins.
UGloamAchievement* UGloamAchievementTracker::FindAchievement(FName _Name) const {
  if (!mAchievementList) return nullptr;
  for (UObject* Entry : mAchievementList->ReferencedObjects) {
    UGloamAchievement* Achievement = Cast<UGloamAchievement>(Entry);
    if (Achievement && Achievement->mAchievementName == _Name) return Achievement;
  }
  return nullptr;
}

// An achievement outside the list gives INDEX_NONE, which PublishUnlock turns into 0 by adding 1;
// the first entry becomes 1.
INT UGloamAchievementTracker::PositionOf(const UGloamAchievement* _Achievement) const {
  if (!mAchievementList) return INDEX_NONE;
  return mAchievementList->ReferencedObjects.FindItemIndex(const_cast<UGloamAchievement*>(_Achievement));
}

void UGloamAchievementTracker::CheckAchievementsByName(const TArray<FName>& _Names) {
  // In challenge mode this route ends before anything is evaluated.
  if (!mAchievementList || GetPlayerWorldContext(GCurrentGameInfo) == PWC_ChallengeMode) return;
  // Unlocks publish, and a receiver may change the list: walk a copy.
  const TArray<UObject*> Entries = mAchievementList->ReferencedObjects;
  for (UObject* Entry : Entries) {
    const UGloamAchievement* Achievement = Cast<UGloamAchievement>(Entry);
    if (Achievement && _Names.ContainsItem(Achievement->mAchievementName) && Evaluate(Achievement, nullptr)) {
      Unlock(Achievement);
    }
  }
}

void UGloamAchievementTracker::CheckAchievementsByTrigger(INT _Kind, UObject* _Object) {
  if (!mAchievementList) return;
  // Copied for the same reason as in CheckAchievementsByName.
  const TArray<UObject*> Entries = mAchievementList->ReferencedObjects;
  for (UObject* Entry : Entries) {
    const UGloamAchievement* Achievement = Cast<UGloamAchievement>(Entry);
    // The object travels along, so the condition is tested against that objective's own record and
    // not the running one.
    if (Achievement && Achievement->mTriggerType == _Kind && Evaluate(Achievement, _Object)) Unlock(Achievement);
  }
}

namespace {

// Climbs from the object's outer, so the object itself is never the answer, and the nearest match
// wins. A null object gives null.
template <class T> T* FindTypedOuter(const UObject* _Object) {
  for (UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter()) {
    if (T* Typed = Cast<T>(Outer)) return Typed;
  }
  return nullptr;
}

}  // namespace

void UGloamAchievementTracker::OnObjectiveCompleted(UGloamObjectiveBase* _Objective) {
  if (!_Objective) return;
  // The owner picks one branch, tried in the order mission, side content, job. The first two raise
  // their own trigger and then the shared one; a job raises just its own, and an objective with
  // none of these owners raises nothing.
  if (GetOwningMissionData(_Objective)) {
    CheckAchievementsByTrigger(ACHIEVEMENTTRIGGER_MissionObjective, _Objective);
    CheckAchievementsByTrigger(ACHIEVEMENTTRIGGER_MissionOrSideContentObjective, _Objective);
  } else if (FindTypedOuter<UGloamSideContentData>(_Objective)) {
    CheckAchievementsByTrigger(ACHIEVEMENTTRIGGER_SideContentObjective, _Objective);
    CheckAchievementsByTrigger(ACHIEVEMENTTRIGGER_MissionOrSideContentObjective, _Objective);
  } else if (FindTypedOuter<UGloamJobData>(_Objective)) {
    CheckAchievementsByTrigger(ACHIEVEMENTTRIGGER_JobObjective, _Objective);
  }
}

void UGloamAchievementTracker::BuildTotalSnapshot(FGloamStatsRecord& _Out) {
  UGloamStatsTracker* Stats = GetStatsTracker();
  // Works on a copy, so the subtractions below leave the tracker's global record alone. Without a
  // stats tracker the snapshot is an empty record.
  _Out = Stats ? Stats->GlobalRecord : FGloamStatsRecord();
  const AGloamGameInfo* Game = GCurrentGameInfo;
  if (!Stats || !Game || !Game->MissionRegistry) return;
  // What the unfinished missions counted is not the player's for good yet.
  for (const FGloamMissionRegistryEntry& Entry : Game->MissionRegistry->mMissions) {
    // A finished mission's counts stay in the total. With 500 in LootCounts[1], of which an
    // unfinished mission holds 120, the snapshot says 380.
    if (Entry.mFlags & FGloamMissionRegistryEntry::MISSIONFLAG_Finished) continue;
    FGloamStatsRecord Mission;
    if (!Stats->GetRecordForObject(Entry.mObject, Mission)) continue;
    // Only these six counters are taken back. Other fields, such as GoldSpent or Stat33, keep what
    // unfinished missions added, so a condition that must ignore such progress needs its counter
    // handled here.
    _Out.LootCounts[1] = (INT)(U(_Out.LootCounts[1]) - U(Mission.LootCounts[1]));
    C29(_Out) = (INT)(U(C29(_Out)) - U(C29(Mission)));
    C14(_Out) = (INT)(U(C14(_Out)) - U(C14(Mission)));
    C9(_Out) = (INT)(U(C9(_Out)) - U(C9(Mission)));
    C7(_Out) = (INT)(U(C7(_Out)) - U(C7(Mission)));
    C2(_Out) = (INT)(U(C2(_Out)) - U(C2(Mission)));
  }
}

UBOOL UGloamAchievementTracker::Evaluate(const UGloamAchievement* _Achievement, UObject* _Object) const {
  if (!_Achievement) return FALSE;
  FGloamStatsRecord Total;
  BuildTotalSnapshot(Total);
  UGloamStatsTracker* Stats = GetStatsTracker();
  FGloamStatsRecord Current;
  UBOOL bFound = FALSE;
  FName StatId;
  // With an object, the current record is that objective's entry, and bFound tells whether there
  // is one. Without an object it is the running record, which counts as found.
  if (_Object) {
    const UGloamObjectiveBase* Objective = Cast<UGloamObjectiveBase>(_Object);
    bFound = Stats && Objective && Stats->FindStatEntry(Objective, Current);
    StatId = Objective ? GetStatisticId(Objective) : FName();
  } else {
    if (Stats) Current = Stats->GetCurrentRecord();
    bFound = TRUE;
  }
  return TestCondition(_Achievement->mAchievementName, Total, Current, bFound, StatId, _Object);
}

UBOOL UGloamAchievementTracker::TestCondition(FName _Name, const FGloamStatsRecord& _Total,
                                              const FGloamStatsRecord& _Current, UBOOL _bFound, FName _StatId,
                                              UObject* _Object) const {
  // The switch below looks at the name's index alone, so a numbered variant of an achievement name
  // would otherwise pass for the plain one.
  if (_Name.GetNumber() != 0) return FALSE;
  // Without settings of its own the tracker uses the class defaults, so there are thresholds to
  // compare with in either case.
  const UGloamAchievementSettings& S =
      mSettings ? *mSettings : *UGloamAchievementSettings::StaticClass()->GetDefaultObject<UGloamAchievementSettings>();
  const AGloamGameInfo* Game = GCurrentGameInfo;
  const UGloamMissionRegistry* Registry = Game ? Game->MissionRegistry : nullptr;
  const FGloamStatsRecord& T = _Total;
  switch (_Name.GetIndex()) {
    // Slots 0 and 2 must match the object's sums exactly: with sums of 12 and 3, counts of 12 and
    // 2 fail. Slot 1 is not compared.
    case NAME_ObsessiveCompulsive: {
      INT Sums[8];
      return _bFound && SumStatsForObject(Registry, _Object, Sums) && Sums[0] == _Current.LootCounts[0] &&
             Sums[2] == _Current.LootCounts[2];
    }
    case NAME_HandPulse: return U(T.LootCounts[1]) >= S.mHandPulseLoot;
    case NAME_FastFingers: return T.BestTime < S.mFastFingersSeconds;
    case NAME_AWalkontheBordersofNil: {
      const UGloamDifficultySettings* Level = Game && Game->DifficultyManager ? Game->DifficultyManager->mCurrentSettings : nullptr;
      const UGloamCustomHardestModeManager* Hardest = Game ? Game->CustomHardestModeManager : nullptr;
      // Without a game or manager the score is 0, which reaches only a threshold of 0.
      return U(Hardest ? Hardest->GetTotalPoints(Hardest->mSwitches, Level) : 0) >= S.mCustomHardestScore;
    }
    case NAME_Overtime: return U(T.SpecialItemsCollected) >= S.mOvertimeItems;
    case NAME_UbermenschNights: return U(T.SpecialItemsCollected) >= S.mUbermenschItems;
    case NAME_Unscathed: return U(T.bNoHealthLost) >= S.mUnscathedStreak;
    case NAME_PocketsandTumblers: return T.Stat22 > 0 && T.Stat25 > 0;
    // Both counters are among those cleared of unfinished missions, so what such a mission has
    // counted does not spoil this.
    case NAME_CommunalGravesEmpty: return U(T.Stat03) + U(T.Stat15) == 0;
    case NAME_DevicesSovereign: return U(T.Stat32) >= S.mDevicesSwitches;
    case NAME_SojournintheShade: return T.ValueLost == 0.f;
    case NAME_StarlessMidnight: return GetCurrentDifficultyIndex() >= S.mStarlessDifficulty;
    // Never earned through Evaluate: the count comes with the street code message, and OnMessage
    // tests it there.
    case NAME_CodeoftheStreets: return FALSE;
    case NAME_GhostAspect:
      // Looks at the objective's own record, not the total, so Stat08 from elsewhere does not
      // matter. The one statistic id named here can never earn it.
      return _bFound && _StatId != FName(NAME_Zuvoziv05_UroDuvuvavi) && _Current.Stat08 == 0;
    case NAME_HailofGlass: return T.Stat02 > 0;
    case NAME_EnvironmentalDisaster: return U(T.Stat07) >= S.mEnvironmentalCount;
    case NAME_TheSelfAboveMost: {
      const UGloamInventoryItemDatabase* Items = Game ? Game->ItemDatabase : nullptr;
      // One completed collection is enough here, while the next case wants the completed count to
      // equal the count of all. Both fail without an item database.
      return Items && Items->CountCompletedCollections(TRUE) > 0;
    }
    case NAME_TheSelfAboveAll: {
      const UGloamInventoryItemDatabase* Items = Game ? Game->ItemDatabase : nullptr;
      return Items && Items->CountCompletedCollections(TRUE) == Items->CountCollections(TRUE);
    }
    case NAME_SomethingWickedthisWayComes: return U(T.Stat28) >= S.mWickedLights;
    case NAME_ConcealmentMechanisms: return U(T.Stat33) >= S.mConcealmentFinds;
    // Uses the same counter as the case above, but the goal is the total taken from the registry
    // and not a setting.
    case NAME_OccultedAffluences: return U(T.Stat33) >= U(GetMissionRegistryAvailableTotal(Registry, FALSE));
    case NAME_Necessities: return U(T.GoldSpent) >= S.mNecessitiesGold;
    case NAME_SidewalkStrolls: {
      if (!Registry) return TRUE;
      for (const FGloamQuestRegistryEntry& Entry : Registry->mSideContent) {
        // The index test has to come before the access in the next line. Finished entries, and
        // those without a valid current objective, do not stand in the way.
        if (Entry.bFinished || Entry.mObjectives.Num() == 0 || !Entry.mObjectives.IsValidIndex(Entry.mCurrentIndex)) continue;
        if (!IsObjectiveCompleted(Entry.mObjectives(Entry.mCurrentIndex))) return FALSE;
      }
      return TRUE;
    }
    case NAME_DeedsPeddler: {
      if (!Registry) return TRUE;
      for (const FGloamQuestRegistryEntry& Entry : Registry->mJobs) {
        if (Entry.bFinished || Entry.mObjectives.Num() == 0) continue;
        // Stricter than for side content: in an unfinished job each objective must be completed,
        // not just the current one.
        for (const UGloamObjectiveBase* Objective : Entry.mObjectives) {
          if (!IsObjectiveCompleted(Objective)) return FALSE;
        }
      }
      return TRUE;
    }
    case NAME_SuccumbtoEnvy: return U(T.LootCounts[2]) >= S.mEnvyLoot;
    // The factor is 1/3600 and turns seconds into hours. With a threshold of 10, 36360 s give 10.1
    // and pass, while 35640 s give 9.9 and fail.
    case NAME_PredatoryDrive: return T.RunActiveTime * 0.00027777778f > (FLOAT)S.mPredatoryHours;
    // A name without a case passes only inside the range below, so an achievement with a real
    // condition needs its own case.
    default:
      // Earned when asked for by name.
      return _Name.GetIndex() >= NAME_MustStash && _Name.GetIndex() <= NAME_BreakingDawn;
  }
}

void UGloamAchievementTracker::Unlock(const UGloamAchievement* _Achievement) {
  if (!_Achievement) return;
  const FName Name = _Achievement->mAchievementName;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  // Without a hero and inventory the name is not recorded, so a later check can still record it
  // and pay the reward. The publishing at the end happens either way, also for an achievement
  // unlocked before.
  if (!IsUnlocked(Name) && Hero && Hero->mInventory) {
    // Recorded before the message and the gold go out, so a check set off by either finds the name
    // unlocked and does not pay twice.
    mUnlockedNames.AddItem(Name);
    if (_Achievement->mRewards.Num()) {
      if (mPublisher && mPublisher->IsSubscribed()) mPublisher->PublishName(BROADCAST_AchievementRewarded, Name);
      for (const FGloamAchievementReward& Reward : _Achievement->mRewards) {
        // Fractions are cut off: 2.9 pays 2 and 0.5 pays nothing. Only reward kind 0 is paid out
        // here.
        const INT Amount = appTrunc(Reward.mAmount);
        if (Reward.mRewardKind == 0 && Amount > 0) Hero->mInventory->AddItemByName(FName(NAME_Core_Gold), Amount, TRUE);
      }
    }
  }
  PublishUnlock(_Achievement);
}

void UGloamAchievementTracker::PublishUnlock(const UGloamAchievement* _Achievement) {
  if (!mPublisher || !mPublisher->IsSubscribed()) return;
  // Receivers find the values by position: name, object, then the place in the list counted from
  // 1.
  const FBroadcastValue Values[3] = {FBroadcastValue::MakeName(_Achievement->mAchievementName),
                                     FBroadcastValue::MakeObject(const_cast<UGloamAchievement*>(_Achievement)),
                                     FBroadcastValue::MakeInteger(PositionOf(_Achievement) + 1)};
  FBroadcastMessage Message;
  Message.Channel = BROADCAST_AchievementUnlocked;
  Message.ValueCount = 3;
  Message.Values = Values;
  mPublisher->Publish(Message);
  // Subscription is asked again because a receiver of the message just sent may have unsubscribed.
  // The test compares counts only, so the message goes out again if an achievement is republished
  // once all are unlocked.
  if (mAchievementList && mUnlockedNames.Num() == mAchievementList->ReferencedObjects.Num() && mPublisher->IsSubscribed()) {
    mPublisher->PublishEmpty(BROADCAST_AllAchievementsUnlocked);
  }
}

void UGloamAchievementTracker::OnMessage(const FBroadcastMessage& _Message) {
  const FBroadcastValue* First = _Message.GetValue(0);
  switch (_Message.Channel) {
    case BROADCAST_AchievementUnlockRequest: {
      // Only a name says which achievement; anything else on the channel is no request.
      if (!First || First->Kind != BVK_Name) return;
      const UGloamAchievement* Achievement = FindAchievement(First->GetName());
      // A request does not force the unlock; the condition must still hold.
      if (Achievement && Evaluate(Achievement, nullptr)) Unlock(Achievement);
      break;
    }
    case BROADCAST_StreetCodeCounter: {
      // Unlike TestCondition, this does not fall back on the class defaults: without settings the
      // counter is ignored.
      if (!First || First->Kind != BVK_Integer || !mSettings) return;
      const UGloamAchievement* Achievement = FindAchievement(FName(NAME_CodeoftheStreets));
      if (Achievement && First->GetInteger() >= mSettings->mStreetCodeCount) Unlock(Achievement);
      break;
    }
    default:
      break;
  }
}

void UGloamAchievementTracker::WriteCheckpointData(FArchive& Ar) {
  INT Count = mUnlockedNames.Num();
  // The count comes first and the names follow; ReadCheckpointData depends on this order.
  Ar << Count;
  for (FName& Name : mUnlockedNames) Ar << Name;
}

void UGloamAchievementTracker::ReadCheckpointData(FArchive& Ar) {
  INT Count = 0;
  Ar << Count;
  // A name takes at least four bytes: a count larger than what is left is damage.
  if (Ar.IsError() || Count < 0 || (SQWORD)Count * 4 > Ar.TotalSize() - Ar.Tell()) {
    // The size test multiplies in 64 bits, since a count of 1073741824 times 4 would overflow an
    // INT. It also keeps a damaged count from driving the loop below.
    debugf(NAME_Warning, TEXT("%s: checkpoint count %d of unlocked achievements is damaged; they are kept"), *GetName(), Count);
    Ar.SetError();
    return;
  }
  // Names are gathered aside and take over only after a complete read, so a failure midway leaves
  // the present list whole.
  TArray<FName> Names;
  for (INT Index = 0; Index < Count && !Ar.IsError(); ++Index) {
    FName Name;
    Ar << Name;
    Names.AddItem(Name);
  }
  if (Ar.IsError()) {
    debugf(NAME_Warning, TEXT("%s: checkpoint record of unlocked achievements cut short; they are kept"), *GetName());
    return;
  }
  // Replaces the list and does not merge: names unlocked since the checkpoint was written are
  // dropped.
  mUnlockedNames = Names;
}
