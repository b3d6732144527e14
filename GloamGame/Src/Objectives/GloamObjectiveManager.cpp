/*
 * Keeps one record per added objective (state, text variant, placeholder values, locations), moves
 * the records between states and tells listeners about it. A change is written to its record
 * first, then sent at once through Publish, and also folded by NoteObjectiveEvent into a mask per
 * objective that Tick delivers as one summary. Listeners run inside Publish and may change
 * mRecords, so a record pointer does not outlive such a call and lists are copied before loops
 * that call out. For a checkpoint, PreLoadCheckpoint empties the state, Serialize reads it back,
 * and PostLoadCheckpoint then announces what was read.
 */
#include "GloamObjectiveManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamConsoleReport.h"
#include "GloamEnumDisplayName.h"
#include "GloamFramework.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamPOIManager.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnLevel.h"
#include "UnOutputDevice.h"
#include "UnSequence.h"
#include "UnSequenceVariables.h"
#include "UnWorld.h"

// The three references are transient, so ordinary property saving passes them by; the current
// objective reaches a save through WriteCheckpointData instead. The maps and the pending list are
// not registered here, which is why AddReferencedObjects has to report their objectives.
IMPLEMENT_CLASS(UGloamObjectiveManager) {
  NATIVE(DEBUG_SetObjectiveState);
  NATIVE(ListToConsole);
  PROPERTY(mUnusedReference, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mCurrentObjective, CPF_Transient);
}

namespace {

const TCHAR* const StateEnumName = TEXT("EGloamObjectiveState");

// The smallest number of bytes one saved element can take, so that a count read from a save can
// be checked against what is left before anything is made for it: a reference or string is at
// least its 4-byte length, a name its text and number.
constexpr INT MinSavedString = 4;
constexpr INT MinSavedName = MinSavedString + 4;
// 22 bytes: the reference (4), the placeholder count (4), two state bytes, two variant indices (4
// each) and the location count (4). A field added to WriteCheckpointData must be added to these
// sums too, or the check in ReadCount becomes looser than it could be; a sum that is too large
// would refuse good saves.
constexpr INT MinSavedRecord = MinSavedString + 4 + 1 + 1 + 4 + 4 + 4;
constexpr INT MinSavedTextValue = MinSavedName + 4;
constexpr INT MinSavedLocation = MinSavedString + MinSavedString;
constexpr INT MinSavedProgress = MinSavedString + 16;

// Reads a count and checks it against the bytes left; a bad one marks the archive.
UBOOL ReadCount(FArchive& Ar, INT& _Count, INT _MinElementSize) {
  Ar << _Count;
  if (Ar.IsError()) return FALSE;
  // An archive that does not know its size reports INDEX_NONE; the limit is then the largest INT,
  // so only absurd counts are refused.
  const SQWORD Left = Ar.TotalSize() == INDEX_NONE ? SQWORD(0x7fffffff) : Ar.TotalSize() - Ar.Tell();
  // The product is taken in 64 bits because a damaged count times the element size can overflow an
  // INT. With 100 bytes left and 22 per record, a count of 4 (88 bytes) passes and 5 (110 bytes)
  // marks the archive.
  if (_Count < 0 || SQWORD(_Count) * _MinElementSize > Left) {
    Ar.SetError();
    return FALSE;
  }
  return TRUE;
}

// "Completed" for 3; nothing for 4 and above.
BYTE StateByDisplayName(const FString& _Name) {
  // Inactive doubles as the answer for "no such state": ListToConsole takes it as no filter,
  // DEBUG_SetObjectiveState as a reason to do nothing.
  if (_Name.IsEmpty()) return GLOAMOBJ_Inactive;
  for (BYTE State = GLOAMOBJ_Active; State <= GLOAMOBJ_Completed; ++State) {
    if (GetEnumDisplayName(StateEnumName, State).Equals(_Name)) return State;
  }
  return GLOAMOBJ_Inactive;
}

}  // namespace

// -- Locations ----------------------------------------------------------------------------------------

UBOOL FGloamObjectiveLocation::Matches(const FGloamObjectiveLocation& _Other) const {
  // Class and path must both agree. Two locations made from no actor at all also match, as both
  // have a null class and an empty path.
  return mClass == _Other.mClass && mPathName.Equals(_Other.mPathName);
}

// Turns the stored class and path into a live point of interest. StaticFindObject looks only among
// objects in memory and loads nothing, so a point in a level that is not loaded gives null while
// its location stays in the record and may resolve later. Callers must expect null.
AGloamPointOfInterest* FGloamObjectiveLocation::ResolveLocation() const {
  if (!mClass || mPathName.IsEmpty()) return nullptr;
  UObject* Found = UObject::StaticFindObject(mClass, ANY_PACKAGE, *mPathName, TRUE);
  auto* Point = Cast<AGloamPointOfInterest>(Found);
  // The search can still find a point that is being destroyed or is waiting for garbage
  // collection, so finding it is not enough.
  if (!Point || Point->IsPendingKill() || Point->HasAnyFlags(RF_Unreachable) || !Point->IsPlacedForObjectives()) return nullptr;
  return Point;
}

// -- Life ------------------------------------------------------------------------------------------------

void UGloamObjectiveManager::PostInitProperties() {
  Super::PostInitProperties();
  // Templates get no publisher, and one that is already set is kept. Publish and Tick therefore
  // both test mPublisher for null.
  if (IsTemplate() || mPublisher) return;
  mPublisher = ConstructObject<UBroadcastPublisher>(this);
  mPublisher->SetChannel(BROADCAST_ObjectiveEvents);
}

// Reports the objectives held as map keys and in the pending list, so that garbage collection
// keeps them alive as long as the manager refers to them. The same objective is often in several
// of these, hence the unique adds.
void UGloamObjectiveManager::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  for (const auto& Entry : mRecords) {
    if (Entry.Key) _ObjectArray.AddUniqueItem(Entry.Key);
  }
  for (const auto& Entry : mProgress) {
    if (Entry.Key) _ObjectArray.AddUniqueItem(Entry.Key);
  }
  for (const FGloamPendingObjectiveEvent& Event : mPendingEvents) {
    if (Event.mObjective) _ObjectArray.AddUniqueItem(Event.mObjective);
  }
}

void UGloamObjectiveManager::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Persistent archives carry the state in the checkpoint format.
  if (Ar.IsPersistent() && !Ar.IsObjectReferenceCollector()) {
    if (Ar.IsLoading()) ReadCheckpointData(Ar);
    else WriteCheckpointData(Ar);
  }
}

// -- Publishing ----------------------------------------------------------------------------------------

void UGloamObjectiveManager::Publish(INT _Channel, UGloamObjectiveBase* _Objective, UBOOL _bNotify) {
  if (!mPublisher || !mPublisher->IsSubscribed()) return;
  // The values live on this call's stack; the message is good only until Publish returns.
  const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(_Objective), FBroadcastValue::MakeBoolean(_bNotify)};
  mPublisher->Publish(FBroadcastMessage{_Channel, 2, Values});
}

// Collects the changes of one objective until the next Tick. Codes 0 and 2, for example, give the
// mask 1 | 4 = 5. The mask tells which changes happened, not their order or how often.
void UGloamObjectiveManager::NoteObjectiveEvent(INT _Code, UGloamObjectiveBase* _Objective, UBOOL _bNotify) {
  DWORD Mask = 1u << _Code;
  // There is one notify bit per objective: if any of the merged changes asked for notification,
  // the whole summary carries it.
  if (_bNotify) Mask |= 1u << OBJEVENT_NotifyBit;
  for (FGloamPendingObjectiveEvent& Event : mPendingEvents) {
    if (Event.mObjective == _Objective) {
      Event.mMask |= Mask;
      return;
    }
  }
  mPendingEvents.AddItem(FGloamPendingObjectiveEvent{_Objective, Mask});
}

// With nothing pending there is no reason to tick, so NoteObjectiveEvent is in effect what
// switches ticking on and Tick, by emptying the list, what switches it off.
UBOOL UGloamObjectiveManager::IsTickable() const {
  return !GIsEditor && !IsTemplate() && !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed) && mPendingEvents.Num() > 0;
}

void UGloamObjectiveManager::Tick(FLOAT /*_DeltaSeconds*/) {
  // Delivered from a list of their own: a change a listener makes now waits for the next tick
  // instead of growing the list under the masks being read.
  TArray<FGloamPendingObjectiveEvent> Events;
  Exchange(Events, mPendingEvents);
  for (FGloamPendingObjectiveEvent& Event : Events) {
    // Without a subscriber the summaries are dropped rather than kept for one that comes later.
    if (!mPublisher || !mPublisher->IsSubscribed()) continue;
    // The listener gets a pointer to the mask inside the local list, which is gone once Tick ends;
    // a listener that needs the mask later has to copy its value.
    const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(Event.mObjective), FBroadcastValue::MakePointer(&Event.mMask)};
    mPublisher->Publish(FBroadcastMessage{BROADCAST_ObjectiveSummary, 2, Values});
  }
}

// -- Records --------------------------------------------------------------------------------------------

FGloamObjectiveRecord* UGloamObjectiveManager::GetObjectiveRecordOf(const UGloamObjectiveBase* _Objective) {
  return _Objective ? mRecords.Find(const_cast<UGloamObjectiveBase*>(_Objective)) : nullptr;
}

const FGloamObjectiveRecord* UGloamObjectiveManager::GetObjectiveRecordOf(const UGloamObjectiveBase* _Objective) const {
  return _Objective ? mRecords.Find(const_cast<UGloamObjectiveBase*>(_Objective)) : nullptr;
}

// Puts a record back to the struct's defaults, which drops its placeholder values and locations as
// well. The text variant starts at 0, or at -1 when the objective has no texts, so that -1 never
// stands for a usable index.
void UGloamObjectiveManager::InitRecord(UGloamObjectiveBase* _Objective, FGloamObjectiveRecord& _Record) const {
  _Record = FGloamObjectiveRecord();
  _Record.mCurrentVariant = _Objective->mTextVariants.Num() > 0 ? 0 : -1;
}

// Registers an objective and, through recursion, its children. Returns how much mRecords grew: 3
// for a new objective with two new children, 2 if one of those was registered before. Because the
// count is a difference, objectives that listeners add or remove meanwhile are part of it.
INT UGloamObjectiveManager::AddObjective(UGloamObjectiveBase* _Objective, UBOOL _bNotify) {
  if (!_Objective) return 0;
  const INT Before = mRecords.Num();
  // A second add changes and announces nothing, and its children are not visited; this also ends
  // the recursion if an objective is reached twice.
  if (mRecords.HasKey(_Objective)) return 0;
  FGloamObjectiveRecord Record;
  InitRecord(_Objective, Record);
  // Stored before the first message, so that a listener asking about the objective finds its
  // record.
  mRecords.Set(_Objective, Record);
  Publish(BROADCAST_ObjectiveAdded, _Objective, _bNotify);
  NoteObjectiveEvent(OBJEVENT_Added, _Objective, _bNotify);
  // The manager's own transition: a goal started here leaves its optional objectives to their own
  // registration.
  if (_Objective->mActivateWhenAdded) SetObjectiveState(_Objective, GLOAMOBJ_Active, _bNotify);
  _Objective->OnAddedToManager();
  // Copied because adding a child runs listeners and OnAddedToManager code that could change the
  // original list during the loop.
  const TArray<UGloamObjectiveBase*> Children = _Objective->mChildren;
  for (UGloamObjectiveBase* Child : Children) {
    if (Child) AddObjective(Child, _bNotify);
  }
  return mRecords.Num() - Before;
}

// Removes an objective and its children and returns how much mRecords shrank. An objective without
// a record sends no removal message, but its children are still visited and OnRemovedFromManager
// is still called.
INT UGloamObjectiveManager::RemoveObjective(UGloamObjectiveBase* _Objective, UBOOL _bNotify) {
  if (!_Objective) return 0;
  const INT Before = mRecords.Num();
  // Done while the record still exists, so that listeners hear that the objective is no longer
  // current before they hear that it is removed, and mCurrentObjective is not left on a removed
  // one.
  if (_Objective == mCurrentObjective) SetCurrentObjective(nullptr, _bNotify);
  if (mRecords.Remove(_Objective) > 0) {
    Publish(BROADCAST_ObjectiveRemoved, _Objective, _bNotify);
    NoteObjectiveEvent(OBJEVENT_Removed, _Objective, _bNotify);
  }
  const TArray<UGloamObjectiveBase*> Children = _Objective->mChildren;
  for (UGloamObjectiveBase* Child : Children) {
    if (Child) RemoveObjective(Child, _bNotify);
  }
  _Objective->OnRemovedFromManager();
  return Before - mRecords.Num();
}

// Returns an objective, its children and a goal's optional objectives to their starting records.
// It sends no messages and creates nothing: objectives without a record are passed over, though
// their children are still visited. This is the way back from a closed state, which
// SetObjectiveState does not offer.
void UGloamObjectiveManager::ResetObjective(UGloamObjectiveBase* _Objective) {
  if (!_Objective) return;
  if (FGloamObjectiveRecord* Record = GetObjectiveRecordOf(_Objective)) InitRecord(_Objective, *Record);
  for (UGloamObjectiveBase* Child : _Objective->mChildren) ResetObjective(Child);
  if (auto* Goal = Cast<UGloamObjectiveGoal>(_Objective)) {
    for (UGloamGloamingObjective* Optional : Goal->mGloamingObjectives) {
      if (!Optional) continue;
      ResetObjective(Optional);
      if (Optional->IsA(UGloamGloamingObjective_Quantitative::StaticClass())) {
        // Find is used instead of GetObjectiveProgress so that a reset does not make an entry for
        // an objective that never had progress.
        if (FObjectiveProgress* Progress = mProgress.Find(Optional)) *Progress = FObjectiveProgress();
      }
    }
  }
}

// Makes an empty entry on first use, so asking is also a change to mProgress. The reference points
// into the map and should not be kept across another call that may add an entry; FindProgress
// looks without adding.
FObjectiveProgress& UGloamObjectiveManager::GetObjectiveProgress(UGloamObjectiveBase* _Objective) {
  if (FObjectiveProgress* Progress = mProgress.Find(_Objective)) return *Progress;
  return mProgress.Set(_Objective, FObjectiveProgress());
}

FObjectiveProgress* UGloamObjectiveManager::FindProgress(const UGloamObjectiveBase* _Objective) {
  return _Objective ? mProgress.Find(const_cast<UGloamObjectiveBase*>(_Objective)) : nullptr;
}

// -- Transitions ------------------------------------------------------------------------------------------

UBOOL UGloamObjectiveManager::IsReadyToComplete(const UGloamObjectiveBase* _Parent) const {
  const FGloamObjectiveRecord* Record = GetObjectiveRecordOf(_Parent);
  if (!Record || Record->mState != GLOAMOBJ_Active) return FALSE;
  INT Closed = 0;
  for (const UGloamObjectiveBase* Child : _Parent->mChildren) {
    const FGloamObjectiveRecord* ChildRecord = GetObjectiveRecordOf(Child);
    if (ChildRecord && (ChildRecord->mState == GLOAMOBJ_Completed || ChildRecord->mState == GLOAMOBJ_Canceled)) ++Closed;
  }
  INT Required = _Parent->mChildren.Num();
  // Capped by the number of children, as a required count of 5 with three children could otherwise
  // never be reached.
  if (_Parent->mUseRequiredCount) Required = Min(Required, _Parent->mRequiredCount);
  return Closed >= Required;
}

// Makes one transition and returns TRUE if it took place. Only an inactive objective can become
// active; completed, canceled and failed ones cannot be turned into one another; a request for
// Inactive is refused by the default case. Setting the state an objective already has returns
// FALSE and sends nothing, which also ends recursion between parents and children.
UBOOL UGloamObjectiveManager::SetObjectiveState(UGloamObjectiveBase* _Objective, BYTE _State, UBOOL _bNotify) {
  FGloamObjectiveRecord* Record = GetObjectiveRecordOf(_Objective);
  if (!Record || Record->mState == _State) return FALSE;
  const BYTE Old = Record->mState;
  // Listeners hear every message during Publish and may add or remove objectives: the record is
  // looked up again after each call out rather than held.
  switch (_State) {
    case GLOAMOBJ_Active: {
      if (Old != GLOAMOBJ_Inactive) return FALSE;
      // Climbs through the enclosing objectives and stops at the first outer that is not one. Each
      // must be registered and active: an objective in a group in a goal needs both the group and
      // the goal to be running.
      for (UObject* Outer = _Objective->GetOuter(); Outer; Outer = Outer->GetOuter()) {
        auto* Enclosing = Cast<UGloamObjectiveBase>(Outer);
        if (!Enclosing) break;
        const FGloamObjectiveRecord* EnclosingRecord = GetObjectiveRecordOf(Enclosing);
        if (!EnclosingRecord || EnclosingRecord->mState != GLOAMOBJ_Active) return FALSE;
      }
      Record->mState = GLOAMOBJ_Active;
      Publish(BROADCAST_ObjectiveActivated, _Objective, _bNotify);
      NoteObjectiveEvent(OBJEVENT_Activated, _Objective, _bNotify);
      CaptureTextValues(_Objective);
      // The exact class is compared, so objects of derived classes are not tracked this way; it
      // also makes the static cast valid.
      const auto* Tracked = _Objective->GetClass() == UGloamObjective::StaticClass() ? static_cast<UGloamObjective*>(_Objective) : nullptr;
      // The state is already Active here, which SetCurrentObjective demands.
      if (Tracked && Tracked->mTrackWhenActivated) SetCurrentObjective(_Objective, _bNotify);
      ShowObjectiveMarkers(_Objective);
      return TRUE;
    }
    case GLOAMOBJ_Canceled:
    case GLOAMOBJ_Failed: {
      const BYTE Other = _State == GLOAMOBJ_Canceled ? GLOAMOBJ_Failed : GLOAMOBJ_Canceled;
      // Old cannot equal _State here, so testing the other two closed states is enough. Inactive
      // objectives may be canceled or failed without ever having been active.
      if (Old == GLOAMOBJ_Completed || Old == Other) return FALSE;
      Record->mState = _State;
      Publish(_State == GLOAMOBJ_Canceled ? BROADCAST_ObjectiveCanceled : BROADCAST_ObjectiveFailed, _Objective, _bNotify);
      NoteObjectiveEvent(_State == GLOAMOBJ_Canceled ? OBJEVENT_Canceled : OBJEVENT_Failed, _Objective, _bNotify);
      if (_Objective == mCurrentObjective) SetCurrentObjective(nullptr, _bNotify);
      HideObjectiveMarkers(_Objective);
      // Running children end the same way as their parent; inactive and already closed ones keep
      // their state. Each record is looked up inside the loop because closing one child may change
      // the others.
      const TArray<UGloamObjectiveBase*> Children = _Objective->mChildren;
      for (UGloamObjectiveBase* Child : Children) {
        const FGloamObjectiveRecord* ChildRecord = GetObjectiveRecordOf(Child);
        if (ChildRecord && ChildRecord->mState == GLOAMOBJ_Active) Child->SetState(_State, _bNotify);
      }
      return TRUE;
    }
    case GLOAMOBJ_Completed: {
      if (Old == GLOAMOBJ_Canceled || Old == GLOAMOBJ_Failed) return FALSE;
      // Set before IsReadyToComplete is asked below, so that this objective counts among its
      // parent's closed children.
      Record->mState = GLOAMOBJ_Completed;
      _Objective->UnregisterInventoryItemCountDelegate();
      auto* Parent = Cast<UGloamObjectiveBase>(_Objective->GetOuter());
      const UBOOL bParentWithAnyChild = Parent && Parent->mCompleteWithAnyChild;
      // When this completion also makes the parent ready, the child stays quiet and the parent's
      // own completion carries the notification. With two children and a required count of 1, the
      // first completion gives 1 >= 1 and is quiet; without a required count it is 1 >= 2, so the
      // child is announced as well.
      const UBOOL bAnnounce = bParentWithAnyChild ? _bNotify && !IsReadyToComplete(Parent) : _bNotify;
      Publish(BROADCAST_ObjectiveCompleted, _Objective, bAnnounce);
      NoteObjectiveEvent(OBJEVENT_Completed, _Objective, bAnnounce);
      ClearObjectiveLocations(_Objective, bAnnounce);
      const TArray<UGloamObjectiveBase*> Children = _Objective->mChildren;
      for (UGloamObjectiveBase* Child : Children) {
        const FGloamObjectiveRecord* ChildRecord = GetObjectiveRecordOf(Child);
        if (!ChildRecord || ChildRecord->mState != GLOAMOBJ_Active) continue;
        BYTE End = ChildRecord->mEndState;
        // An end state in the record wins over the objective's own flags. Without one,
        // mEndsCompleted is looked at first, then mEndsCanceled, and a child with neither flag
        // fails.
        if (End == GLOAMOBJ_Inactive) End = Child->mEndsCompleted ? GLOAMOBJ_Completed : Child->mEndsCanceled ? GLOAMOBJ_Canceled : GLOAMOBJ_Failed;
        Child->SetState(End, TRUE);
      }
      // Comes after this objective's own children are closed. When the parent completes, its loop
      // closes the siblings still active and skips this one, which is already completed.
      if (bParentWithAnyChild) Parent->SetState(GLOAMOBJ_Completed, _bNotify);
      if (_Objective == mCurrentObjective) SetCurrentObjective(nullptr, _bNotify);
      return TRUE;
    }
    default: return FALSE;
  }
}

// Changes the tracked objective; null clears it and is accepted in any state. Another objective
// must be registered and active, and a game must be running. FALSE means nothing changed. The
// previous objective is announced before the new one, so listeners can take down one display
// before building the next.
UBOOL UGloamObjectiveManager::SetCurrentObjective(UGloamObjectiveBase* _Objective, UBOOL _bNotify) {
  if (_Objective == mCurrentObjective) return FALSE;
  if (_Objective) {
    const FGloamObjectiveRecord* Record = GetObjectiveRecordOf(_Objective);
    if (!AGloamGameInfo::GetCurrent() || !Record || Record->mState != GLOAMOBJ_Active) return FALSE;
  }
  if (UGloamObjectiveBase* Previous = mCurrentObjective) {
    Publish(BROADCAST_ObjectiveNoLongerCurrent, Previous, _bNotify);
    NoteObjectiveEvent(OBJEVENT_NoLongerCurrent, Previous, _bNotify);
  }
  mCurrentObjective = _Objective;
  if (!_Objective) return TRUE;
  Publish(BROADCAST_ObjectiveBecameCurrent, _Objective, _bNotify);
  NoteObjectiveEvent(OBJEVENT_BecameCurrent, _Objective, _bNotify);
  return TRUE;
}

// -- Texts ------------------------------------------------------------------------------------------------

UGloamObjectiveBase* UGloamObjectiveManager::FindObjectiveByReference(const FGloamTessitId& _Reference) const {
  if (!_Reference.IsValid()) return nullptr;
  for (const auto& Entry : mRecords) {
    if (!Entry.Key) continue;
    for (const FGloamTessitId& Variant : Entry.Key->mTextVariants) {
      if (Variant.Matches(_Reference)) return Entry.Key;
    }
  }
  return nullptr;
}

// Picks another text for the objective that owns _Reference. The new text must be one of that same
// objective's variants; otherwise nothing changes and nothing is sent.
void UGloamObjectiveManager::ModifyObjective(const FGloamTessitId& _Reference, const FGloamTessitId& _VariantReference,
                                             UBOOL _bNotify) {
  UGloamObjectiveBase* Objective = FindObjectiveByReference(_Reference);
  // A failed search gives a null objective, for which the look-up returns null, so the one test
  // below covers both cases.
  FGloamObjectiveRecord* Record = GetObjectiveRecordOf(Objective);
  if (!Record) return;
  INT Index = INDEX_NONE;
  for (INT Variant = 0; Variant < Objective->mTextVariants.Num() && Index == INDEX_NONE; ++Variant) {
    if (Objective->mTextVariants(Variant).Matches(_VariantReference)) Index = Variant;
  }
  if (Index == INDEX_NONE) return;
  SetObjectiveText(Objective, Index, _bNotify);
}

void UGloamObjectiveManager::SetObjectiveText(UGloamObjectiveBase* _Objective, INT _TextIndex, UBOOL _bNotify) {
  FGloamObjectiveRecord* Record = GetObjectiveRecordOf(_Objective);
  if (!Record || !_Objective->mTextVariants.IsValidIndex(_TextIndex)) return;
  // The order matters: the old index is kept before it is overwritten. Going from variant 0 to 2
  // leaves previous 0 and current 2.
  Record->mPreviousVariant = Record->mCurrentVariant;
  Record->mCurrentVariant = _TextIndex;
  // Read before the message, so listeners that build the new text find fresh values.
  CaptureTextValues(_Objective);
  Publish(BROADCAST_ObjectiveVariantChanged, _Objective, _bNotify);
  NoteObjectiveEvent(OBJEVENT_VariantChanged, _Objective, _bNotify);
}

// Stores the values that sequence variables have now, so that a text can show them later although
// the variables move on. Each placeholder keeps two strings: index 0 the value before, index 1 the
// latest. Captures of "3" and then "5" give ("", "3") and then ("3", "5"). Without a world or a
// root sequence the stored values stay as they are.
void UGloamObjectiveManager::CaptureTextValues(UGloamObjectiveBase* _Objective) {
  const ULevel* Level = GWorld ? GWorld->PersistentLevel : nullptr;
  const USequence* Root = Level && Level->GameSequences.Num() > 0 ? Level->GameSequences(0) : nullptr;
  if (!Root) return;
  for (const FName& Name : _Objective->mPlaceholderNames) {
    TArray<USequenceVariable*> Variables;
    Root->FindNamedVariables(Name, Variables, TRUE);
    // A name without a variable keeps what was captured earlier. If several variables share the
    // name, the first one found is used.
    if (Variables.Num() == 0 || !Variables(0)) continue;
    FGloamObjectiveRecord* Record = GetObjectiveRecordOf(_Objective);
    if (!Record) return;
    TArray<FString>* Values = Record->mTextValues.Find(Name);
    // A first capture starts with two empty strings. An entry that exists may still be shorter,
    // since SerializeState accepts any string count, so it is filled up to two before it is
    // indexed.
    if (!Values) {
      TArray<FString> Empty;
      Empty.AddItem(FString());
      Empty.AddItem(FString());
      Values = &Record->mTextValues.Set(Name, Empty);
    }
    while (Values->Num() < 2) Values->AddItem(FString());
    (*Values)(0) = (*Values)(1);
    (*Values)(1) = Variables(0)->GetValueStr();
  }
}

// -- Look-ups ---------------------------------------------------------------------------------------------

UGloamObjectiveBase* UGloamObjectiveManager::FindObjectiveByWatchedItem(const UObject* _Item) const {
  if (!_Item) return nullptr;
  for (const auto& Entry : mRecords) {
    if (Entry.Key && Entry.Key->mWatchedItems.ContainsItem(const_cast<UObject*>(_Item))) return Entry.Key;
  }
  return nullptr;
}

UGloamObjective* UGloamObjectiveManager::FindObjectiveOwningDocument(const UObject* _Document) const {
  if (!_Document) return nullptr;
  for (const auto& Entry : mRecords) {
    // The cast leaves out goals and other kinds, as the hint items are read from UGloamObjective.
    auto* Objective = Cast<UGloamObjective>(Entry.Key);
    if (Objective && Objective->mHintItems.ContainsItem(const_cast<UObject*>(_Document))) return Objective;
  }
  return nullptr;
}

void UGloamObjectiveManager::OnSideQuestTurnedIn(UGloamObjectiveBase* _SideQuest) {
  // An unregistered, canceled or failed side quest is refused by SetObjectiveState, and turning it
  // in twice has no second effect.
  SetObjectiveState(_SideQuest, GLOAMOBJ_Completed, TRUE);
}

TMulticastHook<void(UGloamObjectiveBase*, INT, UBOOL, UBOOL)>& UGloamObjectiveManager::OnObjectiveUpdate() {
  // One hook for the whole program, made on the first call and shared by all managers, so
  // subscribers need no manager to exist yet.
  static TMulticastHook<void(UGloamObjectiveBase*, INT, UBOOL, UBOOL)> Hook;
  return Hook;
}

// -- Locations ----------------------------------------------------------------------------------------------

namespace {

// Describes an actor by path and class instead of by pointer, so the entry can be saved and does
// not keep the actor alive. A null actor gives an empty location, which ResolveLocation answers
// with null.
FGloamObjectiveLocation LocationOf(const AActor* _Actor) {
  FGloamObjectiveLocation Location;
  if (_Actor) {
    Location.mPathName = _Actor->GetPathName();
    Location.mClass = _Actor->GetClass();
  }
  return Location;
}

}  // namespace

void UGloamObjectiveManager::AddObjectiveLocation(UGloamObjectiveBase* _Objective, AActor* _Actor, UBOOL _bNotify) {
  FGloamObjectiveRecord* Record = GetObjectiveRecordOf(_Objective);
  if (!Record) return;
  const FGloamObjectiveLocation Location = LocationOf(_Actor);
  UBOOL bStored = FALSE;
  for (const FGloamObjectiveLocation& Stored : Record->mLocations) bStored |= Stored.Matches(Location);
  // An actor is stored once per objective. Adding it again still refreshes the marker and sends
  // the message. The location goes in before the refresh, as the marker may ask the manager for
  // it.
  if (!bStored) Record->mLocations.AddItem(Location);
  if (auto* Point = Cast<AGloamPointOfInterest>(_Actor)) Point->RefreshObjectiveMarker();
  Publish(BROADCAST_ObjectiveLocationsChanged, _Objective, _bNotify);
  NoteObjectiveEvent(OBJEVENT_LocationsChanged, _Objective, _bNotify);
}

void UGloamObjectiveManager::RemoveObjectiveLocation(UGloamObjectiveBase* _Objective, AActor* _Actor, UBOOL _bNotify) {
  FGloamObjectiveRecord* Record = GetObjectiveRecordOf(_Objective);
  if (!Record) return;
  const FGloamObjectiveLocation Location = LocationOf(_Actor);
  // Runs backwards because Remove moves later elements down; going forwards would skip the one
  // after each removal.
  for (INT Index = Record->mLocations.Num() - 1; Index >= 0; --Index) {
    if (Record->mLocations(Index).Matches(Location)) Record->mLocations.Remove(Index);
  }
  if (auto* Point = Cast<AGloamPointOfInterest>(_Actor)) Point->HideObjectiveMarker();
  Publish(BROADCAST_ObjectiveLocationsChanged, _Objective, _bNotify);
  NoteObjectiveEvent(OBJEVENT_LocationsChanged, _Objective, _bNotify);
}

// Forgets all locations of an objective and hides the markers of those that resolve.
// SetObjectiveState uses it on completion, whereas canceling and failing hide the markers but keep
// the list.
void UGloamObjectiveManager::ClearObjectiveLocations(UGloamObjectiveBase* _Objective, UBOOL _bNotify) {
  FGloamObjectiveRecord* Record = GetObjectiveRecordOf(_Objective);
  if (!Record) return;
  const TArray<FGloamObjectiveLocation> Locations = Record->mLocations;
  // Emptied before any marker is touched, so a marker that asks the manager while hiding no longer
  // finds this objective's locations.
  Record->mLocations.Empty();
  for (const FGloamObjectiveLocation& Location : Locations) {
    if (AGloamPointOfInterest* Point = Location.ResolveLocation()) Point->HideObjectiveMarker();
  }
  Publish(BROADCAST_ObjectiveLocationsChanged, _Objective, _bNotify);
  NoteObjectiveEvent(OBJEVENT_LocationsChanged, _Objective, _bNotify);
}

namespace {

// Each stored location that resolves now; the list is copied, as a marker may ask the manager.
template <class TCall> void ForEachResolvedLocation(const FGloamObjectiveRecord* _Record, TCall _Call) {
  if (!_Record) return;
  const TArray<FGloamObjectiveLocation> Locations = _Record->mLocations;
  for (const FGloamObjectiveLocation& Location : Locations) {
    if (AGloamPointOfInterest* Point = Location.ResolveLocation()) _Call(Point);
  }
}

}  // namespace

void UGloamObjectiveManager::ShowObjectiveMarkers(UGloamObjectiveBase* _Objective) {
  ForEachResolvedLocation(GetObjectiveRecordOf(_Objective), [](AGloamPointOfInterest* _Point) { _Point->RefreshObjectiveMarker(); });
}

void UGloamObjectiveManager::HideObjectiveMarkers(UGloamObjectiveBase* _Objective) {
  ForEachResolvedLocation(GetObjectiveRecordOf(_Objective), [](AGloamPointOfInterest* _Point) { _Point->HideObjectiveMarker(); });
}

// -- Checkpoints ---------------------------------------------------------------------------------------------

void UGloamObjectiveManager::PreLoadCheckpoint() {
  mRecords.Empty();
  mProgress.Empty();
  mCurrentObjective = nullptr;
}

// Announces each objective that was read back, then lets it restore itself and shows its markers.
// It works on a copy of the keys, since listeners may add or remove records. Notification is off
// because these objectives are not new to the player.
void UGloamObjectiveManager::PostLoadCheckpoint() {
  TArray<UGloamObjectiveBase*> Objectives;
  mRecords.GenerateKeyArray(Objectives);
  for (UGloamObjectiveBase* Objective : Objectives) {
    // A listener of an earlier one may have removed it.
    if (!Objective || !mRecords.HasKey(Objective)) continue;
    Publish(BROADCAST_ObjectiveRestored, Objective, FALSE);
    NoteObjectiveEvent(OBJEVENT_Restored, Objective, FALSE);
    Objective->OnRestoredFromCheckpoint();
    ShowObjectiveMarkers(Objective);
  }
}

// Writes records, then progress, then the current objective, each list led by its count.
// SerializeState must read the same fields in the same order; the data carries no field names or
// version of its own, so a change on one side alone makes everything after it misread.
void UGloamObjectiveManager::WriteCheckpointData(FArchive& Ar) {
  INT RecordCount = mRecords.Num();
  Ar << RecordCount;
  for (auto& Entry : mRecords) {
    // Written as a plain UObject reference through a local, since the archive operator needs
    // something it can assign to and a map key must not change. SerializeState reads a UObject too
    // and checks its class itself.
    UObject* Objective = Entry.Key;
    Ar << Objective;
    FGloamObjectiveRecord& Record = Entry.Value;
    INT ValueCount = Record.mTextValues.Num();
    Ar << ValueCount;
    for (auto& Value : Record.mTextValues) {
      FName Name = Value.Key;
      Ar << Name;
      INT StringCount = Value.Value.Num();
      Ar << StringCount;
      for (FString& Text : Value.Value) Ar << Text;
    }
    Ar << Record.mState << Record.mEndState << Record.mCurrentVariant << Record.mPreviousVariant;
    INT LocationCount = Record.mLocations.Num();
    Ar << LocationCount;
    for (FGloamObjectiveLocation& Location : Record.mLocations) {
      UObject* Class = Location.mClass;
      Ar << Location.mPathName << Class;
    }
  }
  INT ProgressCount = mProgress.Num();
  Ar << ProgressCount;
  for (auto& Entry : mProgress) {
    UObject* Objective = Entry.Key;
    Ar << Objective;
    FObjectiveProgress& Values = Entry.Value;
    Ar << Values.PreviousCount << Values.Count << Values.Total << Values.LastShownCount;
  }
  UObject* Current = mCurrentObjective;
  Ar << Current;
}

// Reads what WriteCheckpointData wrote. Fault holds the first problem found; once it is set, the
// loops end and the later steps are skipped.
void UGloamObjectiveManager::SerializeState(FArchive& Ar) {
  // Everything is read aside first: a record that does not parse leaves the manager empty, never
  // half read.
  TMap<UGloamObjectiveBase*, FGloamObjectiveRecord> Records;
  TMap<UGloamObjectiveBase*, FObjectiveProgress> Progress;
  const TCHAR* Fault = nullptr;
  INT RecordCount = 0;
  if (!ReadCount(Ar, RecordCount, MinSavedRecord)) Fault = TEXT("a record count past the data");
  // Only done after ReadCount has accepted the number, so a damaged count cannot ask for a huge
  // amount of memory.
  if (!Fault) Records.Reserve(RecordCount);
  for (INT Index = 0; !Fault && Index < RecordCount; ++Index) {
    UObject* Object = nullptr;
    Ar << Object;
    auto* Objective = Cast<UGloamObjectiveBase>(Object);
    // A null object is no fault; its fields are still read so that the next record starts at the
    // right place, and the record is then dropped.
    if (Object && !Objective) {
      Fault = TEXT("a record of an object that is no objective");
      break;
    }
    FGloamObjectiveRecord Record;
    INT ValueCount = 0;
    if (!ReadCount(Ar, ValueCount, MinSavedTextValue)) {
      Fault = TEXT("a placeholder count past the data");
      break;
    }
    for (INT Value = 0; !Fault && Value < ValueCount; ++Value) {
      FName Name;
      Ar << Name;
      INT StringCount = 0;
      if (!ReadCount(Ar, StringCount, MinSavedString)) {
        Fault = TEXT("a placeholder value count past the data");
        break;
      }
      TArray<FString> Strings;
      for (INT Text = 0; Text < StringCount && !Ar.IsError(); ++Text) {
        FString String;
        Ar << String;
        Strings.AddItem(String);
      }
      Record.mTextValues.Set(Name, Strings);
    }
    if (Fault) break;
    Ar << Record.mState << Record.mEndState << Record.mCurrentVariant << Record.mPreviousVariant;
    // The bytes come straight from the data and are used as states later, for comparisons and
    // display names, so values at or past GLOAMOBJ_MAX are refused.
    if (Record.mState >= GLOAMOBJ_MAX || Record.mEndState >= GLOAMOBJ_MAX) {
      Fault = TEXT("a state out of range");
      break;
    }
    INT LocationCount = 0;
    if (!ReadCount(Ar, LocationCount, MinSavedLocation)) {
      Fault = TEXT("a location count past the data");
      break;
    }
    for (INT Location = 0; Location < LocationCount; ++Location) {
      FGloamObjectiveLocation Stored;
      UObject* Class = nullptr;
      Ar << Stored.mPathName << Class;
      // Checked before the static cast below, which tests nothing itself. A null class is accepted
      // and simply never resolves.
      if (Class && !Class->IsA(UClass::StaticClass())) {
        Fault = TEXT("a location class that is no class");
        break;
      }
      Stored.mClass = static_cast<UClass*>(Class);
      Record.mLocations.AddItem(Stored);
    }
    // The reads above do not stop at an error by themselves, so a record is stored only after the
    // archive is found to be still good.
    if (Ar.IsError() && !Fault) Fault = TEXT("a record cut short");
    // An objective whose asset is gone has nothing to come back to.
    if (!Fault && Objective) Records.Set(Objective, Record);
  }
  INT ProgressCount = 0;
  if (!Fault && !ReadCount(Ar, ProgressCount, MinSavedProgress)) Fault = TEXT("a progress count past the data");
  for (INT Index = 0; !Fault && Index < ProgressCount; ++Index) {
    UObject* Object = nullptr;
    Ar << Object;
    FObjectiveProgress Values;
    // Read even if the objective is gone, to keep the position in step with the writer.
    Ar << Values.PreviousCount << Values.Count << Values.Total << Values.LastShownCount;
    auto* Objective = Cast<UGloamObjectiveBase>(Object);
    if (Object && !Objective) Fault = TEXT("progress of an object that is no objective");
    else if (Objective) Progress.Set(Objective, Values);
  }
  UObject* Current = nullptr;
  if (!Fault) Ar << Current;
  if (!Fault && Ar.IsError()) Fault = TEXT("data cut short");
  // This test is what makes the static cast at the end valid.
  if (!Fault && Current && !Current->IsA(UGloamObjectiveBase::StaticClass())) Fault = TEXT("a current objective that is no objective");

  if (Fault) {
    // Marks the archive for faults found here too, such as a wrong class, so that whoever owns it
    // can tell the load failed.
    if (!Ar.IsError()) Ar.SetError();
    warnf(TEXT("%s: the checkpoint's objectives do not read back (%s); no objective is kept"), *GetName(), Fault);
    mRecords.Empty();
    mProgress.Empty();
    mCurrentObjective = nullptr;
    return;
  }
  // Swapped in only when everything has been read; the former contents leave with the local maps.
  Exchange(mRecords, Records);
  Exchange(mProgress, Progress);
  mCurrentObjective = static_cast<UGloamObjectiveBase*>(Current);
}

void UGloamObjectiveManager::ReadCheckpointData(FArchive& Ar) {
  SerializeState(Ar);
  // A tutorial still running never survives a checkpoint load; closed or unstarted ones stay.
  TArray<UGloamObjectiveGoal*> Goals;
  // Gathered into an array first, because RemoveObjective changes mRecords. After a failed read
  // the map is empty and nothing is gathered. Removal takes the goal's children along and clears
  // the current objective if it was one of them.
  CollectGoalsByState(Goals, GLOAMOBJ_Active, TRUE);
  for (UGloamObjectiveGoal* Goal : Goals) {
    if (UGloamTutorialData::FindOwner(Goal)) RemoveObjective(Goal, TRUE);
  }
}

// -- Console -----------------------------------------------------------------------------------------------------

void UGloamObjectiveManager::DEBUG_SetObjectiveState(INT _Index, const FString& _StateName) {
  if (_Index < 0 || _Index >= mRecords.Num() || _StateName.IsEmpty()) return;
  const BYTE State = StateByDisplayName(_StateName);
  if (State == GLOAMOBJ_Inactive) return;
  TArray<UGloamObjectiveBase*> Objectives;
  mRecords.GenerateKeyArray(Objectives);
  if (UGloamObjectiveBase* Objective = Objectives(_Index)) Objective->SetState(State, FALSE);
}

void UGloamObjectiveManager::ListToConsole(const FString& _StateName, const FString& _ClassName) {
  FGloamConsoleReport Report;
  // Writes to the console if one is set, otherwise to a report that lives as long as this call.
  FOutputDevice& Out = mConsole ? *mConsole : static_cast<FOutputDevice&>(Report);
  Out.Log(TEXT("--- Objectives State ---"));
  UClass* Filter = UGloamObjectiveBase::StaticClass();
  if (!_ClassName.IsEmpty()) {
    Filter = FindObject<UClass>(ANY_PACKAGE, *_ClassName, TRUE);
    if (!Filter) {
      Out.Logf(TEXT("Invalid class type(%s)"), *_ClassName);
      return;
    }
  }
  // An empty or unknown state name gives Inactive, which lists objectives in all states.
  const BYTE StateFilter = StateByDisplayName(_StateName);
  INT Position = 0;
  for (const auto& Entry : mRecords) {
    // Counted before the filters, so a filtered list shows the same numbers as a full one and
    // DEBUG_SetObjectiveState can use them.
    const INT Index = Position++;
    const UGloamObjectiveBase* Objective = Entry.Key;
    if (!Objective || !Objective->IsA(Filter)) continue;
    if (StateFilter != GLOAMOBJ_Inactive && Entry.Value.mState != StateFilter) continue;
    FString Locations;
    if (Entry.Value.mLocations.Num() > 0) {
      Locations = TEXT(" -> ");
      for (INT Location = 0; Location < Entry.Value.mLocations.Num(); ++Location) {
        const FString Text = FString(TEXT("Object path: ")) + Entry.Value.mLocations(Location).mPathName;
        // Shortens the path to its first and last parts: "Map.World.Level.Point_3" at index 0 is
        // printed as "0: Object path: Map.Point_3". The second search runs from the end. A path
        // without a dot is left out.
        const INT First = Text.InStr(TEXT("."));
        if (First == INDEX_NONE) continue;
        const INT Last = Text.InStr(TEXT("."), TRUE);
        Locations += FString::Printf(TEXT("%i: %s.%s  "), Location, *Text.Left(First), *Text.Mid(Last + 1));
      }
    }
    // A registered objective that has not started is shown as "Added" instead of by its enum name.
    const FString State = Entry.Value.mState == GLOAMOBJ_Inactive ? FString(TEXT("Added")) : GetEnumDisplayName(StateEnumName, Entry.Value.mState);
    Out.Logf(TEXT("[%2i]%s - %s: %s%s"), Index, *State, *Objective->GetClass()->GetName(), *Objective->GetText(), *Locations);
  }
  Out.Log(TEXT("\n"));
  if (mCurrentObjective) {
    Out.Logf(TEXT("Current - %s: %s"), *mCurrentObjective->GetClass()->GetName(), *mCurrentObjective->GetText());
  } else {
    Out.Log(TEXT("Current - None"));
  }
}
