/*
 * Holds what the states of a quest giver conversation share, along with the small states that play
 * one animation or line. The context keeps the giver's values in a property store, where a value
 * that isn't found reads as the caller's default and is created on its first write. An animation
 * is requested by writing its name to the store; the state that asked is done when a notify with
 * the same name comes back as an event.
 */
#include "GiverContextBase.h"

#include "Data/GSOPropertyValue.h"
#include "GiverInteraction.h"
#include "GloamAudioDevice.h"
#include "GloamNames.h"

FGiverContextBase::FGiverContextBase(UGSOConfigDataGiverBaseInstance* _Config, UGSOBActionQuestGiverNode* _Node,
                                     FGSOPropertyList* _PropertyStore, FGiverInteraction* _Interaction,
                                     FName _PropertyKey)
    : mConfig(_Config), mNode(_Node), mPropertyStore(_PropertyStore), mPropertyKey(_PropertyKey),
      mInteraction(_Interaction) {
  // Needs mPropertyStore, which the initialiser list has set by now. Without a store or a saved
  // time the default 0 makes this a first visit.
  mbFirstVisit = ReadFloat(NAME_mLastInteractionTime, 0.f) <= 0.f;
  mbConfigFlag = mConfig && (mConfig->mFlags & UGSOConfigDataGiverBaseInstance::FLAG_ConfigFlag) != 0;
}

INT FGiverContextBase::StaticContextTypeId() {
  static const INT Id = AllocateStateTypeId();
  return Id;
}

void FGiverContextBase::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (mConfig) _Objects.AddItem(mConfig);
}

void FGiverContextBase::EnterGreeting() {
  const FLOAT Cooldown = mConfig ? mConfig->mInteractionCooldown : 0.f;
  // With the last visit at 100 and a cooldown of 30, a greeting at 120 is within the cooldown and
  // one at 130 is not.
  mbInCooldown = mInteraction && mInteraction->GetWorldTimeSeconds() < ReadFloat(NAME_mLastInteractionTime, 0.f) + Cooldown;
  UGloamAudioDevice::PostUISoundEvent(GLOAMSOUND_GiverGreeting);
}

void FGiverContextBase::PlayGiverAnimation(FName _Animation) {
  if (!mPropertyStore) return;
  if (FGSOPropertyName* Value = mPropertyStore->Find<FGSOPropertyName>(NAME_mObjectAnimStateId)) {
    // The same animation again is a new request.
    Value->LastValue = Value->Value;
    Value->Value = _Animation;
  } else {
    mPropertyStore->AddValue(new FGSOPropertyName(NAME_mObjectAnimStateId, _Animation));
  }
}

INT FGiverContextBase::DispatchToMachine(const FGameStateEvent& _Event) {
  // An event sent before the machine has started is dropped and counts as unhandled.
  return mInteraction && mInteraction->mMachine.IsStarted() ? mInteraction->mMachine.DispatchEvent(_Event) : 0;
}

FLOAT FGiverContextBase::ReadFloat(FName _Name, FLOAT _Default) const {
  const FGSOPropertyFloat* Value = mPropertyStore ? mPropertyStore->Find<FGSOPropertyFloat>(_Name) : nullptr;
  return Value ? Value->Value : _Default;
}

UBOOL FGiverContextBase::ReadBool(FName _Name, UBOOL _Default) const {
  const FGSOPropertyBool* Value = mPropertyStore ? mPropertyStore->Find<FGSOPropertyBool>(_Name) : nullptr;
  return Value ? (UBOOL)(Value->Value != 0) : _Default;
}

INT FGiverContextBase::ReadInt(FName _Name, INT _Default) const {
  const FGSOPropertyInt* Value = mPropertyStore ? mPropertyStore->Find<FGSOPropertyInt>(_Name) : nullptr;
  return Value ? Value->Value : _Default;
}

UObject* FGiverContextBase::ReadObject(FName _Name) const {
  const FGSOPropertyObject* Value = mPropertyStore ? mPropertyStore->Find<FGSOPropertyObject>(_Name) : nullptr;
  return Value ? Value->Value : nullptr;
}

void FGiverContextBase::WriteBool(FName _Name, UBOOL _Value) {
  if (!mPropertyStore) return;
  // An existing value goes through the setter, while a missing one is added to the store with its
  // value already in place.
  if (FGSOPropertyBool* Value = mPropertyStore->Find<FGSOPropertyBool>(_Name)) {
    SetBoolValue(*Value, _Value ? TRUE : FALSE, TRUE);
  } else {
    mPropertyStore->AddValue(new FGSOPropertyBool(_Name, (BYTE)(_Value ? 1 : 0)));
  }
}

void FGiverContextBase::WriteInt(FName _Name, INT _Value) {
  if (!mPropertyStore) return;
  if (FGSOPropertyInt* Value = mPropertyStore->Find<FGSOPropertyInt>(_Name)) {
    SetIntValue(*Value, _Value, TRUE);
  } else {
    mPropertyStore->AddValue(new FGSOPropertyInt(_Name, _Value));
  }
}

void FGiverContextBase::WriteObject(FName _Name, UObject* _Value) {
  if (!mPropertyStore) return;
  if (FGSOPropertyObject* Value = mPropertyStore->Find<FGSOPropertyObject>(_Name)) {
    SetObjectValue(*Value, _Value, TRUE);
  } else {
    mPropertyStore->AddValue(new FGSOPropertyObject(_Name, _Value));
  }
}

FGiverAnimationState::FGiverAnimationState(FGameStateMachine& _Machine, QWORD _Context, FName _Animation)
    : FGameState(_Machine), mContext(GiverContextFromWord<FGiverContextBase>(_Context)), mAnimation(_Animation) {}

void FGiverAnimationState::OnEnter() {
  // With no animation there is no notify to wait for, so the state is done at once.
  if (mAnimation.IsNone()) {
    mbDone = TRUE;
  } else {
    mContext->PlayGiverAnimation(mAnimation);
  }
}

INT FGiverAnimationState::HandleEvent(const FGameStateEvent& _Event) {
  const FGiverAnimNotifyEvent* Notify = GameStateEventCast<FGiverAnimNotifyEvent>(_Event);
  // Notifies for other animations, and repeats after the first match, are left unhandled.
  if (!Notify || mbDone || Notify->mName != mAnimation) return 0;
  mbDone = TRUE;
  return 1;
}

namespace {

// Returns a copy, so a line state keeps its line when the context moves on to another; without a
// current line it is an empty one.
FGiverLine CurrentLineOf(QWORD _Context) {
  const FGiverContextBase* Context = GiverContextFromWord<FGiverContextBase>(_Context);
  return Context->mCurrentLine ? *Context->mCurrentLine : FGiverLine();
}

}  // namespace

// The base class is built before mLine, so the line is fetched once for its animation and once to
// keep.
FGiverLineState::FGiverLineState(FGameStateMachine& _Machine, QWORD _Context)
    : FGiverAnimationState(_Machine, _Context, CurrentLineOf(_Context).mAnimation), mLine(CurrentLineOf(_Context)) {}

void FGiverLineState::OnEnter() {
  FGiverAnimationState::OnEnter();
  // A line without an animation is already done here and starts no audio.
  if (!mbDone && !mLine.mAudioDescriptorId.IsNone() && mContext->mInteraction) {
    mContext->mInteraction->StartAudioDescriptor(mLine.mAudioDescriptorId);
  }
}

FGiverAnimWaitState::FGiverAnimWaitState(FGameStateMachine& _Machine, QWORD _Context)
    : FGiverAnimationState(_Machine, _Context, NAME_Idle) {}
