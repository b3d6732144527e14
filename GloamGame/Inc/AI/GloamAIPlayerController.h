// A player controller that lets a person drive an NPC: it possesses the NPC's pawn and turns the
// stick into move requests on the pawn, as the AI would, so NPC movement can be tried by hand. It
// reuses one move request and logs that request's course.
#pragma once

#include "GloamPawnActionRequestListenerInterface.h"
#include "UnControllerPlayer.h"
#include "UnRotator.h"
#include "UnScript.h"

class AGloamPawn_NPC;
class UGloamActionMapManager;
class UGloamPawnARMove;

class AGloamAIPlayerController : public APlayerController, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(AGloamAIPlayerController, APlayerController, CLASS_Config, GloamGame)

public:
  enum : BYTE {
    // mMoveSpeedMode of a walk, and of a full stick without the run action.
    MOVESPEED_Walk = 1,
    MOVESPEED_Fast = 2,
  };

  // The input actions it reads (set by script).
  UGloamActionMapManager* mActionMapManager = nullptr;
  // What the move request is given: walk, fast, or the pawn's run-speed mode.
  BYTE mMoveSpeedMode = MOVESPEED_Walk;
  UGloamPawnARMove* mMoveRequest = nullptr;
  // A stick pushed further than this does not walk.
  FLOAT mRunStickThreshold = 0.f;

  SCRIPT_NATIVE(void, AssignActionRequestParameters, ())
  // Binds the move request and this listener to a newly possessed NPC, whose requests are dropped.
  SCRIPT_NATIVE(void, OnPossessPawn, ())
  SCRIPT_NATIVE(void, OnUnPossessPawn, ())
  // The NPC heads 500 units along the direction, at the speed the stick's deflection asks for.
  SCRIPT_NATIVE(void, ProcessNpcMove, (FLOAT _Unused, FVector2D _Stick, FRotator _Direction))

  // Only the events of its own move request are logged.
  SCRIPT_NATIVE(void, OnRequestedActionStarted, (UObject * _Request))
  SCRIPT_NATIVE(void, OnRequestedActionQueued, (UObject * _Request))
  SCRIPT_NATIVE(void, OnRequestedActionEnded, (UObject * _Request))
  SCRIPT_NATIVE(void, OnRequestedActionCancelled, (UObject * _Request))
  SCRIPT_NATIVE(void, OnRequestedActionWillNotPlay, (UObject * _Request))
  SCRIPT_NATIVE(void, OnRequestedActionError, (UObject * _Request))

  AGloamPawn_NPC* GetNPCPawn() const;

  void PostBeginPlay() override;
  void TickSpecial(FLOAT _DeltaSeconds) override;
  void Possess(APawn* _Pawn, UBOOL _bVehicleTransition = FALSE) override;
  void UnPossess() override;
  // How far it may turn in the time: the pawn's own rate over it, whatever the pawn is doing;
  // nothing without a pawn.
  virtual FRotator GetRotationRateFor(FLOAT _DeltaTime) const;

private:
  void LogMoveRequestEvent(UObject* _Request, const TCHAR* _Line) const;
};
