// The game's gate on NPC reactions to stimuli: interactions that must not be disturbed (the hero
// talking to a giver) set a bit of its flags word while they run. The AI asks it before an NPC
// reacts to a stimulus.
#pragma once

#include "UnObject.h"

// Set while the hero is in a giver conversation.
inline constexpr DWORD NPCREACTIONGATE_GiverConversation = 0x2000000;

class UGloamNPCReactionGate : public UObject {
  DECLARE_CLASS(UGloamNPCReactionGate, UObject, 0, GloamGame)

public:
  DWORD mFlags = 0;

  // Whether an NPC may react to a stimulus now: not while a giver conversation holds the gate.
  UBOOL AllowsReactions() const { return (mFlags & NPCREACTIONGATE_GiverConversation) == 0; }
};
