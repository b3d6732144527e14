// An alerted NPC clearing the area: it picks an investigation waypoint, reserves up to two more
// near it for itself, searches them one by one, and now and then (more often the longer it
// searches) breaks off to take part in the alert around it. It ends when its knowledge says the
// investigation is over or the area is cleared.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnArray.h"

class AWaypointInvestigation;
class UGloamAIBehaviorInvestigateWaypoint;
class UGloamAIBehaviorInvolvedAlert;

class UGloamAIBehaviorClearAreaNew : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorClearAreaNew, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT {
    CLEARAREA_Start = 0,
    CLEARAREA_Choose = 1,
    CLEARAREA_Search = 2,
    CLEARAREA_Involved = 3,
    CLEARAREA_Completing = 4,
    CLEARAREA_Finish = 5,
    CLEARAREA_Pass = 6,
  };
  // Bits of mFlags.
  enum : DWORD { CLEARAREAFLAG_MarkAreaCleared = 1u << 0 };
  // How far (along the waypoint links) the companions of a searched waypoint may lie, and how many
  // waypoints it holds at most.
  static constexpr FLOAT CompanionPathLength = 600.f;
  static constexpr INT MaxReservedWaypoints = 3;
  // Searches after which breaking off to the alert becomes likelier, and by how much each time.
  static constexpr INT SearchesBeforeInvolvement = 2;
  static constexpr FLOAT InvolvementStep = 0.25f;

  // The mindset level it started in (kept for script).
  BYTE mSavedMindset = 0;
  DWORD mFlags = 0;
  // Waypoints searched to the end since the last involved alert.
  INT mClearedCount = 0;
  FLOAT mInvolvedAlertChance = 0.f;
  UGloamAIBehaviorInvestigateWaypoint* mSearchBehavior = nullptr;
  UGloamAIBehaviorInvolvedAlert* mInvolvedAlertBehavior = nullptr;
  AWaypointInvestigation* mCurrentWaypoint = nullptr;
  // Where the next choice starts from.
  AWaypointInvestigation* mLastSearchedWaypoint = nullptr;
  // Held for this NPC and not searched yet; the last is searched first.
  TArray<AWaypointInvestigation*> mReservedWaypoints;

  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  void Complete(INT _Result) override;
  void Abort() override;
  void Cleanup() override;
  void HandleInterrupt() override;
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // "Force InvolvedAlert" of "AI.Behaviors": every choice goes to the involved alert.
  static UBOOL IsInvolvedAlertForced();

private:
  void GoTo(INT _State) { ChangeState(_State, TRUE); }
  UBOOL MustEndInvestigation() const;
  void Choose();
  void ReserveCompanions();
  void StartSearch();
  void StartInvolvedAlert();
  void Finish();
  // Gives back every reserved waypoint this NPC clears and empties the list.
  void ReleaseReservedWaypoints();
  // Gives back the current waypoint when this NPC clears or holds it.
  void ReleaseCurrentWaypoint();
};
