// The gap jump: an animation-driven leap to a landing point the guidance found. The group state
// prepares the jump from the guidance's record and pushes the gap-jump state, which turns the hero
// towards the landing point, steers the root motion onto it and ends at the landing animation's
// end (or at stick input once the landing may be interrupted). A bump or a wall hit turns the jump
// into a fall. The request is entry 11, move kind 4.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnHook.h"
#include "UnMath.h"
#include "UnObject.h"

class AGloamPawn_Hero;
class UGloamHeroSettings;

class UGloam3CSettings_GapJump : public UObject {
  DECLARE_CLASS(UGloam3CSettings_GapJump, UObject, CLASS_Config, GloamGame)

public:
  // A horizontal distance to the landing point above this is a long jump.
  FLOAT mLongJumpDistance = 300.f;
  // Degrees per second.
  FLOAT mTurnRate = 360.f;
  // View limits during the jump (degrees).
  FLOAT mViewPitchMax = 60.f;
  FLOAT mViewPitchMin = -60.f;
  // The probe's gap-jump search: how deep below the gap must be clear, the gap's bounds (a walking
  // hero jumps no more than mMaxWalkGap), the reach walking and running, the landing's rise, how
  // far in from the landing edge the hero lands, and the speed from which he runs.
  FLOAT mClearanceDepth = 50.f;
  FLOAT mMinGap = 50.f;
  FLOAT mMaxWalkGap = 150.f;
  FLOAT mMaxGap = 300.f;
  FLOAT mReach = 100.f;
  FLOAT mRunReach = 200.f;
  FLOAT mMinRise = -100.f;
  FLOAT mMaxRise = 100.f;
  FLOAT mLandingInset = 20.f;
  FLOAT mRunSpeed = 300.f;
  FGloamGuidanceQuery mQuery;
};

// The hero settings' gap-jump tuning, else the class defaults.
const UGloam3CSettings_GapJump* GetGapJumpSettings(const UGloamHeroSettings* _HeroSettings);

// The guidance's gap-jump record: where the jump lands, the record's second point, and its flags
// (bit 0: the landing is on a beam).
struct FGloamGapJumpRecord {
  FVector LandingPoint;
  FVector SecondPoint;
  DWORD GuidanceFlags = 0;
};
// The probe's answer as the move keeps it: the landing point, the landing edge's point second, and
// the flags word, whose opposite-edge bit says the landing is on a beam.
FGloamGapJumpRecord MakeGapJumpRecord(const FGloamGapJump& _Jump);
// The guidance's gap-jump target for the hero now: the first listener that has one fills it (the
// hero's probe, this frame's cached search).
struct FGloamGapJumpTargetProvider {
  static TMulticastHook<bool(const AGloamPawn_Hero* _Hero, FGloamGapJumpRecord& _OutRecord)>& Hook();
};
UBOOL GetGapJumpTarget(const AGloamPawn_Hero* _Hero, FGloamGapJumpRecord& _OutRecord);

class FGloamGapJumpRequest : public FGloam3CMove {
public:
  enum : DWORD { GUIDANCE_BeamLanding = 1u << 0 };
  enum : INT { ENTRY_Standing = 0, ENTRY_Chained = 2 };

  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override;
  // The jump's start.
  void SaveCheckpoint(FArchive& Ar) override;
  // FALSE, moving nobody, for a damaged record or a point outside the world.
  UBOOL LoadCheckpoint(FArchive& Ar) override;
  void GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const override;
  const UGloam3CSettings_GapJump* GetSettings() const;

  FVector LandingPoint;
  FVector SecondPoint;
  DWORD GuidanceFlags = 0;
  INT EntryType = ENTRY_Standing;
  FLOAT InitialSpeed = 0.f;
  INT bTurning = 0;
  INT bRandomSide = 1;
  INT bInterruptible = 0;
  INT bChainJump = 0;
  FVector JumpStart;
};

FGloamGapJumpRequest* GetGapJumpRequest(const FGloam3CController* _Controller);
// Puts the group state on the routers' route.
void RegisterGapJumpRoute();
// A landing exactly at the long-jump distance is a short jump.
UBOOL IsLongGapJump(FLOAT _Distance, const UGloam3CSettings_GapJump& _Settings);
// This tick's yaw step towards the target yaw (rotator units): the whole difference once it is
// within the step, which ends the turn.
INT GetGapJumpTurnStep(INT _PawnYaw, INT _TargetYaw, FLOAT _DeltaTime, FLOAT _TurnRate, UBOOL& _bOutTurnEnded);

UBOOL IsHeroInGapJumpState(const AGloamPawn_Hero* _Hero);

// On the controller.
class FGloam3CGapJumpGroupState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CGapJumpGroupState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }

  UBOOL bDeathRequested = FALSE;
};

// On the gap-jump request.
class FGloam3CGapJumpState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CGapJumpState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloamGapJumpRequest* GetRequest() const { return GetContext<FGloamGapJumpRequest>(); }

  UBOOL bLongJump = FALSE;
};
