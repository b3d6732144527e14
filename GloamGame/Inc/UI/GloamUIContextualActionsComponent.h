// The contextual actions shown on the HUD (UI kind 12): the state of each action by its id.
#pragma once

#include "GloamUIComponentManager.h"
#include "UnMap.h"

inline constexpr INT GLOAMUI_ContextualActions = 12;
// The action state the hero clears when it starts.
inline constexpr INT CONTEXTUALACTION_HeroStart = 0x0A01;

class UGloamUIContextualActionsComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIContextualActionsComponent, UGloamUIComponent, 0, GloamGame)

public:
  TMap<INT, INT> mActionStates;

  UGloamUIContextualActionsComponent() { mKind = GLOAMUI_ContextualActions; }
  virtual void SetActionState(INT _Action, INT _State) { mActionStates.Set(_Action, _State); }
  // -1 for an action never set.
  INT GetActionState(INT _Action) const;
};
