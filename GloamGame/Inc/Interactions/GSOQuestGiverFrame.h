// The frame of the quest-giver interaction (kind 33): the listener of the giver's own animation
// ends, the conversation's giver data, and its machine with the interaction object that owns it and
// answers the world for it. The three are made at the start and deleted at the end; the record is
// copied byte for byte on the flow's stack, so it holds only their addresses.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"

class FGameStateMachine;
class FGiverConversationContext;
class FGiverInteraction;

inline constexpr INT GSOFRAME_QuestGiver = 33;

struct FQuestGiverFrame : FComplexInteractionFrame {
  // A UGloamSmartObjectAnimListener on the smart object's object-animation listeners.
  UObject* mObjectAnimListener = nullptr;
  FGiverConversationContext* mGiverData = nullptr;
  // The machine of mInteraction; null with it.
  FGameStateMachine* mMachine = nullptr;
  FGiverInteraction* mInteraction = nullptr;
  BYTE GetKind() const override { return GSOFRAME_QuestGiver; }
  // Defined with the node: the machine's active states and the giver data report theirs.
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override;
};
