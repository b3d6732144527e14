// The pickpocketing action nodes: the player's pickpocket of an NPC and the single-loot
// pickpocket. The AI tells a running pickpocket from other interactions by their classes.
#pragma once

#include "GSOBehaviorTree.h"

class UGSOBActionPickPocketPlayerNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPickPocketPlayerNode, UGSOBActionNode, 0, GloamGame)
};

class UGSOBActionSingleLootPickpocketNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSingleLootPickpocketNode, UGSOBActionNode, 0, GloamGame)
};
