// The custom hardest mode's manager: a switch announces only a change, the save kinds each switch
// leaves, the points of a level (truncated switch by switch), what the switches let the player
// buy, and the messages that fail the mission and those that never do.
#include "BusLogTestSupport.h"
#include "GloamChaseManager.h"
#include "GloamCritterBase.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "GloamSaveSlots.h"
#include "GloamUIMenu.h"
#include "ScopedEngineConfig.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// These tests use the manager that the started game made itself, so messages sent on the bus reach
// it without any set-up here. A failure is recognised by its running sequence, which is why SetUp
// insists on one.
class CustomHardestModeManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    Manager = Game->CustomHardestModeManager;
    ASSERT_TRUE(Manager);
    ASSERT_TRUE(Manager->mFailSequence);
    // The fresh settings object gives no switch any points and lists no arrows; a test fills in
    // just the entries it needs.
    Manager->mSwitchesSettings = ConstructObject<UGloamCustomModeSwitchesSettings>(Game);
  }
  UBOOL Failed() const { return Manager->mFailSequence->IsRunning(); }
  // A start during a running sequence is ignored, so a table of cases must stop the sequence after
  // each one. Otherwise the next case would still see the old failure and its old place.
  void Unfail() { Manager->mFailSequence->Stop(); }
  // The items made here differ only in their object name and in the lists a test puts them in, and
  // those are what IsItemAllowed has to go by.
  UGloamInventoryItemSettings* MakeItem(const TCHAR* _Name) {
    return ConstructObject<UGloamInventoryItemSettings>(Game, FName(_Name));
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamCustomHardestModeManager* Manager = nullptr;
};

TEST_F(CustomHardestModeManagerTest, ASwitchIsAnnouncedOnlyWhenItChanges) {
  FBusLog Bus({BROADCAST_CustomHardestSwitchChanged});
  // 0x1FFF has bits 0 to 12 set, one for each of the 13 switches. Initialize goes through them in
  // bit order, so the position in the log equals the switch number.
  Manager->Initialize(0x1FFF);
  ASSERT_EQ(Bus.Heard.size(), 13u);
  for (INT Bit = 0; Bit < 13; ++Bit) EXPECT_EQ(Bus.Heard[Bit], (FBusHeard{BROADCAST_CustomHardestSwitchChanged, Bit, 1, 2}));
  Bus.Heard.clear();
  // All 32 bits of -1 are set, but only the low 13 are kept. Those are on already, so neither this
  // call nor the Sludge setter has anything to announce.
  Manager->Initialize(-1);
  Manager->SetCHM_Sludge(TRUE);
  EXPECT_TRUE(Bus.Heard.empty()) << "nothing changed";
  EXPECT_EQ(Manager->mSwitches, 0x1FFFu) << "no bit above 12";

  Manager->SetCHM_NoFocus(FALSE);
  // Initialize replaces the whole word, so switches missing from it go off. Of the 13, IronMan
  // stays on and NoFocus is already off, which leaves 11 messages after the one from the NoFocus
  // setter.
  Manager->Initialize(1 << CHM_IronMan);
  const std::vector<FBusHeard> Expected = {
      {BROADCAST_CustomHardestSwitchChanged, CHM_NoFocus, 0, 2},
      {BROADCAST_CustomHardestSwitchChanged, CHM_SaveChaptersOnly, 0, 2},
  };
  // The size is checked first because the next line copies two records from the start of the log.
  ASSERT_GE(Bus.Heard.size(), 2u);
  EXPECT_EQ(std::vector<FBusHeard>(Bus.Heard.begin(), Bus.Heard.begin() + 2), Expected);
  EXPECT_EQ(Bus.Heard.size(), 1u + 11u) << "every bit but IronMan goes off, NoFocus was off already";
  EXPECT_EQ(Manager->mSwitches, 1u << CHM_IronMan);
  EXPECT_TRUE(IsCustomHardestSwitchOn(CHM_IronMan));
  // 13 is one past the last switch and must read as off.
  EXPECT_FALSE(IsCustomHardestSwitchOn(13));
}

TEST_F(CustomHardestModeManagerTest, SaveChaptersOnlyLeavesTheTransitionMapAndTheHub) {
  FScopedEngineConfig Config;
  // The test never travels to another map. A case is on the transition map when the configuration
  // names the map that is already loaded, and off it when the configuration names another one.
  const FString Here = GetPersistentMapName();
  ASSERT_FALSE(Here.IsEmpty());
  // With the switch on, a regular save passes on the transition map or in the hub, while an
  // instant save passes in the hub alone. Kind 1 is not restricted, even on a mission.
  const struct {
    const char* Name;
    UBOOL bChaptersOnly;
    const TCHAR* TransitionMap;
    UBOOL bInHub;
    BYTE Kind;
    UBOOL bAllowed;
  } Cases[] = {
      {"menu save, switch off", FALSE, TEXT("Elsewhere"), FALSE, SaveKind_Regular, TRUE},
      {"menu save on a mission", TRUE, TEXT("Elsewhere"), FALSE, SaveKind_Regular, FALSE},
      {"menu save on the transition map", TRUE, *Here, FALSE, SaveKind_Regular, TRUE},
      {"menu save in the hub", TRUE, TEXT("Elsewhere"), TRUE, SaveKind_Regular, TRUE},
      {"quick save on a mission", TRUE, TEXT("Elsewhere"), FALSE, SaveKind_Instant, FALSE},
      {"quick save on the transition map", TRUE, *Here, FALSE, SaveKind_Instant, FALSE},
      {"quick save in the hub", TRUE, TEXT("Elsewhere"), TRUE, SaveKind_Instant, TRUE},
      {"kind 1", TRUE, TEXT("Elsewhere"), FALSE, 1, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Manager->SetSwitch(CHM_SaveChaptersOnly, Case.bChaptersOnly);
    Config.Set(TEXT("URL"), TEXT("TransitionMap"), Case.TransitionMap);
    // Being in the hub is read from a level script global, so setting the number is enough. It is
    // written for every case, because the value of the case before would otherwise remain.
    Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerInHub, Case.bInHub ? 1 : 0);
    EXPECT_EQ(Manager->IsSaveTypeAllowed(Case.Kind), Case.bAllowed);
  }
}

TEST_F(CustomHardestModeManagerTest, PointsAreTruncatedSwitchBySwitch) {
  Manager->mSwitchesSettings->SwitchPoints[CHM_NoFocus] = 7;
  Manager->mSwitchesSettings->SwitchPoints[CHM_Ghost] = 7;
  // This local Level is a difficulty level and hides the fixture's Level, in which other tests
  // spawn their actors.
  auto* Level = ConstructObject<UGloamDifficultySettings>(Game);
  Level->PointsMultiplier = 1.5f;
  const DWORD Word = (1u << CHM_NoFocus) | (1u << CHM_Ghost) | (1u << CHM_Sludge);
  // Each switch gives 7 * 1.5 = 10.5, cut to 10 before adding; cutting only the sum would give 21.
  // Sludge is on as well but has no points, so it adds 0.
  EXPECT_EQ(Manager->GetTotalPoints(Word, Level), 20) << "10 + 10, not 21";
  // Without a level there is no multiplier, so the sum is 7 + 7.
  EXPECT_EQ(Manager->GetTotalPoints(Word, nullptr), 14);
  // Numbers outside 0 to 12 earn 0 points, with a level or without one, and must not be used to
  // index SwitchPoints.
  EXPECT_EQ(Manager->GetSwitchPoints(13, nullptr), 0);
  EXPECT_EQ(Manager->GetSwitchPoints(-1, Level), 0);
}

TEST_F(CustomHardestModeManagerTest, TheSwitchesDecideWhatMayBeBought) {
  // The game gets a database of the test's own, so an item counts as gear or as a consumable only
  // through the two lists filled below.
  auto* Database = ConstructObject<UGloamInventoryItemDatabase>(Game);
  Game->ItemDatabase = Database;
  Database->mGearItems = ConstructObject<UGloamInventoryItemSettingsList>(Database);
  Database->mConsumableItems = ConstructObject<UGloamInventoryItemSettingsList>(Database);
  UGloamInventoryItemSettings* Arrow = MakeItem(TEXT("Arrow_Water"));
  UGloamInventoryItemSettings* OtherArrow = MakeItem(TEXT("Arrow_Fire"));
  UGloamInventoryItemSettings* Potion = MakeItem(TEXT("Consumables_Health"));
  UGloamInventoryItemSettings* Upgrade = MakeItem(TEXT("upgrades_focus_Range"));
  UGloamInventoryItemSettings* ListedUpgrade = MakeItem(TEXT("Item_Purse"));
  // This item has an upgrade's name but stands in the consumables list, so two different switches
  // can refuse it. The other two upgrades are in neither list.
  UGloamInventoryItemSettings* ResourceUpgrade = MakeItem(TEXT("Upgrades_Gear_Oil"));
  Database->mGearItems->ReferencedObjects.AddItem(Arrow);
  Database->mGearItems->ReferencedObjects.AddItem(OtherArrow);
  Database->mConsumableItems->ReferencedObjects.AddItem(Potion);
  Database->mConsumableItems->ReferencedObjects.AddItem(ResourceUpgrade);
  Manager->mSwitchesSettings->AllowedArrows.AddItem(Arrow);
  // Items in this list remain allowed under CHM_NoUpgrades.
  Manager->mAllowedUpgrades = ConstructObject<UObjectReferencer>(Game);
  Manager->mAllowedUpgrades->ReferencedObjects.AddItem(ListedUpgrade);

  // One refusing switch is enough, and no switch gives back what another refuses: the last row
  // allows exactly the items that all three single-switch rows allow.
  const struct {
    const char* Name;
    DWORD Switches;
    UBOOL bArrow, bOtherArrow, bPotion, bUpgrade, bListedUpgrade, bResourceUpgrade;
  } Cases[] = {
      {"no switch", 0, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE},
      {"speciality arrows only", 1u << CHM_SpecialityArrowsOnly, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE},
      {"no upgrades", 1u << CHM_NoUpgrades, TRUE, TRUE, TRUE, FALSE, TRUE, FALSE},
      {"no resources", 1u << CHM_NoRessource, TRUE, TRUE, FALSE, TRUE, TRUE, FALSE},
      {"all three", (1u << CHM_SpecialityArrowsOnly) | (1u << CHM_NoUpgrades) | (1u << CHM_NoRessource), TRUE, FALSE,
       FALSE, FALSE, TRUE, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Manager->Initialize(Case.Switches);
    EXPECT_EQ(Manager->IsItemAllowed(Arrow), Case.bArrow);
    EXPECT_EQ(Manager->IsItemAllowed(OtherArrow), Case.bOtherArrow);
    EXPECT_EQ(Manager->IsItemAllowed(Potion), Case.bPotion);
    EXPECT_EQ(Manager->IsItemAllowed(Upgrade), Case.bUpgrade);
    EXPECT_EQ(Manager->IsItemAllowed(ListedUpgrade), Case.bListedUpgrade);
    EXPECT_EQ(Manager->IsItemAllowed(ResourceUpgrade), Case.bResourceUpgrade);
  }
}

TEST_F(CustomHardestModeManagerTest, OnlyTheMessagesOfASwitchThatIsOnFailTheMission) {
  FBusLog Bus({});
  AGloamPawn_NPC* NPC = Level->Spawn<AGloamPawn_NPC>(FVector(200, 0, 100));
  AGloamCritterBase* Critter = Level->Spawn<AGloamCritterBase>(FVector(0, 300, 100));
  AGloamNPCLite* Lite = Level->Spawn<AGloamNPCLite>(FVector(-200, 0, 100));
  ASSERT_TRUE(NPC && Critter && Lite);
  ASSERT_TRUE(Game->ChaseManager);
  // The chase message carries no place, so the failure has to take it from the chase manager; the
  // odd numbers make it recognisable.
  Game->ChaseManager->mChaseLocation = FVector(5, 6, 7);
  using V = FBroadcastValue;
  // The message holds the new health, the old health and then the place as three numbers. A loss
  // means new below old, so 60 after 60 is none.
  auto Health = [&](FLOAT _New, FLOAT _Old) {
    Bus.Send(BROADCAST_HeroHealthChanged, {V::MakeFloat(_New), V::MakeFloat(_Old), V::MakeFloat(1), V::MakeFloat(2), V::MakeFloat(3)});
  };
  auto CritterEvent = [&](INT _Kind) { Bus.Send(BROADCAST_CritterMessage, {V::MakeObject(Critter), V::MakeInteger(_Kind)}); };
  auto Death = [&]() {
    Bus.Send(BROADCAST_NPCOverrideStateChanged, {V::MakeObject(NPC), V::MakeInteger(NPCOVERRIDE_Dead), V::MakeInteger(0)});
  };

  // Rows that expect no failure with 0x1FFF show that no switch at all reacts to that message. The
  // health row that leaves out only its own bit shows that the other twelve ignore a loss. Where
  // is compared only if the case fails. Actor locations are read while the table is built and
  // still hold later, since nothing ticks in between.
  const struct {
    const char* Name;
    DWORD Switches;
    DWORD NPCFlags, CritterFlags;
    std::function<void()> Send;
    UBOOL bFailed;
    FVector Where;
  } Cases[] = {
      {"health lost", 1u << CHM_ZeroHealthLoss, 0, 0, [&] { Health(50.f, 60.f); }, TRUE, FVector(1, 2, 3)},
      {"health kept", 1u << CHM_ZeroHealthLoss, 0, 0, [&] { Health(60.f, 60.f); }, FALSE, FVector()},
      {"health lost, switch off", 0x1FFF & ~(1u << CHM_ZeroHealthLoss), 0, 0, [&] { Health(50.f, 60.f); }, FALSE, FVector()},
      {"chased as a ghost", 1u << CHM_Ghost, 0, 0, [&] { Bus.Send(BROADCAST_ChaseStarted, {}); }, TRUE, FVector(5, 6, 7)},
      {"a critter alerted", 1u << CHM_Ghost, 0, 0, [&] { CritterEvent(3); }, TRUE, Critter->Location},
      {"a critter kind 5", 0x1FFF, 0, 0, [&] { CritterEvent(5); }, FALSE, FVector()},
      {"a critter injured", 1u << CHM_DreskEthics, 0, 0, [&] { CritterEvent(4); }, TRUE, Critter->Location},
      {"a critter killed, not in ethics", 1u << CHM_DreskEthics, 0, 0x2, [&] { CritterEvent(6); }, FALSE, FVector()},
      {"a critter out of the mode", 0x1FFF, 0, 0x1, [&] { CritterEvent(3); }, FALSE, FVector()},
      {"an NPC killed", 1u << CHM_DreskEthics, 0, 0, Death, TRUE, NPC->Location},
      {"an NPC killed, bit 21", 1u << CHM_DreskEthics, 1u << 21, 0, Death, FALSE, FVector()},
      {"an NPC-lite hit", 1u << CHM_DreskEthics, 0, 0, [&] { Bus.Send(AGloamNPCLite::MSG_NPCLiteHitAlt, {V::MakeObject(Lite)}); }, TRUE,
       Lite->Location},
      {"the difficulty's rule", 0, 0, 0, [&] { Bus.Send(BROADCAST_DifficultyRuleBroken, {}); }, TRUE, FVector()},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Manager->Initialize(Case.Switches);
    NPC->mNPCFlags = Case.NPCFlags;
    Critter->mCritterFlags = Case.CritterFlags;
    // The result is read straight after the send, so the manager has to react within the message
    // and not on a later Tick.
    Case.Send();
    EXPECT_EQ(Failed(), Case.bFailed);
    if (Failed()) { EXPECT_EQ(Manager->mFailSequence->mFailLocation, Case.Where); }
    Unfail();
  }
}

TEST_F(CustomHardestModeManagerTest, TheHerosDeathFailsOnlyInIronManAndStopsARunningFailure) {
  FBusLog Bus({});
  Manager->FailMission(FVector(1, 0, 0), TRUE);
  ASSERT_TRUE(Failed());
  // Iron man is off here, yet the death still ends the failure that is running; only the iron-man
  // marks must stay away.
  Bus.Send(BROADCAST_HeroDied, {});
  EXPECT_FALSE(Failed()) << "stopped";
  EXPECT_EQ(Manager->mFailState, 0u) << "no iron-man failure";
  EXPECT_FALSE((Engine->mGameStateFlags[GAMESTATE_ControlWord] & GAMESTATE_AlwaysAllowSave)) << "nor its save";

  Manager->SetCHM_IronMan(TRUE);
  Bus.Send(BROADCAST_HeroDied, {});
  // The fail state and the save permission outlast the sequence, which the same message has
  // already stopped by the time Send returns.
  EXPECT_TRUE(Manager->mFailState & UGloamCustomHardestModeManager::FAILSTATE_IronManFailed);
  EXPECT_TRUE((Engine->mGameStateFlags[GAMESTATE_ControlWord] & GAMESTATE_AlwaysAllowSave));
  EXPECT_FALSE(Failed()) << "the sequence it started is stopped as well";
  // This bit lives in the engine's words and not in the manager, so the test clears it by hand to
  // keep it out of the tests that follow.
  Engine->mGameStateFlags[GAMESTATE_ControlWord] &= ~GAMESTATE_AlwaysAllowSave;
}

}  // namespace
