/*
 * Judges gameplay objectives from broadcast game events. Each objective gets a subscriber of its
 * own with the channels listed for its class, and hears them between SubscribeToItemMessages and
 * UnsubscribeFromItemMessages. OnObjectiveMessage tests a message and then either ends the
 * objective through SetState or adds to its count through CountUp. Counts and totals live in a
 * record kept by the objective manager, so counting needs the objective to be registered there
 * first. An end state can be held back while the owning goal is still active.
 */
#include "GloamGloamingObjectives.h"

#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOConfigDataToggleSwitch.h"
#include "GloamAIEventOverride.h"
#include "GloamChallengeModeManager.h"
#include "GloamChaseManager.h"
#include "GloamCritterBase.h"
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHeroSettings.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamLoot.h"
#include "GloamNPCLite.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamGloamingObjective) {
  PROPERTY(mIconLabel, CPF_Edit);
  PROPERTY(Subscriber);
  PROPERTY(OwnerListIndex, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamGloamingObjective_Quantitative) { PROPERTY_BOOL(bShowAsPercentage, CPF_Edit); }
IMPLEMENT_CLASS(UGloamGloamingObjective_ChallengeExitReached) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_NoHealthLost) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_NoNPCDetections) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_NoNPCKills) {}
// NotifyFraction is the share of the total that has to be gathered before progress is shown again;
// CountUp applies it.
IMPLEMENT_CLASS(UGloamGloamingObjective_LootCollectedBase) { PROPERTY(NotifyFraction, CPF_Edit); }
IMPLEMENT_CLASS(UGloamGloamingObjective_AllLootCollected) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_AllCommonLootCollected) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_AllSpecialLootCollected) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_ChallengeAllCommonLootCollected) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_QuantitativeThreshold) { PROPERTY(Threshold, CPF_Edit); }
IMPLEMENT_CLASS(UGloamGloamingObjective_TrickyGloam) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_TurnOffLight) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_Distraction) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_RopeArrow) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_Trap) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_CombatTakedown) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_AerialTakedown) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_Headshot) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_KillOrStunNPC) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_Pickpocket) {}
IMPLEMENT_CLASS(UGloamGloamingObjective_ChallengeAllSpecialLootCollected) {}

namespace {

// The out-of-action state of an NPC's override.
constexpr INT NPCStateOutOfAction = AGloamPawn_NPC::NPCOVERRIDE_Dead;
// The game-state bit set while a checkpoint loads: health changes then are the load's, not a hit's.
constexpr DWORD CheckpointLoadBit = GAMESTATE_LoadingCheckpoint;

// A parameter's class, checked as the engine's checking cast would, but logged instead of ending
// the game: a wrong message counts nothing.
template <class T> T* CastParameter(const FBroadcastMessage& _Message, INT _Index) {
  // A missing parameter, a null object and an object of another class all give null and a warning,
  // so the caller needs a single test.
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  UObject* Object = Value ? Value->GetObject() : nullptr;
  T* Result = Cast<T>(Object);
  if (!Result) {
    debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), Object ? *Object->GetName() : TEXT("NULL"), *T::StaticClass()->GetName());
  }
  return Result;
}

// Integers and truth values alike (the senders differ in which they publish).
INT IntegerAt(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  // A missing parameter reads as 0, the same as a published 0 or false.
  if (!Value) return 0;
  return Value->Kind == BVK_Boolean ? (Value->GetBoolean() ? 1 : 0) : Value->GetInteger();
}

FLOAT FloatAt(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value ? Value->GetFloat() : 0.f;
}

FName NameAt(const FBroadcastMessage& _Message, INT _Index) {
  const FBroadcastValue* Value = _Message.GetValue(_Index);
  return Value ? Value->GetName() : FName();
}

// The channels each class judges, most derived first; the first class the objective is finds its list.
struct FDefaultChannels {
  // Holds the address of StaticClass, which PostInitProperties calls later, so setting up the
  // table does not itself call for the classes.
  UClass* (*Class)();
  // Places left out of a row are 0 and are skipped when subscribing.
  INT Channels[3];
};

// A class that matches no row still gets a subscriber, but one without channels. For a threshold
// objective with no test of its own the row is the whole filter: each message on its channels
// counts.
const FDefaultChannels DefaultChannels[] = {
    {&UGloamGloamingObjective_ChallengeExitReached::StaticClass, {BROADCAST_ChallengeExitReached}},
    {&UGloamGloamingObjective_NoHealthLost::StaticClass, {BROADCAST_HeroHealthChanged}},
    {&UGloamGloamingObjective_NoNPCDetections::StaticClass, {BROADCAST_ChaseStarted, BROADCAST_CritterMessage}},
    {&UGloamGloamingObjective_NoNPCKills::StaticClass,
     {BROADCAST_NPCOverrideStateChanged, BROADCAST_CritterMessage, AGloamNPCLite::MSG_NPCLiteHit}},
    {&UGloamGloamingObjective_KillOrStunNPC::StaticClass,
     {BROADCAST_NPCOverrideStateChanged, BROADCAST_CritterMessage, AGloamNPCLite::MSG_NPCLiteHit}},
    {&UGloamGloamingObjective_LootCollectedBase::StaticClass, {BROADCAST_LootTaken}},
    {&UGloamGloamingObjective_Pickpocket::StaticClass, {BROADCAST_LootTaken}},
    {&UGloamGloamingObjective_ChallengeAllSpecialLootCollected::StaticClass, {BROADCAST_LootTaken}},
    {&UGloamGloamingObjective_Trap::StaticClass, {BROADCAST_SwitchToggled}},
    // Aerial takedowns are combat takedowns of another kind: the same news.
    {&UGloamGloamingObjective_CombatTakedown::StaticClass, {BROADCAST_NPCOverrideStateChanged}},
    {&UGloamGloamingObjective_Headshot::StaticClass, {BROADCAST_NPCDeathEvent}},
    {&UGloamGloamingObjective_TurnOffLight::StaticClass, {BROADCAST_LightExtinguished}},
    {&UGloamGloamingObjective_RopeArrow::StaticClass, {BROADCAST_RopeSpawned}},
    {&UGloamGloamingObjective_Distraction::StaticClass, {BROADCAST_DisturbanceInvestigated}},
    {&UGloamGloamingObjective_TrickyGloam::StaticClass, {BROADCAST_HeroHidden}},
};

// Garbage collection destroys objects in no order to rely on, so the subscriber may already be on
// its way out when the objective unsubscribes; it is then left alone.
UBOOL IsListening(const UBroadcastSubscriber* _Subscriber) {
  return _Subscriber && !_Subscriber->IsPendingKill() && !_Subscriber->HasAnyFlags(RF_BeginDestroyed | RF_Unreachable);
}

}  // namespace

// -- What the judging steps share ---------------------------------------------------------------------

AGloamPawn_NPC* GetCountedNPC(const FBroadcastMessage& _Message) {
  // Null stands both for a message without a usable NPC and for an NPC that must not count, so
  // callers treat the two alike.
  AGloamPawn_NPC* NPC = CastParameter<AGloamPawn_NPC>(_Message, 0);
  if (!NPC || !NPC->IsLivePawn()) return nullptr;
  // Bodies the level script put down before play, and NPCs that give nothing, are never counted.
  if (NPC->mNPCFlags & (AGloamPawn_NPC::NPCFLAG_NotACasualty | AGloamPawn_NPC::NPCFLAG_NoReward)) return nullptr;
  return NPC;
}

AGloamCritterBase* GetCountedCritter(const FBroadcastMessage& _Message, UBOOL _bTestSecondFlag) {
  AGloamCritterBase* Critter = CastParameter<AGloamCritterBase>(_Message, 0);
  if (!Critter) return nullptr;
  // Critters with the script flag are left out for both callers. Those with CRITTERFLAG_Saved are
  // left out for kills and stuns, where TRUE is passed, but still count for detections.
  DWORD Excluded = AGloamCritterBase::CRITTERFLAG_Script;
  if (_bTestSecondFlag) Excluded |= AGloamCritterBase::CRITTERFLAG_Saved;
  return (Critter->mCritterFlags & Excluded) ? nullptr : Critter;
}

UBOOL CountMessageLoot(const FBroadcastMessage& _Message, FLootTally& _Tally) {
  _Tally = FLootTally();
  const FBroadcastValue* Object = _Message.GetValue(0);
  const FBroadcastValue* Items = _Message.GetValue(1);
  // The list travels as a bare pointer without its type, so the sender has to publish an array of
  // FGloamSOItemHandle as parameter 1.
  const auto* List = Items ? static_cast<const TArray<FGloamSOItemHandle>*>(Items->GetPointer()) : nullptr;
  // FALSE means the message lacked its parameters. A readable one with nothing to count gives TRUE
  // and a tally of zeros, so callers still have to look at the numbers.
  if (!Object || !List) return FALSE;
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  const UGloamHeroSettings* Settings = Hero ? Hero->mHeroSettings : nullptr;
  CountSmartObjectLoot(Cast<AActor>(Object->GetObject()), *List, _Tally, GetGameLootCollections(),
                       Settings ? Settings->mLootSpecialItems : nullptr);
  return TRUE;
}

// -- The common base ------------------------------------------------------------------------------------

void UGloamGloamingObjective::PostInitProperties() {
  Super::PostInitProperties();
  // Templates are patterns for instances and do not listen. A subscriber that is already there is
  // kept, so a repeated call does not subscribe again.
  if (Subscriber || IsTemplate()) return;
  // Outside the objective, so that the subscriber never makes its outer a receiver by itself: the
  // objective hears the bus only while it listens.
  Subscriber = ConstructObject<UBroadcastSubscriber>((UObject*)UObject::GetTransientPackage());
  for (const FDefaultChannels& Entry : DefaultChannels) {
    if (!IsA(Entry.Class())) continue;
    for (INT Channel : Entry.Channels) {
      if (Channel) Subscriber->Subscribe(Channel);
    }
    // Ends at the first matching row, so a later row for a base class does not add its channels on
    // top.
    break;
  }
}

UGloamObjectiveGoal* UGloamGloamingObjective::GetOwningGoal() const { return GetObjectiveGoalOf(GetOuter()); }

// FALSE tells a derived SetState that the change has not taken effect, so it must not act on it.
// Going Active is not held back, nor is an end state when there is no goal or the goal itself is
// no longer active.
UBOOL UGloamGloamingObjective::SetState(BYTE _State, UBOOL _bNotify) {
  UGloamObjectiveGoal* Goal = GetOwningGoal();
  if (_State != GLOAMOBJ_Active && Goal && Goal->mHoldGloamingResults && GetObjectiveState(Goal) == GLOAMOBJ_Active) {
    // Kept as the pending state; the objective hears nothing more until the manager settles it.
    SetObjectiveEndState(this, _State);
    return FALSE;
  }
  return Super::SetState(_State, _bNotify);
}

void UGloamGloamingObjective::SubscribeToItemMessages() {
  Super::SubscribeToItemMessages();
  if (IsListening(Subscriber)) Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
}

// Mirrors the subscription: the receiver added last is taken off first, then the base class
// follows.
void UGloamGloamingObjective::UnsubscribeFromItemMessages() {
  if (IsListening(Subscriber)) Subscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
  Super::UnsubscribeFromItemMessages();
}

void UGloamGloamingObjective::FormatText(const FGloamObjectiveRecord* _Record, INT _ValueIndex, INT _VariantIndex, FString& _Text,
                                         INT _TextKind) const {
  _Text.Empty();
  // The localised text is tried first. If it comes out empty, which includes a variant index out
  // of range, the base class formats the text instead and the replacement below is skipped.
  if (GWorld && mTextVariants.IsValidIndex(_VariantIndex)) {
    mTextVariants(_VariantIndex).LocalizeTessitIdWithSuffix(_Text, _TextKind, TEXT("Tst_Global_UI"));
  }
  if (_Text.IsEmpty()) {
    Super::FormatText(_Record, _ValueIndex, _VariantIndex, _Text, _TextKind);
    return;
  }
  if (!_Record) return;
  for (const FName& Name : mPlaceholderNames) {
    const TArray<FString>* Values = _Record->mTextValues.Find(Name);
    if (!Values || !Values->IsValidIndex(_ValueIndex)) continue;
    // The pattern is a percent sign followed by the name: with Loot holding 12, "%Loot left"
    // becomes "12 left". Where one name begins another, the longer has to come first in
    // mPlaceholderNames, or the shorter replaces part of it. A name without a value stays in the
    // text.
    _Text = _Text.Replace(*FString::Printf(TEXT("%%%s"), *Name.ToString()), *(*Values)(_ValueIndex));
  }
}

// -- Counting objectives ---------------------------------------------------------------------------------

FObjectiveProgress* UGloamGloamingObjective_Quantitative::FindProgress() const {
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  return Manager ? Manager->FindProgress(this) : nullptr;
}

void UGloamGloamingObjective_Quantitative::OnAddedToManager() {
  Super::OnAddedToManager();
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  if (!Manager) return;
  // Asked before GetObjectiveProgress, which hands back a record in either case. A record that was
  // already there keeps its total.
  const UBOOL bNew = Manager->FindProgress(this) == nullptr;
  FObjectiveProgress& Progress = Manager->GetObjectiveProgress(this);
  // One that starts as it is registered was activated before its record existed: its total is
  // fixed now.
  if (bNew && GetObjectiveState(this) == GLOAMOBJ_Active) Progress.Total = GetTotalValue();
}

UBOOL UGloamGloamingObjective_Quantitative::SetState(BYTE _State, UBOOL _bNotify) {
  // Completion short of the total becomes failure: 7 of 10 fails, 10 of 10 goes through. Without a
  // record the check is passed over. The inner call carries Failed, so it does not come back into
  // this branch.
  if (_State == GLOAMOBJ_Completed) {
    const FObjectiveProgress* Progress = FindProgress();
    if (Progress && Progress->Count < Progress->Total) return SetState(GLOAMOBJ_Failed, _bNotify);
  }
  if (!Super::SetState(_State, _bNotify)) return FALSE;
  // The total is fixed on activation. Loot objectives are measured against this stored number, so
  // a later change in what GetTotalValue returns does not move their goal.
  if (_State == GLOAMOBJ_Active) {
    if (FObjectiveProgress* Progress = FindProgress()) Progress->Total = GetTotalValue();
  }
  return TRUE;
}

FString UGloamGloamingObjective_Quantitative::GetText() const {
  const FString Text = Super::GetText();
  // The localised text names the total with an integer conversion; any other conversion stays as
  // written, so a stray "%s" in a text cannot read an argument that is not there.
  const FString Total = FString::Printf(TEXT("%d"), GetTotalValue());
  FString Result;
  for (INT Index = 0; Index < Text.Len(); ++Index) {
    const TCHAR Char = Text[Index];
    // With a total of 5, "Take %d of 100%%" reads "Take 5 of 100%". A percent sign at the very end
    // has 0 as its follower and is copied as it stands.
    const TCHAR Next = Index + 1 < Text.Len() ? Text[Index + 1] : 0;
    if (Char == '%' && (Next == 'd' || Next == 'i')) {
      Result += Total;
      ++Index;
    } else if (Char == '%' && Next == '%') {
      Result += TEXT("%");
      ++Index;
    } else {
      Result += FString::Chr(Char);
    }
  }
  return Result;
}

void UGloamGloamingObjective_Quantitative::GetDisplayProgress(INT& _OutCurrent, INT& _OutTotal) const {
  const FObjectiveProgress* Progress = FindProgress();
  // Without a record it shows as 1 of 1, that is, as complete.
  if (!Progress) {
    _OutCurrent = 1;
    _OutTotal = 1;
    return;
  }
  _OutCurrent = Progress->Count;
  _OutTotal = Progress->Total;
  if (_OutTotal != 0 && bShowAsPercentage) {
    // Rounded down: 3 of 8 gives 37 of 100. The product is formed in 64 bits, because a count
    // above 21474836 times 100 does not fit an INT. A total of 0 skips the division and is shown
    // as it is.
    _OutCurrent = (INT)(((SQWORD)Progress->Count * 100) / Progress->Total);
    _OutTotal = 100;
  }
}

INT UGloamGloamingObjective_Quantitative::GetPreviousCount() const {
  const FObjectiveProgress* Progress = FindProgress();
  return Progress ? Progress->PreviousCount : 0;
}

void UGloamGloamingObjective_Quantitative::CountUp(INT _Amount, UBOOL _bToThreshold, FLOAT _NotifyFraction) {
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  FObjectiveProgress* Progress = Manager ? Manager->FindProgress(this) : nullptr;
  if (!Progress) return;
  Progress->PreviousCount = Progress->Count;
  Progress->Count += _Amount;
  const INT Total = _bToThreshold ? GetTotalValue() : Progress->Total;
  // Count has to be written before this point: SetState compares it with the total and would turn
  // Completed into Failed. It may overshoot, so 9 plus 3 against 10 completes with 12.
  if (Progress->Count >= Total) {
    SetState(GLOAMOBJ_Completed, TRUE);
    return;
  }
  // A threshold shows every step; loot once it moved on by the share of the total since the last
  // shown one.
  const UBOOL bShown =
      _bToThreshold || (FLOAT)Progress->Count > (FLOAT)Total * _NotifyFraction + (FLOAT)Progress->LastShownCount;
  // For loot with a total of 200, a fraction of 0.25 and 40 shown last, the limit is 200 * 0.25 +
  // 40 = 90: a count of 90 is not shown, 91 is and becomes the new base.
  if (bShown) Progress->LastShownCount = Progress->Count;
  // The record is not touched past this point: the manager's listeners may register objectives.
  Manager->SetObjectiveText(this, 0, bShown);
}

// -- Success or failure -----------------------------------------------------------------------------------

UBOOL UGloamGloamingObjective_ChallengeExitReached::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  // TRUE says that the message came on this objective's channel, whether or not it changed the
  // state. The other pass-or-fail objectives answer the same way.
  if (_Message.Channel != BROADCAST_ChallengeExitReached) return FALSE;
  SetState(GLOAMOBJ_Completed, TRUE);
  return TRUE;
}

UBOOL UGloamGloamingObjective_NoHealthLost::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_HeroHealthChanged) return FALSE;
  // Parameter 0 less parameter 1: 3 against 5 is a change of -2 and fails the objective, while a
  // gain or no change does not. Without an engine object the load bit cannot be read, and nothing
  // fails.
  const FLOAT Change = FloatAt(_Message, 0) - FloatAt(_Message, 1);
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  if (Change < 0.f && Engine && !(Engine->mGameStateFlags[GAMESTATE_ControlWord] & CheckpointLoadBit)) {
    SetState(GLOAMOBJ_Failed, TRUE);
  }
  return TRUE;
}

UBOOL UGloamGloamingObjective_NoNPCDetections::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel == BROADCAST_ChaseStarted) {
    SetState(GLOAMOBJ_Failed, TRUE);
    return TRUE;
  }
  if (_Message.Channel != BROADCAST_CritterMessage) return FALSE;
  // A chase fails the objective outright, but a critter message needs both a critter that counts
  // and the alarmed state. Other critter states are accepted without effect.
  if (GetCountedCritter(_Message, FALSE) && IntegerAt(_Message, 1) == AGloamCritterBase::CRITTERSTATE_Alarmed) {
    SetState(GLOAMOBJ_Failed, TRUE);
  }
  return TRUE;
}

namespace {

// The kills and knock-outs NoNPCKills fails on and KillOrStunNPC counts; -1 for a channel neither
// judges, 0 for one whose message does not count, 1 for one that does.
INT JudgeKillOrStun(const FBroadcastMessage& _Message) {
  switch (_Message.Channel) {
    case BROADCAST_NPCOverrideStateChanged:
      // The state is read first, so messages for other states do not reach the cast and its
      // possible warning.
      return IntegerAt(_Message, 1) == NPCStateOutOfAction && GetCountedNPC(_Message) ? 1 : 0;
    case BROADCAST_CritterMessage: {
      if (!GetCountedCritter(_Message, TRUE)) return 0;
      const INT State = IntegerAt(_Message, 1);
      return State == AGloamCritterBase::CRITTERSTATE_Dead || State == AGloamCritterBase::CRITTERSTATE_Stunned ? 1 : 0;
    }
    // The channel alone is enough here; no parameter is read.
    case AGloamNPCLite::MSG_NPCLiteHit: return 1;
    default: return -1;
  }
}

}  // namespace

UBOOL UGloamGloamingObjective_NoNPCKills::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  const INT Verdict = JudgeKillOrStun(_Message);
  if (Verdict == 1) SetState(GLOAMOBJ_Failed, TRUE);
  // Turns -1 into FALSE, while a message that was judged but did not count still gives TRUE.
  return Verdict >= 0;
}

// -- Loot ---------------------------------------------------------------------------------------------------

UBOOL UGloamGloamingObjective_LootCollectedBase::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_LootTaken) return FALSE;
  FLootTally Tally;
  if (!CountMessageLoot(_Message, Tally)) return TRUE;
  const INT Found = GetLootNum(Tally);
  // Each subclass picks its kinds through GetLootNum, so a take of other goods gives 0. That must
  // not reach CountUp, which would overwrite PreviousCount with the present count.
  if (Found != 0) CountUp(Found, FALSE, NotifyFraction);
  return TRUE;
}

INT UGloamGloamingObjective_LootCollectedBase::GetTotalValue() const {
  const UGloamObjectiveGoal* Goal = GetOwningGoal();
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamGameFlow* Statistics = Game ? Game->mGameFlow : nullptr;
  FGloamGameFlowStats Totals;
  if (!Goal || !Statistics || !Statistics->SumStatsForObject(Goal, Totals)) return 0;
  FLootTally Tally;
  // The goal's statistics are poured into the same tally type as a single take, so one GetLootNum
  // serves both the total and the count. This needs Counters to begin with the tally's kinds in
  // the same order.
  for (INT Index = 0; Index < FLootTally::Count; ++Index) Tally[Index] = Totals.Counters[Index];
  return GetLootNum(Tally);
}

// A tally of 5 in LootPickedUp, 2 in SpecialLootPickedUp and 1 in PickPockets gives 7 here, 5 for
// AllCommonLootCollected, 2 for AllSpecialLootCollected and 6 for ChallengeAllCommonLootCollected.
INT UGloamGloamingObjective_AllLootCollected::GetLootNum(const FLootTally& _Tally) const {
  return _Tally[FLootTally::LootPickedUp] + _Tally[FLootTally::SpecialLootPickedUp];
}

INT UGloamGloamingObjective_AllCommonLootCollected::GetLootNum(const FLootTally& _Tally) const {
  return _Tally[FLootTally::LootPickedUp];
}

INT UGloamGloamingObjective_AllSpecialLootCollected::GetLootNum(const FLootTally& _Tally) const {
  return _Tally[FLootTally::SpecialLootPickedUp];
}

INT UGloamGloamingObjective_ChallengeAllCommonLootCollected::GetLootNum(const FLootTally& _Tally) const {
  return _Tally[FLootTally::LootPickedUp] + _Tally[FLootTally::PickPockets];
}

// -- Fixed thresholds -----------------------------------------------------------------------------------------

UBOOL UGloamGloamingObjective_QuantitativeThreshold::OnObjectiveMessage(const FBroadcastMessage& /*_Message*/) {
  // Counts the message without looking at it, so the channel list or an override has to do the
  // sorting beforehand. Against a total of 3, the first two messages are shown as progress and the
  // third completes.
  CountUp(1, TRUE, 0.f);
  return FALSE;
}

UBOOL UGloamGloamingObjective_Trap::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  AGloamSmartObject* SmartObject = CastParameter<AGloamSmartObject>(_Message, 0);
  // Parameter 2 has to be 0, and parameter 1 names a switch that is looked up in the smart
  // object's own config data. A name that is not found gives null and no count.
  if (!SmartObject || IntegerAt(_Message, 2) != 0 || !SmartObject->mSystemComponent) return FALSE;
  const auto* Switch = Cast<UGSOConfigDataToggleSwitch>(
      SmartObject->mSystemComponent->FindConfigData(UGSOConfigDataToggleSwitch::StaticClass(), NameAt(_Message, 1), FALSE));
  if (Switch && Switch->IsTrapSwitch()) Super::OnObjectiveMessage(_Message);
  return FALSE;
}

UBOOL UGloamGloamingObjective_CombatTakedown::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  const AGloamPawn_NPC* NPC = GetCountedNPC(_Message);
  if (!NPC || IntegerAt(_Message, 1) != NPCStateOutOfAction) return FALSE;
  // An NPC already flagged dead does not count as a takedown. GetCountedTakedownKind names the
  // wanted kind, which lets a subclass count another kind with the same test.
  if ((NPC->mNPCFlags & AGloamPawn_NPC::NPCFLAG_Dead) || NPC->mTakedownKind != GetCountedTakedownKind()) return FALSE;
  Super::OnObjectiveMessage(_Message);
  return FALSE;
}

UBOOL UGloamGloamingObjective_Headshot::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  const AGloamPawn_NPC* NPC = GetCountedNPC(_Message);
  // NPCs of kind 1 are turned away before parameter 1 is cast. For the rest, that parameter must
  // be an override event that is active.
  if (!NPC || NPC->mNPCKind == 1) return FALSE;
  const UGloamAIEventOverride* Override = CastParameter<UGloamAIEventOverride>(_Message, 1);
  if (Override && Override->IsOverrideActive()) Super::OnObjectiveMessage(_Message);
  return FALSE;
}

UBOOL UGloamGloamingObjective_KillOrStunNPC::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  // Shares its verdict with NoNPCKills, so what fails that objective is what counts here; 0 and -1
  // are both passed over.
  if (JudgeKillOrStun(_Message) == 1) Super::OnObjectiveMessage(_Message);
  return FALSE;
}

UBOOL UGloamGloamingObjective_Pickpocket::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  if (!CastParameter<AGloamSmartObject>(_Message, 0)) return FALSE;
  FLootTally Tally;
  // One message is one step whatever its size: 3 pickpocketed items in a single take add 1.
  if (CountMessageLoot(_Message, Tally) && Tally[FLootTally::PickPockets] > 0) Super::OnObjectiveMessage(_Message);
  return FALSE;
}

UBOOL UGloamGloamingObjective_ChallengeAllSpecialLootCollected::OnObjectiveMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_LootTaken) return FALSE;
  FLootTally Tally;
  // Counts takes, not pieces, in contrast to the LootCollectedBase objectives: a message with 2
  // special pieces adds 1 here, where those would add 2.
  if (CountMessageLoot(_Message, Tally) && Tally[FLootTally::SpecialLootPickedUp] > 0) Super::OnObjectiveMessage(_Message);
  return FALSE;
}
