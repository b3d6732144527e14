// The behaviour that moves an NPC to a destination (or along successive destinations or a path)
// through the pawn's goto request; its callers configure it with the setters before starting it.
#pragma once

#include "GloamAIBehavior.h"
#include "GloamPawnARGoto.h"
#include "UnScript.h"
#include "UnRotator.h"
#include "UnVector.h"

class UGloamPawnActionRequest;
class UGloamPawn_NPCNavigationListener;

class UGloamAIBehaviorGoto : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorGoto, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  enum : BYTE { GOTOSTATE_Idle, GOTOSTATE_Moving, GOTOSTATE_Interrupted, GOTOSTATE_Finishing, GOTOSTATE_PathNotFound };
  enum : DWORD {
    // Bits of mGotoFlags.
    GOTO_PartialPathReached = 1u << 0,
    GOTO_RequestFlagA = 1u << 1,
    GOTO_FinalDirectionSet = 1u << 2,
    GOTO_DestinationFlag = 1u << 3,
    GOTO_PawnMovementFlag = 1u << 4,
    GOTO_FinalLeg = 1u << 5,
    GOTO_ScanWithHead = 1u << 6,
    GOTO_StopWhenSeen = 1u << 7,
    GOTO_PawnMovementFlagAtStart = 1u << 8,
    GOTO_PathNotFoundReported = 1u << 9,
    GOTO_Ending = 1u << 10,
  };
  // Waypoints closer than this, horizontally, count as reached while the request runs.
  static constexpr FLOAT WaypointReachedDistance = 150.f;

  UGloamPawn_NPCNavigationListener* mNavigationListener = nullptr;
  // A further request of the behaviour, cancelled when it completes.
  UGloamPawnActionRequest* mSecondaryRequest = nullptr;
  INT mStopCountB = 0;
  INT mStopCountA = 0;
  // Used instead of the destination when not empty.
  TArray<FVector> mPathPoints;
  TArray<FGloamGotoWaypoint> mWaypoints;
  // The reachable point when the request ended on a partial path.
  FVector mFallbackLocation;
  FVector mDestination;
  FVector mFinalDirection;
  // Four values and the flag word; bit 0 of the word marks them valid.
  INT mPathOptions[5] = {0, 0, 0, 0, 0};
  NOT_REFLECTED QWORD mUrgencyParams = 0;
  BYTE mGotoState = GOTOSTATE_Idle;
  BYTE mUrgency = 0;
  BYTE mMoveType = 0;
  BYTE mClaimsStimuli = 0;
  BYTE mSenseChannel = 0;
  BYTE mStartContainerID = 0;
  DWORD mGotoFlags = 0;
  // The pace the walk asks of the NPC's movement, and its movement mode (the fights pass the
  // NPC's combat movement).
  BYTE mPaceFlag = 0;
  BYTE mMovementMode = 0;
  // Set by the support role: the point the walk keeps in view, and the radius round it.
  FVector mTargetPoint{0.f, 0.f, 0.f};
  FLOAT mTargetPointRadius = 0.f;
  void SetTargetPoint(const FVector& _Point, FLOAT _Radius) {
    mTargetPoint = _Point;
    mTargetPointRadius = _Radius;
  }

  // -- UGloamAIBehavior ----------------------------------------------------------------------------
  UBOOL Update(FLOAT _DeltaTime) override;
  INT HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) override { return mClaimsStimuli; }
  void Start() override;
  void Complete(INT _Result) override;
  UBOOL AllowsInterruption(INT _A, INT _B, INT _Allow) override;
  void End() override;
  void Abort() override;
  // -- IGloamPawnActionRequestListenerInterface ----------------------------------------------------
  void OnRequestedActionEnded(UObject* _Request) override;
  void OnRequestedActionCancelled(UObject* _Request) override;
  void OnRequestedActionWillNotPlay(UObject* _Request) override;

  // -- New virtual operations, in slot order -------------------------------------------------------
  SCRIPT_NATIVE(void, OnPathNotFound, (INT _RequestID, INT _Reason, INT _Code))
  SCRIPT_NATIVE(void, OnNavigationCompleted, (INT _RequestID))
  virtual void SubmitToRequest();
  virtual void SetFinalLeg(UBOOL _bFinalLeg);
  // True without a pawn.
  virtual UBOOL IsMovementReady() { return TRUE; }
  virtual void SetUrgency(BYTE _Urgency);

  // Each setter also updates the pawn's goto request when it has one.
  void SetDestination(const FVector& _Location, UBOOL _bFlag);
  void SetFinalDirection(const FVector& _Direction);
  // The facing to end in, as a rotator: kept as the final direction.
  void SetGoalRotation(const FRotator& _Rotation);
  void ClearFinalDirection();
  void SetMoveType(BYTE _MoveType);
  void SetRequestFlagA(UBOOL _bFlag);
  void SetPawnMovementFlag(UBOOL _bFlag);
  void SetPathOptions(INT _A, INT _B, INT _C, INT _D, INT _Flags);
  void SetPaceFlag(UBOOL _bFlag) { mPaceFlag = _bFlag ? 1 : 0; }
  void SetMovementMode(BYTE _Mode) { mMovementMode = _Mode; }
  const FVector& GetDestination() const { return mDestination; }
  UBOOL IsRequestFinishing() const;
  // The next waypoint becomes the destination; with _bCheck the request may refuse it (FALSE).
  UBOOL AdvanceWaypoint(UBOOL _bCheck);

  // The pawn's goto request, or none.
  UGloamPawnARGoto* GetRequest() const;

private:
  // Its request is let go only while it is still its own: a later goto may have taken it over.
  void CancelOwnRequest();
  void ClearPathOptions();
  void ApplyWaypoint(UGloamPawnARGoto* _Request, const FGloamGotoWaypoint& _Waypoint);
};
