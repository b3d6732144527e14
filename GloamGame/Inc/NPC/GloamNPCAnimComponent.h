// The NPC's animation holder: its animation requests (the stance request among them), the
// animation state machine they run on, and what the animation itself tells it (where a held light
// source sits).
#pragma once

#include "GameStateMachineBase.h"
#include "UnAnimSequence.h"
#include "UnComponent.h"

class AGloamPawn_NPC;
class UGloamAnimNotify_FootPose;

// The set-stance request of the holder's request runner: the stance it last set.
struct FGloamNPCStanceRequest {
  BYTE mStance = 0;
};

// The early-interrupt event: an animation says the NPC may leave what it plays now.
class FGloamNPCEarlyInterruptEvent : public TGameStateEvent<FGloamNPCEarlyInterruptEvent> {
public:
  FAnimNotifyEventRecord mRecord;
  FLOAT mValue = 0.f;
};

// The foot-pose event: a foot met or passed the ground (read through FootPoseFor).
class FGloamNPCFootPoseEvent : public TGameStateEvent<FGloamNPCFootPoseEvent> {
public:
  FAnimNotifyEventRecord mRecord;
  const UGloamAnimNotify_FootPose* mNotify = nullptr;
};

class UGloamNPCAnimComponent : public UActorComponent {
  DECLARE_CLASS(UGloamNPCAnimComponent, UActorComponent, 0, GloamGame)

public:
  AGloamPawn_NPC* mNPC = nullptr;
  NOT_REFLECTED FGloamNPCStanceRequest mStanceRequest;
  // The animation state machine; events reach it only while it runs.
  NOT_REFLECTED FGameStateMachine* mStateMachine = nullptr;
  BYTE mStage = 0;
  // Where the NPC holds its light source, the sequence node that said so and the blend toward it.
  BYTE mLightSourcePosition = 0;
  INT mLightSourceNode = INDEX_NONE;
  FLOAT mLightSourceBlend = 0.f;

  UBOOL IsStateMachineRunning() const { return mStateMachine && mStateMachine->IsStarted(); }
};

FGloamNPCStanceRequest* NPCAnimGetStanceRequest(UGloamNPCAnimComponent* _Holder);
// The stance of the holder's stance request, set again on its NPC.
void NPCAnimReapplyStance(UGloamNPCAnimComponent* _Holder, UBOOL _bApply);
void NPCAnimSendEarlyInterrupt(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record, FLOAT _Value);
void NPCAnimSendFootPose(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record,
                         const UGloamAnimNotify_FootPose* _Notify);
