// The NPC animation component's request runner: one embedded request object per kind of animation
// request (the shared one, stance, reaction, damage and the investigation, layered-animation,
// look-at and dragged ones), which level-script actions and behaviours fill and start, and which
// the runner ticks in slot order each frame.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "GloamNPCActionTasks.h"
#include "UnVector.h"

class UGloamNPCAnimComponent;
struct FAnimNotifyEventRecord;

// A request's state word.
enum ENPCAnimRequestState : INT {
  NPCANIMREQ_Idle = 0,
  NPCANIMREQ_Started = 1,
  NPCANIMREQ_Ended = 3,
  NPCANIMREQ_Paused = 5,
};

// Body parts a request occupies while it is started or paused: the runner's two bits.
enum : DWORD {
  NPCANIMBODY_Upper = 1u << 0,
  NPCANIMBODY_Lower = 1u << 1,
};

// The base of every embedded request. The kinds override what they play; the base keeps the state
// word in step.
class FGloamNPCAnimRequest {
public:
  virtual ~FGloamNPCAnimRequest() = default;
  // Whether it may start now (asked by RunNPCAnimRequest after the state became started).
  virtual UBOOL CanStart() const { return TRUE; }
  virtual void Start() {}
  // A paused request goes on where it stood.
  virtual void Resume() { mState = NPCANIMREQ_Started; }
  virtual void Pause() { mState = NPCANIMREQ_Paused; }
  virtual void Stop() { mState = NPCANIMREQ_Idle; }
  // Only started requests are ticked.
  virtual void Tick(FLOAT /*_DeltaSeconds*/) {}
  virtual void OnAnimNotify(const FAnimNotifyEventRecord& /*_Record*/) {}
  // NPCANIMBODY_ bits it holds while started or paused.
  virtual DWORD GetOccupiedBody() const { return 0; }

  UBOOL IsActive() const { return mState == NPCANIMREQ_Started || mState == NPCANIMREQ_Paused; }

  INT mState = NPCANIMREQ_Idle;
  // Given by BindRequestRunner.
  UGloamNPCAnimComponent* mComponent = nullptr;
};

// The shared request (the feedback level action fills it): its code, value and the started flag.
class FGloamNPCSharedRequest : public FGloamNPCAnimRequest {
public:
  INT mCode = 0;
  INT mValue = 0;
  // Set by the feedback level action: two words after the value, which it clears.
  INT mValueWords[2] = {0, 0};
  INT mbStarted = 0;
};

// The set-stance request: the stance it sets. Starting it sets the stance on the pawn at once.
class FGloamNPCStanceRequest : public FGloamNPCAnimRequest {
public:
  void Start() override;

  BYTE mStance = 0;
  // Whether prop slots 0 and 1 come out (in hand) with the stance, and a word the request leaves 0.
  UBOOL mbProp0Out = FALSE;
  UBOOL mbProp1Out = FALSE;
  INT mReserved = 0;
};

// The reaction request: the reaction kind, the signed angle (radians) of what the NPC reacts to,
// and the start word.
class FGloamNPCReactionRequest : public FGloamNPCAnimRequest {
public:
  BYTE mKind = 0;
  FLOAT mAngle = 0.f;
  INT mStart = 0;
};

// The damage request carries what the override reaction asks of it: its mode, the animation
// option, the override kind, the hit value and the hit's side and angle (radians, signed).
class FGloamNPCDamageRequest : public FGloamNPCAnimRequest {
public:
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
};
// The requests of the investigation, layered-animation, look-at and dragged actions: what they
// play is the animation states'; the runner only carries them.
class FGloamNPCInvestigationRequest : public FGloamNPCAnimRequest {};
class FGloamNPCLayeredAnimRequest : public FGloamNPCAnimRequest {};
// Set by the look-at level action: its three parameters, its kind and its flags (bits 0 and 1
// cleared, bit 3 set as it starts).
class FGloamNPCLookAtRequest : public FGloamNPCAnimRequest {
public:
  INT mParams[3] = {0, 0, 0};
  INT mKind = 0;
  DWORD mFlags = 0;
};
class FGloamNPCDraggedRequest : public FGloamNPCAnimRequest {};

// The aiming request of a shooter: the point it aims at, the step target (with its set flag), the
// side, the fire flag, a second busy value and its mode byte.
class FGloamNPCAimingRequest : public FGloamNPCAnimRequest {
public:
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
class FGloamNPCLookRequest : public FGloamNPCAnimRequest {
public:
  INT mMode = 0;
  INT mSpare = 0;
  FLOAT mPitch = 0.f;
  INT mParameter = 0;
  INT mKind = 0;
};

// The aim record of the behaviours' aim: the point, its fourth word and kind, and the result an aim
// that timed out leaves for whoever plays it.
class FGloamNPCAimRequest : public FGloamNPCAnimRequest {
public:
  FVector mTarget = FVector(0.f, 0.f, 0.f);
  INT mSpare = 0;
  INT mKind = 0;
  INT mResult = 0;
};

// The animation request record: an animation played toward an actor or, with ANIMREQ_Location, a
// point, after its wait time, at its priority. Bits 1 and 5 exclude each other.
class FGloamNPCAnimationRequest : public FGloamNPCAnimRequest {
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
class FGloamNPCOrientRequest : public FGloamNPCAnimRequest {
public:
  INT mMode = 0;
  FGloamNPCTurnToTargetTask mTurn;

  // Bit 3 of the flags goes with it.
  void SetTargetLocation(const FVector& _Location) { mTurn.SetTargetPoint(_Location); }
  // Raised to 500 rotator units at least.
  void SetAngleTolerance(FLOAT _Degrees) { mTurn.SetAngleTolerance(_Degrees); }
  void Start() override;
  void Tick(FLOAT _DeltaSeconds) override;
  void Stop() override;
};

// The NPC's current move request: the way through a door, from its entry to its exit (world),
// which the door crossing starts as the NPC comes up to the door and stops once he is through.
class FGloamNPCMoveRequest : public FGloamNPCAnimRequest {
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
  void Stop() override;
  // Advances its time and notices the end.
  void Tick(FLOAT _DeltaSeconds) override;
};

// Slots of the runner, in tick order.
enum ENPCAnimRequestSlot : INT {
  NPCANIMSLOT_Shared,
  NPCANIMSLOT_Stance,
  NPCANIMSLOT_Reaction,
  NPCANIMSLOT_Damage,
  NPCANIMSLOT_Investigation,
  NPCANIMSLOT_LayeredAnim,
  NPCANIMSLOT_LookAt,
  NPCANIMSLOT_Dragged,
  NPCANIMSLOT_PlantAndTurn,
  NPCANIMSLOT_Stairs,
  NPCANIMSLOT_CustomAction,
  NPCANIMSLOT_Aiming,
  NPCANIMSLOT_Orient,
  NPCANIMSLOT_Count,
};

class FGloamNPCAnimRequestRunner {
public:
  FGloamNPCAnimRequestRunner() = default;
  FGloamNPCAnimRequestRunner(const FGloamNPCAnimRequestRunner&) = delete;
  FGloamNPCAnimRequestRunner& operator=(const FGloamNPCAnimRequestRunner&) = delete;

  FGloamNPCSharedRequest mShared;
  FGloamNPCStanceRequest mStance;
  FGloamNPCReactionRequest mReaction;
  FGloamNPCDamageRequest mDamage;
  FGloamNPCInvestigationRequest mInvestigation;
  FGloamNPCLayeredAnimRequest mLayeredAnim;
  FGloamNPCLookAtRequest mLookAt;
  FGloamNPCDraggedRequest mDragged;
  // Kinds the animation states have not taken on yet.
  FGloamNPCAnimRequest mPlantAndTurn;
  FGloamNPCAnimRequest mStairs;
  FGloamNPCAnimRequest mCustomAction;
  FGloamNPCAimingRequest mAiming;
  FGloamNPCOrientRequest mOrient;
  // Played through pawn action requests or started on their own; not ticked by the runner.
  FGloamNPCLookRequest mLook;
  FGloamNPCAimRequest mAim;
  FGloamNPCAnimationRequest mAnimation;
  FGloamNPCMoveRequest mMove;

  // Filled by BindRequestRunner.
  FGloamNPCAnimRequest* mSlots[NPCANIMSLOT_Count] = {};
  UGloamNPCAnimComponent* mComponent = nullptr;
};

// Fills the runner's 13 slots with its embedded requests and gives each the component.
void BindRequestRunner(FGloamNPCAnimRequestRunner& _Runner, UGloamNPCAnimComponent* _Component);
// Ticks the started requests in slot order; bit 0 while a request occupies the upper body, bit 1
// while one occupies the lower body (started or paused).
DWORD TickRequestRunner(FGloamNPCAnimRequestRunner& _Runner, FLOAT _DeltaSeconds);
// Hands an animation notify to the active requests, in slot order.
void NotifyRequestRunner(FGloamNPCAnimRequestRunner& _Runner, const FAnimNotifyEventRecord& _Record);

// A paused request is resumed and nothing else happens; any other that is not idle is stopped
// first; then it is started when its start test passes. Always true.
UBOOL RunNPCAnimRequest(UGloamNPCAnimComponent* _Component, FGloamNPCAnimRequest& _Request);
void StopNPCAnimRequest(UGloamNPCAnimComponent* _Component, FGloamNPCAnimRequest& _Request);
