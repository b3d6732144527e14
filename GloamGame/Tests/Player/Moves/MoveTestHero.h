// The hero the move tests start from: spawned on the level with its own settings, a mesh and its
// player's input, with its 3C machine running. Null fields tell a caller's ASSERT what failed.
#pragma once

#include "3C/Gloam3CComponentManager.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"

struct FMoveTestHero {
  AGloamPawn_Hero* Hero = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  AGloamPlayerController* PC = nullptr;

  UBOOL IsComplete() const { return Hero && Manager && Manager->StateMachine && Manager->Controller && PC; }
};

inline FMoveTestHero SpawnMoveTestHero(FTestLevelBuilder& _Level, const FVector& _Location, UBOOL _bWithMesh = TRUE) {
  FMoveTestHero Out;
  Out.Hero = Cast<AGloamPawn_Hero>(_Level.SpawnPawn(_Location, 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                    AGloamPlayerController::StaticClass()));
  if (!Out.Hero) return Out;
  Out.Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(_Level.GetPackage());
  if (_bWithMesh) {
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Out.Hero);
    Out.Hero->AttachComponent(Mesh);
    Out.Hero->Mesh = Mesh;
  }
  Out.Manager = Out.Hero->m3CComponentManager;
  Out.PC = Cast<AGloamPlayerController>(Out.Hero->Controller);
  if (Out.PC && !Out.PC->PlayerInput) Out.PC->PlayerInput = ConstructObject<UPlayerInput>(Out.PC);
  return Out;
}
