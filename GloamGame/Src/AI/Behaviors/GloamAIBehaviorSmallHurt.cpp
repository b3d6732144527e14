#include "Behaviors/GloamAIBehaviorSmallHurt.h"

#include "GloamAIEventOverride.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorSmallHurt) { CONFIG(AI); }

INT UGloamAIBehaviorSmallHurt::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  if (!_Event) return 0;
  switch (_Event->mType) {
    // Knock-backs, further small hurts, light exposure and the light reactions wait for it.
    case 59:
    case 61:
    case 64:
    case 68:
    case 72:
    case 77:
    case 78:
      return 2;
    default:
      return 0;
  }
}
