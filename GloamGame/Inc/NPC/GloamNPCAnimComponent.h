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
  // Whether prop slots 0 and 1 come out (in hand) with the stance, and a word the request leaves 0.
  UBOOL mbProp0Out = FALSE;
  UBOOL mbProp1Out = FALSE;
  INT mReserved = 0;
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

// A weight moved toward its target at a rate (units per second) by the holder's tick.
struct FGloamNPCBlendedWeight {
  FLOAT Value = 0.f;
  FLOAT Target = 0.f;
  FLOAT Rate = 0.f;
  void SetTarget(FLOAT _Target, FLOAT _Rate) {
    Target = _Target;
    Rate = _Rate;
  }
  void Update(FLOAT _DeltaTime);
};

// The holder's shared request (the feedback level action fills it): its code, value and the
// started flag.
struct FGloamNPCAnimRequest {
  INT mCode = 0;
  INT mValue = 0;
  INT mbStarted = 0;
};

class FGloamNPCFreeTargetingRequest;

// The reaction request of the holder's request runner: the reaction kind, the signed angle (radians)
// of what the NPC reacts to, and the start word.
struct FGloamNPCReactionRequest {
  BYTE mKind = 0;
  FLOAT mAngle = 0.f;
  INT mStart = 0;
};

class UGloamNPCAnimComponent : public UActorComponent {
  DECLARE_CLASS(UGloamNPCAnimComponent, UActorComponent, 0, GloamGame)

public:
  AGloamPawn_NPC* mNPC = nullptr;
  NOT_REFLECTED FGloamNPCStanceRequest mStanceRequest;
  NOT_REFLECTED FGloamNPCReactionRequest mReactionRequest;
  // The animation state machine; events reach it only while it runs.
  NOT_REFLECTED FGameStateMachine* mStateMachine = nullptr;
  BYTE mStage = 0;
  // The animation value of the NPC's stance entry, set when a stance is applied.
  INT mStanceAnimValue = 0;
  // Where the NPC holds its light source, the sequence node that said so and the blend toward it.
  BYTE mLightSourcePosition = 0;
  INT mLightSourceNode = INDEX_NONE;
  FLOAT mLightSourceBlend = 0.f;

  UBOOL IsStateMachineRunning() const { return mStateMachine && mStateMachine->IsStarted(); }

  // -- Action requests ---------------------------------------------------------------------------
  // The NPC the last animation action was started for, that action's two byte values and its
  // blended weight.
  AGloamPawn_NPC* mActionNPC = nullptr;
  BYTE mActionBytes[2] = {0, 0};
  NOT_REFLECTED FGloamNPCBlendedWeight mActionWeight;
  // The free-targeting values the animation reads: mode (FTMODE_*), sub-state (FTSUB_*), the aim
  // weight, the additive weight and the two aim values.
  BYTE mFreeTargetingMode = 0;
  BYTE mFreeTargetingSubState = 0;
  NOT_REFLECTED FGloamNPCBlendedWeight mAimWeight;
  FLOAT mAdditiveWeight = 0.f;
  FLOAT mAimHorizontal = 0.f;
  FLOAT mAimVertical = 0.f;
  NOT_REFLECTED FGloamNPCAnimRequest mSharedRequest;
  // The requests handed to the runner so far, the last one's code.
  NOT_REFLECTED INT mRequestsRun = 0;
  NOT_REFLECTED INT mLastRequestCode = 0;
  // The free-targeting request, made on first use and kept while the holder lives.
  NOT_REFLECTED FGloamNPCFreeTargetingRequest* mFreeTargeting = nullptr;
  FGloamNPCFreeTargetingRequest* GetFreeTargetingRequest();
  // Starts the free-targeting request, restarts it when it runs, and stops it once it is no
  // longer active.
  void RunFreeTargetingRequest();
  // The running free-targeting request's frame and the blended weights.
  void Tick(FLOAT _DeltaSeconds) override;
  void BeginDestroy() override;

  // -- Animation-tree variables --------------------------------------------------------------------
  enum : DWORD {
    // Bits of mFlags the tree reads: the stance mirrors; animation-driven navigation; transition
    // to strafe.
    NPCANIMFLAG_StanceMirrored = 1u << 0,
    NPCANIMFLAG_AnimNavigation = 1u << 1,
    NPCANIMFLAG_TransitionToStrafe = 1u << 6,
  };
  enum : INT { NumAnimTreeVariables = 69 };
  // A handle of no storage: writes through it are skipped.
  enum : WORD { AnimTreeNoHandle = 0xFFFF };
  NOT_REFLECTED DWORD mFlags = 0;
  // Set by animation code.
  NOT_REFLECTED BYTE mStateByte = 0;
  NOT_REFLECTED FGloamNPCBlendedWeight mUpperBodyBlend{1.f, 1.f, 0.f};
  NOT_REFLECTED FGloamNPCBlendedWeight mLowerBodyBlend{1.f, 1.f, 0.f};
  NOT_REFLECTED FGloamNPCBlendedWeight mPitchBlend;
  NOT_REFLECTED FGloamNPCBlendedWeight mFreeTargetingBlend{1.f, 1.f, 0.f};
  // The plain values the movement states and the animation requests set for the tree.
  struct FTreeValues {
    BYTE FeedbackQuadrant = 0, ActionTreeState = 0, PlantTurnSpeed = 0, StartSpeed = 0, StopSpeed = 0,
         MoveSpeed = 0, ToIdle = 0, ForwardSpeed = 0, InvestigationState = 0, InvestigationType = 0,
         PlantAndTurnPose = 0, ReactionInitialStance = 0, ReactionType = 0, SourceStance = 0, TargetStance = 0,
         WeaponRequestStance = 0, FeedbackType = 0, TargetingState = 0, StairsState = 0, DamageType = 0,
         DamageOrientation = 0, DamageLocation = 0, DamageState = 0;
    FLOAT SlopeAngle = 0.f, TurnOnSpotRatio = 0.f, TurnRate = 0.f, RunSpeedScale = 0.f, MoveSetPlayRate = 0.f,
          StopTurnAngle = 0.f, StartTurnAngle = 0.f, StrafeAngle = 0.f, StopTurnRootRotationModifier = 0.f,
          ActiveCustomActionChannel = 0.f, InvestigationAngle = 0.f, PlantAndTurnAngle = 0.f, ReactionAngle = 0.f,
          UpperBodyOverrideRatio = 1.f, ShootingWeight = 0.f, DamageOverrideWeight = 0.f, DamageAngle = 0.f;
    FLOAT FreeTargetingWeight[2] = {0.f, 0.f};
    INT CycleBreakerID = 0, OverrideBoneID = 0;
    // Bit 0 wide alternative turn; bit 1 main weapon equipped; bit 0 mirroring, bit 1 going up;
    // bit 0 anticipated.
    DWORD PlantAndTurnFlags = 0, StanceChangeFlags = 0, StairsFlags = 0, DamageFlags = 0;
  };
  NOT_REFLECTED FTreeValues mTreeValues;
  // Offsets into the mesh's variable table, one per variable; empty until the first tick binds them.
  NOT_REFLECTED TArray<WORD> mVariableHandles;
  // Binds every handle, adding each missing variable with its type.
  void BindAnimTreeVariables();
  // The variables through their handles.
  void WriteAnimTreeVariables();
  // Bit 0 of the output entry "//NavigationRoot"; false without it.
  UBOOL IsNavigationRootActive() const;
};

// The variables' names in handle order.
const TCHAR* GetNPCAnimTreeVariableName(INT _Index);

// Hands the request to the holder's runner.
void RunNPCAnimRequest(UGloamNPCAnimComponent* _Holder, FGloamNPCAnimRequest& _Request);

FGloamNPCStanceRequest* NPCAnimGetStanceRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCReactionRequest* NPCAnimGetReactionRequest(UGloamNPCAnimComponent* _Holder);
// The stance of the holder's stance request, set again on its NPC.
void NPCAnimReapplyStance(UGloamNPCAnimComponent* _Holder, UBOOL _bApply);
void NPCAnimSendEarlyInterrupt(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record, FLOAT _Value);
void NPCAnimSendFootPose(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record,
                         const UGloamAnimNotify_FootPose* _Notify);
