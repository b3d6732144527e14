// A hero with a skeleton (pelvis, spine, head above his origin), his light sensor, light
// environment and cloak, in a running game that has an effect manager, a light gem and a cheat
// menu; and the lights and walls the tests light him with.
#pragma once

#include "GloamCheatMenuBase.h"
#include "GloamCloakComponent.h"
#include "GloamGameInfo.h"
#include "GloamHeroLightEnvironment.h"
#include "GloamLightSensorComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamUIGem.h"
#include "TestLevelBuilder.h"
#include "UnLight.h"
#include "UnLightComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

class FStealthFixture : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Game->PostProcessManagerWrapper = ConstructObject<UGloamPostProcessManagerWrapper>(Game);
    Effects = Game->PostProcessManagerWrapper->mEffectManager;
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Gem = Cast<UGloamUIGem>(Game->UIComponentManager->RegisterComponent(UGloamUIGem::StaticClass(), GLOAMUI_HealthGem));
    Game->CheatMenu = ConstructObject<UGloamCheatMenuBase>(Game);
    GCurrentGameInfo = Game;
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    GiveSkeleton();
    Sensor = Hero->mLightSensorComponent;
    Cloak = Hero->mCloakComponent;
    ASSERT_TRUE(Sensor && Cloak && Hero->mLightEnvironment);
    State = dynamic_cast<FGloamHeroLightEnvironmentState*>(Hero->mLightEnvironment->GetState());
    ASSERT_TRUE(State);
    // Every update tests every sensor unless a test wants the schedule.
    Hero->mLightEnvironment->UpdateInterval = 0.f;
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGameInfo;
    GLightEnvironmentDebug = FLightEnvironmentDebugSettings();
  }

  // Bones 40 (pelvis), 100 (spine) and 160 (head) above the hero's origin.
  void GiveSkeleton() {
    USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level.GetPackage());
    Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Skeleton->AddBone(FName(TEXT("Bone-Pelvis")), FName(TEXT("Root")), FVector(0, 0, 40));
    Skeleton->AddBone(FName(TEXT("Bone-Spine")), FName(TEXT("Root")), FVector(0, 0, 100));
    Skeleton->AddBone(FName(TEXT("Bone-Head")), FName(TEXT("Root")), FVector(0, 0, 160));
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Mesh->SkeletalMesh = Skeleton;
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Mesh->RefreshBoneTransforms();
  }

  static FGloamCloakSensor MakeSensor(const TCHAR* _Bone, FLOAT _Weight, FLOAT _Threshold) {
    FGloamCloakSensor Made;
    Made.Bones.AddItem(FName(_Bone));
    Made.Weight = _Weight;
    Made.LightThreshold = _Threshold;
    return Made;
  }

  // Pelvis and head sensors (weights 0.4 and 0.6, threshold 0.05) in both postures, given to the
  // light sensor.
  void SetUpSensors(FLOAT _HeadWeight = 0.6f) {
    Cloak->NormalPrimarySensors = {MakeSensor(TEXT("Bone-Pelvis"), 0.4f, 0.05f), MakeSensor(TEXT("Bone-Head"), _HeadWeight, 0.05f)};
    Cloak->VNavPrimarySensors = Cloak->NormalPrimarySensors;
    Cloak->SetupLightSensor(Sensor);
  }

  // A point light placed in the level.
  UPointLightComponent* AddLamp(const FVector& _Where, FLOAT _Radius, UBOOL _bShadows) {
    APointLight* Lamp = Level.Spawn<APointLight>(_Where);
    UPointLightComponent* Light = Lamp ? Cast<UPointLightComponent>(Lamp->LightComponent) : nullptr;
    if (!Light) return nullptr;
    Light->Radius = _Radius;
    Light->CastShadows = _bShadows ? 1 : 0;
    return Light;
  }

  // One light-environment update at the world's time.
  void UpdateLighting() { Hero->mLightEnvironment->UpdateNow(); }
  FLOAT LightVisibility(const ULightComponent* _Light) const {
    for (const FDynamicLightEnvironmentState::FLightEntry& Entry : State->LightEntries) {
      if (Entry.Light == _Light) return Entry.Visibility;
    }
    return -1.f;
  }

  FTestLevelBuilder Level{TEXT("StealthMap")};
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  AGloamGameInfo* Game = nullptr;
  FGloamPostProcessEffectManager* Effects = nullptr;
  UGloamUIGem* Gem = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamLightSensorComponent* Sensor = nullptr;
  UGloamCloakComponent* Cloak = nullptr;
  FGloamHeroLightEnvironmentState* State = nullptr;
};
