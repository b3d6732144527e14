// The rappel branch of the climbing sub-machine: from a claw surface the hero hangs from the rope
// (start), slides down it with the feet on the wall (descend) or off it (free hang), climbs back to
// the start near the top, and lets go of the rope back into climbing (stop). The context of every
// state but the guided one is the climbing move's rappel handler, which keeps the sub-state shared
// with the animation and the point the rope hangs from.
#pragma once

#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/Gloam3CVNStates.h"

// The hero raises it once a tick after its movement; the rope's hand points follow on it.
typedef FGloam3CEvent_MovementTick FGloam3CPawnTickEvent;

// "VN_eRappelStateCurrent".
enum EGloamVNRappelState : INT {
  VNR_None = 0,
  VNR_Start = 1,
  VNR_Stop = 2,
  VNR_Descend = 3,
};

// The sound engine's game parameter that follows the rope's vertical input.
inline constexpr DWORD GLOAM_RappelInputParameter = 0xEDF6E69Fu;
// Pushing up closer than this below the rope's top climbs back to the start.
inline constexpr FLOAT GLOAM_RappelClimbBackDistance = 100.f;

// The rappel states share the sub-state step and the rope's tick.
class FGloam3CVNRappelState : public FGloam3CVNHandlerState {
public:
  using FGloam3CVNHandlerState::FGloam3CVNHandlerState;
  // The pawn tick updates the rope's hands (a non-zero answer is returned), then the input-filter
  // answer.
  INT HandleEvent(const FGameStateEvent& _Event) override;

protected:
  // The previous sub-state is kept, the new one written on both meshes.
  void EnterRappelState(INT _State);
  // The held climbing item goes back to its socket, or stays in the world where it is put.
  void ReattachHeldItem(BYTE _Socket) const;
  void PlaceHeldItem(const FVector& _Location, const FRotator& _Rotation) const;
  // The place and rotation of the pawn's socket of the held climbing item.
  UBOOL GetHeldItemSocket(FVector& _OutLocation, FRotator& _OutRotation) const;
};

class FGloam3CState_VNRappel : public FGloam3CVNHandlerState {
  DECLARE_3C_STATE(FGloam3CState_VNRappel)

public:
  using FGloam3CVNHandlerState::FGloam3CVNHandlerState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
};

class FGloam3CState_VNRappelStart : public FGloam3CVNRappelState {
  DECLARE_3C_STATE(FGloam3CState_VNRappelStart)

public:
  using FGloam3CVNRappelState::FGloam3CVNRappelState;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
  INT bAnimEnded = 0;
};

class FGloam3CState_VNRappelStop : public FGloam3CVNRappelState {
  DECLARE_3C_STATE(FGloam3CState_VNRappelStop)

public:
  using FGloam3CVNRappelState::FGloam3CVNRappelState;
  UBOOL IsDone() const override { return bAnimEnded != 0; }
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT bAnimEnded = 0;
};

// On the rope: the descent with the feet on the wall, and the free hang. Both write the rope's
// input to the animation and the sound engine.
class FGloam3CVNRappelRopeState : public FGloam3CVNRappelState {
public:
  using FGloam3CVNRappelState::FGloam3CVNRappelState;
  void PostUpdate(FLOAT _DeltaTime) override;
  INT ActiveChildTypeId = 0;
  // The stick's input as the rope allows it.
  FVector AllowedInput;
  FVector2D LastDirection;

protected:
  // Pushes the guided child once.
  UBOOL PushGuided(FGameStateTransition& _Out);
};

class FGloam3CState_VNRappelDescend : public FGloam3CVNRappelRopeState {
  DECLARE_3C_STATE(FGloam3CState_VNRappelDescend)

public:
  using FGloam3CVNRappelRopeState::FGloam3CVNRappelRopeState;
  void OnEnter() override;
  // The stick's input, held back at the rope's end going down and under walkable ground going up.
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT bClimbBack = 0;
};

class FGloam3CState_VNRappelFreeHang : public FGloam3CVNRappelRopeState {
  DECLARE_3C_STATE(FGloam3CState_VNRappelFreeHang)

public:
  using FGloam3CVNRappelRopeState::FGloam3CVNRappelRopeState;
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// The rope's root motion (context: the placement target): toward the rope's anchor, held up at the
// rope's clamp point, on walkable ground or along the wall.
class FGloam3CState_VNRappelGuided : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CState_VNRappelGuided)

public:
  using FGloam3CState::FGloam3CState;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  // The desired place of the pawn after a root-motion step of _Delta (world space).
  static FVector GuideRappelStep(AGloamPawn_Hero* _Pawn, FGloam3CVerticalNavigation* _VN, const FVector& _Delta);
};

// Tells the climbing move the type ids of the rappel states it asks about.
void RegisterVNRappelStateTypeIds();
