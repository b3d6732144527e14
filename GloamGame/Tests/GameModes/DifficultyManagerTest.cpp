// The difficulty manager: an index of no level changes and sends nothing, every application is
// announced (the same level twice too), the region rule marks the shared level for good, a
// checkpoint that kept only the index applies it again, and a casualty breaks the level's rule
// only when the level forbids casualties and the casualty counts.
#include "BusLogTestSupport.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamNPCLite.h"
#include "GloamPlayerOptions.h"
#include "GloamPawn_NPC.h"
#include "SteamApi.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The level list hangs on the manager's class default object. The fixture therefore swaps in its
// own list before StartGame, so that the game's manager comes up with it, and puts the old one
// back afterwards.
class DifficultyManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Default = UGloamDifficultyManager::StaticClass()->GetDefaultObject<UGloamDifficultyManager>();
    SavedList = Default->mDifficultyList;
    auto* List = ConstructObject<UGloamDifficultySettingsList>(UObject::GetTransientPackage());
    // Rooting keeps the list from being garbage collected until TearDown takes it off the root
    // again.
    List->AddToRoot();
    for (INT Index = 0; Index < 3; ++Index) {
      auto* Level = ConstructObject<UGloamDifficultySettings>(List);
      // Every level gets its own GP and AI objects, so a flag set on one level cannot show up on
      // another.
      Level->GPSettings = ConstructObject<UGloamDifficultySettingsGP>(Level);
      Level->AISettings = ConstructObject<UGloamDifficultySettingsAI>(Level);
      List->ReferencedObjects.AddItem(Level);
      Levels[Index] = Level;
    }
    // Not a level: no index reaches it.
    List->ReferencedObjects.AddItem(ConstructObject<UGloamDifficultySettingsGP>(List));
    Default->mDifficultyList = List;
    // The default is level 2 and not 0, so a start at the default cannot be confused with an index
    // that was never set.
    Levels[2]->bDefault = 1;
    Game = StartGame();
    ASSERT_TRUE(Game);
    Manager = Game->DifficultyManager;
    ASSERT_TRUE(Manager);
    // Without a front end's choice the game starts at the list's default level (the small world
    // takes its level back after its start).
    Game->ApplyStartDifficulty();
    ASSERT_EQ(Manager->mCurrentSettings, Levels[2]);
    ASSERT_EQ(Manager->GetDifficultyIndex(), 2);
    // The tests begin with no level applied. Index 0 alone does not say so, since it is also a
    // real level; the null settings pointer does.
    Manager->mCurrentSettings = nullptr;
    Manager->mCurrentIndex = 0;
  }
  void TearDown() override {
    // The fixture keeps no other pointer to its list, so it has to be unrooted before the saved
    // list takes its place.
    Default->mDifficultyList->RemoveFromRoot();
    Default->mDifficultyList = SavedList;
    // The Steam client is shared between tests; without the reset, a country set in one would
    // still rule the next.
    FSteamClient::Get().Reset();
    FWorldLifeTest::TearDown();
  }
  // The flag goes on after the level is applied and still works, because the manager looks at the
  // level's settings when a casualty arrives.
  void ForbidCasualties() {
    Manager->SetDifficultyIndex(1);
    Levels[1]->GPSettings->GPFlags |= UGloamDifficultySettingsGP::GPFLAG_NoCasualties;
  }

  UGloamDifficultyManager* Default = nullptr;
  UGloamDifficultySettingsList* SavedList = nullptr;
  UGloamDifficultySettings* Levels[3] = {};
  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamDifficultyManager* Manager = nullptr;
};

TEST_F(DifficultyManagerTest, OnlyALevelIsAppliedAndEveryApplicationIsAnnounced) {
  FBusLog Bus({BROADCAST_DifficultyApplied});
  // The count covers all entries of the list, including the one that is not a level, so it is no
  // upper bound for valid indexes: 3 is below 4 and is still refused.
  EXPECT_EQ(UGloamDifficultyManager::GetDifficultyLevelCount(), 4);
  for (const INT Index : {-1, 3, 4}) {
    SCOPED_TRACE(Index);
    Manager->SetDifficultyIndex(Index);
    EXPECT_EQ(Manager->mCurrentSettings, nullptr);
    EXPECT_EQ(Manager->GetDifficultyIndex(), 0);
  }
  EXPECT_TRUE(Bus.Heard.empty()) << "no level, no message";
  EXPECT_EQ(GetRunningDifficultyGPSettings(), nullptr);
  // Without a level the guards keep their doubts as without a game.
  EXPECT_EQ(GetDifficultyShortDelay(), 8.f);
  EXPECT_EQ(GetDifficultyLongDelay(), 30.f);

  Manager->SetDifficultyIndex(1);
  Manager->Initialize(1);
  Manager->SetDifficultyIndex(2);
  // Each record gives the new index and then the one before it: 0 to 1, 1 to 1, 1 to 2. The first
  // 0 is merely the index left by SetUp.
  const std::vector<FBusHeard> Expected = {
      {BROADCAST_DifficultyApplied, 1, 0, 2}, {BROADCAST_DifficultyApplied, 1, 1, 2}, {BROADCAST_DifficultyApplied, 2, 1, 2}};
  EXPECT_EQ(Bus.Heard, Expected);
  EXPECT_EQ(GetCurrentDifficultyIndex(), 2);
  EXPECT_EQ(GetRunningDifficultyGPSettings(), Levels[2]->GPSettings);
}

TEST_F(DifficultyManagerTest, TheFrontEndsChoiceInTheMapOptionsWinsOverTheDefaultLevel) {
  ASSERT_TRUE(Game->CustomHardestModeManager);
  // Index 0 must count as a real choice and not as a missing one, and it differs from the default
  // level 2. The 5 turns on switches 0 and 2.
  Game->ServerOptions = TEXT("?loadregular?difficultyindex=0?customhardest=5");
  Game->ApplyStartDifficulty();
  EXPECT_EQ(Manager->mCurrentSettings, Levels[0]);
  EXPECT_EQ(Game->CustomHardestModeManager->mSwitches, 5u);
  // An applied level stays; the options apply at the start only.
  Game->ServerOptions = TEXT("?difficultyindex=1");
  Game->ApplyStartDifficulty();
  EXPECT_EQ(Manager->mCurrentSettings, Levels[0]);
}

TEST_F(DifficultyManagerTest, TheJapaneseRegionForbidsCasualtiesOnEveryLevelItAppliesForGood) {
  Manager->SetDifficultyIndex(0);
  EXPECT_FALSE(Levels[0]->GPSettings->GPFlags & UGloamDifficultySettingsGP::GPFLAG_NoCasualties) << "no region provider";
  // The client has to be running before SteamAPI_Init can succeed, and until then there is no
  // country to ask for.
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  FSteamClient::Get().SetIPCountry("US");
  Manager->SetDifficultyIndex(0);
  EXPECT_FALSE(Levels[0]->GPSettings->GPFlags & UGloamDifficultySettingsGP::GPFLAG_NoCasualties);

  // The country code counts in lower case too.
  FSteamClient::Get().SetIPCountry("jp");
  Manager->SetDifficultyIndex(0);
  EXPECT_TRUE(Levels[0]->GPSettings->GPFlags & UGloamDifficultySettingsGP::GPFLAG_NoCasualties);
  EXPECT_FALSE(Levels[1]->GPSettings->GPFlags & UGloamDifficultySettingsGP::GPFLAG_NoCasualties) << "not applied yet";
  // The flag was written into level 0's own settings, so leaving both the region and the level
  // does not remove it. Level 1 is applied outside the region and stays without it.
  FSteamClient::Get().SetIPCountry("US");
  Manager->SetDifficultyIndex(1);
  EXPECT_TRUE(Levels[0]->GPSettings->GPFlags & UGloamDifficultySettingsGP::GPFLAG_NoCasualties) << "the level keeps it";
  EXPECT_FALSE(Levels[1]->GPSettings->GPFlags & UGloamDifficultySettingsGP::GPFLAG_NoCasualties);
}

TEST_F(DifficultyManagerTest, ACheckpointThatKeptOnlyTheIndexAppliesItAgain) {
  FBusLog Bus({BROADCAST_DifficultyApplied});
  // This is the state after such a load: the index is back but the pointer is null. The message
  // then names 2 as both the new and the previous index.
  Manager->mCurrentIndex = 2;
  Manager->mCurrentSettings = nullptr;
  Manager->PostLoadCheckpoint();
  EXPECT_EQ(Manager->mCurrentSettings, Levels[2]);
  const std::vector<FBusHeard> Expected = {{BROADCAST_DifficultyApplied, 2, 2, 2}};
  EXPECT_EQ(Bus.Heard, Expected);
  // Restored settings stay as they are.
  Manager->mCurrentSettings = Levels[0];
  // The index still says 2 while the settings are level 0, so applying again would show as a
  // change to level 2. A pointer that is set is enough to prevent that.
  Manager->PostLoadCheckpoint();
  EXPECT_EQ(Manager->mCurrentSettings, Levels[0]);
  EXPECT_EQ(Bus.Heard.size(), 1u);
}

TEST_F(DifficultyManagerTest, ACountingCasualtyBreaksTheRuleOfALevelThatForbidsThem) {
  FBusLog Bus({BROADCAST_DifficultyRuleBroken});
  AGloamPawn_NPC* NPC = Level->Spawn<AGloamPawn_NPC>(FVector(200, 0, 100));
  ASSERT_TRUE(NPC);
  AGloamNPCLite* Lite = Level->Spawn<AGloamNPCLite>(FVector(-200, 0, 100));
  ASSERT_TRUE(Lite);
  auto Die = [&](INT _NewState) {
    Bus.Send(BROADCAST_NPCOverrideStateChanged,
             {FBroadcastValue::MakeObject(NPC), FBroadcastValue::MakeInteger(_NewState), FBroadcastValue::MakeInteger(0)});
  };
  // Both paired states must be set for the NPC's death to count; the table below clears the second
  // one to show it.
  NPC->mPairedStates[0] = NPC->mPairedStates[1] = 1;

  Die(NPCOVERRIDE_Dead);
  EXPECT_EQ(Bus.CountOf(BROADCAST_DifficultyRuleBroken), 0) << "no level applied";
  Manager->SetDifficultyIndex(1);
  Die(NPCOVERRIDE_Dead);
  Bus.Send(AGloamNPCLite::MSG_NPCLiteHit, {FBroadcastValue::MakeObject(Lite)});
  EXPECT_EQ(Bus.CountOf(BROADCAST_DifficultyRuleBroken), 0) << "the level allows casualties";

  ForbidCasualties();
  // The first row is a death that counts, and each later row changes one thing about it: the new
  // state, the second paired state or the NPC's flags.
  const struct {
    const char* Name;
    INT NewState;
    BYTE SecondPairedState;
    DWORD NPCFlags;
    INT Broken;
  } Cases[] = {
      {"a death", NPCOVERRIDE_Dead, 1, 0, 1},
      {"another override state", 3, 1, 0, 0},
      {"half paired", NPCOVERRIDE_Dead, 0, 0, 0},
      {"flag bit 16", NPCOVERRIDE_Dead, 1, 1u << 16, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The log is emptied for each case, so Broken is the count of that case alone.
    Bus.Heard.clear();
    NPC->mPairedStates[1] = Case.SecondPairedState;
    NPC->mNPCFlags = Case.NPCFlags;
    Die(Case.NewState);
    EXPECT_EQ(Bus.CountOf(BROADCAST_DifficultyRuleBroken), Case.Broken);
  }
  Bus.Heard.clear();
  // Both hit messages of the lite NPC count as casualties, and each is answered with its own
  // broken-rule message.
  Bus.Send(AGloamNPCLite::MSG_NPCLiteHit, {FBroadcastValue::MakeObject(Lite)});
  Bus.Send(AGloamNPCLite::MSG_NPCLiteHitAlt, {FBroadcastValue::MakeObject(Lite)});
  const std::vector<FBusHeard> Expected = {{BROADCAST_DifficultyRuleBroken, 0, 0, 0}, {BROADCAST_DifficultyRuleBroken, 0, 0, 0}};
  EXPECT_EQ(Bus.Heard, Expected) << "empty messages";
}

}  // namespace
