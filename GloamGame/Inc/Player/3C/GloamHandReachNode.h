// The hero animation tree's "Hands Reach" node: each frame it asks the hands component where each
// hand should be and hands that to the mesh's inverse kinematics (the two arms as two-bone limbs).
#pragma once

#include "UnAnimNode.h"
#include "UnMatrix.h"
#include "UnRotator.h"
#include "UnVector.h"

class UGloamDreskHandsComponent;
class USkeletalMeshComponent;

class UGloamAnimNodeHIKReachHands : public UAnimNodeBlendBase {
  DECLARE_CLASS(UGloamAnimNodeHIKReachHands, UAnimNodeBlendBase, 0, GloamGame)

public:
  enum : BYTE { SPACE_Mesh = 0, SPACE_World = 1 };

  // How far the body reaches (read by the body reach of the hands).
  FLOAT ReachValue = 0.f;
  // The hands stay where the animation has them.
  UBOOL bFreezeHands = FALSE;
  // Per hand (left, right): the space its IK transform is kept in.
  BYTE HandSpace[2] = {SPACE_Mesh, SPACE_Mesh};
  // The time step of the last update.
  FLOAT TimeStep = 0.f;
  // Per hand: the IK transform the node holds, in the hand's space.
  NOT_REFLECTED FVector HandLocation[2];
  NOT_REFLECTED FRotator HandRotation[2];
  // Per hand: its target changed since the last update.
  NOT_REFLECTED UBOOL bNewTarget[2] = {FALSE, FALSE};
  // The arms' bones: upper arm, forearm, hand; left then right.
  NOT_REFLECTED FName ArmBones[2][3];
  // How far the arms reach for their IK transforms.
  FLOAT ArmReach = 1.f;

  UGloamAnimNodeHIKReachHands();

  void GetHandIKTransform(INT _Hand, FVector& _OutLocation, FRotator& _OutRotation) const;
  void NotifyNewTarget(INT _Hand);
  UBOOL IsHandInMeshSpace(INT _Hand) const { return HandSpace[_Hand & 1] == SPACE_Mesh; }

  // The frame: each hand's transform from the hands component, then on the mesh's IK limbs (set
  // up on first use when the mesh has the arm bones and no other limbs).
  void UpdateHands(UGloamDreskHandsComponent& _Hands, USkeletalMeshComponent& _Mesh, FLOAT _DeltaTime);

private:
  NOT_REFLECTED INT LimbOffset = INDEX_NONE;
  // The mesh's transform at the previous update, for the hands' re-basing.
  NOT_REFLECTED FMatrix PreviousMesh;
  NOT_REFLECTED UBOOL bHavePreviousMesh = FALSE;
};
