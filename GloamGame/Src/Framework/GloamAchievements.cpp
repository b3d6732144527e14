/*
 * Awards an achievement through the platform manager, and does nothing when there is none.
 */
#include "GloamAchievements.h"

#include "PlatformManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAchievements) {}

void UGloamAchievements::Unlock(FName _Achievement) {
  if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->DoAwardAchievement(_Achievement, 1);
}
