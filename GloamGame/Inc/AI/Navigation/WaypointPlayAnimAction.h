// The waypoint action that has its NPC play its animations once, the filter by which an
// investigating NPC picks one that suits it, and the flag by which a routine may not cut that
// animation short.
#pragma once

#include "Navigation/WaypointAnimationActions.h"
#include "UnArray.h"
#include "UnString.h"

class AActor;
class UActionPathExecutionContext;
class WaypointActionVisitor;

class UWaypointAction_PlayAnim : public UWaypointAction_AnimationBase {
  DECLARE_CLASS(UWaypointAction_PlayAnim, UWaypointAction_AnimationBase, 0, GloamGame)

public:
  // Bits of mPlayAnimFlags.
  enum : DWORD {
    PLAYANIMFLAG_Uninterruptible = 1u << 3,
  };

  // Edited data the game does not read.
  TArray<FString> mAnimationNotes;
  // What the filter requires of the NPC: bound to a smart object (TRUE) or not (FALSE).
  UBOOL mSmartObjectInUseRequired = FALSE;
  // Skinning-definition types the filter accepts; empty, or an entry 0, accepts every type.
  TArray<BYTE> mAcceptedSkinningTypes;
  // Handed to the run when it starts: the custom animation behaviour attacks an NPC that reaches
  // the target.
  AActor* mTarget = nullptr;
  BYTE mTargetMode = 0;
  // Edited data the game does not read.
  FString mComment;
  DWORD mPlayAnimFlags = 0;

  UBOOL IsUninterruptible() const { return (mPlayAnimFlags & PLAYANIMFLAG_Uninterruptible) != 0; }
  UBOOL AcceptsNPC(BYTE _SkinningType, UBOOL _bSmartObjectInUse) const;

  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  // Never without animations.
  UBOOL StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) override;
  // The first non-zero interaction kind of the list's animations; 0 none.
  INT GetInteractionKind() override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};
