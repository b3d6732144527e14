/*
 * Keeps a hiding spot findable in the AI manager's index under its own persistent key, filing it
 * when it joins the game managers and withdrawing it when its components are cleared.
 */
#include "GloamAIHidingSpot.h"

#include "GloamAIManager.h"
#include "GloamCustomAction.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAIHidingSpot) {
  PROPERTY(mOccupant, CPF_Transient);
  PROPERTY(mGuid, CPF_Edit);
  PROPERTY(mEnterAnimation, CPF_Edit);
  PROPERTY(mExitAnimation, CPF_Edit);
}

namespace {

UGloamAIManager* HidingSpotAIManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->AIManager : nullptr;
}

}  // namespace

// A template returns no key, and RegisterAIActor skips an actor without one, so templates stay out
// of the index.
FGuid* AGloamAIHidingSpot::GetPersistenceGuid() { return IsTemplate() ? nullptr : &mGuid; }

void AGloamAIHidingSpot::JoinGameManagers() {
  Super::JoinGameManagers();
  // Filed once more under its own key; the index holds one entry per key.
  if (UGloamAIManager* Manager = HidingSpotAIManager()) Manager->RegisterAIActor(this);
}

void AGloamAIHidingSpot::ClearComponents() {
  if (UGloamAIManager* Manager = HidingSpotAIManager()) Manager->UnregisterAIActor(this);
  Super::ClearComponents();
}
