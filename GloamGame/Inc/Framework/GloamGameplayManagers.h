// Managers of the running game the game info holds whose rules come with their systems: the chase
// state, the shortcut routes and teleports.
#pragma once

#include "GloamChaseManager.h"
#include "GloamManager.h"
#include "UnActor.h"
#include "UnObject.h"
#include "UnSequence.h"
#include "UnTick.h"

class APawn;

// A place of the map the debug tools jump the hero to, listed by its Tag.
class AGloamShortcut : public AActor {
  DECLARE_CLASS(AGloamShortcut, AActor, 0, GloamGame)

public:
  // Its shortcut events fire, the shortcut being both originator and instigator.
  void TriggerShortcutEvents();
};

// Fires when the hero arrives at its shortcut.
class UGloamSeqEvt_Shortcut : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_Shortcut, USequenceEvent, 0, GloamGame)

public:
  // The engine's registration, then the script's event of it.
  void RegisterEvent() override;
};

class UGloamShortcutManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamShortcutManager, UGloamManager, 0, GloamGame)

public:
  // A teleport is under way (bit 0 of the flag word): only then is the manager ticked.
  BITFIELD mbTeleportInProgress : 1 = 0;
  // The pawn being moved.
  APawn* mPawn = nullptr;
  // The shortcut being travelled to; null for a teleport to a bare location.
  AActor* mCurrentShortcut = nullptr;
  FVector mDestination;
  // Seconds since the teleport started.
  FLOAT mWaited = 0.f;

  // Neither a checkpoint load nor a map change keeps a teleport under way.
  void PreLoadCheckpoint() override { ResetTeleport(); }
  void PreCommitMapChange(const FString& /*_FromMap*/, const FString& /*_ToMap*/) override { ResetTeleport(); }
  void ResetTeleport();
  // Once a second has passed and every level that should be in is loaded, the pawn walks again.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override { return mbTeleportInProgress && !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed); }

  // Makes the actor the current shortcut and teleports the pawn to its location and rotation.
  void TeleportToShortcut(AActor* _Shortcut, APawn* _Pawn);
  // Forgets the current shortcut and teleports the pawn.
  void TeleportToLocation(const FVector& _Location, const FRotator& _Rotation, APawn* _Pawn);
  // Freezes and moves the pawn, drops the levels level scripting streamed in and collects them,
  // fires a live shortcut's events and resets the persistency; the tick finishes the move.
  void Teleport(const FVector& _Location, const FRotator& _Rotation, APawn* _Pawn);
};
