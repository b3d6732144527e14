// The built-in map from begin play with TestWalker, its bot guard, and the bot ready: the fixture
// of the tests that drive that bot.
#pragma once

#include "GameContent.h"
#include "GloamPawn_NPC.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

class TestWalkerMapTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
    ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
    UKynapseWorld* Navigation = GetCurrentKynapseWorld(Level.GetWorld());
    ASSERT_NE(Navigation, nullptr);
    if (!Navigation->GetKitWorld()) Navigation->CreateKitWorld();
    Walker = Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
    ASSERT_NE(Walker, nullptr);
    Level.BeginPlay();
    Level.Tick(1.f / 20.f);
    Bot = Walker->GetKynapseBot();
    ASSERT_NE(Bot, nullptr);
    ASSERT_NE(Bot->GetBrain(), nullptr);
  }

  FTestLevelBuilder Level{TEXT("GloamTestMap")};
  AGloamPawn_NPC* Walker = nullptr;
  KynapseBot* Bot = nullptr;
};
