#include "3C/Gloam3CController.h"

#include "UnArchive.h"

void FGloam3CController::AddMove(FGloam3CMove* _Move) {
  if (_Move) Moves.AddItem(_Move);
}

void FGloam3CController::ReleaseMoves() {
  for (FGloam3CMove* Move : Moves) delete Move;
  Moves.Empty();
}

void FGloam3CController::Reset() {
  for (FGloam3CMove* Move : Moves) Move->Reset();
  BufferedAction = NAME_None;
  LastExecutedAction = NAME_None;
  bResumingFromCheckpoint = FALSE;
  bBowHold = FALSE;
}

void FGloam3CController::SaveCheckpoint(FArchive& Ar) {
  BYTE Kind = static_cast<BYTE>(CurrentMoveKind);
  Ar << Kind;
  for (FGloam3CMove* Move : Moves) Move->SaveCheckpoint(Ar);
}

UBOOL FGloam3CController::LoadCheckpoint(FArchive& Ar) {
  BYTE Kind = 0;
  Ar << Kind;
  UBOOL bOk = !Ar.IsError();
  for (INT i = 0; bOk && i < Moves.Num(); ++i) bOk = Moves(i)->LoadCheckpoint(Ar) && !Ar.IsError();
  CurrentMoveKind = bOk ? Kind : 0;
  bResumingFromCheckpoint = bOk;
  return bOk;
}

FLOAT FGloam3CController::GetMaxSpeed() const {
  FLOAT Speed = MoveSpeed;
  for (const FLOAT Cap : SpeedCaps) {
    if (Cap >= 0.f && Cap < Speed) Speed = Cap;
  }
  return Speed;
}

void FGloam3CController::PostMachineUpdate() {
  for (FGloam3CMove* Move : Moves) Move->PostMachineUpdate();
}

void FGloam3CController::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  for (const FGloam3CMove* Move : Moves) Move->AddReferencedObjects(_Objects);
}
