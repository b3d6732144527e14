/*
 * Feeds the hands component with each hand's animated position and hands the answer to the mesh's
 * IK. UpdateHands measures how the mesh moved since the last call, lets GetHandIKTarget change
 * each hand's transform and stores the result. The component reads that result back through
 * GetHandIKTransform when it restarts a blend.
 */
#include "3C/GloamHandReachNode.h"

#include "3C/GloamDreskHandsComponent.h"
#include "UnAnimIK.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnQuat.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamAnimNodeHIKReachHands) {
  PROPERTY(ReachValue, CPF_Edit);
  PROPERTY_BOOL(bFreezeHands, CPF_Edit);
  PROPERTY(HandSpace, CPF_Edit);
  PROPERTY(TimeStep, CPF_Transient);
  PROPERTY(ArmReach, CPF_Edit);
}

UGloamAnimNodeHIKReachHands::UGloamAnimNodeHIKReachHands() {
  const TCHAR* const Bones[2][3] = {{TEXT("Bone-L-UpperArm"), TEXT("Bone-L-Forearm"), TEXT("Bone-L-Hand")},
                                    {TEXT("Bone-R-UpperArm"), TEXT("Bone-R-Forearm"), TEXT("Bone-R-Hand")}};
  for (INT Hand = 0; Hand < 2; ++Hand) {
    for (INT Bone = 0; Bone < 3; ++Bone) ArmBones[Hand][Bone] = FName(Bones[Hand][Bone]);
  }
}

// Masking the index keeps it inside the two-element arrays.
void UGloamAnimNodeHIKReachHands::GetHandIKTransform(INT _Hand, FVector& _OutLocation, FRotator& _OutRotation) const {
  _OutLocation = HandLocation[_Hand & 1];
  _OutRotation = HandRotation[_Hand & 1];
}

void UGloamAnimNodeHIKReachHands::NotifyNewTarget(INT _Hand) { bNewTarget[_Hand & 1] = TRUE; }

void UGloamAnimNodeHIKReachHands::UpdateHands(UGloamDreskHandsComponent& _Hands, USkeletalMeshComponent& _Mesh,
                                              FLOAT _DeltaTime) {
  TimeStep = _DeltaTime;
  // The arms become the mesh's IK limbs when nothing else drives its IK yet.
  if (LimbOffset == INDEX_NONE && !_Mesh.GetIKRig() && _Mesh.MatchRefBone(ArmBones[0][2]) != INDEX_NONE &&
      _Mesh.MatchRefBone(ArmBones[1][2]) != INDEX_NONE) {
    TArray<FAnimIKLimb> Limbs;
    for (INT Hand = 0; Hand < 2; ++Hand) {
      FAnimIKLimb Limb;
      Limb.RootBone = ArmBones[Hand][0];
      Limb.MidBone = ArmBones[Hand][1];
      Limb.EndBone = ArmBones[Hand][2];
      Limbs.AddItem(Limb);
    }
    // If the mesh refuses the limbs, the offset stays unset and the next update tries again.
    if (_Mesh.SetIKLimbs(Limbs)) LimbOffset = 0;
  }
  const FMatrix& Now = _Mesh.LocalToWorld;
  // On the first update the previous transform equals the current one, so the turn and the carry
  // are both identity.
  if (!bHavePreviousMesh) PreviousMesh = Now;
  const FQuat Turn = FQuat(Now) * FQuat(PreviousMesh).Inverse();
  // Takes a world point into the old mesh frame and out through the new one.
  const FMatrix Carry = PreviousMesh.Inverse() * Now;
  for (INT Hand = 0; Hand < 2; ++Hand) {
    // The node's own transform is where the animation has the hand.
    const INT Bone = _Mesh.MatchRefBone(ArmBones[Hand][2]);
    // Without the hand bone, the last result serves as the input. The rotation comes from the last
    // result in either case.
    FVector Location = HandLocation[Hand];
    FRotator Rotation = HandRotation[Hand];
    if (Bone != INDEX_NONE) {
      const FVector World = _Mesh.GetBoneLocation(ArmBones[Hand][2]);
      Location = IsHandInMeshSpace(Hand) ? Now.InverseTransformFVector(World) : World;
    }
    const FVector Animated = Location;
    _Hands.GetHandIKTarget(Hand, Location, Rotation, _DeltaTime, Turn, Carry);
    HandLocation[Hand] = Location;
    HandRotation[Hand] = Rotation;
    bNewTarget[Hand] = FALSE;
    if (LimbOffset != INDEX_NONE) {
      const FVector Target = IsHandInMeshSpace(Hand) ? Location : Now.InverseTransformFVector(Location);
      // A hand left where the animation has it needs no solve.
      const UBOOL bMoved = FDistSquared(Animated, Location) > 1e-4f;
      // Limbs were added left then right, so the hand index picks the limb. The threshold is a
      // squared distance: 1e-4 means 0.01 units.
      _Mesh.SetIKTarget(LimbOffset + Hand, Target, bMoved ? ArmReach : 0.f);
    }
  }
  PreviousMesh = Now;
  bHavePreviousMesh = TRUE;
}
