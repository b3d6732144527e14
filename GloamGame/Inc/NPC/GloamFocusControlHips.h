// A focus of the NPC's body channel that turns its hips toward an actor while an interaction or a
// played animation asks for it.
#pragma once

#include "GloamNPCActionTasks.h"

class UGloamFocusControlHips : public UGloamPawn_NPCFocusComponent {
  DECLARE_CLASS(UGloamFocusControlHips, UGloamPawn_NPCFocusComponent, 0, GloamGame)

public:
  UGloamFocusControlHips() { mChannel = NPCFOCUS_Body; }
};
