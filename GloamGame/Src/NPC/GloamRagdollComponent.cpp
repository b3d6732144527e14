#include "GloamRagdollComponent.h"

#include "GloamHitReactionSystemInterface.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "ZudidStack.h"

IMPLEMENT_STRUCT(FGloamRagdollRequest, GloamGame) {
  PROPERTY(mDuration);
  PROPERTY(mLayer);
  PROPERTY(mRagdollState);
  PROPERTY(mActive);
  PROPERTY(mSpare);
}

IMPLEMENT_CLASS(UGloamRagdollComponent) {
  PROPERTY(mCurrentState, CPF_Transient);
  PROPERTY(mRequestedStates, CPF_Transient);
  PROPERTY_BOOL(mbPhysicsBound, CPF_Transient);
  PROPERTY(mLastRequest, CPF_Transient);
  PROPERTY(mRequests, CPF_Transient);
  PROPERTY_BOOL(mbFinished, CPF_Transient);
  PROPERTY_INT(mRagdollFlags, CPF_Transient);
}

void UGloamRagdollComponent::SetRagdollState(const FGloamRagdollState& _State) {
  const INT Priority = Min<INT>(_State.Priority, NumPriorities - 1);
  mRequestedStates[Priority] = _State.State;
  FGloamRagdollRequest& Held = mRequests[Priority];
  Held.mLayer = (BYTE)Priority;
  Held.mRagdollState = _State.State;
  Held.mActive = _State.State != GLOAMPAWN_NoRagdollState;
  SelectState();
}

void UGloamRagdollComponent::SelectState() {
  FGloamRagdollState Winner;
  for (INT Index = NumPriorities - 1; Index >= 0; --Index) {
    if (mRequestedStates[Index] == GLOAMPAWN_NoRagdollState) continue;
    Winner.State = mRequestedStates[Index];
    Winner.Priority = (BYTE)Index;
    break;
  }
  mCurrentState = Winner;
  mbPhysicsBound = Winner.State != GLOAMPAWN_NoRagdollState;
  ApplyBodyState();
}

namespace {

// The mesh's physics state for each ragdoll state: 0 animated, 1 ragdoll, 2 and 3 motorized
// ragdoll (tight, loose), 4 motorized on the feet, 5 kinematic, 6 animated and unmoved.
const TCHAR* BodyStateName(BYTE _State) {
  static const TCHAR* const Names[] = {TEXT("FullAnim"),           TEXT("Ragdoll"),        TEXT("FullMotorized"),
                                       TEXT("FullMotorizedLoose"), TEXT("FullMotorized"), TEXT("FullKinematic"),
                                       TEXT("FullAnim")};
  return _State < ARRAY_COUNT(Names) ? Names[_State] : nullptr;
}

}  // namespace

void UGloamRagdollComponent::ApplyBodyState() {
  const BYTE State = mCurrentState.State;
  if (State == mAppliedState) return;
  APawn* Pawn = Cast<APawn>(GetOwner() ? GetOwner() : Cast<AActor>(GetOuter()));
  USkeletalMeshComponent* Mesh = Pawn ? Pawn->Mesh : nullptr;
  if (!Mesh || Pawn->IsPendingKillActor() || !Mesh->PhysicsAsset) return;
  // The bodies live in the world's scene: a mesh attached before it had its asset joins it now.
  if (!Mesh->bPhysicsSceneLinked && Mesh->IsAttached()) {
    Mesh->InitComponentRBPhys(FALSE);
    Mesh->UpdateZudidStack();
  }
  UZudidStack* Stack = Mesh->ZudidStack;
  if (!Stack || !Stack->IsActive()) return;
  const TCHAR* Name = BodyStateName(State);
  const FName Target = Name ? FName(Name) : Mesh->SkeletalMesh->DefaultZudidStateName;
  const FName Previous = Stack->GetTopStateName();
  if (Previous != Target) {
    if (!Stack->PushZudidState(Target)) return;
    if (!Previous.IsNone()) Stack->PopZudidState(Previous);
  }
  mAppliedState = State;

  const UBOOL bRagdoll = State >= 1 && State <= 3;
  if (bRagdoll) {
    // Rigid-body physics starts afresh; the pawn then follows its root body.
    if (Pawn->Physics == PHYS_RigidBody) Pawn->SetPhysics(PHYS_Falling);
    Pawn->CollisionComponent = Mesh;
    Pawn->SetPhysics(PHYS_RigidBody);
    for (URB_BodyInstance* Body : Mesh->PhysicsAssetInstance->Bodies) {
      if (Body) Body->WakeUp();
    }
    return;
  }
  if (Pawn->CylinderComponent) Pawn->CollisionComponent = Pawn->CylinderComponent;
  if (State == 6) {
    Pawn->SetPhysics(PHYS_None);
  } else if (State == 4) {
    if (Pawn->Physics != PHYS_Walking && Pawn->Physics != PHYS_Interpolating) Pawn->SetPhysics(PHYS_Walking);
  } else if (Pawn->Physics == PHYS_RigidBody) {
    Pawn->SetPhysics(PHYS_Falling);
  }
}

void UGloamRagdollComponent::ReleasePhysicsBinding() { mbPhysicsBound = FALSE; }

void UGloamRagdollComponent::Request(INT _A, INT _B, INT _C) {
  mLastRequest[0] = _A;
  mLastRequest[1] = _B;
  mLastRequest[2] = _C;
}

void UGloamRagdollComponent::PushRagdollRequest(const FGloamRagdollRequest& _Request) {
  const INT Layer = Min<INT>(_Request.mLayer, NumPriorities - 1);
  FGloamRagdollRequest& Held = mRequests[Layer];
  Held = _Request;
  Held.mLayer = (BYTE)Layer;
  Held.mActive = 1;
  mRequestedStates[Layer] = _Request.mRagdollState;
  SelectState();
}

void UGloamRagdollComponent::ClearRagdollRequest(BYTE _Layer) {
  const INT Layer = Min<INT>(_Layer, NumPriorities - 1);
  mRequests[Layer] = FGloamRagdollRequest();
  mRequests[Layer].mLayer = (BYTE)Layer;
  mRequestedStates[Layer] = GLOAMPAWN_NoRagdollState;
  SelectState();
}

USkeletalMeshComponent* UGloamRagdollComponent::GetOwnerMesh() const {
  APawn* Pawn = Cast<APawn>(GetOwner() ? GetOwner() : Cast<AActor>(GetOuter()));
  return Pawn ? Pawn->Mesh : nullptr;
}

UPhysicsAssetInstance* UGloamRagdollComponent::GetPhysicsAssetInstance() const {
  USkeletalMeshComponent* Mesh = GetOwnerMesh();
  return Mesh ? Mesh->PhysicsAssetInstance : nullptr;
}

URB_BodyInstance* UGloamRagdollComponent::FindBoneBody(FName _Bone) const {
  USkeletalMeshComponent* Mesh = GetOwnerMesh();
  if (!Mesh || !Mesh->PhysicsAsset || !Mesh->PhysicsAssetInstance) return nullptr;
  const INT Index = Mesh->PhysicsAsset->FindBodyIndex(_Bone);
  const TArray<URB_BodyInstance*>& Bodies = Mesh->PhysicsAssetInstance->Bodies;
  return Bodies.IsValidIndex(Index) ? Bodies[Index] : nullptr;
}

void UGloamRagdollComponent::ApplyHit(const FGloamHitRecord& _Hit) {
  ++mHitsTaken;
  AddForceAtBone(_Hit.mBoneName, _Hit.mLocation, _Hit.mDirection * _Hit.mStrength);
}

void UGloamRagdollComponent::AddForceAtBone(FName _Bone, const FVector& _Location, const FVector& _Force) {
  if (URB_BodyInstance* Body = FindBoneBody(_Bone)) Body->AddForceAtPosition(_Force, _Location);
}

void UGloamRagdollComponent::AddTorqueToBone(FName _Bone, const FVector& _Torque) {
  if (URB_BodyInstance* Body = FindBoneBody(_Bone)) Body->AddAngularVelocity(_Torque);
}
