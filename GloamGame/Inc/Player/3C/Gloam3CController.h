// The hero's 3C controller: the move container the "3C" machine's states work on. It holds the
// hero's moves, the speeds the player controller is told each frame, the action kept for a later
// frame and what a checkpoint restores. The moves themselves grow here as the move code does.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnName.h"

class AGloamPawn_Hero;
class FArchive;
class FGloam3CController;
class UObject;

// The base of the hero's moves; the bodies do nothing unless a move says otherwise.
class FGloam3CMove {
public:
  FGloam3CMove(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller) : Pawn(_Pawn), Controller(_Controller) {}
  virtual ~FGloam3CMove() = default;
  FGloam3CMove(const FGloam3CMove&) = delete;
  FGloam3CMove& operator=(const FGloam3CMove&) = delete;

  virtual const void* GetTypeTag() const = 0;
  virtual UBOOL IsType(const void* _Tag) const { return _Tag == GetTypeTag(); }
  virtual void AddReferencedObjects(TArray<UObject*>& /*_Objects*/) const {}
  virtual void Reset() {}
  virtual void SaveCheckpoint(FArchive& /*Ar*/) {}
  virtual UBOOL LoadCheckpoint(FArchive& /*Ar*/) { return TRUE; }
  virtual void PostMachineUpdate() {}
  virtual UBOOL CanStart() { return TRUE; }

  AGloamPawn_Hero* Pawn;
  FGloam3CController* Controller;
};

class FGloam3CController {
public:
  explicit FGloam3CController(AGloamPawn_Hero* _Hero) : Hero(_Hero) {}
  ~FGloam3CController() { ReleaseMoves(); }
  FGloam3CController(const FGloam3CController&) = delete;
  FGloam3CController& operator=(const FGloam3CController&) = delete;

  // Builds the hero's moves (none yet beyond what is added with AddMove).
  void BuildMoves() {}
  // Takes ownership of the move.
  void AddMove(FGloam3CMove* _Move);
  void ReleaseMoves();
  // Back to a fresh start: every move reset, nothing buffered, no resume pending.
  void Reset();
  // The current move kind, then each move's data.
  void SaveCheckpoint(FArchive& Ar);
  // FALSE (and no resume, move kind 0) when the record is damaged.
  UBOOL LoadCheckpoint(FArchive& Ar);
  // MoveSpeed lowered to each speed cap that is 0 or more.
  FLOAT GetMaxSpeed() const;
  void PostMachineUpdate();
  void AddReferencedObjects(TArray<UObject*>& _Objects) const;

  AGloamPawn_Hero* Hero;
  TArray<FGloam3CMove*> Moves;
  FName BufferedAction;
  FName LastExecutedAction;
  INT CurrentMoveKind = 0;
  INT DeathKind = 0;
  FLOAT MoveSpeed = 0.f;
  // Below 0: no cap.
  FLOAT SpeedCaps[2] = {-1.f, -1.f};
  FLOAT MaxAccel = 0.f;
  UBOOL bResumingFromCheckpoint = FALSE;
  UBOOL bBowHold = FALSE;
  // -- Aim limits: what the camera aim keeps its offset within (rotator units) ------------------
  INT AimPitchMin = -16384;
  INT AimPitchMax = 16384;
  INT AimYawMin = -16384;
  INT AimYawMax = 16384;
  UBOOL bAimYawLimited = FALSE;
};
