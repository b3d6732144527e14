/*
 * Registers AAutoTestManager with its Game config and its natives, and makes the actor hidden and
 * without collision.
 */
#include "UnAutoTestManager.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AAutoTestManager) {
  CONFIG(Game);
  NATIVE(DoSentinel_GloamAISpatializationAtSpecificLocation);
  NATIVE(DoSentinel_GloamAtSpecificLocation);
  NATIVE(DoSentinel_GloamAtSpecificLocationRotation);
}

AAutoTestManager::AAutoTestManager() {
  bHidden = 1;
  bCollideActors = 0;
}
