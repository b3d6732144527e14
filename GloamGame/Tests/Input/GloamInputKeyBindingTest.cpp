// Binding operands parsed from text and their values, the binding expressions, and the refusal of
// malformed texts.
#include "InputChainTestSupport.h"

#include "GloamControllerInput.h"
#include "GloamInputKeyBinding.h"

#include <cstring>
#include <string>

namespace {

// Checks the two ways from text to a readable binding: constructing FInputKeyBinding from one
// operand, which keeps whatever fields it could read, and ParseBindingExpression, which returns a
// tree of operands or null when it refuses the text. The first tests look at parsed fields and
// refusals. The later ones send key and axis events to the fixture's Manager and then read the
// values back. Stick values need UpdateDirectionalInput between the axis events and the reading,
// and Tick ends the frame in which a press is new.
class GloamInputKeyBindingTest : public FInputChainTest {};

TEST_F(GloamInputKeyBindingTest, OperandTextsParseIntoInputStateOctantAndAxis) {
  struct FCase {
    const char* Text;
    // Three numbers stand for "nothing usable": input 140 is a name not found in the table, input
    // 139 is the slot shared by keyboard and mouse names, and state 10 means no state was
    // recognised. The axis comes from the key name, so MouseX keeps X even though its input is
    // 139.
    INT Input, State, Octant, Axis;
  } const Cases[] = {
      {"XboxTypeS_A[JustPressed]", 4, CONTROLLERSTATE_JustPressed, OCTANT_None, BINDINGAXIS_None},
      {"xboxtypes_a[justpressed]", 4, CONTROLLERSTATE_JustPressed, OCTANT_None, BINDINGAXIS_None},
      {"XboxTypeS_LeftY[Analog]", 0, CONTROLLERSTATE_Analog, OCTANT_None, BINDINGAXIS_Y},
      {"XboxTypeS_LeftX[Pressed, Octant_Up]", 0, CONTROLLERSTATE_Pressed, OCTANT_Up, BINDINGAXIS_X},
      {"XboxTypeS_LeftX[Pressed,\t Octant_Up]", 0, CONTROLLERSTATE_Pressed, OCTANT_Up, BINDINGAXIS_X},
      {"XboxTypeS_LeftX[Pressed,Octant_Nowhere]", 0, CONTROLLERSTATE_Pressed, OCTANT_None, BINDINGAXIS_X},
      {"Gamepad_Acceleration_Z[Analog]", 131, CONTROLLERSTATE_Analog, OCTANT_None, BINDINGAXIS_Z},
      {"SpaceBar[Pressed]", 139, CONTROLLERSTATE_Pressed, OCTANT_None, BINDINGAXIS_None},  // keyboard: Nop
      {"MouseX[Analog]", 139, CONTROLLERSTATE_Analog, OCTANT_None, BINDINGAXIS_X},
      {"XboxTypeS_A", 4, 10, OCTANT_None, BINDINGAXIS_None},  // no state
      {"XboxTypeS_A[]", 4, 10, OCTANT_None, BINDINGAXIS_None},
      {"XboxTypeS_A[ Pressed]", 4, 10, OCTANT_None, BINDINGAXIS_None},
      {"XboxTypeS_A[Pressed ]", 4, 10, OCTANT_None, BINDINGAXIS_None},
      {"XboxTypeS_A[Pressed ,Octant_Up]", 4, 10, OCTANT_None, BINDINGAXIS_None},
      {"XboxTypeS_A[Squeezed]", 4, 10, OCTANT_None, BINDINGAXIS_None},
      {"NoSuchKey[Pressed]", 140, 10, OCTANT_None, BINDINGAXIS_None},
  };
  for (const FCase& Case : Cases) {
    const FInputKeyBinding Binding(FString(Case.Text), Manager);
    EXPECT_EQ(Binding.mInput, Case.Input) << Case.Text;
    EXPECT_EQ(Binding.mState, Case.State) << Case.Text;
    EXPECT_EQ(Binding.mOctant, Case.Octant) << Case.Text;
    EXPECT_EQ(Binding.mAxis, Case.Axis) << Case.Text;
    // An unknown key, state or octant, or a stray space, does not make an operand malformed.
    // "XboxTypeS_A[ Pressed]" keeps input 4 and falls back to state 10, while an unknown octant
    // leaves the state Pressed intact.
    EXPECT_FALSE(Binding.IsMalformed()) << Case.Text;
  }
}

TEST_F(GloamInputKeyBindingTest, BracketsThatAreNotOneClosedPairAreRefusedWithTheirText) {
  const char* const Malformed[] = {"XboxTypeS_A[",          "XboxTypeS_A[Pressed",   "XboxTypeS_A]",
                                   "XboxTypeS_A[Pressed]x", "XboxTypeS_A[Pre]ssed]", "XboxTypeS_A[[Pressed]"};
  for (const char* Text : Malformed) {
    const FInputKeyBinding Binding(FString(Text), Manager);
    // Either outcome is accepted: the binding is flagged, or its text ends up as a key name that
    // is not in the table.
    EXPECT_TRUE(Binding.IsMalformed() || Binding.mInput == 140) << Text;
    // No state may be taken from a broken bracket, even where the word Pressed can be read in
    // full, as in "XboxTypeS_A[Pressed".
    EXPECT_EQ(Binding.mState, 10) << Text;
    FScopedLogCapture Log;
    EXPECT_EQ(ParseBindingExpression(FString(Text), Manager, FString("Jump")), nullptr) << Text;
    // The refusal must name the action and quote the whole text, so that the faulty line can be
    // found in the settings from the log alone.
    EXPECT_TRUE(Log.Contains(*FString::Printf("Input binding of Jump is malformed and was refused: \"%s\"", Text)))
        << Text;
  }
  // Expressions that do not parse to their end.
  const char* const BadExpressions[] = {"XboxTypeS_A[Pressed] &", "(XboxTypeS_A[Pressed]", "XboxTypeS_A[Pressed])",
                                        "& XboxTypeS_A[Pressed]", "!"};
  // The five texts are a trailing operator, an unclosed group, a surplus closing bracket, a
  // leading operator and a negation of nothing. The operands themselves are well formed, so the
  // refusal has to come from the expression parser.
  for (const char* Text : BadExpressions) {
    FScopedLogCapture Log;
    EXPECT_EQ(ParseBindingExpression(FString(Text), Manager, FString("Jump")), nullptr) << Text;
    EXPECT_TRUE(Log.Contains(TEXT("malformed"))) << Text;
  }
  // A blank text also gives null. Callers therefore can't tell from the result alone whether a
  // binding was blank or refused.
  EXPECT_EQ(ParseBindingExpression(FString("   "), Manager, FString("Jump")), nullptr);
}

TEST_F(GloamInputKeyBindingTest, LongBindingsParseInLinearTimeAndDeepNestingIsRefused) {
  auto Operands = [](INT _Count) {
    std::string Text = "XboxTypeS_A[Pressed]";
    // Alternates the operators so that both kinds are mixed along the whole text: a count of 3
    // gives A | B && A. The single and the doubled spelling of an operator are both used.
    for (INT Index = 1; Index < _Count; ++Index) Text += Index % 2 ? " | XboxTypeS_B[Pressed]" : " && XboxTypeS_A[Pressed]";
    return FString(Text.c_str());
  };
  // The work counted in steps: twice the operands may take at most twice the steps.
  auto Steps = [&](INT _Count) {
    INT Taken = 0;
    FConditionNodePtr Root = ParseBindingExpression(Operands(_Count), Manager, FString("Long"), &Taken);
    EXPECT_TRUE(Root) << _Count;
    // EXPECT_TRUE does not leave the lambda, so a null root has to be kept from the call below. No
    // key is down, so the whole expression evaluates to 0.
    if (Root) {
      EXPECT_FLOAT_EQ(Root->Evaluate(nullptr), 0.f);
    }
    return Taken;
  };
  const INT Short = Steps(8000);
  const INT Long = Steps(16000);
  // Every operand's text is read at least once.
  EXPECT_GE(Short, 8000 * (INT)strlen("XboxTypeS_A[Pressed]"));
  // With 20 characters per operand, Short is at least 160,000. At that figure Long may reach
  // 321,000, whereas quadratic work would need about 640,000. The extra 1000 covers costs that
  // don't scale exactly. Counting steps instead of time keeps the result independent of the
  // machine's load.
  EXPECT_LE(Long, 2 * Short + 1000) << Short << " steps for 8,000 operands, " << Long << " for 16,000";

  // Groups and negations nest 64 deep at most: deeper is refused, not a stack's worth of calls.
  for (const char* Open : {"(", "!"}) {
    for (const INT Depth : {64, 30000}) {
      std::string Text;
      for (INT Level = 0; Level < Depth; ++Level) Text += Open;
      Text += "XboxTypeS_A[Pressed]";
      // Groups need as many closing brackets as opening ones, while negations need none. With the
      // text balanced, depth is the only reason left to refuse it.
      if (*Open == '(') Text += std::string((size_t)Depth, ')');
      FScopedLogCapture Log;
      EXPECT_EQ(ParseBindingExpression(FString(Text.c_str()), Manager, FString("Deep")) != nullptr, Depth == 64)
          << Open << Depth;
    }
  }
}

TEST_F(GloamInputKeyBindingTest, ValuesFollowTheControllerZeroInputs) {
  FInputKeyBinding JustPressed(FString("XboxTypeS_A[JustPressed]"), Manager);
  FInputKeyBinding Released(FString("XboxTypeS_A[Released]"), Manager);
  FInputKeyBinding NoState(FString("XboxTypeS_A"), Manager);
  FInputKeyBinding Space(FString("SpaceBar[Pressed]"), Manager);
  FInputKeyBinding StickY(FString("XboxTypeS_LeftY[Analog]"), Manager);
  FInputKeyBinding StickPressed(FString("XboxTypeS_LeftX[Pressed]"), Manager);
  FInputKeyBinding StickUp(FString("XboxTypeS_LeftX[Pressed, Octant_Up]"), Manager);
  // Released describes a state, not an event: a button that was never touched already reads 1.
  EXPECT_EQ(Released.GetBindingValue(), 1.f);
  Manager->InputKey(1, FName(TEXT("XboxTypeS_A")), IE_Pressed);
  EXPECT_EQ(JustPressed.GetBindingValue(), 0.f) << "another controller";
  Manager->InputKey(0, FName(TEXT("XboxTypeS_A")), IE_Pressed);
  Manager->InputKey(0, FName(TEXT("SpaceBar")), IE_Pressed);
  MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", 0.f, 0.8f);
  // The axis events only store raw values. This step derives the octant that StickUp compares, so
  // it has to run before the stick bindings are read.
  Manager->UpdateDirectionalInput();
  EXPECT_EQ(JustPressed.GetBindingValue(), 1.f);
  EXPECT_EQ(Released.GetBindingValue(), 0.f);
  EXPECT_EQ(NoState.GetBindingValue(), 0.f);
  // Space was pressed above, yet a keyboard name shares input 139 and reads 0 here.
  EXPECT_EQ(Space.GetBindingValue(), 0.f);
  EXPECT_NEAR(StickY.GetBindingValue(), 0.8f, 1e-5f);
  // A stick counts as pressed only for a named octant. Without one the binding reads 0 although
  // the stick is pushed up, and StickUp reads 1 for the same position.
  EXPECT_EQ(StickPressed.GetBindingValue(), 0.f);
  EXPECT_EQ(StickUp.GetBindingValue(), 1.f);
  Manager->Tick(1.f / 60.f);
  EXPECT_EQ(JustPressed.GetBindingValue(), 0.f) << "only in the frame of the press";
  // Without a manager a binding reads 0.
  EXPECT_EQ(FInputKeyBinding(FString("XboxTypeS_A[Pressed]"), nullptr).GetBindingValue(), 0.f);
}

TEST_F(GloamInputKeyBindingTest, ExpressionsCombineOperandsAndDescribeThem) {
  FConditionNodePtr Both =
      ParseBindingExpression(FString("XboxTypeS_A[Pressed] && XboxTypeS_B[Pressed]"), Manager, FString("Both"));
  FConditionNodePtr Either =
      ParseBindingExpression(FString("XboxTypeS_A[Pressed] | !XboxTypeS_B[Released]"), Manager, FString("Either"));
  ASSERT_TRUE(Both && Either);
  Manager->InputKey(0, FName(TEXT("XboxTypeS_A")), IE_Pressed);
  // A is down and B is up, so the conjunction is 0. In Either the right side is also 0, since B is
  // released and that is negated; its value comes from A alone.
  EXPECT_EQ(Both->Evaluate(nullptr), 0.f);
  EXPECT_GT(Either->Evaluate(nullptr), 0.f);
  Manager->InputKey(0, FName(TEXT("XboxTypeS_B")), IE_Pressed);
  EXPECT_EQ(Both->Evaluate(nullptr), 1.f);
  FString Text;
  Both->DescribeBinding(Text, TRUE);
  // The flag adds the state to the description, where Pressed is shown as HOLD. With FALSE only
  // the button names and the operator remain.
  EXPECT_EQ(std::string(*Text), "A_Button[HOLD] && B_Button[HOLD]");
  Text.Empty();
  Both->DescribeBinding(Text, FALSE);
  EXPECT_EQ(std::string(*Text), "A_Button && B_Button");
  TArray<UObject*> References;
  Both->CollectReferences(References);
  // Two operands give two references, so the list is not reduced to one entry for the manager they
  // were built with.
  EXPECT_EQ(References.Num(), 2);
  EXPECT_EQ(References[0], Manager);
}

}  // namespace
