// The UI component manager and its components: the three hide layers (the UI state drives layer 0,
// level scripts layer 1, saved in checkpoints), the registry's slots, the switch from the pad to
// the mouse by the cursor's speed, and the level action a closing menu runs.
#include "GloamUIComponentManager.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamUILoadingScreen.h"
#include "GloamUIMenuLevelComponent.h"
#include "PlatformManager.h"
#include "SaveTestSupport.h"
#include "UnArchiveMemory.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnObject.h"
#include "UnViewport.h"
#include "WindowDriverFlags.h"
#include "InGameMenus/GloamUIGameMenu.h"

#include <gtest/gtest.h>

#include <memory>

// Counts what its hide layers tell it.
class UTestHideCountingComponent : public UGloamUIComponent {
  // The package named here has to be the one that SetUp registers for this class.
  DECLARE_CLASS(UTestHideCountingComponent, UGloamUIComponent, 0, UIComponentManagerTest)

public:
  INT Shown = 0;
  INT Hidden = 0;
  void OnShow() override { ++Shown; }
  void OnHide() override { ++Hidden; }
  // Hidden while a menu is up, as the HUD's components are.
  void OnUIStateChanged(BYTE _State) override {
    // One lock is taken on entering a menu and one released on any other state. A release at 0
    // stays at 0, so a change between two states without a menu does no harm.
    if (_State == UIState_Menu) AddHideLock(UIHIDE_State, 1);
    else RemoveHideLock(UIHIDE_State, 1);
  }
};
IMPLEMENT_CLASS(UTestHideCountingComponent) {}

namespace {

class UIComponentManagerTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs for each test but the package registration outlives them, so only the first test
    // registers it.
    if (!UObject::IsNativePackageRegistered(TEXT("UIComponentManagerTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("UIComponentManagerTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestHideCountingComponent>(); });
    }
    Manager = ConstructObject<UGloamUIComponentManager>(UObject::GetTransientPackage());
    Manager->Initialize();
    // Slot 5 is used by number in the tests below. The cast gives null if the registration failed,
    // and the ASSERT then stops the test.
    Component = Cast<UTestHideCountingComponent>(Manager->RegisterComponent(UTestHideCountingComponent::StaticClass(), 5));
    ASSERT_TRUE(Component);
  }

  UGloamUIComponentManager* Manager = nullptr;
  UTestHideCountingComponent* Component = nullptr;
};

TEST_F(UIComponentManagerTest, ALevelScriptsLockOutlastsTheMenuAndTwoLayersHideAndShowOnce) {
  // The script layer goes from 0 to 1 and hides the component, which calls OnHide once.
  Manager->HideComponent(5, UIHIDE_Script);
  EXPECT_TRUE(Component->IsHidden());
  // The menu adds a lock on the state layer and the game state takes it away again. The script
  // layer keeps its 1 throughout, so the component stays hidden and neither OnHide nor OnShow is
  // called.
  Manager->SetUIState(UIState_Menu);
  Manager->SetUIState(UIState_Game);
  EXPECT_TRUE(Component->IsHidden()) << "the menu went, the level script's lock stays";
  EXPECT_EQ(Component->Hidden, 1) << "the second lock did not hide it again";
  EXPECT_EQ(Component->Shown, 0);
  // This takes away the last lock of any layer, and only that shows the component.
  Manager->ShowComponent(5, UIHIDE_Script);
  EXPECT_FALSE(Component->IsHidden());
  EXPECT_EQ(Component->Shown, 1);

  // Counts of 0 or less and layers outside 0-2 change nothing; an extra release stays at 0.
  for (const INT Layer : {-1, 3}) Component->AddHideLock(Layer, 1);
  Component->AddHideLock(UIHIDE_Overlay, 0);
  // If the count fell to -1 here, the lock below would only bring it back to 0 and the component
  // would stay visible.
  Component->RemoveHideLock(UIHIDE_Overlay, 1);
  EXPECT_FALSE(Component->IsHidden());
  EXPECT_EQ(Component->HideCounters[UIHIDE_Overlay], 0);
  Component->AddHideLock(UIHIDE_Overlay, 1);
  EXPECT_TRUE(Component->IsHidden()) << "the release before did not bank a lock";
}

TEST_F(UIComponentManagerTest, CategoriesReachOnlyTheirComponentsAndLayerOneGoesThroughACheckpoint) {
  // The second component gets no categories, so a call by category must pass it by. One matching
  // flag of the two is enough for the first.
  Component->SetCategoryFlags(UICATEGORY_HUDElements | UICATEGORY_Dimmable);
  auto* Other = Cast<UTestHideCountingComponent>(Manager->RegisterComponent(UTestHideCountingComponent::StaticClass(), 6));
  ASSERT_TRUE(Other);
  Manager->HideCategory(UICATEGORY_HUDElements, UIHIDE_Script);
  // Hiding twice makes the count 2, so the checkpoint below has to carry the number of locks and
  // not just whether there is one.
  Manager->HideCategory(UICATEGORY_HUDElements, UIHIDE_Script);
  EXPECT_TRUE(Component->IsHidden());
  EXPECT_FALSE(Other->IsHidden());

  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Component->SaveState(Writer);
  // A fresh component takes the saved state, so its count and its OnHide call can only come from
  // the load.
  auto* Loaded = Cast<UTestHideCountingComponent>(Manager->RegisterComponent(UTestHideCountingComponent::StaticClass(), 7));
  FMemoryReader Reader(Bytes);
  Loaded->LoadState(Reader);
  EXPECT_EQ(Loaded->HideCounters[UIHIDE_Script], 2);
  // Two locks arrive at once but the component goes from shown to hidden one time, so OnHide is
  // called once.
  EXPECT_EQ(Loaded->Hidden, 1);
}

TEST_F(UIComponentManagerTest, TheRegistryHasFortySlotsAndTakesOnlyComponents) {
  EXPECT_EQ(Manager->Components.Num(), GLOAMUI_NumKinds);
  // The valid kinds run from 0 to GLOAMUI_NumKinds - 1; the count itself is already outside, for a
  // lookup as for a registration.
  EXPECT_EQ(Manager->GetComponent(GLOAMUI_NumKinds), nullptr);
  EXPECT_EQ(Manager->GetComponent(-1), nullptr);
  EXPECT_EQ(Manager->RegisterComponent(UTestHideCountingComponent::StaticClass(), GLOAMUI_NumKinds), nullptr);
  // A class that is no UI component, or no class at all, is refused with null even though slot 8
  // is valid.
  EXPECT_EQ(Manager->RegisterComponent(UObject::StaticClass(), 8), nullptr);
  EXPECT_EQ(Manager->RegisterComponent(nullptr, 8), nullptr);
  EXPECT_EQ(Manager->GetComponent(5), Component);
  EXPECT_EQ(Component->Kind, 5);
  EXPECT_EQ(Component->GetManager(), Manager);
  Manager->UnregisterComponent(5);
  EXPECT_EQ(Manager->GetComponent(5), nullptr);
  // A show or hide of an empty slot is nothing.
  Manager->HideComponent(5, UIHIDE_State);
  // The manager finds components by slot, so the unregistered object, still held by the test, gets
  // no lock.
  EXPECT_FALSE(Component->IsHidden());
}

// Runs the manager with a viewport whose cursor the tests move by hand. The device switch lives in
// globals, which are saved before a test and put back after it.
class UIDeviceSwitchTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    Viewport = std::make_unique<FViewport>(nullptr);
    // The engine gets only a bare pointer; the fixture owns the viewport.
    Engine->GameViewportFrame = Viewport.get();
    Saved = GUsingKeyboardMouse;
    GUsingKeyboardMouse = 0;
    bInputDeviceChanged = 0;
    Manager = ConstructObject<UGloamUIComponentManager>(UObject::GetTransientPackage());
    // The cursor is placed before the manager starts, so the tests' moves count from 100, 100.
    Viewport->SetMousePosition(100, 100);
    Manager->Initialize();
    // The cursor is watched only in a menu, so the tests start in one.
    Manager->SetUIState(UIState_Menu);
  }
  void TearDown() override {
    GUsingKeyboardMouse = Saved;
    bInputDeviceChanged = 0;
    // Cleared before the viewport is destroyed, so the engine is never left with a pointer to a
    // dead one.
    Engine->GameViewportFrame = nullptr;
    Viewport.reset();
    FSaveTest::TearDown();
  }

  std::unique_ptr<FViewport> Viewport;
  UGloamUIComponentManager* Manager = nullptr;
  INT Saved = 0;
};

TEST_F(UIDeviceSwitchTest, AtSixtyFramesASecondTenPixelsKeepThePadAndThirtySwitchToTheMouse) {
  Viewport->SetMousePosition(110, 100);
  // 10 pixels in 1/60 s are 600 a second; the 30 pixels of the next move are 1800 a second. The
  // limit lies between the two, and it is the speed that counts, so the same move over a longer
  // tick may not switch.
  Manager->Tick(1.f / 60.f);
  EXPECT_FALSE(GUsingKeyboardMouse) << "10 pixels in a 60th of a second: a pad's drift";
  Viewport->SetMousePosition(110, 130);
  Manager->Tick(1.f / 60.f);
  EXPECT_TRUE(GUsingKeyboardMouse);
  EXPECT_TRUE(bInputDeviceChanged);
  EXPECT_TRUE(Viewport->GetUIKitCursor()) << "the UI kit's cursor follows the device";
}

TEST_F(UIDeviceSwitchTest, OutsideAMenuTheCursorIsNotWatched) {
  Manager->SetUIState(UIState_Game);
  // 400 pixels on each axis in one frame is far above the speed that switches in a menu, so only
  // the state can be what prevents it.
  Viewport->SetMousePosition(500, 500);
  Manager->Tick(1.f / 60.f);
  EXPECT_FALSE(GUsingKeyboardMouse);
}

TEST_F(UIDeviceSwitchTest, AClosingMenuBlacksTheScreenOutAtOnceForTheMainMenuAndNothingForNoAction) {
  auto* Screen = Cast<UGloamUITransitionScreen>(Manager->RegisterComponent(UGloamUITransitionScreen::StaticClass(), GLOAMUI_TransitionScreen));
  auto* Menu = Cast<UGloamUIGameMenuComponent>(Manager->RegisterComponent(UGloamUIGameMenuComponent::StaticClass(), GLOAMUI_GameMenu));
  ASSERT_TRUE(Screen && Menu);
  Menu->Init();
  UPlatformManager* Platform = UPlatformManager::Get();
  // The platform manager is shared with other tests, and the main menu action below sets one of
  // its flags.
  const DWORD SavedFlags = Platform->mFlags;

  Menu->SetPendingLevelAction(UILEVELACTION_None);
  Menu->OnMenuClosed();
  EXPECT_EQ(Screen->ShowReasons, 0u) << "no action: no black-out";
  // Closing returns the UI to the game state even when there is no action to run.
  EXPECT_EQ(Manager->UIState, UIState_Game);

  Menu->SetPendingLevelAction(UILEVELACTION_MainMenu);
  EXPECT_TRUE(Manager->bLevelActionPending);
  Menu->OnMenuClosed();
  EXPECT_TRUE(Screen->ShowReasons & (1u << 6));
  EXPECT_TRUE(Screen->IsFullyBlack()) << "black at once";
  EXPECT_TRUE(Platform->mFlags & UPlatformManager::FLAG_ReturnToMainMenu);
  // The action is used up: with the pending state cleared, closing the menu again does not run it
  // a second time.
  EXPECT_FALSE(Manager->bLevelActionPending);
  EXPECT_EQ(Menu->PendingLevelAction, UILEVELACTION_None);
  // The checks since the flags were saved are all EXPECTs, which go on after a failure, so this
  // line is reached and no flag leaks into other tests.
  Platform->mFlags = SavedFlags;
}

TEST(UILevelActionTest, EachActionHasItsCommandAndTheMainMenuOpensQuietlyWithItsLoadingScreen) {
  const FString MainMenu = UGloamUIMenuLevelComponent::GetLevelActionCommand(UILEVELACTION_MainMenu);
  // Only the beginning is compared, because the name of the loading screen follows it.
  EXPECT_TRUE(MainMenu.StartsWith(FString::Printf(TEXT("Open %s?QUIET?loadingScreenName="), *GetGloamMainMenuMapName()))) << *MainMenu;
  EXPECT_EQ(UGloamUIMenuLevelComponent::GetLevelActionCommand(UILEVELACTION_ReloadMostRecent), FString(TEXT("ReloadMostRecent")));
  EXPECT_EQ(UGloamUIMenuLevelComponent::GetLevelActionCommand(UILEVELACTION_LoadBackUpBeforeQuest), FString(TEXT("LoadBackUpBeforeQuest")));
  EXPECT_EQ(UGloamUIMenuLevelComponent::GetLevelActionCommand(UILEVELACTION_Exit), FString(TEXT("EXIT")));
  // No action gives an empty command, so a caller can tell that there is nothing to run.
  EXPECT_TRUE(UGloamUIMenuLevelComponent::GetLevelActionCommand(UILEVELACTION_None).IsEmpty());
}

}  // namespace
