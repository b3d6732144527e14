// The player's camera: following the view target, modifiers in order, view-target blends,
// shakes, camera animations, fades and the locked field of view.
#include "PawnTestSupport.h"
#include "UnForceFeedback.h"

namespace {

// The world clamps a frame to 0.4 s: longer spans are ticked in steps.
class CameraTest : public FWorldTest {
protected:
  // A player standing in the room, its camera ticked once.
  struct FScene {
    // Declared first and so destroyed last: the destructor deletes the session while the room it
    // was made from still exists.
    FGameTestRoom Room;
    FGameTestSession* Session = nullptr;
    APlayerController* PC = nullptr;
    ACamera* Camera = nullptr;
    APawn* Pawn = nullptr;

    FScene() {
      // The player start has to be in the room before the game starts, and the session is made
      // after that. PC, Camera and Pawn may be null if the login gave none, so the tests assert
      // those they use.
      Room.AddStart(FVector(0, 0, 100));
      Room.StartGame();
      Session = new FGameTestSession(Room);
      PC = Session->PC;
      Camera = PC ? PC->PlayerCamera : nullptr;
      Pawn = PC ? PC->Pawn : nullptr;
      // Runs 20 frames, about two thirds of a second, before a test looks at the view.
      Room.Level.Tick(1.f / 30.f, 20);
    }
    ~FScene() { delete Session; }
    void Tick(FLOAT DeltaSeconds, INT Frames = 1) { Room.Level.Tick(DeltaSeconds, Frames); }
  };
};

TEST_F(CameraTest, FollowsTheViewTargetThroughThePawnsEyes) {
  FScene Scene;
  ASSERT_TRUE(Scene.Camera && Scene.Pawn);
  EXPECT_EQ(Scene.Camera->GetViewTarget(), Scene.Pawn);
  Scene.PC->SetRotation(FRotator(1000, 12000, 0));
  // Clears the pawn's acceleration before it is moved, so that the frame below does not also drive
  // it along.
  Scene.Pawn->Acceleration = FVector();
  Scene.Pawn->SetLocation(Scene.Pawn->Location + FVector(200, -100, 0));
  Scene.Tick(1.f / 30.f);
  // A reference into the camera's cache: it shows the latest view and not a copy of this one.
  const FTPOV& POV = Scene.Camera->CameraCache.POV;
  EXPECT_VECTOR_NEAR(POV.Location, Scene.Pawn->GetPawnViewLocation(), 1e-3f);
  // The location comes from the pawn's eyes but the rotation from the controller, whose rotation
  // was set above.
  EXPECT_EQ(POV.Rotation, FRotator(1000, 12000, 0));
  EXPECT_FLOAT_EQ(POV.FOV, Scene.Camera->DefaultFOV);
  EXPECT_NEAR(Scene.Camera->CameraCache.TimeStamp, Scene.Room.Level.GetWorldInfo()->TimeSeconds, 1e-6f);
  // What the controller (and the viewport) sees is the camera's view.
  FVector Location;
  FRotator Rotation;
  Scene.PC->GetPlayerViewPoint(Location, Rotation);
  EXPECT_VECTOR_NEAR(Location, POV.Location, 1e-4f);
  EXPECT_EQ(Rotation, POV.Rotation);

  // Without a pawn the camera looks from the controller.
  Scene.PC->UnPossess();
  // The change of target shows at once, without a tick.
  EXPECT_EQ(Scene.Camera->GetViewTarget(), Scene.PC);
}

TEST_F(CameraTest, ModifiersChangeTheViewInPriorityOrderAndCanStopTheChain) {
  FScene Scene;
  ASSERT_TRUE(Scene.Camera);
  ACamera* Camera = Scene.Camera;
  auto* Late = Cast<UGameTestOffsetModifier>(Camera->CreateCameraModifier(UGameTestOffsetModifier::StaticClass()));
  // CreateCameraModifier has already put the modifier in the list by then. The place in the list
  // is chosen on adding, so a changed priority takes effect by removing the modifier and adding it
  // again.
  Late->Priority = 200;
  Camera->RemoveCameraModifier(Late);
  Camera->AddCameraModifier(Late);
  Late->Offset = FVector(0, 0, 5);
  auto* Early = Cast<UGameTestOffsetModifier>(Camera->CreateCameraModifier(UGameTestOffsetModifier::StaticClass()));
  Early->Priority = 10;
  Camera->RemoveCameraModifier(Early);
  Camera->AddCameraModifier(Early);
  Early->Offset = FVector(10, 0, 0);
  ASSERT_TRUE(Late && Early);
  // Lower numbers come first: 10 runs before 200, although it was added later.
  EXPECT_EQ(Camera->ModifierList.FindItemIndex(Early) < Camera->ModifierList.FindItemIndex(Late), true);
  EXPECT_FALSE(Camera->AddCameraModifier(Early));

  Scene.Tick(1.f / 30.f);
  const FVector Eyes = Scene.Pawn->GetPawnViewLocation();
  EXPECT_VECTOR_NEAR(Camera->CameraCache.POV.Location, Eyes + FVector(10, 0, 5), 1e-3f);

  // The modifier that stops the chain still applies its own offset. The later one is not called at
  // all, which its call count shows.
  Early->bStopChain = TRUE;
  const INT LateCalls = Late->Calls;
  Scene.Tick(1.f / 30.f);
  EXPECT_EQ(Late->Calls, LateCalls);
  EXPECT_VECTOR_NEAR(Camera->CameraCache.POV.Location, Scene.Pawn->GetPawnViewLocation() + FVector(10, 0, 0), 1e-3f);

  // Disabled at once: skipped.
  Early->DisableModifier(TRUE);
  Scene.Tick(1.f / 30.f);
  EXPECT_VECTOR_NEAR(Camera->CameraCache.POV.Location, Scene.Pawn->GetPawnViewLocation() + FVector(0, 0, 5), 1e-3f);

  // An exclusive modifier takes the place of the one of its priority.
  auto* Replacement = ConstructObject<UGameTestOffsetModifier>(Camera);
  Replacement->Priority = 200;
  // Priority and exclusiveness are set before adding, because adding is the moment when the
  // modifier of equal priority is thrown out.
  Replacement->bExclusive = 1;
  ASSERT_TRUE(Camera->AddCameraModifier(Replacement));
  EXPECT_FALSE(Camera->FindCameraModifier(Late));
  EXPECT_TRUE(Camera->FindCameraModifier(Replacement));
}

// Alpha moves by the frame time over the blend time: 0.25 / 0.5 gives 0.5, then 1, where it stays.
// After DisableModifier it falls by 0.5 / 1 per step, and the modifier counts as disabled only
// once alpha has reached 0.
TEST_F(CameraTest, AModifierBlendsOutBeforeItIsDisabled) {
  auto* Modifier = ConstructObject<UGameTestOffsetModifier>();
  Modifier->AlphaInTime = 0.5f;
  Modifier->AlphaOutTime = 1.f;
  struct FStep {
    FLOAT DeltaTime;
    UBOOL bDisable;
    FLOAT Alpha;
    UBOOL bDisabled;
  };
  const FStep Steps[] = {
      {0.25f, FALSE, 0.5f, FALSE}, {0.25f, FALSE, 1.f, FALSE}, {0.5f, FALSE, 1.f, FALSE},
      {0.5f, TRUE, 0.5f, FALSE},   {0.5f, FALSE, 0.f, TRUE},
  };
  for (const FStep& Step : Steps) {
    if (Step.bDisable) Modifier->DisableModifier();
    Modifier->UpdateAlpha(nullptr, Step.DeltaTime);
    EXPECT_NEAR(Modifier->Alpha, Step.Alpha, 1e-5f);
    EXPECT_EQ(!!Modifier->IsDisabled(), !!Step.bDisabled);
  }
}

TEST_F(CameraTest, SwitchesViewTargetsAtOnceOrBlended) {
  FScene Scene;
  ASSERT_TRUE(Scene.Camera);
  auto* Fixed = Scene.Room.Level.Spawn<ACameraActor>(FVector(0, 1000, 500), FRotator(-2000, -16384, 0));
  Fixed->FOVAngle = 70.f;
  Scene.PC->SetViewTarget(Fixed);
  Scene.Tick(1.f / 30.f);
  EXPECT_VECTOR_NEAR(Scene.Camera->CameraCache.POV.Location, FVector(0, 1000, 500), 1e-3f);
  EXPECT_EQ(Scene.Camera->CameraCache.POV.Rotation, FRotator(-2000, -16384, 0));
  EXPECT_FLOAT_EQ(Scene.Camera->CameraCache.POV.FOV, 70.f);

  FViewTargetTransitionParams Blend;
  Blend.BlendTime = 1.f;
  Blend.BlendFunction = VTBlend_Linear;
  Scene.PC->SetViewTarget(Scene.Pawn, Blend);
  // The new target is pending during a blend: GetViewTarget keeps giving the old one until the
  // blend is over.
  EXPECT_EQ(Scene.Camera->GetViewTarget(), Fixed);
  Scene.Tick(0.25f, 2);
  const FVector Eyes = Scene.Pawn->GetPawnViewLocation();
  // Half of the one-second blend has passed, so a linear blend stands midway between the two
  // views. The field of view is midway as well, (70 + 90) / 2 = 80.
  EXPECT_VECTOR_NEAR(Scene.Camera->CameraCache.POV.Location, (FVector(0, 1000, 500) + Eyes) * 0.5f, 1e-2f);
  EXPECT_NEAR(Scene.Camera->CameraCache.POV.FOV, 80.f, 1e-3f);
  Scene.Tick(0.25f, 2);
  EXPECT_EQ(Scene.Camera->GetViewTarget(), Scene.Pawn);
  EXPECT_VECTOR_NEAR(Scene.Camera->CameraCache.POV.Location, Scene.Pawn->GetPawnViewLocation(), 1e-2f);

  // A destroyed view target gives the view back to the owner.
  Scene.PC->SetViewTarget(Fixed);
  Fixed->Destroy();
  Scene.Tick(1.f / 30.f);
  EXPECT_EQ(Scene.Camera->GetViewTarget(), Scene.PC);
}

TEST_F(CameraTest, AShakeOscillatesTheViewForItsDurationThenEnds) {
  FScene Scene;
  ASSERT_TRUE(Scene.Camera && Scene.Camera->CameraShakeCamMod);
  Scene.PC->SetRotation(FRotator());
  auto* Shake = ConstructObject<UCameraShake>();
  Shake->OscillationDuration = 1.f;
  // No blending in or out, so the shake has its full amplitude from the first frame to the last.
  Shake->OscillationBlendInTime = 0.f;
  Shake->OscillationBlendOutTime = 0.f;
  Shake->LocOscillation.Z.Amplitude = 10.f;
  Shake->LocOscillation.Z.Frequency = 1.f;
  // Starts the sine at zero, which makes the expected offset at a given time known.
  Shake->LocOscillation.Z.InitialOffset = EOO_OffsetZero;
  Scene.PC->ClientPlayCameraShake(Shake, 2.f);
  EXPECT_EQ(Scene.Camera->CameraShakeCamMod->ActiveShakes.Num(), 1);
  // A quarter period: the top of the sine, at twice the amplitude.
  Scene.Tick(0.25f);
  // At 1 Hz, 0.25 s is a quarter turn: sin = 1, times the amplitude 10, times the scale 2, gives
  // 20.
  EXPECT_NEAR(Scene.Camera->CameraCache.POV.Location.Z - Scene.Pawn->GetPawnViewLocation().Z, 20.f, 1e-2f);
  // Brings the total to 1 s, the duration of the shake, which takes it off the list. One more
  // frame then shows the plain view.
  Scene.Tick(0.25f, 3);
  EXPECT_EQ(Scene.Camera->CameraShakeCamMod->ActiveShakes.Num(), 0);
  Scene.Tick(0.25f);
  EXPECT_VECTOR_NEAR(Scene.Camera->CameraCache.POV.Location, Scene.Pawn->GetPawnViewLocation(), 1e-3f);

  // Nothing to play, or nothing of it: nothing starts; a stopped shake is gone.
  Scene.PC->ClientPlayCameraShake(nullptr, 1.f);
  Scene.PC->ClientPlayCameraShake(Shake, 0.f);
  EXPECT_EQ(Scene.Camera->CameraShakeCamMod->ActiveShakes.Num(), 0);
  Scene.PC->ClientPlayCameraShake(Shake, 1.f);
  Scene.PC->ClientStopCameraShake(Shake);
  EXPECT_EQ(Scene.Camera->CameraShakeCamMod->ActiveShakes.Num(), 0);
}

TEST_F(CameraTest, CameraAnimationsOffsetTheViewAfterTheModifiers) {
  FScene Scene;
  ASSERT_TRUE(Scene.Camera);
  Scene.PC->SetRotation(FRotator());
  auto* Anim = ConstructObject<UCameraAnim>();
  Anim->AnimLength = 1.f;
  FCameraAnimKey Key;
  Anim->Keys.AddItem(Key);
  // AddItem has stored a copy, so the same local can be altered for the second key. The first one
  // stays at time 0 with no offset.
  Key.Time = 1.f;
  Key.LocationOffset = FVector(0, 0, 20);
  Key.FOVOffset = 10.f;
  Anim->Keys.AddItem(Key);

  UCameraAnimInst* Inst = Scene.Camera->PlayCameraAnim(Anim);
  ASSERT_TRUE(Inst);
  EXPECT_FALSE(Scene.Camera->PlayCameraAnim(nullptr));
  Scene.Tick(0.25f, 2);
  // Half way between the keys: half of 20 for the height and, below, half of 10 for the field of
  // view.
  EXPECT_NEAR(Scene.Camera->CameraCache.POV.Location.Z - Scene.Pawn->GetPawnViewLocation().Z, 10.f, 1e-2f);
  EXPECT_NEAR(Scene.Camera->CameraCache.POV.FOV, Scene.Camera->DefaultFOV + 5.f, 1e-3f);
  Scene.Tick(0.25f, 2);
  EXPECT_TRUE(Inst->bFinished);
  EXPECT_EQ(Scene.Camera->ActiveAnims.Num(), 0);
  // A looping one plays on until stopped; the finished instance is reused.
  UCameraAnimInst* Looping = Scene.Camera->PlayCameraAnim(Anim, 1.f, 1.f, 0.f, 0.f, TRUE);
  EXPECT_EQ(Looping, Inst);
  // Two seconds in steps of 0.4 s take the one-second animation past its end twice.
  Scene.Tick(0.4f, 5);
  EXPECT_FALSE(Looping->bFinished);
  // TRUE ends the animations at once, so the instance is finished without another tick.
  Scene.Camera->StopAllCameraAnims(TRUE);
  EXPECT_TRUE(Looping->bFinished);
}

TEST_F(CameraTest, FadesAndLocksTheFieldOfView) {
  FScene Scene;
  ASSERT_TRUE(Scene.Camera);
  Scene.Camera->StartFade(FColor(0, 0, 0, 255), 0.f, 1.f, 1.f);
  Scene.Tick(0.25f, 2);
  // The fade goes from 0 to 1 in one second, so half a second gives 0.5. The next four frames run
  // past the end, and the amount stays at 1.
  EXPECT_NEAR(Scene.Camera->FadeAmount, 0.5f, 1e-4f);
  Scene.Tick(0.25f, 4);
  EXPECT_NEAR(Scene.Camera->FadeAmount, 1.f, 1e-4f);
  // A fade time of 0 sets the final amount in the call itself, with no tick needed.
  Scene.Camera->StartFade(FColor(0, 0, 0, 255), 1.f, 0.f, 0.f);
  EXPECT_NEAR(Scene.Camera->FadeAmount, 0.f, 1e-4f);

  // A set field of view replaces the view target's own until UnlockFOV. The frame after that shows
  // the default again.
  Scene.Camera->SetFOV(60.f);
  Scene.Tick(1.f / 30.f);
  EXPECT_FLOAT_EQ(Scene.PC->GetFOVAngle(), 60.f);
  EXPECT_FLOAT_EQ(Scene.Camera->CameraCache.POV.FOV, 60.f);
  Scene.Camera->UnlockFOV();
  Scene.Tick(1.f / 30.f);
  EXPECT_FLOAT_EQ(Scene.PC->GetFOVAngle(), Scene.Camera->DefaultFOV);
}

// The player's rumble: a waveform plays for its samples' length (again and again when it loops),
// and stopping another waveform leaves the one playing.
TEST_F(CameraTest, TheControllersRumblePlaysAWaveformForItsLengthOrLoopsIt) {
  FScene Scene;
  ASSERT_TRUE(Scene.PC && Scene.PC->ForceFeedbackManager);
  UForceFeedbackManager* Rumble = Scene.PC->ForceFeedbackManager;
  UForceFeedbackWaveform* Once = ConstructObject<UForceFeedbackWaveform>(Scene.PC);
  UForceFeedbackWaveform* Looping = ConstructObject<UForceFeedbackWaveform>(Scene.PC);
  for (UForceFeedbackWaveform* Waveform : {Once, Looping}) {
    FWaveformSample Sample;
    Sample.Duration = 0.25f;
    Waveform->Samples.AddItem(Sample);
    Waveform->Samples.AddItem(Sample);
  }
  Looping->bIsLooping = 1;
  EXPECT_FLOAT_EQ(Once->GetDuration(), 0.5f);

  Rumble->PlayForceFeedbackWaveform(Once, 0.5f);
  EXPECT_EQ(Rumble->FFWaveform, Once);
  EXPECT_FLOAT_EQ(Rumble->ScaleAllWaveformsBy, 0.5f);
  Rumble->StopForceFeedbackWaveform(Looping);
  EXPECT_EQ(Rumble->FFWaveform, Once) << "another waveform's stop";
  // The waveform lasts 0.5 s: at 0.3 s it still plays, and at 0.6 s it is over and cleared.
  Rumble->Tick(0.3f);
  EXPECT_EQ(Rumble->FFWaveform, Once);
  Rumble->Tick(0.3f);
  EXPECT_EQ(Rumble->FFWaveform, nullptr);

  Rumble->PlayForceFeedbackWaveform(Looping, 1.f);
  Rumble->Tick(0.75f);
  EXPECT_EQ(Rumble->FFWaveform, Looping);
  // The elapsed time wraps by the waveform's length: 0.75 - 0.5 = 0.25.
  EXPECT_NEAR(Rumble->ElapsedTime, 0.25f, 1e-5f);
  // Null stops whatever is playing, whereas a given waveform stops only itself.
  Rumble->StopForceFeedbackWaveform(nullptr);
  EXPECT_EQ(Rumble->FFWaveform, nullptr);
  Rumble->bAllowsForceFeedback = 0;
  Rumble->PlayForceFeedbackWaveform(Once, 1.f);
  EXPECT_EQ(Rumble->FFWaveform, nullptr) << "not allowed";
}

}  // namespace
