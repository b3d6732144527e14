// The engine's standard level-script actions, the ones every level uses: waiting (Delay), writing
// to the log (Log), running console commands (Console Command), attaching events to actors so
// that what an actor raises reaches the level's script (Attach To Event) and switching things on
// and off (Toggle).
#pragma once

#include "UnSequence.h"

// Events an op acts on (not impulses: Attach To Event hands them to actors).
struct FSeqOpEventLink {
  UClass* ExpectedType = nullptr;
  TArray<USequenceEvent*> LinkedEvents;
  FString LinkDesc;
};
DECLARE_STRUCT(FSeqOpEventLink)

// Waits Duration seconds of game time, then fires "Finished". Inputs: "Start" begins the wait (again,
// while waiting, with bStartWillRestart), "Stop" ends it at once through "Aborted", "Pause" holds
// the time left until the next "Pause" or "Start".
class USeqAct_Delay : public USeqAct_Latent {
  DECLARE_CLASS(USeqAct_Delay, USeqAct_Latent, 0, Engine)

public:
  FLOAT Duration = 1.f;
  BITFIELD bStartWillRestart : 1 = 1;
  FLOAT RemainingTime = 0.f;
  BITFIELD bPaused : 1 = 0;
  // A wait runs (activated by "Start"): when it ends, an output fires.
  BITFIELD bWaiting : 1 = 0;

  USeqAct_Delay();
  void Activated() override;
  void OnReceivedImpulse(USequenceOp* ActivatorOp, INT InputIdx) override;
  UBOOL UpdateOp(FLOAT DeltaTime) override;
  void DeActivated() override;
};

// Writes LogMessage to the engine log, followed by the values of the variables linked to it
// ("String", "Float", "Bool", "Object", "Int"), in link order, each after a blank.
class USeqAct_Log : public USequenceAction {
  DECLARE_CLASS(USeqAct_Log, USequenceAction, 0, Engine)

public:
  FString LogMessage;

  USeqAct_Log();
  void Activated() override;
  // The line it writes.
  FString GetLogText() const;
};

// Runs each of Commands, as typed at the console, through the player controller of each target (a
// player controller, or a pawn a player controls).
class USeqAct_ConsoleCommand : public USequenceAction {
  DECLARE_CLASS(USeqAct_ConsoleCommand, USequenceAction, 0, Engine)

public:
  TArray<FString> Commands;

  USeqAct_ConsoleCommand();
  void Activated() override;
};

// Attaches the events of its "Event" link to the actors of its "Attachee" link (a controlled pawn's
// controller instead with bPreferController): each event is raised by that actor from then on. An
// event raised by another actor already is copied for the new one.
class USeqAct_AttachToEvent : public USequenceAction {
  DECLARE_CLASS(USeqAct_AttachToEvent, USequenceAction, 0, Engine)

public:
  TArray<FSeqOpEventLink> EventLinks;
  BITFIELD bPreferController : 1 = 0;

  USeqAct_AttachToEvent();
  void Activated() override;
};

// Sets the collision of its "Target" actors: CollisionType, or with COLLIDE_CustomDefault the
// three flags as given.
class USeqAct_ChangeCollision : public USequenceAction {
  DECLARE_CLASS(USeqAct_ChangeCollision, USequenceAction, 0, Engine)

public:
  BITFIELD bCollideActors : 1 = 0;
  BITFIELD bBlockActors : 1 = 0;
  BITFIELD bIgnoreEncroachers : 1 = 0;
  BYTE CollisionType = 0;

  USeqAct_ChangeCollision();
  void Activated() override;
};

// Switches its targets: inputs "Turn On", "Turn Off" and "Toggle". Each target's handler
// ("OnToggle") reads which input has the impulse.
class USeqAct_Toggle : public USequenceAction {
  DECLARE_CLASS(USeqAct_Toggle, USequenceAction, 0, Engine)

public:
  enum { INPUT_TurnOn = 0, INPUT_TurnOff = 1, INPUT_Toggle = 2 };

  USeqAct_Toggle();
};
