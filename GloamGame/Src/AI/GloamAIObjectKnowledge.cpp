/*
 * Tracks what an AI knows about the boolean AI properties of one smart object, which can lag
 * behind their real values. SetActor fills the attribute map and hooks a property listener; later
 * value changes and perception write a pending state beside the known one. Update lets
 * CommitAttribute turn pending states into known ones and tell the object listeners. An attribute
 * that needs perception commits only while the object is marked as perceived. mUndeterminedCount
 * has to match the number of undetermined entries in the map, so state changes go through
 * SetAttributeState.
 */
#include "GloamAIObjectKnowledge.h"

#include "Data/GSOPropertyHandle.h"
#include "GSOPropertyListener.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamAIPropertyMetadata) { PROPERTY_BOOL(mNeedsPerception, CPF_Edit); }

IMPLEMENT_CLASS(UGAIK_Object) {
  PROPERTY(mPropertyListener);
  PROPERTY(mObjectListeners);
  PROPERTY(mUndeterminedCount);
  PROPERTY_BOOL(mIsPerceived);
  NATIVE(OnValueChanged);
}

namespace {

const FName& AICategory() {
  static const FName Name(NAME_AI);
  return Name;
}

// The boolean value of a property handle, when it holds one.
UBOOL ReadBool(const FGSOPropertyHandle& _Handle, BYTE& _OutValue) {
  // _OutValue is written only when TRUE is returned, so a caller must not read it after FALSE.
  if (!_Handle.IsValid()) return FALSE;
  const FGSOPropertyValue* Value = _Handle.GetValue();
  if (Value->GetType() != GSOPROP_Bool) return FALSE;
  _OutValue = static_cast<const FGSOPropertyBool*>(Value)->Value ? (BYTE)AIATTRIBUTE_True : (BYTE)AIATTRIBUTE_False;
  return TRUE;
}

UBOOL NeedsPerception(const FGSOPropertyHandle& _Handle) {
  const auto* Metadata = Cast<UGloamAIPropertyMetadata>(_Handle.GetMetadata());
  return Metadata && Metadata->mNeedsPerception;
}

// The handles of the object's AI properties (references followed).
void CollectAIProperties(AGloamSmartObject* _Object, TArray<FGSOPropertyHandle>& _OutHandles) {
  // Each listed value is looked up again by name to get a handle, and entries without a value or a
  // handle are left out.
  FGSOPropertyList* List = nullptr;
  _Object->FindPropertyList(AICategory(), List);
  if (!List) return;
  for (INT Index = 0; Index < List->GetCount(); ++Index) {
    const FGSOPropertyValue* Value = List->GetAt(Index);
    if (!Value) continue;
    FGSOPropertyHandle Handle;
    if (_Object->FindProperty(Handle, Value->Name, AICategory())) _OutHandles.AddItem(Handle);
  }
}

FGloamAIObjectAttribute MakeRequest(BYTE _State, BYTE _PendingState, UBOOL _bPending, UBOOL _bNeedsPerception) {
  FGloamAIObjectAttribute Request;
  Request.mState = _State;
  Request.mPendingState = _PendingState;
  Request.mIsPending = _bPending ? 1 : 0;
  Request.mNeedsPerception = _bNeedsPerception ? 1 : 0;
  return Request;
}

}  // namespace

// Gives null for an actor of another class, one being killed or collected, or one whose
// construction is not valid. Callers take null as nothing to read or unhook.
AGloamSmartObject* UGAIK_Object::GetValidSmartObject() const {
  auto* Object = Cast<AGloamSmartObject>(mActor);
  if (!Object || Object->IsPendingKillActor() || Object->HasAnyFlags(RF_Unreachable)) return nullptr;
  return Object->IsConstructionValid() ? Object : nullptr;
}

// Walks the object's current AI properties, not mAttributes, so it does not depend on what the map
// holds at the time.
void UGAIK_Object::UnregisterPropertyListener(AGloamSmartObject* _Object) {
  TArray<FGSOPropertyHandle> Handles;
  CollectAIProperties(_Object, Handles);
  for (const FGSOPropertyHandle& Handle : Handles) {
    _Object->UnregisterPropertyListener(Handle.Value->Name, mPropertyListener, AICategory());
  }
}

// Only steps into or out of Undetermined count: True to Undetermined adds one, Undetermined to
// False takes one off, and True to False changes nothing.
void UGAIK_Object::CountStateChange(BYTE _From, BYTE _To) {
  if (_To == AIATTRIBUTE_Undetermined && _From != AIATTRIBUTE_Undetermined) ++mUndeterminedCount;
  else if (_From == AIATTRIBUTE_Undetermined && _To != AIATTRIBUTE_Undetermined) --mUndeterminedCount;
}

void UGAIK_Object::BeginDestroy() {
  Super::BeginDestroy();
  if (mActor && mPropertyListener) {
    if (AGloamSmartObject* Object = GetValidSmartObject()) UnregisterPropertyListener(Object);
  }
  mPropertyListener = nullptr;
}

// A name that is not in the map reads the same as one whose state is not known.
BYTE UGAIK_Object::GetAttributeState(FName _Name) const {
  const FGloamAIObjectAttribute* Attribute = mAttributes.Find(_Name);
  return Attribute ? Attribute->mState : (BYTE)AIATTRIBUTE_Undetermined;
}

// Stores a request under _Name and keeps the undetermined count in step. With _bCommitNow an entry
// that already existed is committed at once; otherwise a pending state waits for NotifyChanged.
void UGAIK_Object::SetAttributeState(FName _Name, const FGloamAIObjectAttribute& _Request, UBOOL _bCommitNow) {
  FGloamAIObjectAttribute Stored = _Request;
  Stored.mName = _Name;
  const FGloamAIObjectAttribute* Existing = mAttributes.Find(_Name);
  const UBOOL bExisted = Existing != nullptr;
  if (Existing) {
    // Keep takes over the stored value, so a caller can change the pending state without touching
    // the known one, or the reverse.
    if (Stored.mState == AIATTRIBUTE_Keep) Stored.mState = Existing->mState;
    if (Stored.mPendingState == AIATTRIBUTE_Keep) Stored.mPendingState = Existing->mPendingState;
    CountStateChange(Existing->mState, Stored.mState);
    // Whether perception is needed is fixed when the entry is first stored; a later request cannot
    // change it.
    Stored.mNeedsPerception = Existing->mNeedsPerception;
  } else if (Stored.mState == AIATTRIBUTE_Undetermined) {
    ++mUndeterminedCount;
  }
  if (Stored.mIsPending) MarkChanged();
  mAttributes.Set(_Name, Stored);
  if (_bCommitNow && bExisted) CommitAttribute(Stored);
}

void UGAIK_Object::AddObjectListener(UGloamAIKnowledgeObjectListener* _Listener) {
  if (_Listener) mObjectListeners.AddItem(_Listener);
}

// Repeats until the listener is no longer found, because AddObjectListener accepts the same one
// more than once. RemoveSwap fills the gap with the last entry, so the order of listeners is not
// kept.
void UGAIK_Object::RemoveObjectListener(UGloamAIKnowledgeObjectListener* _Listener) {
  if (!_Listener) return;
  for (INT Index = mObjectListeners.FindItemIndex(_Listener); Index != INDEX_NONE;
       Index = mObjectListeners.FindItemIndex(_Listener)) {
    mObjectListeners.RemoveSwap(Index);
  }
}

void UGAIK_Object::CommitAttribute(const FGloamAIObjectAttribute& _Attribute) {
  if (!_Attribute.mIsPending) return;
  if (_Attribute.mNeedsPerception && !mIsPerceived) return;
  // Equal states stay pending: the entry keeps its announcement back until a later request.
  if (_Attribute.mPendingState == _Attribute.mState) return;
  // Copied before the store below: NotifyChanged passes a reference into mAttributes, and
  // SetAttributeState overwrites that entry. Read afterwards, the previous state would already be
  // the new one.
  const FName Name = _Attribute.mName;
  const BYTE Previous = _Attribute.mState;
  const BYTE New = _Attribute.mPendingState;
  // SetAttributeState counts the change of known state.
  SetAttributeState(Name, MakeRequest(New, New, FALSE, _Attribute.mNeedsPerception), FALSE);
  // The listeners hear of the change after the map holds it, so one that asks for the state gets
  // the new value.
  for (INT Index = 0; Index < mObjectListeners.Num(); ++Index) {
    if (UGloamAIKnowledgeObjectListener* Listener = mObjectListeners(Index)) {
      Listener->delegateOnAttributeStateChanged(this, Name, Previous, New);
    }
  }
}

UBOOL UGAIK_Object::HasUndeterminedAttributes() const { return mUndeterminedCount > 0; }

const FGloamAIObjectAttribute* UGAIK_Object::FindAttribute(FName _Name) const { return mAttributes.Find(_Name); }

// Asks for every perception-bound attribute to become undetermined. The request commits at once
// only while the object is perceived; otherwise it stays pending until a perceived update.
void UGAIK_Object::ForgetPerceivedAttributes() {
  // Collected first, since SetAttributeState writes to the map and must not do so while it is
  // being walked.
  TArray<FGloamAIObjectAttribute> Perceived;
  for (const auto& Pair : mAttributes) {
    if (Pair.Value.mNeedsPerception) Perceived.AddItem(Pair.Value);
  }
  for (const FGloamAIObjectAttribute& Attribute : Perceived) {
    SetAttributeState(Attribute.mName,
                      MakeRequest(AIATTRIBUTE_Keep, AIATTRIBUTE_Undetermined, TRUE, Attribute.mNeedsPerception), TRUE);
  }
}

// Compares what is known with the object's real values and files the differences as pending;
// Update commits them later. Only perception-bound attributes that are pending or undetermined are
// looked at.
void UGAIK_Object::Perceive(FLOAT _DistanceSquared) {
  mIsPerceived = 1;
  SnapMarkerToActor();
  AGloamSmartObject* Object = GetValidSmartObject();
  if (!Object) return;
  TArray<FGloamAIObjectAttribute> Candidates;
  for (const auto& Pair : mAttributes) {
    const FGloamAIObjectAttribute& Attribute = Pair.Value;
    if (Attribute.mNeedsPerception && (Attribute.mIsPending || Attribute.mState == AIATTRIBUTE_Undetermined)) {
      Candidates.AddItem(Attribute);
    }
  }
  for (const FGloamAIObjectAttribute& Attribute : Candidates) {
    BYTE Value = AIATTRIBUTE_True;
    FGSOPropertyHandle Handle;
    // A property that is gone counts as true.
    if (Object->FindProperty(Handle, Attribute.mName, AICategory())) {
      BYTE Read;
      if (ReadBool(Handle, Read)) Value = Read;
    }
    BYTE Pending;
    // Known True, really False: beyond the range the knowledge becomes undetermined, within it
    // False. An undetermined state is filled in only within the range. At exactly
    // PerceptionRangeSquared a wrong state is corrected, but an undetermined one is left alone.
    if (Attribute.mState != AIATTRIBUTE_Undetermined && Attribute.mState != Value) {
      Pending = _DistanceSquared > PerceptionRangeSquared ? (BYTE)AIATTRIBUTE_Undetermined : Value;
    } else if (Attribute.mState == AIATTRIBUTE_Undetermined && _DistanceSquared < PerceptionRangeSquared) {
      Pending = Value;
    } else {
      continue;
    }
    SetAttributeState(Attribute.mName, MakeRequest(AIATTRIBUTE_Keep, Pending, TRUE, Attribute.mNeedsPerception), FALSE);
  }
}

// Commits what can be committed, then passes the change on to the base only when no entry is
// pending and none is undetermined.
void UGAIK_Object::NotifyChanged() {
  if (!IsChanged()) return;
  TArray<FGloamAIObjectAttribute> Attributes;
  for (const auto& Pair : mAttributes) Attributes.AddItem(Pair.Value);
  for (const FGloamAIObjectAttribute& Attribute : Attributes) {
    // Looked up again because a listener called for an earlier attribute may have changed or
    // dropped this one since the copy was made.
    if (const FGloamAIObjectAttribute* Current = mAttributes.Find(Attribute.mName)) CommitAttribute(*Current);
  }
  for (const auto& Pair : mAttributes) {
    if (Pair.Value.mIsPending) return;
  }
  if (mUndeterminedCount == 0) UGloamAITypedKnowledge::NotifyChanged();
}

void UGAIK_Object::Update() {
  if (mIsRoomPending) ResolveRoom();
  if (mIsChanged) NotifyChanged();
  // Cleared after NotifyChanged, which needs the mark to commit perception-bound attributes. One
  // Perceive call thus serves a single Update.
  mIsPerceived = 0;
}

// Also rebuilds the attributes when given the actor it already has; only the marker move is
// skipped then.
void UGAIK_Object::SetActor(AActor* _Actor, UBOOL _bMoveMarker) {
  // Has to come before mActor is replaced, since GetValidSmartObject reads mActor and the old
  // object would no longer be reachable.
  if (AGloamSmartObject* Old = GetValidSmartObject(); Old && mPropertyListener) {
    UnregisterPropertyListener(Old);
    mPropertyListener = nullptr;
  }
  if (_Actor != mActor) {
    mActor = _Actor;
    if (_bMoveMarker && _Actor) SetLocation(_Actor->Location);
  }
  AGloamSmartObject* Object = GetValidSmartObject();
  if (Object && !mPropertyListener) {
    mPropertyListener = ConstructObject<UGSOPropertyListener>(GetTransientPackage());
    mPropertyListener->__OnValueChanged__Delegate.Bind(this, FName(TEXT("OnValueChanged")));
  }
  mAttributes.Empty();
  // The count follows the rebuilt map: a count left from the old object would keep the entry
  // silent for good.
  mUndeterminedCount = 0;
  if (!Object) return;
  TArray<FGSOPropertyHandle> Handles;
  CollectAIProperties(Object, Handles);
  for (const FGSOPropertyHandle& Handle : Handles) {
    BYTE Value;
    if (!ReadBool(Handle, Value)) continue;
    // State and pending state start equal and not pending, so the first values are known at once,
    // without perception and without an announcement.
    FGloamAIObjectAttribute Attribute = MakeRequest(Value, Value, FALSE, NeedsPerception(Handle));
    Attribute.mName = Handle.Value->Name;
    mAttributes.Set(Attribute.mName, Attribute);
    Object->RegisterPropertyListener(Attribute.mName, mPropertyListener, AICategory());
  }
}

// Only files the new value as pending, leaving the known state as it is. The commit waits for
// Update, and for perception where the attribute needs it.
void UGAIK_Object::OnValueChanged(AActor* /*_Owner*/, UObject* /*_Instigator*/, FName _ArrayName, FName _PropertyName) {
  if (_ArrayName != NAME_None && _ArrayName != AICategory()) return;
  AGloamSmartObject* Object = GetValidSmartObject();
  FGSOPropertyHandle Handle;
  if (!Object || !Object->FindProperty(Handle, _PropertyName, AICategory())) return;
  BYTE Value;
  if (!ReadBool(Handle, Value)) return;
  SetAttributeState(_PropertyName, MakeRequest(AIATTRIBUTE_Keep, Value, TRUE, NeedsPerception(Handle)), FALSE);
}
