// The pawns by id, for the AI: every pawn made with authority takes the next id of a process-wide
// counter and registers with the engine's collection; NPC code looks pawns up by id.
#pragma once

#include "UnMap.h"
#include "UnObject.h"
#include "UnScript.h"

class APawn;

class UAIPawnCollection : public UObject {
  DECLARE_CLASS(UAIPawnCollection, UObject, 0, Engine)

public:
  // Pawns leave it when they are destroyed or collected; it keeps none alive.
  NOT_REFLECTED TMap<INT, APawn*> mPawnsById;

  // Stores a pawn under its id (replacing an earlier one of that id); returns the id, INDEX_NONE
  // for an object that is not a pawn.
  SCRIPT_NATIVE(INT, RegisterPawn, (UObject * _Object))
  // Removes the entry of the pawn's id, whatever pawn it holds; other objects change nothing.
  SCRIPT_NATIVE(void, UnregisterPawn, (UObject * _Object))
  // Null for an id without an entry.
  APawn* FindPawn(INT _PawnId) const;

  void BeginDestroy() override;

  // The id the next pawn takes.
  static INT GetNextPawnId();
  static INT TakeNextPawnId();
};
