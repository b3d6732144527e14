/*
 * Reads and writes the saved state of a lock being picked and reports on it to the rest of the
 * game. The lock's values are typed properties of its smart object component, found by group and
 * name; reads convert from the stored type, and writes convert to it and notify the change.
 * SaveLockProgress copies the frame into those properties, and OnLockPicked marks the lock
 * unlocked and then tells the hero and the statistics. The remaining helpers reach the camera
 * shakes, debug flags and UI.
 */
#include "GSOPicklockProgress.h"

#include "3C/Gloam3CComponentManager.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectManager.h"
#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOBActionPicklockingPlayerNode.h"
#include "GSOPicklockFrame.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamShakeSystem.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"

namespace GSOPicklock {

UGloamSmartObjectSystemComponent* LockComponent(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

AGloamSmartObject* LockObject(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<AGloamSmartObject>(_Instance->GetOwnerActor()) : nullptr;
}

UGloamSmartObjectManager* SmartObjectManager() { return GCurrentGameInfo ? GCurrentGameInfo->SmartObjectManager : nullptr; }

// A missing manager counts as no flag set. With several bits in _Flag one match is enough, and the
// result is brought down to TRUE or FALSE.
UBOOL HasDebugFlag(DWORD _Flag) {
  const UGloamSmartObjectManager* Manager = SmartObjectManager();
  return Manager && (Manager->DebugFlags & _Flag) ? TRUE : FALSE;
}

namespace {

UBOOL FindLockProperty(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Name, FGSOPropertyHandle& _OutHandle) {
  const UGloamSmartObjectSystemComponent* Component = LockComponent(_Instance);
  return Component && Component->FindProperty(_OutHandle, _Name, _Group) && _OutHandle.IsValid();
}

}  // namespace

// Converts the stored value to an integer by its type; a float is cut toward zero, so 2.9 reads as
// 2 and -2.9 as -2. A missing property and a type not listed here both read as 0, which a caller
// can't tell from a stored 0.
INT ReadLockInt(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Name) {
  FGSOPropertyHandle Handle;
  if (!FindLockProperty(_Instance, _Group, _Name, Handle)) return 0;
  const FGSOPropertyValue* Value = Handle.GetValue();
  switch (Value->GetType()) {
    case GSOPROP_Int: return static_cast<const FGSOPropertyInt*>(Value)->Value;
    case GSOPROP_Bool: return static_cast<const FGSOPropertyBool*>(Value)->Value;
    case GSOPROP_Byte: return static_cast<const FGSOPropertyByte*>(Value)->Value;
    case GSOPROP_Float: return appTrunc(static_cast<const FGSOPropertyFloat*>(Value)->Value);
    default: return 0;
  }
}

FLOAT ReadLockFloat(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Name) {
  FGSOPropertyHandle Handle;
  if (!FindLockProperty(_Instance, _Group, _Name, Handle)) return 0.f;
  const FGSOPropertyValue* Value = Handle.GetValue();
  return Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : (FLOAT)ReadLockInt(_Instance, _Group, _Name);
}

void WriteLockInt(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Name, INT _Value) {
  FGSOPropertyHandle Handle;
  if (!FindLockProperty(_Instance, _Group, _Name, Handle)) return;
  AActor* Owner = _Instance->GetOwnerActor();
  // The property keeps its stored type: writing 3 to a bool stores true, and to a float 3.0.
  switch (Handle.Value->GetType()) {
    case GSOPROP_Int: SetNotifiedInt(Handle, _Value, Owner); break;
    case GSOPROP_Bool: SetNotifiedBool(Handle, _Value != 0, Owner); break;
    case GSOPROP_Byte:
      // For a byte the change is queued and sent by hand, and just when SetByteValue returns true.
      if (SetByteValue(*Handle.Value, _Value, TRUE)) {
        Handle.DataSystem->QueueChangedValue(Handle.Value);
        Handle.DataSystem->NotifyChanges(Cast<AActor>(Handle.Owner), Owner);
      }
      break;
    case GSOPROP_Float: SetNotifiedFloat(Handle, (FLOAT)_Value, Owner); break;
    default: break;
  }
}

void WriteLockFloat(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FName _Name, FLOAT _Value) {
  FGSOPropertyHandle Handle;
  if (!FindLockProperty(_Instance, _Group, _Name, Handle)) return;
  // Only a float property keeps the fraction; for the others 0.75 is cut to 0 before it is
  // written.
  if (Handle.Value->GetType() == GSOPROP_Float)
    SetNotifiedFloat(Handle, _Value, _Instance->GetOwnerActor());
  else
    WriteLockInt(_Instance, _Group, _Name, appTrunc(_Value));
}

void SaveLockProgress(const UGSOBehaviorTreeInstance* _Instance, FName _Group, const FPicklockFrame& _Frame, INT _TumblerCount) {
  DWORD Mask = 0;
  for (INT Index = 0; Index < Min(_TumblerCount, PICKLOCK_MaxTumblers); ++Index) {
    // A set bit means still locked: with tumblers 0 and 2 locked the mask is 1 + 4 = 5, and it is
    // 0 once none is locked. The modulo keeps the shift below the 32 bits of a DWORD.
    if (_Frame.mTumblerLocked[Index]) Mask |= 1u << (Index % 32);
  }
  WriteLockInt(_Instance, _Group, FName(NAME_mCurrentTargetIndex), _Frame.mCurrentTumbler);
  WriteLockInt(_Instance, _Group, FName(NAME_mTumblerLocked), (INT)Mask);
  WriteLockInt(_Instance, _Group, FName(NAME_mRemainingAttempts), _Frame.mRemainingAttempts);
  WriteLockFloat(_Instance, _Group, FName(NAME_mFailProgress), _Frame.mFailProgress);
}

void OnLockPicked(const UGSOBehaviorTreeInstance* _Instance, FName _Group, AGloamPawn_Hero* _Hero) {
  // The unlocked mark is written first, so whoever handles the event or the message below already
  // finds the lock open. A null hero skips just the event.
  WriteLockInt(_Instance, _Group, FName(NAME_mIsUnlocked), 1);
  if (_Hero && _Hero->m3CComponentManager) {
    FLockpickSucceeded3CEvent Event(_Hero);
    _Hero->m3CComponentManager->HandleEvent(Event);
  }
  const UBOOL bFocusUsed = ReadLockInt(_Instance, _Group, FName(NAME_mFocusUsed)) != 0;
  const FLOAT TimeSpent = ReadLockFloat(_Instance, _Group, FName(NAME_mTimeSpent));
  UBroadcastPublisher* Publisher = GCurrentGameInfo ? GCurrentGameInfo->mGameStatisticsPublisher : nullptr;
  if (Publisher && Publisher->IsSubscribed()) {
    const FBroadcastValue Values[3] = {FBroadcastValue::MakeObject(_Instance->GetOwnerActor()), FBroadcastValue::MakeBoolean(bFocusUsed),
                                       FBroadcastValue::MakeFloat(TimeSpent)};
    Publisher->Publish(FBroadcastMessage{BROADCAST_LockPicked, 3, Values});
  }
}

UGloamShakeSystemComponent* HeroShakes(const FPicklockFrame& _Frame) {
  const AGloamPawn_Hero* Hero = UGSOBActionComplexInteractionNodeBase::GetHero(_Frame);
  return Hero ? Hero->mShakeSystem : nullptr;
}

void ApplyLockShake(FPicklockFrame& _Frame, INT _Kind, FLOAT _Amplitude) {
  UGloamShakeSystemComponent* Shakes = HeroShakes(_Frame);
  // On a change of kind the old shake is removed before the new one is added, so the two don't run
  // together. The kind is remembered even without a shake component.
  if (_Kind != _Frame.mCameraShakeKind) {
    if (Shakes) Shakes->RemoveShake(Shakes->GetShakeOfKind(_Frame.mCameraShakeKind));
    _Frame.mCameraShakeKind = _Kind;
  }
  // Runs for an unchanged kind too, which passes the new amplitude on.
  if (Shakes) {
    if (UGloamShakeEvent* Shake = Shakes->GetShakeOfKind(_Kind)) Shakes->AddShake(Shake, _Amplitude, TRUE, TRUE);
  }
}

const FName& PickLockTumblerAction() {
  static const FName Name(TEXT("CA_PickLockTumbler"));
  return Name;
}

UGloamUIContextualActionsComponent* ContextualActions() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr;
}

}  // namespace GSOPicklock
