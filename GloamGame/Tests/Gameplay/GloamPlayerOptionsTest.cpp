// The player options the game's rules overrule: the focus ability, the hero's voice and the NPC
// indicators by profile, custom hardest mode, difficulty and upgrades, and the difficulty's delays.
#include "DifficultyTestSupport.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerOptions.h"
#include "GloamUpgradeManager.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks what each player option comes to when the profile, the running game's difficulty and
// custom mode, and the hero's upgrades all have a say. SetUp saves the profile and the current
// game and leaves no game running; a test then writes profile bits, may call StartGame or spawn a
// hero, and asks the option functions. The CanChange functions tell whether the game leaves an
// option to the player, while the others also need the option's profile bit. The profile data and
// GCurrentGameInfo outlive a test, so TearDown restores both.
class PlayerOptionsTest : public testing::Test {
protected:
  void SetUp() override {
    // Checked first because Profile() dereferences the manager on the next line.
    ASSERT_TRUE(UPlatformManager::Get());
    SavedProfile = Profile();
    SavedGame = GCurrentGameInfo;
    // With no current game a test starts as in the front end, until it calls StartGame.
    GCurrentGameInfo = nullptr;
    Level = std::make_unique<FTestLevelBuilder>(TEXT("PlayerOptionsMap"));
  }
  void TearDown() override {
    Profile() = SavedProfile;
    GCurrentGameInfo = SavedGame;
    // Released last, once GCurrentGameInfo no longer points to a game spawned in this level.
    Level.reset();
  }
  // Returns the live data by reference, so a write here is what the option functions read next.
  static FPlatformProfileSettingsData& Profile() { return UPlatformManager::Get()->GetProfileSettingsData(); }
  // The focus option is a gameplay flag, the NPC indicators a HUD flag, the hero's voice an audio
  // flag.
  static void SetProfileBits(DWORD _GameplayA, DWORD _HudB, DWORD _Audio) {
    // Replaces the three words whole: any bit not passed in is cleared, including those of an
    // earlier call.
    Profile().GameplayFlagsA = _GameplayA;
    Profile().HudFlagsB = _HudB;
    Profile().AudioFlags = _Audio;
  }
  // Makes a spawned game the current one and fills in the managers it lacks. No difficulty level
  // is applied yet, so the caller uses the returned manager to apply one.
  UGloamDifficultyManager* StartGame() {
    AGloamGameInfo* Game = Level->Spawn<AGloamGameInfo>(FVector());
    GCurrentGameInfo = Game;
    if (!Game->DifficultyManager) Game->DifficultyManager = ConstructObject<UGloamDifficultyManager>(Game);
    if (!Game->CustomHardestModeManager) Game->CustomHardestModeManager = ConstructObject<UGloamCustomHardestModeManager>(Game);
    return Game->DifficultyManager;
  }

  // A copy, not a reference, so the tests' writes to the live profile don't reach it.
  FPlatformProfileSettingsData SavedProfile;
  AGloamGameInfo* SavedGame = nullptr;
  std::unique_ptr<FTestLevelBuilder> Level;
};

TEST_F(PlayerOptionsTest, InTheFrontEndOnlyTheProfileDecides) {
  for (const UBOOL bOn : {FALSE, TRUE}) {
    SCOPED_TRACE(bOn);
    SetProfileBits(bOn ? PROFILE_FocusOption : 0u, bOn ? PROFILE_NpcIndicators : 0u, bOn ? PROFILE_HeroVoice : 0u);
    EXPECT_TRUE(CanChangeFocusOption());
    EXPECT_TRUE(CanChangeHeroVoiceOption());
    EXPECT_TRUE(CanChangeNpcIndicatorOption());
    // No hero (a cinematic level, the front end): the focus upgrade is not asked.
    EXPECT_EQ(IsFocusAvailable(), bOn);
    EXPECT_EQ(IsHeroVoiceOptionInForce(), bOn);
    EXPECT_EQ(IsNpcIndicatorOptionInForce(), bOn);
  }
  // 8 and 30 are the delays used when there is no difficulty to ask.
  EXPECT_FLOAT_EQ(GetDifficultyShortDelay(), 8.f);
  EXPECT_FLOAT_EQ(GetDifficultyLongDelay(), 30.f);
  // Each option is its own bit: another option's bit leaves it off.
  SetProfileBits(PROFILE_PadInvertY, PROFILE_HeroVoice, PROFILE_NpcIndicators);
  // The hero voice bit was put in the HUD word and the indicator bit in the audio word, so reading
  // an option from the wrong word would turn it on here.
  EXPECT_FALSE(IsFocusAvailable());
  EXPECT_FALSE(IsHeroVoiceOptionInForce());
  EXPECT_FALSE(IsNpcIndicatorOptionInForce());
}

TEST_F(PlayerOptionsTest, TheRunningGamesCustomModeAndDifficultyFixTheirOptions) {
  // With all three options on in the profile, a FALSE further down can only come from the game.
  SetProfileBits(PROFILE_FocusOption, PROFILE_NpcIndicators, PROFILE_HeroVoice);
  UGloamDifficultyManager* Difficulty = StartGame();
  // A game whose difficulty has no level applied yet leaves every option to the player.
  EXPECT_TRUE(IsFocusAvailable());
  EXPECT_TRUE(IsHeroVoiceOptionInForce());
  EXPECT_TRUE(IsNpcIndicatorOptionInForce());
  EXPECT_FLOAT_EQ(GetDifficultyShortDelay(), 8.f);
  EXPECT_FLOAT_EQ(GetDifficultyLongDelay(), 30.f);

  // Switch is a bit number, with -1 for no switch; the three results are what the game should
  // leave of an option the profile has on.
  const struct {
    const char* Name;
    INT Switch;
    DWORD AIFlags;
    DWORD GPFlags;
    UBOOL bFocus, bVoice, bIndicators;
  } Cases[] = {
      {"nothing fixed", -1, 0, 0, TRUE, TRUE, TRUE},
      {"custom switch 4", CHM_NoFocus, 0, 0, FALSE, TRUE, TRUE},
      {"another custom switch", CHM_SpecialityArrowsOnly, 0, 0, TRUE, TRUE, TRUE},
      {"AI bit 0", -1, UGloamDifficultySettingsAI::AIFLAG_NoNpcIndicators, 0, TRUE, TRUE, FALSE},
      {"AI bit 1", -1, UGloamDifficultySettingsAI::AIFLAG_DampAllChasers, 0, TRUE, TRUE, TRUE},
      {"GP bit 1", -1, 0, UGloamDifficultySettingsGP::GPFLAG_NoHeroVoice, TRUE, FALSE, TRUE},
      {"GP bit 0", -1, 0, 0x1, TRUE, TRUE, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Turns the bit number into a mask, so 4 gives 0x10; -1 is caught first because it cannot be
    // shifted by. Initialize also drops the switch of the row before, or focus would stay off
    // after the second row.
    GCurrentGameInfo->CustomHardestModeManager->Initialize(Case.Switch < 0 ? 0 : 1 << Case.Switch);
    ApplyTestDifficultyLevel(Difficulty, Case.AIFlags, Case.GPFlags);
    // Both functions of a pair share one expected value because the profile bits are on
    // throughout.
    EXPECT_EQ(CanChangeFocusOption(), Case.bFocus);
    EXPECT_EQ(IsFocusAvailable(), Case.bFocus);
    EXPECT_EQ(CanChangeHeroVoiceOption(), Case.bVoice);
    EXPECT_EQ(IsHeroVoiceOptionInForce(), Case.bVoice);
    EXPECT_EQ(CanChangeNpcIndicatorOption(), Case.bIndicators);
    EXPECT_EQ(IsNpcIndicatorOptionInForce(), Case.bIndicators);
  }

  UGloamDifficultySettings* Applied = ApplyTestDifficultyLevel(Difficulty);
  // Changed after the level was applied, so the delays must be read from the applied settings at
  // each call.
  Applied->AISettings->PerceptionShortTime = 5.f;
  Applied->AISettings->PerceptionLongTime = 12.f;
  EXPECT_FLOAT_EQ(GetDifficultyShortDelay(), 5.f);
  EXPECT_FLOAT_EQ(GetDifficultyLongDelay(), 12.f);
}

// Adds one requirement at a time and asks again after each, so every refusal has a single missing
// piece behind it.
TEST_F(PlayerOptionsTest, WithAHeroFocusAlsoNeedsHisFocusUpgrade) {
  SetProfileBits(PROFILE_FocusOption, 0, 0);
  AGloamPawn_Hero* Hero = Level->Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
  ASSERT_TRUE(Hero);
  ASSERT_EQ(GetHeroPawn(), Hero);
  auto* Focus = ConstructObject<UGloamFocusUpgradeManager>(Hero);
  // The loop variable is a reference to the pointer, so this clears the hero's own slots, whatever
  // spawning put there.
  for (UGloamUpgradeManagerBase*& Manager : Hero->mUpgradeManagers) Manager = nullptr;
  EXPECT_FALSE(IsFocusAvailable()) << "a hero without a focus upgrade manager";
  Hero->mUpgradeManagers[HEROUPGRADES_Second] = Focus;
  Focus->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
  EXPECT_FALSE(IsFocusAvailable()) << "no upgrade settings";
  Focus->mUpgrades = ConstructObject<UGloamUpgrades>(Hero);
  Focus->mUpgrades->mFocusUpgrade = ConstructObject<UGloamInventoryItemSettings>(Hero, FName(TEXT("Upgrade_Focus")));
  EXPECT_FALSE(IsFocusAvailable()) << "not owned";
  Focus->mInventory->AddItem(Focus->mUpgrades->mFocusUpgrade, 1, FALSE);
  EXPECT_TRUE(IsFocusAvailable());
  // The custom mode's restricted upgrades leave out an upgrade it does not allow.
  StartGame();
  // The hero still owns the upgrade; the switch alone makes it unavailable until the allowed list
  // names it.
  GCurrentGameInfo->CustomHardestModeManager->SetSwitch(CHM_NoUpgrades, TRUE);
  EXPECT_FALSE(IsFocusAvailable());
  Focus->mUpgrades->mCustomModeAllowedUpgrades.AddItem(Focus->mUpgrades->mFocusUpgrade);
  EXPECT_TRUE(IsFocusAvailable());
}

TEST_F(PlayerOptionsTest, SettingTheFocusOptionHidesTheGaugeWhileFocusIsUnavailable) {
  StartGame();
  // The expected value is looked up, as the platform's defaults may differ from those of a
  // default-constructed profile.
  const INT Default = UPlatformManager::Get()->GetProfileSettings()
                          ? UPlatformManager::Get()->GetProfileSettings()->GetDefaults().GetFocusDisplay()
                          : FPlatformProfileSettingsData().GetFocusDisplay();
  SetProfileBits(0, 0, 0);
  // One more than the default, so the return to the default is visible.
  Profile().SetFocusDisplay(1 + Default);
  SetFocusOption(TRUE);
  EXPECT_NE(Profile().GameplayFlagsA & PROFILE_FocusOption, 0u);
  EXPECT_EQ(Profile().GetFocusDisplay(), Default);

  // Custom switch 4: the bit is stored, but the gauge is hidden.
  GCurrentGameInfo->CustomHardestModeManager->SetSwitch(CHM_NoFocus, TRUE);
  // The player's choice and the gauge part ways here: the bit records the wish, the display
  // follows availability.
  SetFocusOption(TRUE);
  EXPECT_NE(Profile().GameplayFlagsA & PROFILE_FocusOption, 0u);
  EXPECT_EQ(Profile().GetFocusDisplay(), 2);
  // Switched off by the player: hidden as well, the other gameplay bits kept.
  GCurrentGameInfo->CustomHardestModeManager->SetSwitch(CHM_NoFocus, FALSE);
  // A second bit in the same word; the exact comparison below shows that the focus bit goes and
  // this one stays.
  Profile().GameplayFlagsA |= PROFILE_AimAssist;
  SetFocusOption(FALSE);
  EXPECT_EQ(Profile().GameplayFlagsA, PROFILE_AimAssist);
  EXPECT_EQ(Profile().GetFocusDisplay(), 2);
}

}  // namespace
