// The NPC animation component's request runner: one embedded request object per kind of animation
// request (the shared one, stance, reaction, damage and the investigation, layered-animation,
// look-at and dragged ones), which level-script actions and behaviours fill and start, and which
// the runner ticks in slot order each frame.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "GloamNPCActionTasks.h"
#include "UnMath.h"
#include "UnVector.h"

class UGloamNPCAnimComponent;
struct FAnimNotifyEventRecord;

// A request's state word.
enum ENPCAnimRequestState : INT {
  NPCANIMREQ_Idle = 0,
  // Run, waiting for its start test.
  NPCANIMREQ_Starting = 1,
  NPCANIMREQ_Running = 2,
  NPCANIMREQ_Aborting = 3,
  NPCANIMREQ_Ending = 4,
  NPCANIMREQ_Paused = 5,
};

// The kinds, one slot of the runner each.
enum ENPCAnimRequestKind : INT {
  NPCANIMKIND_Investigation = 0,
  NPCANIMKIND_Stance = 1,
  NPCANIMKIND_Segment = 2,
  NPCANIMKIND_Reaction = 3,
  NPCANIMKIND_LayeredAnim = 4,
  NPCANIMKIND_CustomAction = 5,
  NPCANIMKIND_Shared = 6,
  NPCANIMKIND_Damage = 7,
  NPCANIMKIND_LookAt = 8,
  NPCANIMKIND_Orient = 9,
  NPCANIMKIND_Aiming = 10,
  NPCANIMKIND_Count = 11,
  NPCANIMKIND_None = 0xFF,
};

// Bits of StartFlags.
enum : DWORD {
  NPCANIMSTART_NoWait = 1u << 0,
  NPCANIMSTART_WhileBusy = 1u << 2,
};

// Body parts a request holds, as its update returns them: the runner's two bits.
enum : DWORD {
  NPCANIMBODY_Upper = 1u << 0,
  NPCANIMBODY_Lower = 1u << 1,
};

// The animation notifications the requests and the navigation states answer.
namespace NPCAnimNotify {
FName ActionRequestAnimEnd();
FName ActionRequestEarlyAnimEnd();
FName DynamicHurtAnimEnd();
FName TurnOnSpotAnimEnd();
FName PlantTurnAnimEnd();
FName Idle2MoveAnimEnd();
FName Move2IdleAnimEnd();
FName MoveVarietyAnimEnd();
FName StrafeMoveTransitionAnimEnd();
FName StairsAnimEnd();
FName FillInAnimEnd();
}  // namespace NPCAnimNotify

// The signed angle (radians) from the facing to the direction: the arc cosine of their dot (the
// direction normalised unless its squared length is at most 1e-8, in the plane with _bPlanar),
// negated when the direction lies to the left (its dot with the right vector below 0).
FLOAT NPCAnimSignedAngle(const FRotator& _Facing, const FVector& _Direction, UBOOL _bPlanar);

// Sets bit 0 of the first word of a variable of the NPC's animation table (made with _Size bytes
// when missing); false without a table.
UBOOL MarkNPCAnimVariable(class AGloamPawn_NPC* _Pawn, const TCHAR* _Name, INT _Size = 4);
UBOOL SetNPCAnimVariableFloat(class AGloamPawn_NPC* _Pawn, const TCHAR* _Name, FLOAT _Value);

// The base of every request. Its virtuals keep the state word; the kinds add what they play.
class FGloamNPCAnimRequest {
public:
  explicit FGloamNPCAnimRequest(INT _Kind = -1) : mKind(_Kind) {}
  virtual ~FGloamNPCAnimRequest() = default;
  // Caches the component, its NPC and the NPC's animation objects.
  virtual void Init(UGloamNPCAnimComponent* _Component);
  // "ActionRequestAnimEnd" ends it.
  virtual void OnAnimNotify(FLOAT _Time, FName _Notify);
  virtual void Tick(FLOAT /*_A*/, FLOAT /*_B*/, FLOAT /*_C*/) {}
  virtual void OnEarlyEnd(FLOAT /*_Time*/) { End(); }
  virtual UBOOL KeepWhenNotCurrent() const { return FALSE; }
  virtual UBOOL CanStart() { return TRUE; }
  virtual UBOOL ShouldAbort() const { return FALSE; }
  // NPCANIMBODY_ bits it holds this frame.
  virtual DWORD Update(FLOAT /*_DeltaSeconds*/) { return 0; }
  virtual void Abort() { mState = NPCANIMREQ_Aborting; }
  virtual void Resume() {
    mPausedFrames = 0;
    mState = NPCANIMREQ_Running;
  }
  virtual void Stop() { mState = mState != NPCANIMREQ_Idle ? NPCANIMREQ_Paused : NPCANIMREQ_Idle; }
  virtual void Reset() {
    mPausedFrames = 0;
    mState = NPCANIMREQ_Idle;
  }
  virtual void Start() { mState = NPCANIMREQ_Running; }
  virtual void End() { FGloamNPCAnimRequest::Reset(); }
  virtual UBOOL IsIdle() const {
    return mState != NPCANIMREQ_Starting && mState != NPCANIMREQ_Running && mState != NPCANIMREQ_Aborting;
  }

  // Holds the body: running, going or paused.
  UBOOL IsActive() const { return mState != NPCANIMREQ_Idle; }
  // The NPC cached at Init, else the component's (a runner made before its pawn was set).
  class AGloamPawn_NPC* GetNPC() const;

  INT mKind = -1;
  INT mState = NPCANIMREQ_Idle;
  DWORD mStartFlags = 0;
  UGloamNPCAnimComponent* mComponent = nullptr;
  class AGloamPawn_NPC* mNPC = nullptr;
  // The NPC's animation layer controllers, the first six, as they were at Init.
  class UObject* mAnimObjects[6] = {};
  INT mPausedFrames = 0;
};

// The records the behaviours and level actions play themselves: a stop ends them at once, as their
// players wait for them to be idle.
class FGloamNPCAnimRecordRequest : public FGloamNPCAnimRequest {
public:
  using FGloamNPCAnimRequest::FGloamNPCAnimRequest;
  void Stop() override { Reset(); }
};

// The shared request (the feedback level action fills it): its code, value and the started flag.
class FGloamNPCSharedRequest : public FGloamNPCAnimRecordRequest {
public:
  FGloamNPCSharedRequest() : FGloamNPCAnimRecordRequest(NPCANIMKIND_Shared) {}
  INT mCode = 0;
  INT mValue = 0;
  // Set by the feedback level action: two words after the value, which it clears.
  INT mValueWords[2] = {0, 0};
  INT mbStarted = 0;
};

// The investigation: turn toward a point, then stay, turn back or stop as the end mode says.
class FGloamNPCInvestigationRequest : public FGloamNPCAnimRequest {
public:
  enum : INT { ENDMODE_None = 0, ENDMODE_TurnBack = 1, ENDMODE_Stop = 2 };
  enum : BYTE { PHASE_Started = 0, PHASE_Turned = 1, PHASE_TurningBack = 2 };
  FGloamNPCInvestigationRequest() : FGloamNPCAnimRequest(NPCANIMKIND_Investigation) {}

  UBOOL CanStart() override;
  void Start() override;
  void OnAnimNotify(FLOAT _Time, FName _Notify) override;
  DWORD Update(FLOAT _DeltaSeconds) override;

  FVector mTargetPoint = FVector(0.f, 0.f, 0.f);
  INT mVariant = 0;
  INT mEndMode = ENDMODE_None;
  FVector mStartFacing = FVector(1.f, 0.f, 0.f);
};

// The set-stance request: the stance and flags A and B (prop slots 0 and 1 in hand) it wants; with
// flag C the stage table's entry is passed over.
class FGloamNPCStanceRequest : public FGloamNPCAnimRequest {
public:
  FGloamNPCStanceRequest() : FGloamNPCAnimRequest(NPCANIMKIND_Stance) {}
  UBOOL CanStart() override;
  void Start() override;
  void Resume() override;
  void OnEarlyEnd(FLOAT _Time) override;
  DWORD Update(FLOAT _DeltaSeconds) override;
  // The NPC has the stance and both flags already.
  UBOOL IsReached() const;

  BYTE mStance = 0;
  UBOOL mbProp0Out = FALSE;
  UBOOL mbProp1Out = FALSE;
  UBOOL mbFlagC = FALSE;

private:
  void Apply();
};

// The segment request: waits until the NPC stands by the segment, then writes its value into him.
class FGloamNPCSegmentRequest : public FGloamNPCAnimRequest {
public:
  FGloamNPCSegmentRequest() : FGloamNPCAnimRequest(NPCANIMKIND_Segment) {}
  UBOOL CanStart() override;
  void Start() override;
  DWORD Update(FLOAT _DeltaSeconds) override;
  void Stop() override;
  void Reset() override;

  FVector mSegmentStart = FVector(0.f, 0.f, 0.f);
  FVector mSegmentEnd = FVector(0.f, 0.f, 0.f);
  INT mValue = 0;
  // The animation sets pushed on the NPC for it (AddExtraAnimSets), -1 without.
  INT mAnimSetHandle = -1;
};

// The reaction request: the reaction kind, the signed angle (radians) of what the NPC reacts to,
// the play rate and start time it is played with, and the start word.
class FGloamNPCReactionRequest : public FGloamNPCAnimRequest {
public:
  FGloamNPCReactionRequest() : FGloamNPCAnimRequest(NPCANIMKIND_Reaction) {}
  void Init(UGloamNPCAnimComponent* _Component) override;
  void Start() override;
  void Resume() override;
  DWORD Update(FLOAT _DeltaSeconds) override;
  void OnEarlyEnd(FLOAT /*_Time*/) override { mState = NPCANIMREQ_Ending; }
  void OnAnimNotify(FLOAT _Time, FName _Notify) override;

  BYTE mKind = 0;
  FLOAT mAngle = 0.f;
  FLOAT mPlayRate = 1.f;
  FLOAT mStartTime = 0.f;
  INT mStart = 0;
};

// Plays an animation on one of the NPC's animation layers.
class FGloamNPCLayeredAnimRequest : public FGloamNPCAnimRequest {
public:
  FGloamNPCLayeredAnimRequest() : FGloamNPCAnimRequest(NPCANIMKIND_LayeredAnim) {}
  void Start() override;
  DWORD Update(FLOAT _DeltaSeconds) override;
  void Stop() override;
  class UGloamNPCAnim_BaseLayerController* GetLayer() const;

  FName mAnimName;
  INT mLayerIndex = 0;
  UBOOL mbLoop = FALSE;
};

// The damage request: what the override reaction asks of it (its mode, the animation option, the
// override kind, the hit value and the hit's side and angle), the damage bytes and the two hurt
// options (wait in a hurt state; start it in state 1).
class FGloamNPCDamageRequest : public FGloamNPCAnimRequest {
public:
  enum : INT { NumBones = 10 };
  FGloamNPCDamageRequest() : FGloamNPCAnimRequest(NPCANIMKIND_Damage) {}
  void Init(UGloamNPCAnimComponent* _Component) override;
  UBOOL KeepWhenNotCurrent() const override;
  void Start() override;
  void Resume() override;
  void OnAnimNotify(FLOAT _Time, FName _Notify) override;
  DWORD Update(FLOAT _DeltaSeconds) override;
  void Stop() override;
  void End() override;

  INT mDamageKind = 0;
  INT mParamA = 0;
  INT mParamB = 0;
  UBOOL mbHurtOption = FALSE;
  UBOOL mbHurtOptionB = FALSE;
  // Head, spine (three), neck, clavicles, thighs and helmet.
  INT mBones[NumBones] = {};
  UBOOL mbDynamicHurt = FALSE;

  INT mMode = 0;
  INT mAnimOption = 0;
  INT mOverrideKind = 0;
  INT mHitValue = 0;
  INT mbFromBehind = 0;
  FLOAT mHitAngle = 0.f;
  // 2 while the reaction loops, 1 once asked to leave the loop.
  INT mLoopState = 0;
  // A timed reaction holds the action that plays it until its end state lets it go.
  INT mbHeld = 0;
  // The last animation event sent through it (kind 8: a further hit while the reaction runs).
  INT mEventKind = 0;
  INT mEventValue = 0;
  INT mEventFlag = 0;
  INT mEventCount = 0;

  void SendAnimEvent(INT _Kind, INT _Value, INT _Flag) {
    mEventKind = _Kind;
    mEventValue = _Value;
    mEventFlag = _Flag;
    ++mEventCount;
  }

private:
  void Apply();
  void EndDynamicHurt();
};

// The custom-action request: two order slots, played through the nodes "//CustomActionSlot1" and
// "//CustomActionSlot2".
class FGloamNPCCustomActionRequest : public FGloamNPCAnimRequest {
public:
  enum : INT { ORDER_Free = 0, ORDER_Requested = 1, ORDER_Playing = 2, ORDER_Finished = 3 };
  struct FOrder {
    INT State = ORDER_Free;
    FName Action;
    // The animation entry of the NPC's animation-data table, and the animation within it.
    INT Entry = INDEX_NONE;
    INT AnimIndex = 0;
    DWORD Flags = 0;
    TArray<class UAnimSet*> AnimSets;
    INT AnimSetHandle = -1;
    INT Mode = 0;
    // Seconds left of its animation; looping orders never finish on their own.
    FLOAT Remaining = 0.f;
    UBOOL bLoop = FALSE;
    UBOOL bShown = FALSE;
  };
  FGloamNPCCustomActionRequest() : FGloamNPCAnimRequest(NPCANIMKIND_CustomAction) {}
  void Init(UGloamNPCAnimComponent* _Component) override;
  UBOOL CanStart() override;
  void Start() override;
  DWORD Update(FLOAT _DeltaSeconds) override;
  void OnAnimNotify(FLOAT _Time, FName _Notify) override;
  void OnEarlyEnd(FLOAT _Time) override;
  void Stop() override { mState = NPCANIMREQ_Ending; }
  void Reset() override;
  void End() override { Reset(); }
  // The slot an order is given to: a free one, else the one not current. Marks it requested.
  INT PickSlot();

  FName mSlotNodes[2];
  FOrder mOrders[2];
  INT mCurrentSlot = INDEX_NONE;
  // The order weight (0: slot 1, 1: slot 2), blended over 10 frames between two orders.
  FLOAT mOrderWeight = 0.f;
  FLOAT mOrderWeightTarget = 0.f;
  INT mBlendFrames = 0;
  INT mIdleUpdates = 0;

private:
  void FinishOrder(INT _Slot);
  void FreeOrder(INT _Slot);
};
class FGloamNPCLookAtRequest : public FGloamNPCAnimRecordRequest {
public:
  FGloamNPCLookAtRequest() : FGloamNPCAnimRecordRequest(NPCANIMKIND_LookAt) {}
  INT mParams[3] = {0, 0, 0};
  INT mKind = 0;
  DWORD mFlags = 0;
};
class FGloamNPCDraggedRequest : public FGloamNPCAnimRecordRequest {};

// The aiming request of a shooter: the point it aims at, the step target (with its set flag), the
// side, the fire flag, a second busy value and its mode byte.
class FGloamNPCAimingRequest : public FGloamNPCAnimRecordRequest {
public:
  FGloamNPCAimingRequest() : FGloamNPCAnimRecordRequest(NPCANIMKIND_Aiming) {}
  // A set fire flag lets the shot go: the selected attack becomes the current one and the NPC's
  // projectile listeners are told; the flag is cleared.
  DWORD Update(FLOAT _DeltaSeconds) override;
  FVector mAimPoint;
  FVector mStepTarget;
  UBOOL mbStepTargetSet = FALSE;
  FLOAT mSide = 0.f;
  UBOOL mbFire = FALSE;
  INT mBusy2 = 0;
  BYTE mMode = 0;
};

// The look record of the behaviours' look state: its four words (the look mode, a spare word, the
// pitch in radians and the look parameter) and its kind.
class FGloamNPCLookRequest : public FGloamNPCAnimRecordRequest {
public:
  INT mMode = 0;
  INT mSpare = 0;
  FLOAT mPitch = 0.f;
  INT mParameter = 0;
  INT mKind = 0;
};

// The aim record of the behaviours' aim: the point, its fourth word and kind, and the result an aim
// that timed out leaves for whoever plays it.
class FGloamNPCAimRequest : public FGloamNPCAnimRecordRequest {
public:
  FVector mTarget = FVector(0.f, 0.f, 0.f);
  INT mSpare = 0;
  INT mKind = 0;
  INT mResult = 0;
};

// The animation request record: an animation played toward an actor or, with ANIMREQ_Location, a
// point, after its wait time, at its priority. Bits 1 and 5 exclude each other.
class FGloamNPCAnimationRequest : public FGloamNPCAnimRecordRequest {
public:
  enum : DWORD {
    ANIMREQ_Bit0 = 1u << 0,
    ANIMREQ_Bit1 = 1u << 1,
    ANIMREQ_Location = 1u << 3,
    ANIMREQ_Bit5 = 1u << 5,
  };

  FLOAT mWaitTime = 0.f;
  class AActor* mTargetActor = nullptr;
  FVector mTargetLocation = FVector(0.f, 0.f, 0.f);
  DWORD mRequestFlags = 0;
  INT mPriority = 0;

  // Each sets or clears its own bit; setting one clears the other.
  void SetAnimRequestFlag1(UBOOL _bOn);
  void SetAnimRequestFlag5(UBOOL _bOn);
};

// The orient-to-location request: the NPC's turn-to-target handler (task kind 9) run by the runner.
// Its flag bits and angle tolerance are the handler's, its navigation scale the handler's turn speed
// factor (published as "//Navigation_fScale"); it ends once the handler finds the NPC aligned.
class FGloamNPCOrientRequest : public FGloamNPCAnimRecordRequest {
public:
  FGloamNPCOrientRequest() : FGloamNPCAnimRecordRequest(NPCANIMKIND_Orient) {}
  INT mMode = 0;
  FGloamNPCTurnToTargetTask mTurn;

  // Bit 3 of the flags goes with it.
  void SetTargetLocation(const FVector& _Location) { mTurn.SetTargetPoint(_Location); }
  // Raised to 500 rotator units at least.
  void SetAngleTolerance(FLOAT _Degrees) { mTurn.SetAngleTolerance(_Degrees); }
  void Start() override;
  DWORD Update(FLOAT _DeltaSeconds) override;
  void Stop() override;
};

// The NPC's current move request: the way through a door, from its entry to its exit (world),
// which the door crossing starts as the NPC comes up to the door and stops once he is through.
class FGloamNPCMoveRequest : public FGloamNPCAnimRecordRequest {
public:
  FVector mEntry = FVector(0.f, 0.f, 0.f);
  FVector mExit = FVector(0.f, 0.f, 0.f);
};

// One clip of a custom action played on the NPC (a custom-action request's running clip). An action
// played clip by clip (the one-entry mode) plays the chosen entry; any other plays as one sequence.
// It is ended once the pawn no longer plays the action.
class FGloamNPCCustomActionClipRequest : public FGloamNPCAnimRequest {
public:
  class AGloamPawn* mPawn = nullptr;
  class UGloamCustomAction* mAction = nullptr;
  INT mClipIndex = 0;
  UBOOL mbLoop = FALSE;
  FLOAT mRate = 1.f;
  FLOAT mTime = 0.f;
  TArray<class UAnimSet*> mAnimSets;

  static UBOOL IsPlayedClipByClip(const UGloamCustomAction* _Action);
  // The clip it will play: _ClipIndex when it is one of the action's, else the first; 0 for an
  // action played as one sequence.
  INT Prepare(UGloamCustomAction* _Action, INT _ClipIndex);
  void Start() override;
  void Pause() { mState = NPCANIMREQ_Paused; }
  // The pawn's action is stopped and the clip is idle at once: its player waits for that.
  void Stop() override;
  // Advances its time and notices the end.
  DWORD Update(FLOAT _DeltaSeconds) override;
};

class FGloamNPCAnimRequestRunner {
public:
  FGloamNPCAnimRequestRunner() = default;
  FGloamNPCAnimRequestRunner(const FGloamNPCAnimRequestRunner&) = delete;
  FGloamNPCAnimRequestRunner& operator=(const FGloamNPCAnimRequestRunner&) = delete;

  // Points each kind's slot at its request and initialises every request.
  void Init(UGloamNPCAnimComponent* _Component);
  void Run(FGloamNPCAnimRequest& _Request);
  static void RunRequest(FGloamNPCAnimRequest& _Request);
  // Every request by its state, in kind order; the OR of their updates.
  DWORD Update(FLOAT _DeltaSeconds);
  // To every request that is not idle; the early end also to the current kind's OnEarlyEnd.
  void NotifyAnim(FLOAT _Time, FName _Notify);
  void TickRequests(FLOAT _A, FLOAT _B, FLOAT _C);
  FGloamNPCAnimRequest* GetRequest(INT _Kind) const {
    return _Kind >= 0 && _Kind < NPCANIMKIND_Count ? mSlots[_Kind] : nullptr;
  }

  FGloamNPCInvestigationRequest mInvestigation;
  FGloamNPCStanceRequest mStance;
  FGloamNPCSegmentRequest mSegment;
  FGloamNPCReactionRequest mReaction;
  FGloamNPCLayeredAnimRequest mLayeredAnim;
  FGloamNPCCustomActionRequest mCustomAction;
  FGloamNPCSharedRequest mShared;
  FGloamNPCDamageRequest mDamage;
  FGloamNPCLookAtRequest mLookAt;
  FGloamNPCOrientRequest mOrient;
  FGloamNPCAimingRequest mAiming;
  // Played through pawn action requests or started on their own; not updated by the runner.
  FGloamNPCDraggedRequest mDragged;
  FGloamNPCLookRequest mLook;
  FGloamNPCAimRequest mAim;
  FGloamNPCAnimationRequest mAnimation;
  FGloamNPCMoveRequest mMove;

  // Filled by Init, by kind.
  FGloamNPCAnimRequest* mSlots[NPCANIMKIND_Count] = {};
  DWORD mLastResult = 0;
  FLOAT mResetFloats[4] = {10.f, 10.f, 10.f, 10.f};
  UGloamNPCAnimComponent* mComponent = nullptr;
};

// A paused request is resumed and nothing else happens; any other that is not idle is stopped
// first; then it is starting, and started at once when its start test passes. Always true.
UBOOL RunNPCAnimRequest(UGloamNPCAnimComponent* _Component, FGloamNPCAnimRequest& _Request);
void StopNPCAnimRequest(UGloamNPCAnimComponent* _Component, FGloamNPCAnimRequest& _Request);
