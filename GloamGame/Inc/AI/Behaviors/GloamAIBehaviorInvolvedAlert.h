// An NPC taking part in an alert rather than clearing the area itself: it stays where it is, alert,
// plays its alert animation, turns to look about, walks to spots nearby or investigates free
// investigation waypoints nearby, until its decision time is over and the AI manager has a waypoint
// for it to leave the alert for. The area-clearing behaviour starts it.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnVector.h"

#include <initializer_list>

class AGloamPawn_NPC;
class AWaypointInvestigation;
class UGloamAIBehaviorGoto;
class UGloamAIBehaviorInvestigateWaypoint;
class UGloamAIBehaviorPlayAnim;
class UGloamPawnARAnimActionRequest;

class UGloamAIBehaviorInvolvedAlert : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorInvolvedAlert, UGloamAIBehaviorFSM, 0, GloamGame)

public:
  enum : INT {
    INVOLVEDALERT_Reset = 0,
    INVOLVEDALERT_Decide = 1,
    INVOLVEDALERT_PlayAnimation = 2,
    INVOLVEDALERT_LookAround = 3,
    INVOLVEDALERT_GotoSpot = 4,
    INVOLVEDALERT_InvestigateWaypoint = 5,
    INVOLVEDALERT_Ending = 6,
    INVOLVEDALERT_Completed = 7,
    INVOLVEDALERT_EndRequest = 8,
  };
  // What it did last (mLastActivity).
  enum : BYTE {
    INVOLVEDACTIVITY_None = 0,
    INVOLVEDACTIVITY_Animation = 1,
    INVOLVEDACTIVITY_LookAround = 2,
    INVOLVEDACTIVITY_Destination = 3,
  };
  // Bit of mLookAroundFlags: the look-around's request told it ended.
  enum : DWORD { LOOKAROUNDFLAG_Done = 1u << 0 };
  // How long one look about lasts at most.
  static constexpr FLOAT LookAroundTime = 3.f;
  // Animations chosen by chance in a row before it looks about again.
  static constexpr INT MaxAnimationsInARow = 2;

  UGloamAIBehaviorPlayAnim* mPlayAnimBehavior = nullptr;
  UGloamAIBehaviorGoto* mGotoBehavior = nullptr;
  UGloamAIBehaviorInvestigateWaypoint* mInvestigateBehavior = nullptr;
  DWORD mLookAroundFlags = 0;
  FVector mLookAroundTarget = FVector(0.f, 0.f, 0.f);
  FVector mSpotTarget = FVector(0.f, 0.f, 0.f);
  // Reserved for this NPC while the investigate state runs.
  AWaypointInvestigation* mTargetWaypoint = nullptr;
  BYTE mLastActivity = INVOLVEDACTIVITY_None;
  // Animations and investigations since the last look about or walk.
  INT mAnimationCount = 0;
  // Counts down on every machine call; once it has run out a decision may end the behaviour.
  FLOAT mDecisionTimer = 0.f;
  // What the timer starts from.
  FLOAT mDecisionDuration = 10.f;
  FLOAT mLookAroundTimer = 0.f;
  UGloamPawnARAnimActionRequest* mLookAroundRequest = nullptr;

  // -- UGloamAIBehavior --
  // The manager's reset: the next decision may end it at once.
  void HandleInterrupt() override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  // Takes only a set another NPC's bark was copied into for this one.
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  // -- IGloamPawnActionRequestListenerInterface --
  void OnRequestedActionEnded(UObject* _Request) override;
  // -- IGloamFSMInterface --
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  // -- IGloamAIBehaviorListener --
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // The look-around's request has nothing left to do.
  UBOOL IsLookAroundDone() const;

private:
  void GoTo(INT _State) { ChangeState(_State, TRUE); }
  void ChooseNextActivity();
  // A free waypoint or a spot nearby; FALSE (look about instead) when neither is found.
  UBOOL FindDestination(AGloamPawn_NPC* _Pawn);
  void BeginLookAround();
  void LaunchSubBehavior(INT _State);
  // Gives back what End and Abort let go of.
  void ReleaseHeld();
};

// A world point around the NPC that its navigation reaches, or the zero vector. Sector s points
// s x 45 degrees right of its facing; excluded sectors are never drawn (a try is spent only on a
// sector drawn and not excluded); once the tries or the sectors are used up, the fallback sector is
// tried (none outside 0 to 7). With a clearance radius, no other NPC may stand within it and the
// point's room must take the NPC.
FVector FindRandomNavigablePositionAround(AGloamPawn_NPC* _NPC, std::initializer_list<INT> _ExcludedSectors, FLOAT _Radius,
                                         FLOAT _MinDistance, FLOAT _ClearanceRadius, INT _Tries, INT _FallbackSector);
// The first investigation waypoint within the path length of the NPC's current one that is free,
// farther than the minimum distance (in the plane), usable by the NPC, in a room that takes it and
// with no other NPC within 300 units; none without a current investigation waypoint.
AWaypointInvestigation* FindFreeWaypointNearby(AGloamPawn_NPC* _NPC, FLOAT _MaxPathLength, FLOAT _MinDistance);
