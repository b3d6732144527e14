// The built-in map's level with a climbing hero in it: loaded and populated, the hero spawned with
// his settings' cylinder where the caller puts him, a body for the climbing animation sets and the
// climbing sets' loader counted from nothing.
#pragma once

#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnSkeletalMeshComponent.h"

// Null when the map does not load or the hero cannot be spawned there.
inline AGloamPawn_Hero* PopulateTestMapWithClimber(FTestLevelBuilder& _Level, const FVector& _At) {
  if (!UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None)) return nullptr;
  if (!PopulateLevel(_Level.GetWorld(), _Level.GetLevel())) return nullptr;
  auto* Hero = Cast<AGloamPawn_Hero>(_Level.SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  if (!Hero) return nullptr;
  // The map's hero has the content's settings, which are the class's values.
  Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(_Level.GetPackage());
  // A body whose sets the loader's are added to.
  Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
  return Hero;
}
