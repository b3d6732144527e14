/*
 * Keeps a lock's meshes together: one main mesh, a fixed row of tumblers and an end mesh. Bone and
 * socket lookups multiply a mesh's posed bone matrices by its relative transform, so results are
 * relative to the lock actor, not to the world. PlaceAtMainMeshSocket feeds such a result back to
 * put another mesh on a socket of the main one. Animation variables are pushed down to the meshes,
 * while animation events come up through HandleAnimationEvent and go out to the registered
 * listeners, which are pruned on the way.
 */
#include "GSOPickLockGameplayActor.h"

#include "AnimNotifyEvents.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamSmartObjectAnimListener) {
  PROPERTY(ListenerContext);
  PROPERTY(ListenerPayload);
  DELEGATE(OnAnimationEvent);
}

// An unbound delegate counts as not gone, so a listener without a target object stays registered.
// Only a target that is pending kill makes this true.
UBOOL UGloamSmartObjectAnimListener::IsDelegateObjectGone() const {
  const UObject* Target = __OnAnimationEvent__Delegate.Object;
  return Target && Target->IsPendingKill();
}

IMPLEMENT_CLASS(AGSOPickLockGameplayActor) {
  CONFIG(Engine);
  PROPERTY(AnimListeners, CPF_Transient);
  PROPERTY(mMainMesh, CPF_Edit);
  PROPERTY(mTumblerMeshes, CPF_Edit);
  PROPERTY(mEndMesh, CPF_Edit);
}

AGSOPickLockGameplayActor::AGSOPickLockGameplayActor() {
  mMainMesh = CreateComponent<USkeletalMeshComponent>(TEXT("MainMesh"));
  for (INT Index = 0; Index < PICKLOCKVISUAL_TumblerMeshes; ++Index) {
    mTumblerMeshes[Index] = CreateComponent<USkeletalMeshComponent>(*FString::Printf(TEXT("TumblerMesh%d"), Index));
  }
  mEndMesh = CreateComponent<USkeletalMeshComponent>(TEXT("EndMesh"));
  Components.AddItem(mMainMesh);
  Components.AddItem(mEndMesh);
}

// Null is ignored, but duplicates are not looked for: a listener added twice is called twice for
// each event.
void AGSOPickLockGameplayActor::AddAnimListener(UGloamSmartObjectAnimListener* _Listener) {
  if (_Listener) AnimListeners.AddItem(_Listener);
}

void AGSOPickLockGameplayActor::RemoveAnimListener(UGloamSmartObjectAnimListener* _Listener) {
  if (_Listener) AnimListeners.RemoveItem(_Listener);
}

USkeletalMeshComponent* AGSOPickLockGameplayActor::GetTumblerMesh(INT _Index) const {
  // The range test comes before the array read, so -1 or PICKLOCKVISUAL_TumblerMeshes gives null.
  // A tumbler component with no skeletal mesh set also gives null, which lets callers skip unused
  // tumblers with one test.
  USkeletalMeshComponent* Mesh = _Index >= 0 && _Index < PICKLOCKVISUAL_TumblerMeshes ? mTumblerMeshes[_Index] : nullptr;
  return Mesh && Mesh->SkeletalMesh ? Mesh : nullptr;
}

FMatrix AGSOPickLockGameplayActor::GetMeshToLock(const USkeletalMeshComponent* _Mesh) {
  return _Mesh ? _Mesh->GetRelativeTransform() : FMatrix::Identity;
}

UBOOL AGSOPickLockGameplayActor::GetBoneLocationInLock(const USkeletalMeshComponent* _Mesh, INT _BoneIndex,
                                                       FVector& _OutLocation) {
  // The index test covers both an unknown bone and a pose that has not been filled in yet. On
  // FALSE the caller's _OutLocation is left as it was.
  if (!_Mesh || !_Mesh->SpaceBases.IsValidIndex(_BoneIndex)) return FALSE;
  _OutLocation = GetMeshToLock(_Mesh).TransformFVector(_Mesh->SpaceBases[_BoneIndex].GetOrigin());
  return TRUE;
}

UBOOL AGSOPickLockGameplayActor::GetBoneLocationInLock(const USkeletalMeshComponent* _Mesh, FName _BoneName,
                                                       FVector& _OutLocation) {
  // MatchRefBone gives INDEX_NONE for an unknown name, and the index overload then turns that
  // down.
  return _Mesh && GetBoneLocationInLock(_Mesh, _Mesh->MatchRefBone(_BoneName), _OutLocation);
}

UBOOL AGSOPickLockGameplayActor::GetSocketTransformInLock(const USkeletalMeshComponent* _Mesh, FName _SocketName,
                                                          FMatrix& _OutTransform) {
  if (!_Mesh || !_Mesh->SkeletalMesh || _SocketName.IsNone()) return FALSE;
  if (const USkeletalMeshSocket* Socket = _Mesh->GetSocketByName(_SocketName)) {
    const INT Bone = _Mesh->MatchRefBone(Socket->BoneName);
    if (_Mesh->SpaceBases.IsValidIndex(Bone)) {
      // Matrices apply from left to right: socket scale, socket rotation and offset, bone to mesh,
      // mesh to lock. Another order would, for example, scale the bone's own offset too.
      _OutTransform = FScaleMatrix(Socket->RelativeScale) *
                      FRotationTranslationMatrix(Socket->RelativeRotation, Socket->RelativeLocation) *
                      _Mesh->SpaceBases[Bone] * GetMeshToLock(_Mesh);
      return TRUE;
    }
  }
  // Reached when there is no such socket or its bone has no pose. These records are multiplied by
  // no bone matrix, so they are taken as mesh-space transforms and do not follow the animation.
  for (const FSocketTransformRecord& Record : _Mesh->SkeletalMesh->mSocketTransforms) {
    if (Record.SocketName != _SocketName) continue;
    _OutTransform = FScaleRotationTranslationMatrix(Record.Scale, Record.Rotation, Record.Location) * GetMeshToLock(_Mesh);
    return TRUE;
  }
  return FALSE;
}

UBOOL AGSOPickLockGameplayActor::GetSocketLocationInLock(const USkeletalMeshComponent* _Mesh, FName _SocketName,
                                                         FVector& _OutLocation) {
  FMatrix Transform;
  if (!GetSocketTransformInLock(_Mesh, _SocketName, Transform)) return FALSE;
  _OutLocation = Transform.GetOrigin();
  return TRUE;
}

UBOOL AGSOPickLockGameplayActor::PlaceAtMainMeshSocket(USkeletalMeshComponent* _Mesh, FName _SocketName) const {
  FMatrix Transform;
  if (!_Mesh || !GetSocketTransformInLock(mMainMesh, _SocketName, Transform)) return FALSE;
  _Mesh->Translation = Transform.GetOrigin();
  _Mesh->Rotation = Transform.Rotator();
  // Scale multiplies Scale3D, so it is reset to 1 and the socket's whole scale goes into Scale3D.
  // An older uniform scale would otherwise be applied on top.
  _Mesh->Scale = 1.f;
  _Mesh->Scale3D = Transform.GetScaleVector();
  _Mesh->BeginDeferredUpdateTransform();
  return TRUE;
}

void AGSOPickLockGameplayActor::SetMeshesAnimVariable(FName _Name, FLOAT _Value, UBOOL _bMain, UBOOL _bTumblers) const {
  if (_bMain && mMainMesh) mMainMesh->SetAnimVariable(_Name, _Value);
  if (!_bTumblers) return;
  for (INT Index = 0; Index < PICKLOCKVISUAL_TumblerMeshes; ++Index) {
    if (USkeletalMeshComponent* Tumbler = GetTumblerMesh(Index)) Tumbler->SetAnimVariable(_Name, _Value);
  }
}

void AGSOPickLockGameplayActor::SetMeshesAnimVariableInt(FName _Name, INT _Value, UBOOL _bMain, UBOOL _bTumblers) const {
  if (_bMain && mMainMesh) mMainMesh->SetAnimVariableInt(_Name, _Value);
  if (!_bTumblers) return;
  for (INT Index = 0; Index < PICKLOCKVISUAL_TumblerMeshes; ++Index) {
    if (USkeletalMeshComponent* Tumbler = GetTumblerMesh(Index)) Tumbler->SetAnimVariableInt(_Name, _Value);
  }
}

void AGSOPickLockGameplayActor::HandleAnimationEvent(const FAnimNotifyEventRecord& _Event,
                                                     UAnimNotify_AnimationEvent* _Notify) {
  Super::HandleAnimationEvent(_Event, _Notify);
  // A listener whose lock-picking logic went without taking it out would be called on for as
  // long as the actor lives.
  for (INT Index = 0; Index < AnimListeners.Num();) {
    UGloamSmartObjectAnimListener* Listener = AnimListeners(Index);
    if (!Listener || Listener->IsPendingKill() || Listener->IsDelegateObjectGone()) {
      AnimListeners.Remove(Index);
      continue;
    }
    ++Index;
    Listener->delegateOnAnimationEvent(_Event.EventName, _Notify, Listener->ListenerContext, Listener->ListenerPayload);
  }
}
