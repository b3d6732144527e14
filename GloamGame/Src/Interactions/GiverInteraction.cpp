/*
 * Gives the conversation code its access to the world, the giver's voice, audio descriptors and
 * the game's managers. Each lookup tests for what may be absent and answers with a neutral value,
 * so the states can run without a world or a game.
 */
#include "GiverInteraction.h"

#include "Data/GSOComponentInstance.h"
#include "GSOQuestGiver.h"
#include "GloamBarkParams.h"
#include "GloamFramework.h"
#include "GloamGameInfo.h"
#include "GloamUIComponentManager.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

FLOAT FGiverInteraction::StartAudioDescriptor(FName _Id) {
  UGSOComponentInstanceAudioDescriptor* Descriptor = FindAudioDescriptorById(mComponentInstances, _Id);
  // -1 tells a missing descriptor apart from one whose length is 0.
  if (!Descriptor) return -1.f;
  PlayAudioDescriptor(Descriptor);
  return Descriptor->mLength;
}

FLOAT FGiverInteraction::GetWorldTimeSeconds() const {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

INT FGiverInteraction::GetProgressIndex() const { return GetWorldProgressIndex(); }

INT FGiverInteraction::GetSoftRevisitId() const {
  AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->GetCurrentSoftRevisitID() : 0;
}

UGloamBarkRequestBase* FGiverInteraction::RequestGiverBark(FGloamBarkParams& _Params) {
  // Without a voice nobody would ever play the line, and the greeting would wait for it for ever.
  return mGiver && mGiver->GetBarkVoice() ? mGiver->PlayGiverBark(_Params) : nullptr;
}

UGloamObjectiveManager* FGiverInteraction::GetObjectiveManager() const {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mObjectiveManager : nullptr;
}

// The leading :: picks the global function; without it the method would call itself without end.
UGloamUIComponentManager* FGiverInteraction::GetUIComponentManager() const { return ::GetUIComponentManager(); }
