// The NPC's animation driver: the "Navigation HSM" that plays locomotion and reactions and the
// movement state it keeps, the current stance's animation data, the locomotion figures of the
// loaded animation sets, the switch between animation-driven navigation and smart-object-driven
// animation, the request runner with its embedded requests, and what the animation itself tells it
// (where a held light source sits). Each tick it writes its state into the mesh's animation-tree
// variables.
#pragma once

#include "GameStateMachineBase.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamNPCAnimRequests.h"
#include "UnAnimSequence.h"
#include "UnComponent.h"
#include "UnMath.h"

class AGloamPawn_NPC;
class UAnimNodeSequence;
class UGloamAnimNotify_FootPose;
struct FGloamNavAnimContext;
struct FGloamSequenceAnimRecord;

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

// A blend value moved toward its target at a rate (units per second); shared by the animation
// component, the focus controls and the layer controllers.
struct FGloamRampedValue {
  FLOAT Current = 0.f;
  FLOAT Target = 0.f;
  FLOAT Rate = 0.f;
  void SetNow(FLOAT _Value) {
    Current = Target = _Value;
    Rate = 0.f;
  }
  void SetTarget(FLOAT _Target, FLOAT _Rate) {
    Target = _Target;
    Rate = _Rate;
  }
  // Nothing when it stands at its target; else one step of rate x dt toward it, landing on the
  // target (rate 0) when the step reaches or passes it.
  void Advance(FLOAT _DeltaSeconds);
};

class FGloamNPCFreeTargetingRequest;

// A native listener of the component: told of its initialisation, of animation-set changes and of
// animation notifies.
class IGloamNPCAnimListener {
public:
  virtual void OnAnimComponentInitialized(UGloamNPCAnimComponent* /*_Component*/) {}
  virtual void OnAnimSetsChanged(UGloamNPCAnimComponent* /*_Component*/) {}
  virtual void OnAnimNotify(UGloamNPCAnimComponent* /*_Component*/, const FAnimNotifyEventRecord& /*_Record*/) {}

protected:
  ~IGloamNPCAnimListener() = default;
};

// An event of one of the 15 kinds (0-14) the component hands to its kinded listeners.
struct FGloamNPCKindedEvent {
  BYTE mKind = 0;
  INT mValue = 0;
  // Kind 8 (a hit): the hit came from behind; other kinds: the event's flag.
  UBOOL mbFromBehind = FALSE;
  // Kind 8: where it struck (the hit's direction class and body zone); kind 10: its float.
  INT mOrientation = 0;
  INT mLocId = 0;
  FLOAT mFloatValue = 0.f;
};
class IGloamNPCKindedListener {
public:
  virtual void OnKindedEvent(UGloamNPCAnimComponent* _Component, const FGloamNPCKindedEvent& _Event) = 0;

protected:
  ~IGloamNPCKindedListener() = default;
};

class UGloamNPCAnimComponent : public UActorComponent {
  DECLARE_CLASS(UGloamNPCAnimComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // Bits of mFlags: the stance mirrors; animation-driven navigation; landed; direction target
    // set; transition to strafe; read by the pawn; destinations A and B valid; log the movement
    // state; set by the pawn; the two request bits; move-start animation, run-start and run-stop
    // nodes present; the machine may run.
    NPCANIMFLAG_StanceMirrored = 1u << 0,
    NPCANIMFLAG_AnimNavigation = 1u << 1,
    NPCANIMFLAG_Landed = 1u << 2,
    NPCANIMFLAG_DirectionTarget = 1u << 4,
    NPCANIMFLAG_TransitionToStrafe = 1u << 6,
    NPCANIMFLAG_PawnRead = 1u << 10,
    NPCANIMFLAG_DestinationA = 1u << 12,
    NPCANIMFLAG_DestinationB = 1u << 13,
    NPCANIMFLAG_LogMovementState = 1u << 15,
    NPCANIMFLAG_PawnSet = 1u << 16,
    NPCANIMFLAG_RequestBit17 = 1u << 17,
    NPCANIMFLAG_RequestBit18 = 1u << 18,
    NPCANIMFLAG_MoveStartAnim = 1u << 21,
    NPCANIMFLAG_RunStartNode = 1u << 22,
    NPCANIMFLAG_RunStopNode = 1u << 23,
    // The move order stands but is not to be followed now.
    NPCANIMFLAG_MoveOrderSuspended = 1u << 24,
    NPCANIMFLAG_MachineMayRun = 1u << 25,
    // A goto brakes the pawn to a stand.
    NPCANIMFLAG_Braking = 1u << 26,
  };
  enum : INT { NumKindedEventKinds = 15, NumAngleSettings = 6 };

  // Set by the pawn; cleared when the component detaches.
  AGloamPawn_NPC* mOwnerPawn = nullptr;
  NOT_REFLECTED DWORD mFlags = 0;
  // "Navigation HSM" and its context, built when the component attaches.
  NOT_REFLECTED FGameStateMachine* mStateMachine = nullptr;
  NOT_REFLECTED FGloamNavAnimContext* mStateContext = nullptr;
  // Made on first use; holds the embedded requests.
  NOT_REFLECTED FGloamNPCAnimRequestRunner* mRequestRunner = nullptr;
  // 2 while the pawn's stance is 2, else 0; and the stance entry's navigation scale.
  BYTE mStanceByte = 0;
  FLOAT mStanceAnimValue = 0.f;
  // Of the current stance entry: yaw offsets (engine rotation units) and its two floats.
  NOT_REFLECTED FRotator mStanceRotations[5];
  NOT_REFLECTED FLOAT mStanceFloats[2] = {0.f, 0.f};
  NOT_REFLECTED INT mDirectionYaw = 0;
  NOT_REFLECTED FVector mDestinationA;
  NOT_REFLECTED FVector mDestinationB;
  NOT_REFLECTED FVector mMoveTarget;
  // Set by animation code.
  NOT_REFLECTED BYTE mStateByte = 0;
  // The animation whose end clears mAnimPending.
  NOT_REFLECTED FName mRequestedAnimName;
  NOT_REFLECTED UBOOL mAnimPending = FALSE;
  NOT_REFLECTED TArray<IGloamNPCAnimListener*> mListeners;
  NOT_REFLECTED TArray<IGloamNPCKindedListener*> mKindedListeners[NumKindedEventKinds];
  // Walk and run step timings, four per gait, from the locomotion animations.
  NOT_REFLECTED FLOAT mWalkTimings[4] = {0.f, 0.f, 0.f, 0.f};
  NOT_REFLECTED FLOAT mRunTimings[4] = {0.f, 0.f, 0.f, 0.f};
  NOT_REFLECTED FLOAT mMaxLocomotionSpeed = 0.f;
  // Configured in degrees (section "AI"); converted once by Initialize.
  FLOAT mAngleSettings[NumAngleSettings] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  FLOAT mLeanAngle = 0.f;
  NOT_REFLECTED FLOAT mLeanSine = 0.f;
  NOT_REFLECTED UBOOL mbAnglesConverted = FALSE;
  // What the locomotion metrics give the machine's states: the timing scale they apply, the
  // derived distance (1.5 times the pawn's step distance) and its companion.
  FLOAT mTimingScale = 1.f;
  NOT_REFLECTED FLOAT mDerivedDistance = 0.f;
  NOT_REFLECTED FLOAT mDerivedCompanion = 0.f;
  NOT_REFLECTED FLOAT mNavigationScaleFactor = 0.f;
  // Where the pawn landed, which OnPawnLanded hands back.
  NOT_REFLECTED FVector mLandingVector;

  // Where the NPC holds its light source, the sequence node that said so and the blend toward it.
  BYTE mLightSourcePosition = 0;
  INT mLightSourceNode = INDEX_NONE;
  FLOAT mLightSourceBlend = 0.f;

  UBOOL IsStateMachineRunning() const { return mStateMachine && mStateMachine->IsStarted(); }

  // -- Lifecycle ---------------------------------------------------------------------------------
  // Listeners, the request runner, stance data, the angle settings and the navigation mode; run
  // when the pawn initialises its components.
  virtual void Initialize();
  // The requested animation ended: mAnimPending clears.
  virtual void OnAnimEnd(const UAnimSequence* _Sequence);
  // To the machine (the two value notifies as values), the request runner and the listeners.
  virtual void OnAnimNotify(UObject* _Source, const FAnimNotifyEventRecord& _Record);
  // Runner ticked for its two bits, the blends, the machine while the bot is valid, the
  // variables (bound on the first tick).
  void Tick(FLOAT _DeltaSeconds) override;
  void BeginDestroy() override;
  // The runner, made and bound on first use.
  FGloamNPCAnimRequestRunner& GetRequestRunner();

  // -- Queries -----------------------------------------------------------------------------------
  INT GetMovementState() const;
  UBOOL IsMovementStateIdle() const { return GetMovementState() == 1; }
  UBOOL IsMovementState7() const { return GetMovementState() == 7; }
  UBOOL IsMovementStateIn2389() const;
  UBOOL IsMovementState4() const { return GetMovementState() == 4; }
  UBOOL IsMovingOrIdle(UBOOL useState) const;
  INT GetMovementClass() const;
  UBOOL IsWalkingWithTarget() const;
  // -1 without a context.
  INT GetStateIdA() const;
  INT GetStateIdB() const;
  UBOOL CanMachineRun() const { return mStateContext && (mFlags & NPCANIMFLAG_MachineMayRun); }
  FRotator GetAimRotation() const;
  // Destination B before A; false when neither is set.
  UBOOL GetDestination(FVector& _Out) const;
  void SetDestinationA(const FVector& _Point);
  UBOOL IsAnimNavigationEnabled() const { return (mFlags & NPCANIMFLAG_AnimNavigation) != 0; }
  UBOOL AreRequestBitsSet() const {
    return (mFlags & (NPCANIMFLAG_RequestBit17 | NPCANIMFLAG_RequestBit18)) == (NPCANIMFLAG_RequestBit17 | NPCANIMFLAG_RequestBit18);
  }
  void SetRequestBit18() { mFlags |= NPCANIMFLAG_RequestBit18; }
  void SetDirectionTarget(const FVector& _Direction, INT _Yaw);
  void ClearDirectionTarget() { mFlags &= ~NPCANIMFLAG_DirectionTarget; }
  void SetStateByte(BYTE _Byte) { mStateByte = _Byte; }
  void SetStanceAnimValue(FLOAT _Value) { mStanceAnimValue = _Value; }
  void SetMoveTarget(const FVector& _Point);
  void SetBotArrived();
  void SetBotParameter(FLOAT _Value);
  // The pawn's navigation bot, when it has a valid one.
  class KynapseBot* GetValidBot() const;
  UBOOL AreBlendWeightsIncomplete() const { return mLowerBodyBlend.Current < 1.f || mUpperBodyBlend.Current < 1.f; }

  // The node of the locomotion node table in the pawn's animation output blackboard, or none.
  UAnimNodeSequence* FindLocomotionNode(INT _Kind, INT _Side, INT _Gait) const;
  UBOOL HasLocomotionNode(INT _Kind, INT _Side, INT _Gait) const { return FindLocomotionNode(_Kind, _Side, _Gait) != nullptr; }
  const FGloamSequenceAnimRecord* GetLocomotionNodeInfo(INT _Kind, INT _Side, INT _Gait) const;
  // The 2-D root speed of the movement state's current node; 0 without one.
  FLOAT GetCurrentNodeSpeed() const;

  // -- Navigation mode, stance data, locomotion --------------------------------------------------
  // 1: animation-driven navigation; 0: the animation follows the smart object.
  void SetNavigationMode(UBOOL _Mode);
  void RefreshStanceData();
  // After each change of the pawn's animation sets.
  void RefreshLocomotionMetrics();

  // -- Navigation strides ------------------------------------------------------------------------
  // How far across his navigation animations carry him by their root motion, measured once per
  // sequence (a change of animation sets measures again).
  enum ENavStrideSlot : INT { NAVSTRIDE_Walk = 0, NAVSTRIDE_Start = 1, NAVSTRIDE_WalkStop = 2, NAVSTRIDE_RunStop = 3, NumNavStrideSlots = 4 };
  struct FNavStrideMeasure {
    const UAnimSequence* Sequence = nullptr;
    UBOOL bMeasured = FALSE;
    // The walk: the step onto the left foot and onto the right; the others: the whole length in
    // the first.
    FLOAT Lengths[2] = {0.f, 0.f};
    // The root's speed across over the sequence at its own rate.
    FLOAT Speed = 0.f;
  };
  // The sequence his tree plays for that navigation animation (ENPCNavAnim); none without a tree
  // that plays it.
  UAnimSequence* FindNavAnimSequence(BYTE _NavAnim) const;
  // The walk's stride onto each foot: split at the walk's foot contacts, else half a cycle each.
  // FALSE, leaving the outputs, when he has no walk that carries him.
  UBOOL GetNavWalkStrides(FLOAT& _Left, FLOAT& _Right);
  // The start's length across; 0 without a start.
  FLOAT GetNavStartStride();
  // The stop of the movement mode (1 "MoveStop_RtPass_Lt0", 2 "RunStop"): its length across; 0
  // without such an animation.
  FLOAT GetNavStopStride(INT _MovementMode);
  NOT_REFLECTED FNavStrideMeasure mNavStrides[NumNavStrideSlots];
  // What the pawn's landing does here; the landing vector for the pawn.
  const FVector& OnPawnLanded(UBOOL skipLog);
  void LogMovementState();

  // -- Events --------------------------------------------------------------------------------------
  // Kinds 11 and 14 first copy the value into bits 10 and 11 of the pawn's mNPCFlags. Kinds of 15
  // or more have no listeners.
  void DispatchKindedEventToListeners(const FGloamNPCKindedEvent& _Event);
  // Kind 8 carries whether it hit from behind and the value; other kinds their kind alone.
  void DispatchHitEvent(const FGloamHitDescription& _Hit, BYTE _Kind, INT _Value);
  // Posted only while the context exists.
  void NotifyPathUnchanged();
  void NotifyAnimValue(FLOAT _Value);
  void NotifyImpact(const FGloamHitDescription& _Hit, INT _Info);
  void NotifyRootMotion(class USkeletalMeshComponent* _Mesh, const FRotator& _Rotation, FLOAT _DeltaTime);
  // The two value notify names.
  static FName GetValueNotifyName(INT _Index);

  // What the spine layer keeps on the hub: its ramp (driven by event kind 9) and its parameter
  // (event kind 10, and the stance's movement data).
  NOT_REFLECTED FGloamRampedValue mSpineRamp;
  NOT_REFLECTED FLOAT mSpineParameter = 0.f;

  // -- What the animation requests write for the tree -------------------------------------------
  enum : DWORD {
    // Bits of mRequestFlags: the NPC's flags A (busy) and B; a custom action plays; a segment
    // request is active.
    REQFLAG_Busy = 1u << 1,
    REQFLAG_FlagB = 1u << 2,
    REQFLAG_ActionPlaying = 1u << 3,
    REQFLAG_Segment = 1u << 13,
  };
  NOT_REFLECTED DWORD mRequestFlags = 0;
  // The request kind the tree shows (NPCANIMKIND_None before any).
  NOT_REFLECTED BYTE mCurrentRequestKind = 0xFF;
  // The navigation animation the states ask for (0 idle .. 9 fill-in).
  NOT_REFLECTED BYTE mNavAnimState = 0;
  // The stance request's transition code (1, 3 draw; 2, 4 stow).
  NOT_REFLECTED BYTE mStanceTransition = 0;
  NOT_REFLECTED INT mDamageWord = 0;
  NOT_REFLECTED UBOOL mbDamageFlag = FALSE;
  // What the navigation states write: the movement mode the tree reads (0 to 4) and the one before,
  // the turn threshold (degrees) below which a turn on the spot is not played, where the NPC looks.
  NOT_REFLECTED BYTE mMovementMode = 4;
  NOT_REFLECTED BYTE mPreviousMovementMode = 4;
  NOT_REFLECTED FLOAT mTurnThreshold = 10.f;
  NOT_REFLECTED FVector mLookAtPoint;
  NOT_REFLECTED INT mReservedIndex = -1;

  // -- Action requests ---------------------------------------------------------------------------
  // The NPC the last animation action was started for, that action's two byte values and its
  // blended weight.
  AGloamPawn_NPC* mActionNPC = nullptr;
  BYTE mActionBytes[2] = {0, 0};
  NOT_REFLECTED FGloamRampedValue mActionWeight;
  // The free-targeting values the animation reads: mode (FTMODE_*), sub-state (FTSUB_*), the aim
  // weight, the additive weight and the two aim values.
  BYTE mFreeTargetingMode = 0;
  BYTE mFreeTargetingSubState = 0;
  NOT_REFLECTED FGloamRampedValue mAimWeight;
  FLOAT mAdditiveWeight = 0.f;
  FLOAT mAimHorizontal = 0.f;
  FLOAT mAimVertical = 0.f;
  // The free-targeting request, made on first use and kept while the holder lives.
  NOT_REFLECTED FGloamNPCFreeTargetingRequest* mFreeTargeting = nullptr;
  FGloamNPCFreeTargetingRequest* GetFreeTargetingRequest();
  // Starts the free-targeting request, restarts it when it runs, and stops it once it is no
  // longer active.
  void RunFreeTargetingRequest();

protected:
  void Attach() override;
  void Detach() override;

public:
  // -- Animation-tree variables --------------------------------------------------------------------
  enum : INT { NumAnimTreeVariables = 69 };
  // A handle of no storage: writes through it are skipped.
  enum : WORD { AnimTreeNoHandle = 0xFFFF };
  NOT_REFLECTED FGloamRampedValue mUpperBodyBlend{1.f, 1.f, 0.f};
  NOT_REFLECTED FGloamRampedValue mLowerBodyBlend{1.f, 1.f, 0.f};
  NOT_REFLECTED FGloamRampedValue mPitchBlend;
  NOT_REFLECTED FGloamRampedValue mFreeTargetingBlend{1.f, 1.f, 0.f};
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
  // The navigation animation's variable, bound beside the others (AnimTreeNoHandle until then).
  NOT_REFLECTED WORD mNavAnimStateHandle = AnimTreeNoHandle;
  // Binds every handle, adding each missing variable with its type.
  void BindAnimTreeVariables();
  // The variables through their handles.
  void WriteAnimTreeVariables();
  // Bit 0 of the output entry "//NavigationRoot"; false without it.
  UBOOL IsNavigationRootActive() const;
};

// The tree's variable of the navigation animation (mNavAnimState), an integer.
extern const TCHAR* const NPCNavAnimStateVariableName;
// The variables' names in handle order.
const TCHAR* GetNPCAnimTreeVariableName(INT _Index);

// The embedded requests (null without a component).
FGloamNPCSharedRequest* NPCAnimGetSharedRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCStanceRequest* NPCAnimGetStanceRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCReactionRequest* NPCAnimGetReactionRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCDamageRequest* NPCAnimGetDamageRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCInvestigationRequest* NPCAnimGetInvestigationRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCLayeredAnimRequest* NPCAnimGetLayeredAnimRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCLookAtRequest* NPCAnimGetLookAtRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCDraggedRequest* NPCAnimGetDraggedRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCAimingRequest* NPCAnimGetAimingRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCLookRequest* NPCAnimGetLookRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCAimRequest* NPCAnimGetAimRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCAnimationRequest* NPCAnimGetAnimationRequest(UGloamNPCAnimComponent* _Holder);
FGloamNPCOrientRequest* NPCAnimGetOrientRequest(UGloamNPCAnimComponent* _Holder);

// Plain helpers of the animation states.
inline FLOAT GetPlayRateSlope() { return 0.3f; }
// 0..3 -> 1..4, else 0; and back (1..4 -> 0..3, else 4).
inline INT KindToIndex(INT _Kind) { return _Kind >= 0 && _Kind <= 3 ? _Kind + 1 : 0; }
inline INT IndexToKind(INT _Index) { return _Index >= 1 && _Index <= 4 ? _Index - 1 : 4; }
// The locomotion node table's name for the key (kind x 65536 + gait x 256 + side), else None.
FName LookupAnimEntry(INT _Kind, INT _Gait, INT _Side);
// The signed angle (radians) between the rotator's facing and the 2-D direction, in [-pi, pi].
FLOAT SignedYawTo(const FVector& _Direction, const FRotator& _Rotation);
FLOAT GetPlanarVectorLength(const FVector& _Vector);
// The time of the record's first marker of the kind; -1 without one.
FLOAT GetFirstMarkerTime(const FGloamSequenceAnimRecord& _Record, INT _Kind);

// The stance of the holder's stance request, set again on its NPC.
void NPCAnimReapplyStance(UGloamNPCAnimComponent* _Holder, UBOOL _bApply);
void NPCAnimSendEarlyInterrupt(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record, FLOAT _Value);
void NPCAnimSendFootPose(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record,
                         const UGloamAnimNotify_FootPose* _Notify);
