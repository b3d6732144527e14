// Prompt texts: the key behind an input name, with its state when asked, the four names made of
// two prompts, and the controls screen's binding texts.
#include "PCInputTestSupport.h"

#include <string>

namespace {

class PCInputPromptTextTest : public FPCInputTest {
protected:
  void SetUp() override {
    FPCInputTest::SetUp();
    MakeInput();
  }
  std::string Prompt(const TCHAR* _Name, UBOOL _bWithState = FALSE) const {
    return *Input->GetInputPromptText(FName(_Name), _bWithState);
  }
};

TEST_F(PCInputPromptTextTest, NamesShowTheirKeysAndTheTwoKeyNamesBothWithTheirSeparator) {
  struct FCase {
    const TCHAR* Name;
    UBOOL bWithState;
    const char* Text;
  } const Cases[] = {
      {TEXT("Move_KB_Left"), FALSE, "A"},
      {TEXT("DPadLeftRight"), FALSE, "A // D"},
      {TEXT("Move_Strafe"), FALSE, "A[HOLD] // D"},
      {TEXT("Move_Strafe"), TRUE, "A[HOLD] // D"},
      {TEXT("DPadUpDown"), FALSE, "W // S"},
      {TEXT("InteractLeftStickX"), FALSE, "MOVE_MOUSE"},
      {TEXT("Bow_Enter"), FALSE, "LEFT_MOUSE_BUTTON"},
      {TEXT("Menu_Confirm"), FALSE, "ENTER"},
      // With the state: the key's state as the enumeration shows it.
      {TEXT("Interact"), TRUE, "E[RELEASE]"},
      {TEXT("Rush_Exit"), TRUE, "SHIFT[RELEASED]"},
      {TEXT("Dash"), TRUE, "SPACE[TAP]"},
      {TEXT("GameMenu_Open"), TRUE, "ESC[PRESS]"},
      {TEXT("NoSuchName"), FALSE, ""},
      {TEXT("Camera_Yaw"), TRUE, ""},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(*FName(Case.Name).ToString());
    EXPECT_EQ(Prompt(Case.Name, Case.bWithState), Case.Text);
  }
  // Through the input manager while the keyboard is in use; the game pad has its own.
  EXPECT_EQ(std::string(*Manager->GetInputPromptText(FName(TEXT("DPadLeftRight")), FALSE)), "A // D");
  GUsingKeyboardMouse = 0;
  EXPECT_EQ(std::string(*Manager->GetInputPromptText(FName(TEXT("DPadLeftRight")), FALSE)), "");
}

TEST_F(PCInputPromptTextTest, AClearedPrimaryShowsTheSecondaryAndAnEmptyPairShowsOnlyTheSeparator) {
  Input->ClearKeyBinding(PCACTION_MoveLeft, 0);
  EXPECT_EQ(Prompt(TEXT("DPadLeftRight")), "LEFT // D");
  EXPECT_EQ(std::string(*Input->GetBindingText(PCACTION_MoveLeft, 0)), "");
  EXPECT_EQ(std::string(*Input->GetBindingText(PCACTION_MoveLeft, 1)), "LEFT");
  Input->ClearKeyBinding(PCACTION_MoveLeft, 1);
  Input->ClearKeyBinding(PCACTION_MoveRight, 0);
  Input->ClearKeyBinding(PCACTION_MoveRight, 1);
  EXPECT_EQ(Prompt(TEXT("DPadLeftRight")), " // ");
  EXPECT_EQ(std::string(*GetInputActionName(PCACTION_UseFocusPotion)), "UseFocusPotion");
  EXPECT_EQ(std::string(*GetInputActionName(PCACTION_Count)), "");
}

}  // namespace
