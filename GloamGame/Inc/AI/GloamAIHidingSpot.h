// A place a level designer marks for an NPC to hide in. The hiding behaviour picks a free one near
// the NPC, writes itself in as the occupant, plays the spot's animations going in and coming out,
// and clears the occupant when the NPC leaves; the spot itself only enters the AI manager's index of
// AI actors under its key.
#pragma once

#include "GloamAIActor.h"
#include "UnGuid.h"

class AGloamPawn_NPC;
class UGloamCustomAction;

class AGloamAIHidingSpot : public AGloamAIActor {
  DECLARE_CLASS(AGloamAIHidingSpot, AGloamAIActor, CLASS_Placeable, GloamGame)

public:
  // The NPC hiding here; none while it is free.
  AGloamPawn_NPC* mOccupant = nullptr;
  // Its key in the AI manager's index; all zero: not filed.
  FGuid mGuid;
  // What the NPC plays as it vanishes into the spot and as it comes out; none: nothing to play.
  UGloamCustomAction* mEnterAnimation = nullptr;
  UGloamCustomAction* mExitAnimation = nullptr;

  // Its key; none for a class default object, an archetype or what lies inside one.
  FGuid* GetPersistenceGuid() override;
  void JoinGameManagers() override;
  void ClearComponents() override;
};
