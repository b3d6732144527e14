// What the navigation bots learn of the game's pawns: the NPC's AI flags and whether a pawn is one
// of the game's; and the bot a spawned NPC is given from its kind's template.
#include "Navigation/GloamNavigationBots.h"
#include "GloamPawn_NPC.h"
#include "KyWorld.h"
#include "KynapseAIController.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseModifiers.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamNavigationBotsTest, TheNPCsAIFlagsAnswerTheBotsQuestions) {
  FTestLevelBuilder Level;
  auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
  APawn* Plain = Level.SpawnPawn(FVector(200, 0, 100), 30.f, 80.f, NAME_None, APawn::StaticClass());
  ASSERT_TRUE(NPC && Plain);
  struct FCase {
    DWORD Flags;
    bool bForced, bAvoiding;
  };
  const FCase Cases[] = {{0u, false, false}, {1u << 31, true, false}, {1u << 10, false, true},
                         {(1u << 31) | (1u << 10), true, true}, {~((1u << 31) | (1u << 10)), false, false}};
  for (const FCase& Case : Cases) {
    NPC->mAIFlags = Case.Flags;
    EXPECT_EQ(KynapseBot::OnIsDirectWayForced.BroadcastUntilHandled(NPC), Case.bForced) << Case.Flags;
    EXPECT_EQ(KynapseBot::OnIsAvoidanceEnabled.BroadcastUntilHandled(NPC), Case.bAvoiding) << Case.Flags;
  }
  EXPECT_FALSE(KynapseBot::OnIsDirectWayForced.BroadcastUntilHandled(Plain));
  EXPECT_TRUE(KynapseBot::OnIsGamePawn.BroadcastUntilHandled(NPC));
  EXPECT_FALSE(KynapseBot::OnIsGamePawn.BroadcastUntilHandled(Plain));
}

// A level whose navigation world has one family, "Guards", and an NPC standing in it; the kind's
// template names only its modifier setting, as the shipped guards' does.
class GloamNavigationBotsGiveTest : public testing::Test {
protected:
  void SetUp() override {
    Family = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Guards")));
    Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage());
    Navigation->PathdataFamilies.AddItem(nullptr);
    Navigation->PathdataFamilies.AddItem(Family);
    Navigation->CreateKitWorld();
    Level.GetWorldInfo()->KynapseWorld = Navigation;
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
    Template = ConstructObject<UKynapseBotHandle>(Level.GetPackage(), FName(TEXT("NPCBotHandle")));
    Template->ModifierSetting = ConstructObject<UKynapseModifierSetting>(Level.GetPackage());
  }
  void TearDown() override { DropKynapseHandleObjects(Navigation->GetKitWorld()); }
  INT CountHandles() const {
    INT Count = 0;
    for (UActorComponent* Component : NPC->Components) Count += Cast<UKynapseBotHandle>(Component) ? 1 : 0;
    return Count;
  }

  FTestLevelBuilder Level;
  UKynapsePathdataFamily* Family = nullptr;
  UKynapseWorld* Navigation = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UKynapseBotHandle* Template = nullptr;
};

TEST_F(GloamNavigationBotsGiveTest, TheNPCGetsItsOwnHandleOnTheLevelsFamilyWithAWorkingBot) {
  ASSERT_TRUE(NPC);
  UKynapseBotHandle* Handle = GiveNavigationBot(NPC, Template);
  ASSERT_NE(Handle, nullptr);
  EXPECT_NE(Handle, Template);
  EXPECT_EQ(Handle->GetOuter(), NPC);
  EXPECT_EQ(FindKynapseBotHandle(NPC), Handle);
  EXPECT_EQ(Handle->PathdataFamily, Family) << "the navigation world's first family";
  EXPECT_EQ(Handle->BotData, Family);
  EXPECT_EQ(Handle->ModifierSetting, Template->ModifierSetting);
  ASSERT_NE(NPC->GetKynapseBot(), nullptr) << "made and initialised as it attached";
  EXPECT_EQ(NPC->GetKynapseBot()->Pawn, NPC);
  // The template is every NPC's of the kind: it stays as it was.
  EXPECT_EQ(Template->PathdataFamily, nullptr);
  EXPECT_EQ(Template->BotData, nullptr);
  EXPECT_FALSE(Template->bBotCreated);

  // Asked again, it makes no second bot.
  EXPECT_EQ(GiveNavigationBot(NPC, Template), Handle);
  EXPECT_EQ(CountHandles(), 1);
}

TEST_F(GloamNavigationBotsGiveTest, WhatTheTemplateNamesWinsAndNothingIsMadeWithoutTemplateOrFamily) {
  ASSERT_TRUE(NPC);
  EXPECT_EQ(GiveNavigationBot(NPC, nullptr), nullptr);
  EXPECT_EQ(GiveNavigationBot(nullptr, Template), nullptr);
  EXPECT_EQ(CountHandles(), 0);

  // A level without families gives a handle nothing to navigate on: none is made.
  Navigation->PathdataFamilies.Empty();
  EXPECT_EQ(GiveNavigationBot(NPC, Template), nullptr);
  EXPECT_EQ(CountHandles(), 0);

  auto* Own = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Guards")));
  auto* Data = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage());
  Template->PathdataFamily = Own;
  Template->BotData = Data;
  UKynapseBotHandle* Handle = GiveNavigationBot(NPC, Template);
  ASSERT_NE(Handle, nullptr);
  EXPECT_EQ(Handle->PathdataFamily, Own);
  EXPECT_EQ(Handle->BotData, Data);
}

TEST_F(GloamNavigationBotsGiveTest, AHandleThePawnAlreadyHasIsKept) {
  ASSERT_TRUE(NPC);
  auto* Placed = ConstructObject<UKynapseBotHandle>(NPC);
  NPC->AttachComponent(Placed);
  EXPECT_EQ(GiveNavigationBot(NPC, Template), Placed);
  EXPECT_EQ(CountHandles(), 1);
}

}  // namespace
