// What the fight-role tests share: a floor, a game info with its managers (the hero's positioning
// among them), one NPC with a puppet controller, a real behaviour manager and combat settings, and
// a hero to fight.
#pragma once

#include "GameLevelTestSupport.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAISchmittTrigger.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

class FFightRoleTest : public FGameLevelTest {
protected:
  FFightRoleTest() : FGameLevelTest(TEXT("FightRoleMap")) {}

  static constexpr FLOAT Frame = 0.1f;

  void SetUp() override {
    StartGameLevel();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Game->HeroPositionManager && Game->HeroPositionClient);
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                               AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(NPC);
    Controller = Cast<AGloamAIController>(NPC->Controller);
    Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    NPC->mNPCDefinition->mCombatProfiles.AddItem(FGloamNPCCombatProfile());
  }

  // A behaviour of the class made and initialised as a parent would, not started yet.
  template <class T> T* Make(UClass* _Class = T::StaticClass()) {
    auto* Behavior = Cast<T>(ConstructPooledObject(NPC, _Class));
    Behavior->Init(Controller);
    return Behavior;
  }
  // Started as the NPC's root behaviour and run one frame.
  template <class T> T* Run(T* _Behavior) {
    Behaviors->StartBehavior(_Behavior);
    Tick();
    return _Behavior;
  }
  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Behaviors->Update(Frame);
  }
  FGloamNPCCombatProfile& Settings() { return NPC->mNPCDefinition->mCombatProfiles(0); }
  UGloamAISchmittTrigger* Mood(UGloamAISchmittTrigger*& _Trigger, UBOOL _bOn) {
    if (!_Trigger) _Trigger = ConstructObject<UGloamAISchmittTrigger>(NPC);
    _Trigger->Reset(_bOn);
    return _Trigger;
  }
  // The hero, the NPC's combat target, at the point.
  AGloamPawn_Hero* SpawnHero(const FVector& _Where) {
    auto* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(_Where, 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass()));
    if (Hero) NPC->mTargetPawn = Hero;
    return Hero;
  }

  AGloamPawn_NPC* NPC = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Behaviors = nullptr;
};
