// What an NPC knows of a smart object (what the controller asks of it so far; the attributes
// themselves come with the smart-object knowledge).
#pragma once

#include "GloamAITypedKnowledge.h"

class UGAIK_Object : public UGloamAITypedKnowledge {
  DECLARE_CLASS(UGAIK_Object, UGloamAITypedKnowledge, 0, GloamGame)

public:
  // Every attribute that needs perception becomes undetermined until the NPC perceives the object again.
  virtual void ForgetPerceivedAttributes() {}
};
