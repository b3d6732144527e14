/*
 * Implements mission objectives whose authored data sits on the objects while their progress lives
 * in records held by the running game's manager. The free functions look that record up, and the
 * state queries report inactive when there is none. Joining the manager first collects the watched
 * item names and then attaches the objective to its own broadcast subscriber; a rise in a watched
 * count then requests the active state. State changes go through the manager, and a goal settles
 * its gloaming objectives once its own change has succeeded. Text comes from a localized variant
 * whose placeholders are filled from the record.
 */
#include "GloamObjective.h"

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjectiveManager.h"
#include "GloamPlayStyle.h"
#include "GloamStatsTracker.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnActor.h"
#include "UnProp.h"

IMPLEMENT_ENUM(EGloamObjectiveState, GloamGame, "GLOAMOBJ_Active|Active", "GLOAMOBJ_Canceled|Canceled",
               "GLOAMOBJ_Failed|Failed", "GLOAMOBJ_Completed|Completed", "GLOAMOBJ_Inactive", "GLOAMOBJ_MAX")

IMPLEMENT_CLASS(UGloamObjectiveBase) {
  IMPLEMENTS(BroadcastReceiver);
  NATIVE(OnItemCountChanged);
  NATIVE(RegisterInventoryItemCountDelegate);
  NATIVE(UnregisterInventoryItemCountDelegate);
  PROPERTY(mChildren, CPF_Edit);
  PROPERTY_BOOL(mActivateWhenAdded, CPF_Edit);
  PROPERTY_BOOL(mCompleteWithAnyChild, CPF_Edit);
  PROPERTY_BOOL(mEndsCompleted, CPF_Edit);
  PROPERTY_BOOL(mEndsCanceled, CPF_Edit);
  PROPERTY_BOOL(mUseRequiredCount, CPF_Edit);
  PROPERTY(mTextVariants, CPF_Edit);
  PROPERTY(mPlaceholderNames, CPF_Edit);
  PROPERTY(mRequiredCount, CPF_Edit);
  PROPERTY(mWatchedItems, CPF_Edit);
  PROPERTY(mRewards, CPF_Edit);
  // The subscriber is created in the transient package, not inside the objective, so this
  // reference is what ties the two together.
  PROPERTY(mItemSubscriber);
  PROPERTY(mFlags, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamObjectiveGoal) {
  // The typed list is what gets edited; in the editor it is copied into the base's mChildren,
  // which the recursive target search walks.
  PROPERTY(mObjectives, CPF_Edit);
  // The position in this list carries meaning: the slot number is the play style the entry belongs
  // to.
  PROPERTY(mGloamingObjectives, CPF_Edit);
  PROPERTY_BOOL(mRatePlayStyle, CPF_Edit);
  PROPERTY_BOOL(mHoldGloamingResults, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamObjective) {
  PROPERTY(mSteps, CPF_Edit);
  PROPERTY_BOOL(mTrackWhenActivated, CPF_Edit);
  PROPERTY(mJournalEntry);
  PROPERTY(mHintItems, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamObjectiveStep) {}
IMPLEMENT_CLASS(UGloamSideQuest) {}
IMPLEMENT_CLASS(UGloamSideQuestActivity) {}
IMPLEMENT_CLASS(UGloamSideQuestEcho) {}
IMPLEMENT_CLASS(UGloamSideQuestHunt) {}
IMPLEMENT_CLASS(UGloamSideQuestSpecialLoot) {}

// -- Queries on the running game's manager ----------------------------------------------------------

UGloamObjectiveManager* GetObjectiveManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mObjectiveManager : nullptr;
}

UGloamObjective* FindObjectiveOwningDocument(const UObject* _Document) {
  const UGloamObjectiveManager* Manager = GetObjectiveManager();
  return Manager ? Manager->FindObjectiveOwningDocument(_Document) : nullptr;
}

// Returns null both without a running game and when the manager has no record, so callers must
// handle null but need not tell the two apart.
FGloamObjectiveRecord* FindObjectiveRecord(const UGloamObjectiveBase* _Objective) {
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  return Manager ? Manager->GetObjectiveRecordOf(_Objective) : nullptr;
}

// An objective without a record reads the same as one whose record says inactive; use
// FindObjectiveRecord where the difference matters.
BYTE GetObjectiveState(const UGloamObjectiveBase* _Objective) {
  const FGloamObjectiveRecord* Record = FindObjectiveRecord(_Objective);
  return Record ? Record->mState : (BYTE)GLOAMOBJ_Inactive;
}

UBOOL IsObjectiveActive(const UGloamObjectiveBase* _Objective) {
  const FGloamObjectiveRecord* Record = FindObjectiveRecord(_Objective);
  return Record && Record->mState == GLOAMOBJ_Active;
}

UBOOL IsObjectiveCanceled(const UGloamObjectiveBase* _Objective) {
  const FGloamObjectiveRecord* Record = FindObjectiveRecord(_Objective);
  return Record && Record->mState == GLOAMOBJ_Canceled;
}

UBOOL IsObjectiveCompleted(const UGloamObjectiveBase* _Objective) {
  const FGloamObjectiveRecord* Record = FindObjectiveRecord(_Objective);
  return Record && Record->mState == GLOAMOBJ_Completed;
}

// Appends to the caller's array without clearing it, and takes only the objective's own targets,
// not those of its children.
void GetObjectiveTargets(const UGloamObjectiveBase* _Objective, TArray<AActor*>& _OutTargets) {
  if (_Objective && IsObjectiveActive(_Objective)) _Objective->CollectTargets(_OutTargets, FALSE);
}

BYTE GetObjectiveEndState(const UGloamObjectiveBase* _Objective) {
  const FGloamObjectiveRecord* Record = FindObjectiveRecord(_Objective);
  return Record ? Record->mEndState : (BYTE)GLOAMOBJ_Inactive;
}

// Stores the outcome for later and leaves mState alone. Any value but inactive also stops
// OnMessage from passing further messages to OnObjectiveMessage. Without a record the call does
// nothing.
void SetObjectiveEndState(const UGloamObjectiveBase* _Objective, BYTE _State) {
  if (FGloamObjectiveRecord* Record = FindObjectiveRecord(_Objective)) Record->mEndState = _State;
}

// Picks the outcome in order of priority: an end state already stored in the record, then
// mEndsCompleted, then mEndsCanceled, and failed as the fallback. With both authored flags set and
// nothing stored, the result is completed.
BYTE GetDefaultEndState(const UGloamObjectiveBase* _Objective) {
  const FGloamObjectiveRecord* Record = FindObjectiveRecord(_Objective);
  if (Record && Record->mEndState != GLOAMOBJ_Inactive) return Record->mEndState;
  if (!_Objective) return GLOAMOBJ_Failed;
  if (_Objective->mEndsCompleted) return GLOAMOBJ_Completed;
  return _Objective->mEndsCanceled ? GLOAMOBJ_Canceled : GLOAMOBJ_Failed;
}

UBOOL IsCurrentObjectiveAmong(const TArray<UObject*>& _Objects) {
  const UGloamObjectiveManager* Manager = GetObjectiveManager();
  if (!Manager || !Manager->mCurrentObjective) return FALSE;
  for (const UObject* Object : _Objects) {
    // Each object is resolved through its outers, so a step nested in the current objective counts
    // as a match just as the objective itself does.
    const UGloamObjective* Objective = Object ? UGloamObjectiveBase::GetOwningObjective(Object) : nullptr;
    if (Objective && Objective == Manager->mCurrentObjective) return TRUE;
  }
  return FALSE;
}

// -- The base's operations ----------------------------------------------------------------------------

void UGloamObjectiveBase::OnItemCountChanged(FName /*_ItemName*/, INT _OldCount, INT _NewCount, UBOOL /*_bFlag*/) {
  // Only a gain activates: a count going from 2 to 3 does, while 3 to 2 or an unchanged count does
  // nothing.
  if (_NewCount > _OldCount) SetState(GLOAMOBJ_Active, FALSE);
}

// Keeps the names of the watched items, since the broadcast message identifies an item by name.
// Empty entries in the authored list are skipped.
void UGloamObjectiveBase::RegisterInventoryItemCountDelegate() {
  if (!AGloamGameInfo::GetCurrent()) return;
  for (const UObject* Item : mWatchedItems) {
    if (Item) mWatchedItemNames.Add(Item->GetFName());
  }
}

void UGloamObjectiveBase::UnregisterInventoryItemCountDelegate() { mWatchedItemNames.Empty(); }

void UGloamObjectiveBase::OnAddedToManager() {
  // The names must be collected first, because SubscribeToItemMessages attaches nothing while the
  // name list is empty.
  RegisterInventoryItemCountDelegate();
  SubscribeToItemMessages();
}

void UGloamObjectiveBase::OnRemovedFromManager() {
  UnsubscribeFromItemMessages();
  UnregisterInventoryItemCountDelegate();
}

void UGloamObjectiveBase::OnRestoredFromCheckpoint() { OnAddedToManager(); }

UBOOL UGloamObjectiveBase::SetState(BYTE _State, UBOOL _bNotify) {
  UGloamObjectiveManager* Manager = GetObjectiveManager();
  return Manager && Manager->SetObjectiveState(this, _State, _bNotify);
}

namespace {

// The current variant's text of the kind; variant 0 without placeholder values when unregistered.
FString CurrentText(const UGloamObjectiveBase* _Objective, INT _Kind) {
  FString Text;
  if (const FGloamObjectiveRecord* Record = FindObjectiveRecord(_Objective)) {
    // A record with variant -1 gives empty text, which differs from having no record, where
    // variant 0 is shown with its placeholders left in place.
    if (Record->mCurrentVariant != -1) _Objective->FormatText(Record, 1, Record->mCurrentVariant, Text, _Kind);
  } else {
    _Objective->FormatText(nullptr, 1, 0, Text, _Kind);
  }
  return Text;
}

}  // namespace

FString UGloamObjectiveBase::GetText() const { return CurrentText(this, TESSIT_Text); }

// Unlike GetText, this gives an empty string when there is no record, instead of falling back to
// variant 0.
FString UGloamObjectiveBase::GetObjectiveText() const { return FindObjectiveRecord(this) ? GetText() : FString(); }

FString UGloamObjectiveBase::GetObjectiveDescription() const {
  return FindObjectiveRecord(this) ? GetDescription() : FString();
}

namespace {

// Guards against a subscriber that is being destroyed along with the objective: BeginDestroy also
// detaches from it, and garbage collection may by then have marked it unreachable.
UBOOL IsLive(const UObject* _Object) { return _Object && !_Object->IsPendingKill() && !_Object->HasAnyFlags(RF_Unreachable); }

template <class T> void CopyChildren(TArray<UGloamObjectiveBase*>& _Children, const TArray<T*>& _Authored) {
  _Children.Empty(_Authored.Num());
  for (T* Child : _Authored) _Children.AddItem(Child);
}

}  // namespace

void UGloamObjectiveBase::SubscribeToItemMessages() {
  if (IsLive(mItemSubscriber) && mWatchedItemNames.Num() > 0) {
    mItemSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  }
}

void UGloamObjectiveBase::UnsubscribeFromItemMessages() {
  if (IsLive(mItemSubscriber)) mItemSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
}

// The base ignores the message. OnMessage calls this only for an active objective with no end
// state yet, and does not use the returned value.
UBOOL UGloamObjectiveBase::OnObjectiveMessage(const FBroadcastMessage& /*_Message*/) { return FALSE; }

// Builds the text of one variant into _Text, which is emptied first, so an invalid variant index
// yields an empty string. _ValueIndex chooses between the captured strings of each placeholder:
// the current text uses 1 and the previous text 0. For a placeholder named Count holding "2" and
// "3", "%Count" becomes "3" in the current text and "2" in the previous one.
void UGloamObjectiveBase::FormatText(const FGloamObjectiveRecord* _Record, INT _ValueIndex, INT _VariantIndex,
                                     FString& _Text, INT _TextKind) const {
  _Text.Empty();
  if (!mTextVariants.IsValidIndex(_VariantIndex)) return;
  const UGloamQuestData* Quest = GetQuestData();
  const FString Package = Quest && Quest->mTextSource ? Quest->mTextSource->mPackage : FString();
  // Points into the local Package string, which therefore has to outlive the localize call below.
  // Null is passed when the quest has no text source.
  const TCHAR* PackageText = Quest && Quest->mTextSource ? *Package : nullptr;
  mTextVariants(_VariantIndex).LocalizeTessitIdWithSuffix(_Text, _TextKind, PackageText);
  if (!_Record) return;
  for (const FName& Name : mPlaceholderNames) {
    const TArray<FString>* Values = _Record->mTextValues.Find(Name);
    // A record read from a save may hold fewer strings than a capture makes.
    if (!Values || !Values->IsValidIndex(_ValueIndex)) continue;
    const FString Placeholder = FString(TEXT("%")) + Name.ToString();
    _Text = _Text.Replace(*Placeholder, *(*Values)(_ValueIndex));
  }
}

void UGloamObjectiveBase::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel == BROADCAST_ItemCountChanged) {
    const FBroadcastValue* Name = _Message.GetValue(0);
    if (Name && mWatchedItemNames.Contains(Name->GetName())) {
      // The message carries the new count before the old one, while OnItemCountChanged takes the
      // old one first. Missing counts are read as 0.
      const FBroadcastValue* New = _Message.GetValue(1);
      const FBroadcastValue* Old = _Message.GetValue(2);
      const FBroadcastValue* Flag = _Message.GetValue(3);
      OnItemCountChanged(Name->GetName(), Old ? Old->GetInteger() : 0, New ? New->GetInteger() : 0,
                         Flag && Flag->GetBoolean());
    }
  }
  // The pick-up above may have changed the record.
  const FGloamObjectiveRecord* Record = FindObjectiveRecord(this);
  // The record is looked up after the item handling, so a message that has just activated the
  // objective can also reach OnObjectiveMessage in the same call.
  if (Record && Record->mState == GLOAMOBJ_Active && Record->mEndState == GLOAMOBJ_Inactive) OnObjectiveMessage(_Message);
}

FString UGloamObjectiveBase::GetDescription() const { return CurrentText(this, TESSIT_Description); }

FString UGloamObjectiveBase::GetPreviousText() const {
  FString Text;
  if (!AGloamGameInfo::GetCurrent()) return Text;
  if (const FGloamObjectiveRecord* Record = FindObjectiveRecord(this)) {
    // Value index 0 selects the strings that belong to the earlier text; a variant of -1 means
    // there is none, and the result stays empty.
    if (Record->mPreviousVariant != -1) FormatText(Record, 0, Record->mPreviousVariant, Text, TESSIT_Text);
  } else {
    FormatText(nullptr, 0, 0, Text, TESSIT_Text);
  }
  return Text;
}

FGloamTessitId UGloamObjectiveBase::GetCurrentVariant() const {
  const FGloamObjectiveRecord* Record = FindObjectiveRecord(this);
  // A loaded record may name a variant the objective no longer has.
  if (Record && mTextVariants.IsValidIndex(Record->mCurrentVariant)) return mTextVariants(Record->mCurrentVariant);
  return FGloamTessitId();
}

// The search starts at the outer, whereas the two lookups below start at the object itself and can
// return the very object passed in.
UGloamQuestData* UGloamObjectiveBase::GetQuestData() const {
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (auto* Quest = Cast<UGloamQuestData>(Outer)) return Quest;
  }
  return nullptr;
}

UGloamObjectiveGoal* UGloamObjectiveBase::GetObjectiveGoalOf(const UObject* _Object) {
  for (const UObject* Object = _Object; Object; Object = Object->GetOuter()) {
    if (auto* Goal = Cast<UGloamObjectiveGoal>(const_cast<UObject*>(Object))) return Goal;
  }
  return nullptr;
}

UGloamObjective* UGloamObjectiveBase::GetOwningObjective(const UObject* _Object) {
  for (const UObject* Object = _Object; Object; Object = Object->GetOuter()) {
    if (auto* Objective = Cast<UGloamObjective>(const_cast<UObject*>(Object))) return Objective;
  }
  return nullptr;
}

void UGloamObjectiveBase::CollectTargets(TArray<AActor*>& _Out, UBOOL _bRecursive) const {
  const FGloamObjectiveRecord* Record = FindObjectiveRecord(this);
  // An objective that is not active ends the search for its whole branch, so active children below
  // it are not visited.
  if (!Record || Record->mState != GLOAMOBJ_Active) return;
  for (const FGloamObjectiveLocation& Location : Record->mLocations) {
    // Locations that resolve to no actor are left out, so there may be fewer targets than
    // locations.
    if (AActor* Actor = ResolveObjectiveTarget(Location)) _Out.AddItem(Actor);
  }
  if (!_bRecursive) return;
  for (const UGloamObjectiveBase* Child : mChildren) {
    if (Child) Child->CollectTargets(_Out, TRUE);
  }
}

void UGloamObjectiveBase::NotifyObjectiveUpdate(INT _State, UBOOL _bFlag) {
  UGloamObjectiveManager::OnObjectiveUpdate().Broadcast(this, _State, _bFlag, (mFlags & FLAG_Highlight) != 0);
}

void UGloamObjectiveBase::PostInitProperties() {
  Super::PostInitProperties();
  // The item-count messages reach every objective through a subscriber of its own; it passes
  // them on only while the objective is a receiver (SubscribeToItemMessages).
  if (mItemSubscriber || IsTemplate()) return;
  // Reached once per instance: templates and objects that already hold a subscriber have returned
  // above.
  mItemSubscriber = ConstructObject<UBroadcastSubscriber>((UObject*)UObject::GetTransientPackage());
  mItemSubscriber->Subscribe(BROADCAST_ItemCountChanged);
}

void UGloamObjectiveBase::BeginDestroy() {
  UnregisterInventoryItemCountDelegate();
  UnsubscribeFromItemMessages();
  Super::BeginDestroy();
}

// -- Goals ----------------------------------------------------------------------------------------------

UBOOL UGloamObjectiveGoal::SetState(BYTE _State, UBOOL _bNotify) {
  // The manager has to accept the change first; if it refuses, the gloaming objectives stay
  // untouched.
  if (!Super::SetState(_State, _bNotify)) return FALSE;
  if (_State == GLOAMOBJ_Active) {
    for (UGloamGloamingObjective* Optional : mGloamingObjectives) {
      // Entries without mActivateWhenAdded are not started along with the goal.
      if (Optional && Optional->mActivateWhenAdded) Optional->SetState(GLOAMOBJ_Active, _bNotify);
    }
  } else if (_State == GLOAMOBJ_Completed) {
    const INT Style = GetPlayStyle();
    for (UGloamGloamingObjective* Optional : mGloamingObjectives) {
      // Those never activated or already ended keep their state.
      if (!Optional || !IsObjectiveActive(Optional)) continue;
      BYTE End = GetDefaultEndState(Optional);
      // With a rated style, an entry survives only in the slot of that style or in the hybrid
      // slot; the others are canceled, even if their stored end state is completed. Without a
      // rating, each one takes its default end state.
      if (Style != GLOAMPLAYSTYLE_None && Optional->OwnerListIndex != GLOAMPLAYSTYLE_Hybrid && Optional->OwnerListIndex != Style) {
        End = GLOAMOBJ_Canceled;
      }
      Optional->SetState(End, TRUE);
    }
  }
  return TRUE;
}

// Gives no style unless the goal asks for a rating, the tracker has an entry for it and the scores
// can be computed. SetState then cancels nothing on grounds of style.
INT UGloamObjectiveGoal::GetPlayStyle() const {
  if (!mRatePlayStyle) return GLOAMPLAYSTYLE_None;
  UGloamStatsTracker* Tracker = GetStatsTracker();
  FGloamStatsRecord Record;
  if (!Tracker || !Tracker->FindStatEntry(this, Record)) return GLOAMPLAYSTYLE_None;
  FLOAT Scores[PLAYSTYLE_ScoreCount];
  return ComputePlayStyleScores(Record, this, Scores) ? SelectDominantPlayStyle(Scores) : GLOAMPLAYSTYLE_None;
}

void UGloamObjectiveGoal::UpdateGloamingObjectiveIndices() {
  for (INT Slot = 0; Slot < GLOAMPLAYSTYLE_Count; ++Slot) {
    if (mGloamingObjectives[Slot]) mGloamingObjectives[Slot]->OwnerListIndex = (BYTE)Slot;
  }
}

void UGloamObjectiveGoal::PostLoad() {
  Super::PostLoad();
  // Outside the editor mChildren is not rebuilt here, so it keeps whatever was loaded with the
  // object.
  if (GIsEditor) CopyChildren(mChildren, mObjectives);
  // Content written by hand may leave the indices out; the slots are what counts.
  UpdateGloamingObjectiveIndices();
}

void UGloamObjectiveGoal::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  const FName Changed = _Event.Property ? _Event.Property->GetFName() : FName();
  // Only the list that changed is brought up to date: the children mirror mObjectives, while the
  // owner indices follow the slots of mGloamingObjectives.
  if (Changed == FName(TEXT("mObjectives"))) {
    CopyChildren(mChildren, mObjectives);
  } else if (Changed == FName(TEXT("mGloamingObjectives"))) {
    UpdateGloamingObjectiveIndices();
  }
}

// -- Objectives -----------------------------------------------------------------------------------------

void UGloamObjective::PostLoad() {
  Super::PostLoad();
  // Mirrors the steps into mChildren, as a goal does with its objectives, so that code working on
  // the base can walk either kind.
  if (GIsEditor) CopyChildren(mChildren, mSteps);
}

void UGloamObjective::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (_Event.Property && _Event.Property->GetFName() == FName(TEXT("mSteps"))) {
    CopyChildren(mChildren, mSteps);
  }
}


