// The keyboard-and-mouse input values: the input-name table by key state, the mouse in each cursor
// mode with its sensitivity and inversion, the long-frame rule, the clamps and the single-button
// rule.
#include "PCInputTestSupport.h"
#include "PlatformManager.h"

#include <string>

namespace {

// The invert flags sit in the platform manager's profile data, which outlives a single test, so
// they are cleared on both sides: a flag left set would flip the camera signs expected here or in
// the next test.
class PCKeyboardMouseInputTest : public FPCInputTest {
protected:
  void SetUp() override {
    FPCInputTest::SetUp();
    UPlatformManager::Get()->GetProfileSettingsData().SetInvertFlags(0);
    MakeInput();
  }
  void TearDown() override {
    UPlatformManager::Get()->GetProfileSettingsData().SetInvertFlags(0);
    FPCInputTest::TearDown();
  }
};

TEST_F(PCKeyboardMouseInputTest, TheTableHoldsEveryInputNameOnce) {
  // The exact count pins the table, so adding or removing an input name means changing it here.
  // The two lookups below cover both sorts of entry: one tied to a fixed key, one reached through
  // an action's bindings.
  EXPECT_EQ(Input->GetNumInputNames(), 101);
  const FPCInputNameEntry* Escape = Input->FindInputName(FName(TEXT("PopUpSystem_Cancel")));
  ASSERT_TRUE(Escape);
  EXPECT_FALSE(Escape->mbBoundToAction);
  EXPECT_EQ(Escape->mKeyCode, PCKEY_Escape);
  const FPCInputNameEntry* Weapon = Input->FindInputName(FName(TEXT("WeaponBar_10")));
  ASSERT_TRUE(Weapon);
  EXPECT_EQ(Weapon->mActionIndex, PCACTION_Weapon1 + 9);
  EXPECT_EQ(Weapon->mStateKind, CONTROLLERSTATE_JustPressed);
}

TEST_F(PCKeyboardMouseInputTest, EachStateKindAnswersInItsFrames) {
  // E (Interact): pressed this frame, down, released this frame, and a tap; the long hold later.
  Press(TEXT("E"));
  // These names answer to the same key and differ only in the state they wait for: the frame of
  // the press, the key being down, the frame of the release, or a hold of some length.
  // InteractShortHold stays 0 here because no time has passed yet.
  EXPECT_EQ(Value(TEXT("SqueezeThroughButton")), 1.f);
  EXPECT_EQ(Value(TEXT("Interact_Hold")), 1.f);
  EXPECT_EQ(Value(TEXT("Interact")), 0.f);
  EXPECT_EQ(Value(TEXT("VN_Rappel_Stop")), 0.f) << "a blocker leaves 0 at 0";
  EndFrame();
  EXPECT_EQ(Value(TEXT("SqueezeThroughButton")), 0.f) << "one frame only";
  EXPECT_EQ(Value(TEXT("Interact_Hold")), 1.f);
  EXPECT_EQ(Value(TEXT("InteractShortHold")), 0.f);
  // With the 1/60 s frame before it, E has now been down for about 0.32 s, which is long enough
  // for the short hold; after the first frame alone it was not.
  EndFrame(0.3f);
  EXPECT_EQ(Value(TEXT("InteractShortHold")), 1.f);
  Release(TEXT("E"));
  // The release answers before the frame ends, and the tick in EndFrame clears it, so the value
  // has to be read between Release and EndFrame.
  EXPECT_EQ(Value(TEXT("Interact")), 1.f);
  EXPECT_EQ(Value(TEXT("Interact_Hold")), 0.f);
  EndFrame();
  EXPECT_EQ(Value(TEXT("Interact")), 0.f);

  // Space (Jump) tapped: "Dash"; held longer than the tap's length it is no dash.
  Press(TEXT("SpaceBar"));
  EndFrame(0.1f);
  Release(TEXT("SpaceBar"));
  EXPECT_EQ(Value(TEXT("Dash")), 1.f);
  EndFrame();
  Press(TEXT("SpaceBar"));
  EndFrame(0.4f);
  Release(TEXT("SpaceBar"));
  EXPECT_EQ(Value(TEXT("Dash")), 0.f);
  EndFrame();
}

TEST_F(PCKeyboardMouseInputTest, ABlockerZeroesWhatCameBeforeItWhileItsKeyIsDown) {
  // The value is passed in and out. Starting from 0.7 instead of 0 tells a blocker that leaves the
  // value alone from one that writes 0, and both calls report the name as handled.
  FLOAT Held = 0.7f;
  EXPECT_TRUE(Input->GetInputValue(Held, FName(TEXT("Rush_Exit"))));
  EXPECT_EQ(Held, 0.7f);
  Press(TEXT("LeftShift"));
  EXPECT_TRUE(Input->GetInputValue(Held, FName(TEXT("Rush_Exit"))));
  EXPECT_EQ(Held, 0.f);
}

TEST_F(PCKeyboardMouseInputTest, AnActionAnswersThroughEitherBindingAndAnEmptyOneNever) {
  // Only binding 0, the W key, is emptied. The Up arrow is the secondary default in binding 1, so
  // it still drives the move.
  Input->ClearKeyBinding(PCACTION_MoveForward, 0);
  Press(TEXT("Up"));
  EXPECT_TRUE(Input->IsActionDown(PCACTION_MoveForward));
  EXPECT_EQ(Value(TEXT("Move_KB_Forward")), 1.f);
  Release(TEXT("Up"));
  Press(TEXT("W"));
  EXPECT_FALSE(Input->IsActionDown(PCACTION_MoveForward)) << "W is no longer bound";
  // A name outside the table is not the keyboard's.
  UBOOL bHandled = TRUE;
  EXPECT_EQ(Value(TEXT("NoSuchInput"), &bHandled), 0.f);
  EXPECT_FALSE(bHandled);
}

TEST_F(PCKeyboardMouseInputTest, TheMouseTurnsTheCameraBySensitivityAndTheProfilesInversion) {
  // The registry holds hundredths, so 250 is a sensitivity of 2.5: yaw is 4 x 2.5 = 10 and pitch
  // is -2 x 2.5 = -5. The value is stored after the input was made, so it has to be picked up
  // without making a new one.
  StoreInput("mouseSensitivity", 250);
  MoveMouse(4.f, -2.f);
  EXPECT_FLOAT_EQ(Value(TEXT("Camera_Yaw")), 10.f);
  EXPECT_FLOAT_EQ(Value(TEXT("Camera_Pitch")), -5.f);
  EXPECT_FLOAT_EQ(Value(TEXT("InteractLeftStickX")), 0.5f);
  UPlatformManager::Get()->GetProfileSettingsData().SetInvertFlags(PROFILE_InvertYaw);
  EXPECT_FLOAT_EQ(Value(TEXT("Camera_Yaw")), -10.f);
  EXPECT_FLOAT_EQ(Value(TEXT("Camera_Pitch")), -5.f);
  UPlatformManager::Get()->GetProfileSettingsData().SetInvertFlags(PROFILE_InvertPitch);
  EXPECT_FLOAT_EQ(Value(TEXT("Camera_Pitch")), 5.f);
  // The movement lasts its frame.
  EndFrame();
  EXPECT_EQ(Value(TEXT("Camera_Yaw")), 0.f);

  // The settings screens' sensitivity, seen at once.
  ASSERT_TRUE(SetMouseSensitivity(1.5f));
  EXPECT_FLOAT_EQ(GetMouseSensitivity(), 1.5f);
  // 4 x 1.5 = 6. The reset further down brings back 10, the same as the stored default of 1000.
  MoveMouse(4.f, 0.f);
  EXPECT_FLOAT_EQ(Value(TEXT("Camera_Yaw")), 6.f);
  ASSERT_TRUE(ResetMouseSensitivity());
  EXPECT_FLOAT_EQ(GetMouseSensitivity(), 10.f);
}

TEST_F(PCKeyboardMouseInputTest, ALongFrameIgnoresTheMouseLookButNotTheMenusKeys) {
  MoveMouse(4.f, 4.f);
  // The length of the frame is read from this global when a value is asked for, so setting it
  // after the mouse has moved is enough. The fixture's SetUp puts 1/60 back for the next test.
  GUnclampedDeltaTime = 0.6;
  UBOOL bHandled = TRUE;
  EXPECT_EQ(Value(TEXT("Camera_Yaw"), &bHandled), 0.f);
  EXPECT_FALSE(bHandled);
  Input->SetCursorMode(PCCURSOR_Menu);
  Press(TEXT("D"));
  // D gives 1, and the mouse's share could add at most 4 x 0.005 x 10 = 0.2, so the clamp makes
  // the result 1 either way.
  EXPECT_FLOAT_EQ(Value(TEXT("InteractLeftStickX"), &bHandled), 1.f) << "clamped, mouse and all";
  EXPECT_TRUE(bHandled);
}

TEST_F(PCKeyboardMouseInputTest, TheMenuModeSumsOpposedKeysWithTheMouseAndClamps) {
  StoreInput("mouseSensitivity", 1000);
  Input->SetCursorMode(PCCURSOR_Menu);
  Press(TEXT("A"));
  Press(TEXT("D"));
  MoveMouse(4.f, -300.f);
  EXPECT_FLOAT_EQ(Value(TEXT("InteractLeftStickX")), 0.2f);  // 0 + 4 x 0.005 x 10
  EXPECT_FLOAT_EQ(Value(TEXT("InteractLeftStickY")), -1.f);  // -15, clamped
  // The table's names are clamped too in this mode.
  FLOAT Sum = 0.6f;
  // A is still down and adds 1 to the 0.6 passed in; the 1.6 is clamped to 1.
  Input->GetInputValue(Sum, FName(TEXT("Move_KB_Left")));
  EXPECT_EQ(Sum, 1.f);
  Release(TEXT("A"));
  // With A up, D's 1 is no longer cancelled: 1 + 0.2 is clamped to 1.
  EXPECT_FLOAT_EQ(Value(TEXT("InteractLeftStickX")), 1.f);
}

TEST_F(PCKeyboardMouseInputTest, TheStickModePeeksWithTheMoveKeys) {
  Input->SetCursorMode(PCCURSOR_VirtualStick);
  Press(TEXT("A"));
  EXPECT_EQ(Value(TEXT("InteractPeekX")), -1.f);
  Press(TEXT("D"));
  EXPECT_EQ(Value(TEXT("InteractPeekX")), 0.f);
  Press(TEXT("S"));
  EXPECT_EQ(Value(TEXT("InteractPeekY")), -1.f);
  UBOOL bHandled = TRUE;
  Value(TEXT("Camera_Yaw"), &bHandled);
  EXPECT_FALSE(bHandled) << "no mouse look on the stick";
}

TEST_F(PCKeyboardMouseInputTest, TheSingleButtonModeLetsEitherKeyStandForBoth) {
  Press(TEXT("LeftShift"));
  EXPECT_EQ(Value(TEXT("GapJump")), 0.f);
  SetPCSingleButtonRunningJump(TRUE);
  EXPECT_EQ(Value(TEXT("GapJump")), 1.f);
  // Outside this mode Dash needs a short tap of Space to end. Here Shift merely being down is
  // enough, because the mode's rule replaces the entry's own state.
  EXPECT_EQ(Value(TEXT("Dash")), 1.f) << "whatever the entry's own state";
  FLOAT Held = 0.5f;
  // The blocker turns the other way: outside this mode Shift alone zeroes Rush_Exit, but here one
  // key leaves the 0.5 standing until Space joins it.
  Input->GetInputValue(Held, FName(TEXT("Rush_Exit")));
  EXPECT_EQ(Held, 0.5f) << "the blocker needs both keys";
  Press(TEXT("SpaceBar"));
  Input->GetInputValue(Held, FName(TEXT("Rush_Exit")));
  EXPECT_EQ(Held, 0.f);
  // Names of other actions keep their own rule.
  EXPECT_EQ(Value(TEXT("Interact_Hold")), 0.f);
}

TEST_F(PCKeyboardMouseInputTest, TheMapAndMeshModesAnswerOnlyWhileTheKeyboardIsInUse) {
  Input->SetCursorMode(PCCURSOR_Map);
  Input->SetMapRotation(45.f);
  // A start of 3 shows that the map's rotation replaces the incoming value instead of adding to
  // it, and that with the keyboard out of use the name is still handled but the 3 is left as it
  // was.
  FLOAT Rotation = 3.f;
  EXPECT_TRUE(Input->GetInputValue(Rotation, FName(TEXT("Map_Rotate"))));
  EXPECT_EQ(Rotation, 45.f);
  GUsingKeyboardMouse = 0;
  Rotation = 3.f;
  EXPECT_TRUE(Input->GetInputValue(Rotation, FName(TEXT("Map_Rotate"))));
  EXPECT_EQ(Rotation, 3.f);
  Input->SetCursorMode(PCCURSOR_MeshView);
  // Unlike Map_Rotate, this name does not leave the incoming value alone: the 1 is overwritten
  // with 0.
  FLOAT Hold = 1.f;
  EXPECT_TRUE(Input->GetInputValue(Hold, FName(TEXT("MeshRotateHold"))));
  EXPECT_EQ(Hold, 0.f);
}

TEST_F(PCKeyboardMouseInputTest, TheManagerAddsTheKeyboardShareUnlessTheNameIsBlocked) {
  Press(TEXT("W"));
  EXPECT_EQ(Manager->GetInputValue(FName(TEXT("Move_KB_Forward"))), 1.f);
  Manager->BlockAction(FName(TEXT("Move_KB_Forward")), 3);
  EXPECT_EQ(Manager->GetInputValue(FName(TEXT("Move_KB_Forward"))), 0.f);
  // Key states are asked for the keyboard and mouse's device class only.
  EXPECT_TRUE(Manager->IsKeyPressed(67, INPUTDEVICE_KeyboardMouse, 0));
  EXPECT_FALSE(Manager->IsKeyPressed(67, INPUTDEVICE_GamePad, 0));
  EXPECT_FALSE(Manager->IsKeyPressed(140, INPUTDEVICE_KeyboardMouse, 0));
  EXPECT_FALSE(Manager->IsKeyPressed(67, INPUTDEVICE_KeyboardMouse, 4));
}

}  // namespace
