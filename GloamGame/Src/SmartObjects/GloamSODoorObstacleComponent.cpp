#include "GloamSODoorObstacleComponent.h"

#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSODoor.h"
#include "GSOPropertyListener.h"
#include "GloamNames.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSODoorObstacleComponent) {
  PROPERTY_BOOL(mbDoor);
  PROPERTY(mOpenedListener, CPF_Transient);
  PROPERTY(mClosingListener, CPF_Transient);
  PROPERTY_INT(mDoorObstacleFlags, CPF_Transient);
  NATIVE(OnDoorOpenedChanged);
  NATIVE(OnDoorClosingChanged);
}

namespace {

// The door's open state is published in its "AI" group, whichever side it was opened from.
FName DoorStateGroup() { return FName(NAME_AI); }

// A door going with its level is being taken apart: its listener lists are no longer ours to touch.
UBOOL IsGoingWithItsLevel(const UObject* _Object) {
  for (const UObject* Object = _Object; Object; Object = Object->GetOuter()) {
    if (Object->HasAnyFlags(RF_PendingKill | RF_Unreachable | RF_BeginDestroyed)) return TRUE;
  }
  return FALSE;
}

UGSOPropertyListener* MakeListener(UGloamSODoorObstacleComponent* _Target, const TCHAR* _Handler) {
  auto* Listener = ConstructObject<UGSOPropertyListener>(_Target);
  Listener->__OnValueChanged__Delegate.Bind(_Target, FName(_Handler));
  return Listener;
}

}  // namespace

AGSODoor* UGloamSODoorObstacleComponent::GetLiveDoor() const {
  auto* Door = Cast<AGSODoor>(Owner);
  return Door && !Door->bDeleteMe && !IsGoingWithItsLevel(Door) ? Door : nullptr;
}

void UGloamSODoorObstacleComponent::Attach() {
  Super::Attach();
  mDoorObstacleFlags |= SODOOROBSTACLE_ListenersPending;
}

void UGloamSODoorObstacleComponent::Tick(FLOAT _DeltaSeconds) {
  // The door builds its property lists after its components attach: the listeners wait for a tick.
  if (mDoorObstacleFlags & SODOOROBSTACLE_ListenersPending) {
    if (AGSODoor* Door = GetLiveDoor()) RegisterListeners(*Door);
  }
  Super::Tick(_DeltaSeconds);
}

void UGloamSODoorObstacleComponent::RegisterListeners(AGSODoor& _Door) {
  if (!mOpenedListener) mOpenedListener = MakeListener(this, TEXT("OnDoorOpenedChanged"));
  _Door.RegisterPropertyListener(FName(NAME_mIsOpened), mOpenedListener, DoorStateGroup());
  if (!mClosingListener) mClosingListener = MakeListener(this, TEXT("OnDoorClosingChanged"));
  _Door.RegisterPropertyListener(FName(NAME_mIsClosing), mClosingListener, DoorStateGroup());
  if (mOpenedListener) mDoorObstacleFlags &= ~SODOOROBSTACLE_ListenersPending;
}

void UGloamSODoorObstacleComponent::Detach() {
  // Removed from the group they were registered in: a listener left on the door would call a
  // component that is no longer there.
  if (AGSODoor* Door = GetLiveDoor()) {
    if (mOpenedListener) Door->UnregisterPropertyListener(FName(NAME_mIsOpened), mOpenedListener, DoorStateGroup());
    if (mClosingListener) Door->UnregisterPropertyListener(FName(NAME_mIsClosing), mClosingListener, DoorStateGroup());
  }
  mOpenedListener = nullptr;
  mClosingListener = nullptr;
  Super::Detach();
}

UBOOL UGloamSODoorObstacleComponent::ReadsTrue(AActor* _Owner, FName _ArrayName, FName _PropertyName) const {
  auto* Door = Cast<AGloamSmartObject>(_Owner);
  FGSOPropertyHandle Handle;
  if (!Door || !Door->FindProperty(Handle, _PropertyName, _ArrayName.IsNone() ? DoorStateGroup() : _ArrayName) || !Handle.IsValid())
    return FALSE;
  const FGSOPropertyValue* Value = Handle.GetValue();
  return Value->GetType() == GSOPROP_Bool && static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
}

void UGloamSODoorObstacleComponent::OnDoorOpenedChanged(AActor* _Owner, UObject* /*_Instigator*/, FName _ArrayName, FName _PropertyName) {
  if (!ReadsTrue(_Owner, _ArrayName, _PropertyName)) return;
  SetObstacleEnabled(TRUE);
  // The leaf stands where it opened to: the outline is made again from there.
  InvalidateObstacles();
}

void UGloamSODoorObstacleComponent::OnDoorClosingChanged(AActor* _Owner, UObject* /*_Instigator*/, FName _ArrayName, FName _PropertyName) {
  if (ReadsTrue(_Owner, _ArrayName, _PropertyName)) SetObstacleEnabled(FALSE);
}
