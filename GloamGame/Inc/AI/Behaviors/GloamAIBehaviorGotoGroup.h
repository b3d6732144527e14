// The behaviour each member of a group runs to move the group in formation to one destination:
// the member takes its own slot, walks there with a Goto child, keeps its fellows out of each
// other's avoidance while moving, and waits while a member blocks its way.
#pragma once

#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "UnRotator.h"
#include "UnVector.h"

class UGloamAIBehaviorGoto;

class UGloamAIBehaviorGotoGroup : public UGloamAIBehavior, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UGloamAIBehaviorGotoGroup, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // Its value of the behaviour ids; the blocker search looks for it in the other members.
  static constexpr BYTE GotoGroupBehaviorID = 41;
  enum : BYTE { GROUP_NoFormation = 1 };
  enum : BYTE { GROUPSTATE_StartMove = 1, GROUPSTATE_Moving, GROUPSTATE_Blocked, GROUPSTATE_Succeeded, GROUPSTATE_Failed };
  enum : DWORD {
    // Bits of mGroupFlags.
    GROUP_DestinationFlag = 1u << 0,
    GROUP_UseFacing = 1u << 1,
  };

  UGloamAIBehaviorGotoGroup();

  BYTE mMode = 0;
  BYTE mGroupState = 0;
  BYTE mUrgency = 0;
  BYTE mClaimsStimuli = 0;
  BYTE mStartContainerID = 0;
  // The group, this NPC included.
  TArray<AGloamPawn_NPC*> mMembers;
  FVector mDestination;
  FRotator mFacing;
  DWORD mGroupFlags = 0;
  NOT_REFLECTED QWORD mUrgencyParams = 0;
  FLOAT mColumnSpacing = 0.f;
  FLOAT mRowSpacing = 0.f;
  INT mMembersPerRow = 0;
  // Members closer than this are not taken for blockers.
  FLOAT mBlockRadius = 0.f;
  AGloamPawn_NPC* mBlocker = nullptr;
  UGloamAIBehaviorGoto* mChildGoto = nullptr;

  // Sets the start state without the base start's activation; it still counts as started, or
  // the behaviour manager would never update it.
  void Start() override {
    mGroupState = GROUPSTATE_StartMove;
    mIsStarted = 1;
  }
  INT HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) override { return mClaimsStimuli; }
  UBOOL Update(FLOAT _DeltaTime) override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // This member's place in the formation; a member missing from the group fails it.
  FVector ComputeFormationSlot();
  // The first member waiting ahead of this one on its way, or none.
  AGloamPawn_NPC* FindBlocker() const;

private:
  void StepStartMove();
  void StepMoving();
  void StepBlocked();
  void SetIgnoredByOthers(UBOOL _bIgnored);
  void ReleaseChild();
  void RequestExtraUpdatePass();
};
