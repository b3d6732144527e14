// What the NPC perception tests share: a recorder of the AI events an NPC pawn hands its AI-event
// listeners, in the order they come, and an NPC made aware of the hero.
#pragma once

#include "GloamAIEvent.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnScript.h"

#include <vector>

class UNPCEventRecorder : public UObject {
  DECLARE_CLASS(UNPCEventRecorder, UObject, 0, NPCEventRecorderTest)

public:
  // Null events are kept too: the pawn hands them on as they are.
  std::vector<UGloamAIEvent*> mStimuli;
  std::vector<UGloamAIEvent*> mOverrides;

  SCRIPT_NATIVE(void, OnStimulus, (UObject * _Event, AGloamPawn_NPC* _NPC))
  SCRIPT_NATIVE(void, OnOverride, (UObject * _Event, AGloamPawn_NPC* _NPC))

  // A recorder (outer: the NPC) that listens to the NPC from now on.
  static UNPCEventRecorder* ListenTo(AGloamPawn_NPC* _NPC);
  // The recorded stimuli of that type.
  std::vector<UGloamAIEvent*> StimuliOfType(BYTE _Type) const;
};

// Aware: in container 5 (a container manager is made when it has none) with its aware bit, or
// back in container 1 without the bit.
void SetNPCAware(AGloamPawn_NPC* _NPC, UBOOL _bAware);
