// What a non-fighting NPC (a civilian, a servant) does once the alert reaches it: it runs to a
// nearby ally and calls it, or runs away from the threat over the navigation mesh, leaves the
// room through a free exit, turns away and cowers, or crouches in place pleading. Other NPCs it
// bumps into on its way knock it back.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnArray.h"
#include "UnVector.h"

class AGloamPawn_NPC;
class FFleeSearch;
class UGAIK_Disturbance;
class UGloamAIBarkRequest;
class UGloamAIBehaviorDontHurtMe;
class UGloamAIBehaviorGoto;
class UGloamAIBehaviorKnockBack;
class UGloamAIBehaviorPlayAnim;

class UGloamAIBehaviorFlee : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorFlee, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT {
    FLEE_Start = 0,
    FLEE_ToAlly = 1,
    FLEE_Decide = 2,
    FLEE_FleePath = 3,
    FLEE_TurnAway = 4,
    FLEE_LeaveRoom = 5,
    FLEE_Plead = 6,
    FLEE_Cower = 7,
    FLEE_Finish = 8,
  };
  // Bits of FleeFlags.
  enum : DWORD {
    FLEEFLAG_AllyCalled = 1u << 0,
    FLEEFLAG_StimulusNear = 1u << 1,
    FLEEFLAG_RunReplan = 1u << 2,
    FLEEFLAG_CallAnyway = 1u << 3,
  };
  // The arc the flee search samples, everything but the 45 degrees toward the threat.
  static constexpr FLOAT FleeArc = 5.4977875f;
  static constexpr FLOAT NoRunTarget = 3.4028235e38f;
  static constexpr INT MaxAllyRuns = 10;
  // The entry of the pawn's animation table it cowers with.
  static constexpr INT CowerAnimEntry = 101;

  // Made at the first Start, kept with the object (the pool recycles it).
  NOT_REFLECTED FFleeSearch* FleeSearch = nullptr;
  UGloamAIBehaviorPlayAnim* AnimBehavior = nullptr;
  UGloamAIBehaviorGoto* MoveBehavior = nullptr;
  UGloamAIBehaviorDontHurtMe* DontHurtMeBehavior = nullptr;
  UGloamAIBehaviorKnockBack* KnockBackBehavior = nullptr;
  FLOAT StateTimer = 0.f;
  DWORD FleeFlags = 0;
  FLOAT HalfRunLength = 0.f;
  // World units, the start first.
  TArray<FVector> PathPoints;
  FVector RunTarget{NoRunTarget, 0.f, 0.f};
  // -- Configuration --
  FLOAT HoldTime = 3.f;
  FLOAT OuterDistance = 1500.f;
  INT AllySearchRadius = 1500;
  FLOAT RunAgainDistance = 300.f;
  FLOAT CallDistance = 400.f;
  FLOAT InnerDistance = 300.f;
  FLOAT ReplanTime = 5.f;
  INT MaxNearStimuli = 3;
  FLOAT BumpDistance = 80.f;
  // -- Running state --
  FLOAT LastSearchTime = -1.f;
  // The last request the bark manager refused: the next bark is made in it (a refused call for
  // help is asked again each update).
  UGloamAIBarkRequest* SpareBarkRequest = nullptr;
  INT NearStimulusCount = 0;
  UGAIK_Disturbance* Knowledge = nullptr;
  BYTE AlertLevel = 0;
  FVector ThreatLocation;
  AGloamPawn_NPC* Ally = nullptr;
  INT AllyRunCount = 0;
  FLOAT AnimPauseTimer = 0.f;

  void BeginDestroy() override;
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  void Cleanup() override;
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // The nearest usable NPC around; FALSE (and no ally) when there is none.
  UBOOL FindAlly();
  // The alert level is above 3, the NPC chases, and it senses the hero.
  UBOOL IsThreatVisible() const;
  // Whether a search result (destination first, start last, navigation units) is worth running.
  UBOOL AcceptsFleePath(const TArray<FVector>& _Result) const;
  // TRUE when the bark was queued.
  UBOOL FleeBark(BYTE _Value);
  // Makes the request (in the spare one when there is one) and submits it; refused, it becomes the spare.
  UBOOL SubmitBark(FGloamBarkParams& _Params, AGloamPawn_NPC* _Pawn);
  // Another NPC about to walk into it: stops the pleading or the cowering, else the knock-back.
  void BumpCheck();

private:
  void GoTo(INT _State) { ChangeState(_State, TRUE); }
  AActor* GetThreatActor() const;
  FVector GetThreatLocation() const;
  FVector GetFacing() const;
  UBOOL IsAhead(const FVector& _Location) const;
  UBOOL IsRunning() const;
  // Completes the running run (and tells the controller when asked).
  void StopRun(UBOOL _bNotify);
  UBOOL RunToAlly();
  UGloamAIBehaviorGoto* MakeRun(const FVector& _Destination, UBOOL _bFlag, BYTE _SpeedMode);
  UBOOL StartChild(UGloamAIBehavior* _Child);
  void UpdateAlly();
  void UpdateDecide();
  void UpdateFleePath();
  void EnterLeaveRoom();
  void UpdateLeaveRoom();
  void ExitLeaveRoom();
  void UpdatePlead(FLOAT _DeltaTime);
  void UpdateCower(FLOAT _DeltaTime);
  void EnterFinish();
  // Counts a nearby stimulus; TRUE once there were more than MaxNearStimuli (the count restarts).
  UBOOL CountNearStimulus();
  void NotifyController();
};
