/*
 * Registers a behaviour class's editable properties and finds a given reaction by scanning its
 * list; an empty list yields FALSE.
 */
#include "PhysicReactionBehavior.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UPhysicReactionBehavior) {
  CONFIG(Engine);
  PROPERTY(Reactions, CPF_Edit);
  PROPERTY(BreakStrengthThreshold, CPF_Edit);
}

UBOOL UPhysicReactionBehavior::HasReaction(BYTE _Reaction) const {
  for (BYTE Reaction : Reactions) {
    if (Reaction == _Reaction) return TRUE;
  }
  return FALSE;
}
