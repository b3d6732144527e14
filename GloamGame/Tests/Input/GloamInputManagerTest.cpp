// The input manager and the inputs it drives: routing of key and axis events, sticks as
// directions (dead zone, snapping, octants), triggers, the pad, the state queries and the
// level-script input events.
#include "InputChainTestSupport.h"

#include "GloamControllerInput.h"
#include "UnClassBuilder.h"

#include <cmath>
#include <string>

// A level-script input event that counts its firings.
class UInputChainTestEvent : public UGloamSeqEvt_InputEvent {
  DECLARE_CLASS(UInputChainTestEvent, UGloamSeqEvt_InputEvent, 0, InputChainTest)

public:
  INT Fired = 0;
  // Counts the call and accepts it without going to the base class, so Fired shows how often the
  // input chain reached this event, whatever the base would have decided.
  UBOOL CheckActivate(AActor*, AActor*, UBOOL, const TArray<INT>*, UBOOL) override {
    ++Fired;
    return TRUE;
  }
};
IMPLEMENT_CLASS(UInputChainTestEvent) {}

namespace {

// Multiplying by this turns degrees into the radians the sticks work in; dividing by it turns a
// result back into degrees for comparison.
constexpr FLOAT Degrees = PI / 180.f;

// The tests share one rhythm: send key or axis events, run UpdateDirectionalInput when a stick or
// the head is involved, read the result, then call Tick to end the frame. Reading after Tick would
// find the axis values cleared. Thresholds and curves are set directly on the inputs, so expected
// numbers follow from the test and not from default settings.
class GloamInputManagerTest : public FInputChainTest {};

// A curve with a single key has the same value everywhere, so a snap strength does not depend on
// where along the curve it is sampled.
UCurve* ConstantCurve(FLOAT _Value) {
  UCurve* Curve = ConstructObject<UCurve>();
  Curve->AddKey(0.f, _Value);
  return Curve;
}

TEST_F(GloamInputManagerTest, TheControllerTablesHoldTheClassOfEachSlot) {
  struct FCase {
    INT Input;
    UClass* Class;
  } const Cases[] = {{0, UGloamDirectionalInput::StaticClass()}, {124, UGloamDirectionalInput::StaticClass()},
                     {3, UGloamTriggerInput::StaticClass()},     {127, UGloam3DInput::StaticClass()},
                     {133, UGloam3DInput::StaticClass()},        {138, UGloamHeadMatrixInput::StaticClass()},
                     {4, UGloamPressableInput::StaticClass()},   {139, UGloamPressableInput::StaticClass()}};
  for (INT Controller = 0; Controller < 4; ++Controller) {
    for (const FCase& Case : Cases) {
      UGloamControllerInput* Input = Manager->GetInput(Case.Input, Controller);
      ASSERT_TRUE(Input);
      EXPECT_EQ(Input->GetClass(), Case.Class) << Case.Input;
      EXPECT_EQ(Input->GetInputId(), Case.Input);
      EXPECT_EQ(Input->GetControllerId(), Controller);
    }
    EXPECT_TRUE(Manager->GetDPad(Controller));
  }
  // The first values past the end on both sides: inputs run from 0 to 139 and controllers from 0
  // to 3, and beyond them the answer is null.
  EXPECT_FALSE(Manager->GetInput(140, 0));
  EXPECT_FALSE(Manager->GetInput(0, 4));
}

TEST_F(GloamInputManagerTest, KeyEventsReachTheirInputAndThePad) {
  Manager->InputKey(0, FName(TEXT("XboxTypeS_DPad_Left")), IE_Pressed);
  EXPECT_TRUE(Manager->IsInputPressed(14, OCTANT_None, 0));
  EXPECT_EQ(Manager->GetDPadValue(0).X, -1.f);
  // Left is still held, so the pad combines both keys into UpLeft. The release of Left below must
  // remove only its own part and leave Up.
  Manager->InputKey(0, FName(TEXT("XboxTypeS_DPad_Up")), IE_Pressed);
  EXPECT_EQ(Manager->GetDPadOctant(0), OCTANT_UpLeft);
  Manager->InputKey(0, FName(TEXT("XboxTypeS_DPad_Left")), IE_Released);
  EXPECT_EQ(Manager->GetDPadOctant(0), OCTANT_Up);
  // Other controllers and names outside the table change nothing.
  Manager->InputKey(4, FName(TEXT("XboxTypeS_A")), IE_Pressed);
  Manager->InputKey(0, FName(TEXT("NoSuchKey")), IE_Pressed);
  EXPECT_FALSE(Manager->IsInputPressed(4, OCTANT_None, 0));
  // Queries for a controller outside the table answer with neutral values, so callers need no
  // range check of their own.
  EXPECT_EQ(Manager->GetDPadValue(4).X, 0.f);
  EXPECT_EQ(Manager->GetDPadOctant(4), OCTANT_None);
}

TEST_F(GloamInputManagerTest, ThePadPositionsAreItsOctants) {
  struct FCase {
    std::vector<const char*> Held;
    BYTE Octant;
  } const Cases[] = {{{}, OCTANT_None},
                     {{"XboxTypeS_DPad_Right"}, OCTANT_Right},
                     {{"XboxTypeS_DPad_Up", "XboxTypeS_DPad_Right"}, OCTANT_UpRight},
                     {{"XboxTypeS_DPad_Down", "XboxTypeS_DPad_Left"}, OCTANT_DownLeft},
                     {{"XboxTypeS_DPad_Down"}, OCTANT_Down},
                     {{"XboxTypeS_DPad_Down", "XboxTypeS_DPad_Right"}, OCTANT_DownRight}};
  UGloamDPadInput* Pad = Manager->GetDPad(1);
  for (const FCase& Case : Cases) {
    // Clears the pad directly, because the keys of the previous case are not released. Down is
    // therefore pressed again in three cases running, and a press of a key already held must still
    // reach the pad.
    Pad->mValue = FVector2D(0.f, 0.f);
    for (const char* Key : Case.Held) Manager->InputKey(1, FName(Key), IE_Pressed);
    EXPECT_EQ(Pad->GetOctant(), Case.Octant) << Case.Held.size();
  }
  // Half a step to the right is no pad position: only whole steps give an octant.
  Pad->mValue = FVector2D(0.5f, 0.f);
  EXPECT_EQ(Pad->GetOctant(), OCTANT_None);
}

TEST_F(GloamInputManagerTest, AxesAreRoutedAndTheRightStickUpIsStoredNegated) {
  Manager->InputAxis(0, FName(TEXT("XboxTypeS_RightY")), 0.7f, 1.f / 60.f);
  Manager->InputAxis(0, FName(TEXT("XboxTypeS_LeftX")), 0.4f, 1.f / 60.f);
  Manager->InputAxis(2, FName(TEXT("Gamepad_Acceleration_Z")), 9.8f, 1.f / 60.f);
  Manager->InputAxis(0, FName(TEXT("Body_Lean_Forward")), 0.3f, 1.f / 60.f);
  Manager->InputAxis(0, FName(TEXT("VR_HeadPosY")), 12.f, 1.f / 60.f);
  // With x, y and z at 0, a w of 1 makes the rotation unit length, which the head pose requires.
  // The position sent above would otherwise not be used.
  Manager->InputAxis(0, FName(TEXT("VR_HeadRotW")), 1.f, 1.f / 60.f);
  EXPECT_FLOAT_EQ(Manager->GetInputRawValue(1, 0).Y, -0.7f);
  EXPECT_FLOAT_EQ(Manager->GetInputRawValue(0, 0).X, 0.4f);
  // The arguments are input, axis, octant and controller, so this reads Z of input 131 on
  // controller 2. Body_Lean_Forward, checked next, arrives as Y of input 132.
  EXPECT_FLOAT_EQ(Manager->GetAxisValue(131, 2, OCTANT_None, 2), 9.8f);
  EXPECT_FLOAT_EQ(Manager->GetAxisValue(132, 1, OCTANT_None, 0), 0.3f);
  // The tracker's y (metres) is the game's z (units), smoothed toward over the frame.
  const DOUBLE SavedDelta = GDeltaTime;
  // The smoothing depends on the global frame time, so it is fixed at one sixtieth of a second for
  // this step and put back right after it.
  GDeltaTime = 1.0 / 60.0;
  Manager->UpdateDirectionalInput();
  GDeltaTime = SavedDelta;
  const FVector Head = Manager->GetHeadPosition(138, 0);
  EXPECT_GT(Head.Z, 0.f);
  // 12 metres are 1200 units at 100 units to the metre. One smoothed frame has to move toward that
  // height without arriving there.
  EXPECT_LT(Head.Z, 1200.f);
  EXPECT_FLOAT_EQ(Head.Y, 0.f);
  EXPECT_FLOAT_EQ(Manager->GetAxisValue(138, 1, OCTANT_None, 0), Head.Y);
  // The frame's values last until the tick.
  Manager->Tick(1.f / 60.f);
  EXPECT_EQ(Manager->GetInputRawValue(1, 0).Y, 0.f);
  EXPECT_EQ(Manager->GetAxisValue(131, 2, OCTANT_None, 2), 0.f);
  // A head rotation that is not of unit length gives no head pose.
  Manager->InputAxis(0, FName(TEXT("VR_HeadRotW")), 0.5f, 1.f / 60.f);
  Manager->UpdateDirectionalInput();
  EXPECT_EQ(Manager->GetHeadPosition(138, 0).Y, 0.f);
}

TEST_F(GloamInputManagerTest, MouseMovementIsIgnoredWhileTheEditorDelayCountsDownOrTheRoutingIsOff) {
  // GIsEditor is global and would leak into later tests, so its value is saved here and restored
  // before the results are compared.
  const UBOOL bWasEditor = GIsEditor;
  GIsEditor = TRUE;
  Manager->mEditorMouseDelay = 2;
  std::vector<FLOAT> Seen;
  for (INT FrameIndex = 0; FrameIndex < 3; ++FrameIndex) {
    Manager->InputAxis(0, FName(TEXT("MouseX")), 5.f, 1.f / 60.f);
    // Has to be read before Tick, which clears the frame's axis values and also counts the delay
    // down. With a delay of 2, the first two movements are dropped and the third gets through as
    // 5.
    Seen.push_back(Manager->GetInputRawValue(124, 0).X);
    Manager->Tick(1.f / 60.f);
  }
  GIsEditor = bWasEditor;
  EXPECT_EQ(Seen, (std::vector<FLOAT>{0.f, 0.f, 5.f}));
  // The delay has run out by now, so the cleared flag is what has to stop the next movement.
  Manager->mInputFlags &= ~UGloamInputManager::INPUTFLAG_MouseMovement;
  Manager->InputAxis(0, FName(TEXT("MouseY")), 5.f, 1.f / 60.f);
  EXPECT_EQ(Manager->GetInputRawValue(124, 0).Y, 0.f);
}

TEST_F(GloamInputManagerTest, AStickInTheDeadZoneIsAtRest) {
  UGloamDirectionalInput* Stick = LeftStick();
  Stick->mDeadZoneMin = 0.25f;
  Stick->mDeadZoneMax = 0.9f;
  // The length counts, not the single axes: (0.1, 0.1) is about 0.14 long and lies below the inner
  // limit of 0.25.
  MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", 0.1f, 0.1f);
  Manager->UpdateDirectionalInput();
  EXPECT_EQ(Stick->GetMagnitude(), 0.f);
  EXPECT_EQ(Stick->mOctant, OCTANT_None);
  EXPECT_EQ(Stick->GetFilteredValue().X, 0.f);
  EXPECT_EQ(Stick->GetFilteredValue().Y, 0.f);
  Manager->Tick(1.f / 60.f);
  // Past the outer limit the magnitude is whole; between, linear.
  MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", 0.f, 0.95f);
  Manager->UpdateDirectionalInput();
  EXPECT_EQ(Stick->GetMagnitude(), 1.f);
  EXPECT_EQ(Stick->mOctant, OCTANT_Up);
  Manager->Tick(1.f / 60.f);
  MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", -0.575f, 0.f);
  Manager->UpdateDirectionalInput();
  // Between the limits the magnitude is (0.575 - 0.25) / (0.9 - 0.25) = 0.5. The filtered value
  // then carries the direction too, giving -0.5 on X.
  EXPECT_NEAR(Stick->GetMagnitude(), 0.5f, 1e-5f);
  EXPECT_EQ(Stick->mOctant, OCTANT_Left);
  EXPECT_NEAR(Manager->GetInputFilteredValue(0, 0).X, -0.5f, 1e-5f);
}

TEST_F(GloamInputManagerTest, AnglesNearAnAxisSnapByTheCurves) {
  struct FCase {
    FLOAT Angle;
    FLOAT ZoneStrength;
    FLOAT MagnitudeStrength;
    // The angle moves toward the nearest axis by a share set by both strengths. From 10 degrees it
    // goes to 0 when both are 1, to 5 when the zone strength is 0.5, and stays at 10 when the
    // magnitude strength is 0. At 350 the result is 360, not 0, so the angle does not wrap.
    FLOAT Expected;
    BYTE Octant;
  } const Cases[] = {
      {10.f, 1.f, 1.f, 0.f, OCTANT_Right},   {10.f, 0.5f, 1.f, 5.f, OCTANT_Right},
      {10.f, 1.f, 0.f, 10.f, OCTANT_Right},  {80.f, 1.f, 1.f, 90.f, OCTANT_Up},
      {350.f, 1.f, 1.f, 360.f, OCTANT_Right}, {30.f, 1.f, 1.f, 30.f, OCTANT_UpRight},  // outside the zone
      {190.f, 1.f, 1.f, 180.f, OCTANT_Left},  {200.f, 1.f, 1.f, 200.f, OCTANT_Left},
  };
  UGloamDirectionalInput* Stick = LeftStick();
  // The zone reaches 15 degrees to either side of an axis and is stored in radians. 10, 80, 190
  // and 350 lie inside it; 30 and 200 do not.
  Stick->mSnapZone = 15.f * Degrees;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Angle);
    Stick->mSnapZoneCurve = ConstantCurve(Case.ZoneStrength);
    Stick->mSnapMagnitudeCurve = ConstantCurve(Case.MagnitudeStrength);
    MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", std::cos(Case.Angle * Degrees), std::sin(Case.Angle * Degrees));
    Manager->UpdateDirectionalInput();
    EXPECT_NEAR(Manager->GetInputAngle(0, 0) / Degrees, Case.Expected, 1e-3f);
    // The raw angle must stay as the stick gave it, since snapping applies only to the filtered
    // one.
    EXPECT_NEAR(Manager->GetInputRawAngle(0, 0) / Degrees, Case.Angle, 1e-3f);
    EXPECT_EQ(Manager->GetInputOctant(0, 0), Case.Octant);
    Manager->Tick(1.f / 60.f);
  }
  // Without both curves nothing snaps.
  Stick->mSnapMagnitudeCurve = nullptr;
  // The zone curve from the last case is still set at full strength, so the missing magnitude
  // curve alone must stop the snap that took 10 degrees to 0 in the first case.
  MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", std::cos(10.f * Degrees), std::sin(10.f * Degrees));
  Manager->UpdateDirectionalInput();
  EXPECT_NEAR(Manager->GetInputAngle(0, 0) / Degrees, 10.f, 1e-3f);
}

TEST_F(GloamInputManagerTest, ANewOctantIsAFreshPressAndRestARelease) {
  auto Move = [&](FLOAT _X, FLOAT _Y) {
    MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", _X, _Y);
    Manager->UpdateDirectionalInput();
  };
  Move(0.7f, 0.7f);
  EXPECT_TRUE(Manager->IsInputJustPressed(0, OCTANT_UpRight, 0));
  Manager->Tick(0.1f);
  // Axis values last only until the tick, so a stick that stays held is sent again in the new
  // frame. The same octant then counts as held, not as a new press.
  Move(0.7f, 0.7f);
  EXPECT_FALSE(Manager->IsInputJustPressed(0, OCTANT_UpRight, 0));
  EXPECT_TRUE(Manager->IsInputPressed(0, OCTANT_UpRight, 0));
  // Asked for no direction or another one, a held stick is not pressed.
  EXPECT_FALSE(Manager->IsInputPressed(0, OCTANT_None, 0));
  EXPECT_FALSE(Manager->IsInputPressed(0, OCTANT_Up, 0));
  Manager->Tick(0.1f);
  // Goes from UpRight straight to Up without passing through rest. The change of octant alone has
  // to start a new press.
  Move(0.f, 1.f);
  EXPECT_TRUE(Manager->IsInputJustPressed(0, OCTANT_Up, 0));
  EXPECT_FALSE(Manager->IsInputJustReleased(0, OCTANT_Up, 0));
  Manager->Tick(0.1f);
  Move(0.f, 0.f);
  // A stick at rest has no octant left, so its release is asked for with OCTANT_None.
  EXPECT_TRUE(Manager->IsInputJustReleased(0, OCTANT_None, 0));
  EXPECT_EQ(Manager->GetInputOctant(0, 0), OCTANT_None);
  // A button has no octant.
  EXPECT_EQ(Manager->GetInputOctant(4, 0), OCTANT_None);
}

TEST_F(GloamInputManagerTest, AxisValuesByKindOfInput) {
  Manager->InputKey(0, FName(TEXT("XboxTypeS_A")), IE_Pressed);
  Manager->InputKey(0, FName(TEXT("XboxTypeS_LeftTrigger")), IE_Pressed, 0.5f);
  auto* Trigger = Cast<UGloamTriggerInput>(Manager->GetInput(2, 0));
  Trigger->mDeadZoneMin = 0.1f;
  Trigger->mDeadZoneMax = 0.9f;
  MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", 0.f, -1.f);
  Manager->UpdateDirectionalInput();
  EXPECT_EQ(Manager->GetAxisValue(4, 0, OCTANT_None, 0), 1.f);
  EXPECT_EQ(Manager->GetAxisValue(5, 0, OCTANT_None, 0), 0.f);
  // The trigger answers with its filtered amount although axis 1 is asked for: (0.5 - 0.1) / (0.9
  // - 0.1) = 0.5. This happens to equal the raw amount; the cases 0.05 and 0.95 below tell the two
  // apart.
  EXPECT_NEAR(Manager->GetAxisValue(2, 1, OCTANT_None, 0), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(Manager->GetTriggerRawIntensity(2, 0), 0.5f);
  EXPECT_NEAR(Manager->GetAxisValue(0, 1, OCTANT_None, 0), -1.f, 1e-5f);
  EXPECT_NEAR(Manager->GetAxisValue(0, 1, OCTANT_Down, 0), -1.f, 1e-5f);
  // Naming an octant makes the axis conditional: the stick points down, so asking with Up gives 0
  // and asking with Down gives the full -1.
  EXPECT_EQ(Manager->GetAxisValue(0, 1, OCTANT_Up, 0), 0.f);
  EXPECT_EQ(Manager->GetAxisValue(0, 2, OCTANT_None, 0), 0.f);
  // A trigger's amount filters between its thresholds.
  struct FCase {
    FLOAT Amount, Filtered;
  } const Cases[] = {{0.05f, 0.f}, {0.95f, 1.f}, {0.5f, 0.5f}};
  for (const FCase& Case : Cases) {
    // A repeat event carries a new amount for a trigger already held, so the intensity can follow
    // the finger without a release.
    Manager->InputKey(0, FName(TEXT("XboxTypeS_LeftTrigger")), IE_Repeat, Case.Amount);
    EXPECT_NEAR(Manager->GetTriggerFilteredIntensity(2, 0), Case.Filtered, 1e-5f) << Case.Amount;
  }
  // Out of range: the neutral answers.
  EXPECT_EQ(Manager->GetAxisValue(140, 0, OCTANT_None, 0), 0.f);
  EXPECT_EQ(Manager->GetInputState(4, 4), 0u);
  // Input 4 is in range but is a button, so asking for its trigger state gives 0 as well.
  EXPECT_EQ(Manager->GetTriggerState(4, 0), 0u);
}

TEST_F(GloamInputManagerTest, TheDebugDisplayListsHeldInputs) {
  Manager->mInputFlags |= UGloamInputManager::INPUTFLAG_Debug;
  Manager->InputKey(0, FName(TEXT("XboxTypeS_B")), IE_Pressed);
  // The lines are built during the tick and still show JustPressed as 1, so they have to be
  // written before the tick ends the new press.
  Manager->Tick(1.f / 60.f);
  ASSERT_EQ(Manager->mDebugLines.Num(), 2);
  EXPECT_EQ(std::string(*Manager->mDebugLines[0]), "Input debugging enabled:");
  // The label is the key name and ", ", padded to 22 characters.
  EXPECT_EQ(std::string(*Manager->mDebugLines[1]),
            "Name: XboxTypeS_B, " + std::string(9, ' ') +
                " Pressed: 1, JustPressed: 1, ShortHold: 0, LongHold: 0, RepeatHold: 1, Tap: 0, DoubleTap: 0, "
                "JustReleased: 0");
  // There is no controller 7. The tick must empty the list, heading included, and not leave the
  // lines of the previous frame.
  Manager->mDebugControllerId = 7;
  Manager->Tick(1.f / 60.f);
  EXPECT_EQ(Manager->mDebugLines.Num(), 0);
}


TEST_F(GloamInputManagerTest, StateChangesFireThePawnsInputEventsUnlessPaused) {
  UObject::StaticRegisterNativePackage(TEXT("InputChainTest"),
                                       [](FNativePackageContents& P) { P.Class<UInputChainTestEvent>(); });
  auto MakeEvent = [&](BYTE _Input, BYTE _State, BYTE _Octant) {
    auto* Event = ConstructObject<UInputChainTestEvent>(UInputChainTestEvent::StaticClass(), Pawn);
    Event->mInput = _Input;
    Event->mState = _State;
    Event->mOctant = _Octant;
    // The chain finds its events through the pawn's GeneratedEvents, so an event has to be in this
    // list before the input changes state.
    Pawn->GeneratedEvents.AddItem(Event);
    return Event;
  };
  UInputChainTestEvent* Press = MakeEvent(4, CONTROLLERSTATE_JustPressed, OCTANT_None);
  UInputChainTestEvent* LongHold = MakeEvent(4, CONTROLLERSTATE_LongHold, OCTANT_None);
  UInputChainTestEvent* StickUp = MakeEvent(0, CONTROLLERSTATE_JustPressed, OCTANT_Up);
  UInputChainTestEvent* OtherPad = MakeEvent(4, CONTROLLERSTATE_JustPressed, OCTANT_None);
  OtherPad->mControllerId = 1;
  // An empty entry in the list must be skipped, not dereferenced.
  Pawn->GeneratedEvents.AddItem(nullptr);

  Manager->InputKey(0, FName(TEXT("XboxTypeS_A")), IE_Pressed);
  auto* Button = Manager->GetInput(4, 0);
  for (INT Tick = 0; Tick < 10; ++Tick) Manager->Tick(0.1f);
  // Ten ticks of 0.1 make about one second. This confirms that the hold really passed the
  // long-hold limit, so the count of LongHold below means something.
  EXPECT_GT(Button->mHoldTime, Button->mLongHoldTime);
  EXPECT_EQ(Press->Fired, 1);
  EXPECT_EQ(LongHold->Fired, 1) << "one notice per hold";
  EXPECT_EQ(OtherPad->Fired, 0);
  // The stick's event waits for its octant.
  MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", 1.f, 0.f);
  Manager->UpdateDirectionalInput();
  // Pushing right is a new press of the stick, but of the octant Right, so the event waiting for
  // Up stays silent.
  EXPECT_EQ(StickUp->Fired, 0);
  Manager->Tick(0.1f);
  MoveStick("XboxTypeS_LeftX", "XboxTypeS_LeftY", 0.f, 1.f);
  Manager->UpdateDirectionalInput();
  EXPECT_EQ(StickUp->Fired, 1);
  // Paused, nothing fires.
  Level->GetWorldInfo()->Pauser = Controller;
  // The button was still held, so it is released first. Without that the next event would not be a
  // fresh press, and the unchanged count would prove nothing about the pause.
  Manager->InputKey(0, FName(TEXT("XboxTypeS_A")), IE_Released);
  Manager->InputKey(0, FName(TEXT("XboxTypeS_A")), IE_Pressed);
  EXPECT_EQ(Press->Fired, 1);
  Level->GetWorldInfo()->Pauser = nullptr;
}

}  // namespace
