// The NPC's free-targeting animation request: it aims the NPC freely at a point (the hero, in
// the level action), plays an additive attack on request and shifts the aim between phases,
// driven by the six-state machine "Free Targetting HSM"; and the level-script actions that hand an
// NPC's animation holder its free-targeting, feedback and look-at requests.
#pragma once

#include "GameStateMachineBase.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCNavigationHSM.h"
#include "GloamSeqAct_AILatent.h"
#include "UnSequence.h"

class UGloamNPCAnimComponent;
class USkeletalMeshComponent;
class UAnimNotify;

inline constexpr const TCHAR* GLOAM_FreeTargetingMachineName = TEXT("Free Targetting HSM");

// Values of the holder's free-targeting mode and sub-state bytes.
enum : BYTE {
  FTMODE_Idle = 0,
  FTMODE_Aiming = 1,
  FTMODE_Ending = 2,
};
enum : BYTE {
  FTSUB_None = 0,
  FTSUB_TargetRight = 1,
  FTSUB_TargetLeft = 2,
  FTSUB_AimChange1 = 3,
  FTSUB_AimChange2 = 4,
  FTSUB_AttackEnd = 5,
};

class FGloamNPCFreeTargetingRequest;

// What the states get as their context; its type query answers the request's own tag.
struct FGloamFTContext {
  FGloamNPCFreeTargetingRequest* Request = nullptr;
  const void* GetTypeTag() const;
};

// The animation ends of the request (the "ActionRequestAnimEnd" notifies).
class FGloamFTAnimEndEvent : public TGameStateEvent<FGloamFTAnimEndEvent> {
public:
  UAnimNotify* mNotify = nullptr;
};

class FGloamNPCFreeTargetingRequest : public FGloamNPCActionTask {
public:
  explicit FGloamNPCFreeTargetingRequest(UGloamNPCAnimComponent* _Owner);
  ~FGloamNPCFreeTargetingRequest() override;

  static const void* StaticTypeTag();

  UGloamNPCAnimComponent* mOwner = nullptr;
  FGloamFTContext mTargetingContext;
  INT mbAttackRequested = 0;
  INT mbAttackPlaying = 0;
  INT mbHasTargetPoint = 0;
  INT mbTargetPointResolved = 0;
  INT mbTargetOnLeft = 0;
  INT mbAttackDone = 0;
  FVector mLookTarget;
  FVector mTargetPoint;
  FVector mProjectedTargetPoint;
  INT mAimChangeKind = 0;
  INT mbActive = 1;
  FGameStateMachine mMachine;

  // Clears the attack, target and aim-change fields and (re)starts the machine at Idle.
  void StartFreeTargetingHsm();
  void Start() override;
  void Restart() override;
  void Stop() override;
  // The machine's frame, then the focus follows the look target; 3 (running).
  INT Tick(FLOAT _DeltaTime) override;
  // The end state's finish: the request is done.
  void Finish();
  // An "ActionRequestAnimEnd" animation end goes to the machine: its answer, else 0.
  INT HandleAnimNotify(UAnimNotify* _Notify);
  INT HandleRootMotion(USkeletalMeshComponent* _Mesh, FVector& _Translation, FLOAT _DeltaTime);
  AGloamPawn_NPC* GetNPC() const;
};

// The states (replace transitions only).
class FGloamFTState : public FGameState {
public:
  FGloamFTState(FGameStateMachine& _Machine, QWORD _Context);
  UBOOL IsDone() const override { return TRUE; }
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  virtual INT OnAnimEnd(const FGloamFTAnimEndEvent& /*_Event*/) {
    mbTriggered = TRUE;
    return 1;
  }
  virtual INT OnRootMotion(const FGloamNPCRootMotionEvent& /*_Event*/) { return 0; }

protected:
  // Whether PostUpdate keeps the triggered flag.
  virtual UBOOL KeepsTrigger() const { return FALSE; }
  void SetMode(BYTE _Mode) const;
  void SetSubState(BYTE _SubState) const;
  void SetAimWeightTarget(FLOAT _Target) const;
  void SetAdditiveWeight(FLOAT _Weight) const;

  FGloamNPCFreeTargetingRequest* mRequest = nullptr;
  UGloamNPCAnimComponent* mHolder = nullptr;
  UBOOL mbTriggered = FALSE;
};

class FGloamFTState_Idle : public FGloamFTState {
public:
  using FGloamFTState::FGloamFTState;
  DECLARE_GAME_STATE_TYPE_ID()
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamFTState_Aim : public FGloamFTState {
public:
  using FGloamFTState::FGloamFTState;
  DECLARE_GAME_STATE_TYPE_ID()
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  INT OnRootMotion(const FGloamNPCRootMotionEvent& _Event) override;

private:
  INT mSpineBone = INDEX_NONE;
  void ResolveTargetPoint();
};

class FGloamFTState_Attack : public FGloamFTState {
public:
  using FGloamFTState::FGloamFTState;
  DECLARE_GAME_STATE_TYPE_ID()
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamFTState_AttackEnd : public FGloamFTState {
public:
  using FGloamFTState::FGloamFTState;
  DECLARE_GAME_STATE_TYPE_ID()
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamFTState_AimChange : public FGloamFTState {
public:
  using FGloamFTState::FGloamFTState;
  DECLARE_GAME_STATE_TYPE_ID()
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamFTState_End : public FGloamFTState {
public:
  using FGloamFTState::FGloamFTState;
  DECLARE_GAME_STATE_TYPE_ID()
  void OnEnter() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// The level actions that drive an NPC's animation layer. Each acts on the NPC of its first
// variable link (a pawn, or a controller's pawn) while that NPC has its animation holder and is
// not dead.

// Aims the NPC freely at the hero: asks for an attack every 5 seconds and moves the aim to a side
// point every 10, alternating sides; never finishes by itself.
class UGloamSeqAct_NPCAnim_FreeTargetting : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NPCAnim_FreeTargetting, USequenceAction, CLASS_Config, GloamGame)

public:
  // Found at activation.
  AGloamPawn_NPC* mNPC = nullptr;
  FLOAT mPulseTimer = 0.f;
  FLOAT mSidePointTimer = 0.f;
  // 0: the next side point is on the left, 1: on the right.
  FLOAT mSideToggle = 0.f;

  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Once its NPC's AI is ready, plays an animation feedback of its kind on it.
class UGloamSeqAct_NPCAnim_Feedback : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_NPCAnim_Feedback, UGloamSeqAct_AILatent, CLASS_Config, GloamGame)

public:
  BYTE mFeedbackKind = 0;
  // Set by the level script; replaced by the NPC found as it plays.
  AActor* mNPC = nullptr;

  // Its NPC is waited for as well.
  void Initialize() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Makes its NPC look at something of its kind and parameters (what they mean is the animation
// layer's); never finishes by itself.
class UGloamSeqAct_NPCAnim_LookAt : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NPCAnim_LookAt, USequenceAction, CLASS_Config, GloamGame)

public:
  // Found at activation.
  AGloamPawn_NPC* mNPC = nullptr;
  BYTE mLookAtKind = 0;
  INT mLookAtParam1 = 0;
  INT mLookAtParam2 = 0;
  INT mLookAtParam3 = 0;

  void Activated() override;
  UBOOL UpdateOp(FLOAT /*_DeltaTime*/) override { return FALSE; }
};
