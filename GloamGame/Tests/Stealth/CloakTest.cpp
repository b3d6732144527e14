// The cloak: smoothing and the hidden and visible states, the statuses it publishes, its screen
// effects and hide requests, the light at a point, and the points of the hero's body NPCs test.
#include "StealthTestSupport.h"

#include "GameStateMachineBase.h"
#include "GloamCamera.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"

// Records the outputs it is fired with.
class UTestVisibilityStatusEvent : public UGloamSeqEvt_VisibilityStatus {
  DECLARE_CLASS(UTestVisibilityStatusEvent, UGloamSeqEvt_VisibilityStatus, 0, CloakTest)

public:
  TArray<INT> Fired;
  // Returns TRUE without calling the base class, so nothing but the recording happens. Exactly one
  // output index is expected per call; none or several are recorded as -1, which then fails the
  // comparison with the expected list.
  UBOOL CheckActivate(AActor* InOriginator, AActor* InInstigator, UBOOL, const TArray<INT>* ActivateIndices,
                      UBOOL) override {
    EXPECT_TRUE(InOriginator && InOriginator == InInstigator);
    Fired.AddItem(ActivateIndices && ActivateIndices->Num() == 1 ? (*ActivateIndices)(0) : -1);
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestVisibilityStatusEvent) {}

// Ties a sensor, a recording event and the hero's cloak together. Tests set the sensor's factor,
// step the cloak and read its states, the event's list, the gem and the effect stack. Many also
// set SmoothedVisibility to the same value as the factor, so that a single step gives the outcome
// without waiting for the smoothing.
class CloakTest : public FStealthFixture {
protected:
  void SetUp() override {
    FStealthFixture::SetUp();
    // The event's class is registered before the first object of it is constructed just below.
    UObject::StaticRegisterNativePackage(TEXT("CloakTest"), [](FNativePackageContents& P) { P.Class<UTestVisibilityStatusEvent>(); });
    SetUpSensors();
    Events = ConstructObject<UTestVisibilityStatusEvent>(Level.GetPackage());
    // The hero's list of generated events is where the cloak's statuses reach the recorder.
    Hero->GeneratedEvents.AddItem(Events);
    // Fixed here so the tests' numbers do not hang on the defaults: a smoothed factor up to 0.5
    // hides, and a single sensor above 0.1 counts as partly lit.
    Cloak->Threshold = 0.5f;
    Cloak->PartialThreshold = 0.1f;
  }
  // The light sensor's factor as the cloak reads it.
  void SetFactor(FLOAT _Factor) { Sensor->SensorSets(0).Visibility = _Factor; }
  void Step(FLOAT _Seconds = 0.1f) { Cloak->Tick(_Seconds); }
  UBOOL In(INT _TypeId) const { return Cloak->IsInCloakState(_TypeId); }
  // Looked up by the current handle at each call. The handle is -1 while no effect is held, so
  // tests assert the entry before reading it.
  const FGloamPostProcessEffectEntry* CloakEntry() const { return Effects->FindEffect(Cloak->Context->CloakEffect); }
  // The cloak effect's weight is its Cloak layer's.
  FGloamPostProcessCloakParams* CloakLayer() const {
    return Effects->FindLayerParams<FGloamPostProcessCloakParams>(Cloak->Context->CloakEffect);
  }

  UTestVisibilityStatusEvent* Events = nullptr;
};

TEST_F(CloakTest, TheFactorIsSmoothedAndAtTheThresholdTheHeroIsHidden) {
  Cloak->SmoothedVisibility = 0.f;
  SetFactor(1.f);
  Step(0.1f);
  // From 0 towards 1 in 0.1 s the smoothing covers 0.1 / 0.1333 = 0.75 of the way. That is above
  // the threshold of 0.5, so the hero is visible.
  EXPECT_NEAR(Cloak->SmoothedVisibility, 0.1f / (0.1f + 1.f / 30.f), 1e-5f);
  EXPECT_TRUE(In(UGloamCloakComponent::GetVisibleStateTypeId()));
  // Value and target are both 0.5, so smoothing changes nothing and the step tests the exact
  // boundary.
  Cloak->SmoothedVisibility = 0.5f;
  SetFactor(0.5f);
  Step();
  EXPECT_TRUE(In(UGloamCloakComponent::GetHiddenStateTypeId())) << "equal to the threshold is hidden";
  EXPECT_TRUE(Cloak->IsCloakNotExposed());
}

TEST_F(CloakTest, StatusesArePublishedOnChangeOnlyAndPartlyLitStaysHidden) {
  SetFactor(1.f);
  Cloak->SmoothedVisibility = 1.f;
  Step();
  Step();
  EXPECT_EQ(Events->Fired, TArray<INT>({VISIBILITY_Visible})) << "an unchanged outcome publishes nothing";
  EXPECT_EQ(Gem->mGemState, VISIBILITY_Visible);

  SetFactor(0.f);
  Cloak->SmoothedVisibility = 0.f;
  Step();
  EXPECT_EQ(Events->Fired.Last(), VISIBILITY_HiddenDark);
  // A reference into the sensor set, so the writes below are what the cloak reads in its next
  // step. The set's overall factor stays 0, which is why the status changes while the hidden state
  // is kept.
  FGloamCloakSensor& Head = Sensor->SensorSets(0).GetSensor(1);
  Head.bEnabled = 1;
  Head.LightValue = 0.2f;  // above the partial threshold, with the factor still hidden
  Step();
  EXPECT_EQ(Events->Fired, TArray<INT>({VISIBILITY_Visible, VISIBILITY_HiddenDark, VISIBILITY_HiddenPartlyLit}));
  EXPECT_EQ(Gem->mGemState, VISIBILITY_HiddenPartlyLit);
  EXPECT_TRUE(In(UGloamCloakComponent::GetHiddenStateTypeId()));
  Head.LightValue = 0.f;
  Step();
  EXPECT_EQ(Events->Fired.Last(), VISIBILITY_HiddenDark);
}

TEST_F(CloakTest, HidingAddsTheCloakEffectAndShowingBlendsItOut) {
  SetFactor(0.f);
  Step();
  // Copied now, because showing the hero resets the context's handle to -1 while the effect itself
  // is still in the stack, blending out.
  const INT Handle = Cloak->Context->CloakEffect;
  ASSERT_NE(Handle, -1);
  ASSERT_TRUE(CloakEntry());
  EXPECT_TRUE(Effects->FindLayerParams<FGloamPostProcessCloakParams>(Handle));
  EXPECT_EQ(CloakEntry()->mContext, Hero) << "shown in the hero's view";
  SetFactor(1.f);
  Cloak->SmoothedVisibility = 1.f;
  Step();
  EXPECT_EQ(Cloak->Context->CloakEffect, -1);
  FPostProcessSettings View;
  Effects->Update(0.f, Hero, View);
  EXPECT_TRUE(Effects->IsEffectInactive(Handle)) << "it blends out";
  // The settings remember which state was left last: 0 after leaving the hidden state, 1 after
  // leaving the visible one.
  EXPECT_EQ(Cloak->CloakEffectSettings->LastExitState, 0);
  // Leaving the visible state removes the (absent) effect without harm.
  SetFactor(0.f);
  Cloak->SmoothedVisibility = 0.f;
  Step();
  EXPECT_EQ(Cloak->CloakEffectSettings->LastExitState, 1);
}

TEST_F(CloakTest, TheEffectStrengthFollowsAndHideRequestsFreezeIt) {
  SetFactor(0.f);
  Step();
  ASSERT_TRUE(CloakEntry());
  ASSERT_TRUE(CloakLayer());
  // Set to 0 so the next step's result can be computed: 0.1 / (0.1 + 1/6) = 0.375 of the way to
  // full strength.
  CloakLayer()->Weight = 0.f;
  Step(0.1f);
  const FLOAT Expected = 0.1f / (0.1f + 1.f / 6.f);
  EXPECT_NEAR(CloakLayer()->Weight, Expected, 1e-5f);
  EXPECT_FALSE(Effects->IsEffectInactive(Cloak->Context->CloakLightEffect)) << "the cloak-light effect came with it";
  Cloak->UpdateHideCloakEffectCount(FALSE);
  EXPECT_FALSE(Cloak->bEffectVisible);
  EXPECT_FALSE(CloakEntry()->mEnabled);
  // Without the freeze this step would carry the weight on from 0.375 towards 1.
  Step(0.1f);
  EXPECT_NEAR(CloakLayer()->Weight, Expected, 1e-5f) << "frozen while a request is held";
  Cloak->UpdateHideCloakEffectCount(TRUE);
  Cloak->UpdateHideCloakEffectCount(TRUE);  // an extra release is ignored
  EXPECT_EQ(Cloak->HideCount, 0);
  EXPECT_TRUE(Cloak->bEffectVisible);
  // The count is 0 at this point, so the forced hide alone is enough to hide the effects.
  Cloak->ForceHideCloakEffect(TRUE);
  EXPECT_FALSE(Cloak->bEffectVisible);
}

TEST_F(CloakTest, ACameraActorThatShowsNoCloakHidesTheEffectsUntilReleased) {
  AGloamPlayerController* Player = Hero->FindGloamPlayerController();
  // The class is chosen before the camera is spawned, since the spawn uses it.
  Player->CameraClass = AGloamCamera::StaticClass();
  Player->SpawnPlayerCamera();
  ASSERT_TRUE(Player->PlayerCamera);
  // Suspending leaves a check pending, which each step repeats until a camera actor is the view
  // target. Then the check ends and the cloak holds one hide request of its own, which the resume
  // gives back.
  Cloak->SuspendCloakEffect();
  Step();
  EXPECT_TRUE(Cloak->bPendingCameraCheck) << "no camera actor in view yet";
  ACameraActor* CameraActor = Level.Spawn<ACameraActor>(FVector(0, 0, 300));
  Player->PlayerCamera->ViewTarget.Target = CameraActor;
  Step();
  EXPECT_FALSE(Cloak->bPendingCameraCheck);
  EXPECT_TRUE(Cloak->bHiddenForCamera);
  EXPECT_EQ(Cloak->HideCount, 1);
  Cloak->ResumeCloakEffect();
  EXPECT_EQ(Cloak->HideCount, 0);
  EXPECT_FALSE(Cloak->bHiddenForCamera);
}

TEST_F(CloakTest, TheLightingScaleFollowsTheExposedState) {
  SetFactor(1.f);
  Cloak->SmoothedVisibility = 1.f;
  Cloak->LightingScale = 0.f;
  Step();  // into the visible state, then exposed
  // The expected 0.75 is one step of smoothing from 0. Had the entering step moved the scale as
  // well, it would stand at about 0.94.
  Step(0.1f);
  EXPECT_TRUE(In(UGloamCloakComponent::GetExposedStateTypeId()));
  EXPECT_NEAR(Cloak->LightingScale, 0.1f / (0.1f + 1.f / 30.f), 1e-5f);
}

TEST_F(CloakTest, BeginPlayAddsTheEffectsAndTellsTheGemTheLightAtTheHero) {
  Cloak->BeginPlay();
  EXPECT_FALSE(Effects->IsEffectInactive(Cloak->Context->CloakEffect));
  EXPECT_FALSE(Effects->IsEffectInactive(Cloak->Context->SecondEffect));
  EXPECT_TRUE(Effects->FindLayerParams<FGloamPostProcessCloakParams>(Cloak->Context->CloakEffect));
  EXPECT_EQ(Gem->mGemState, VISIBILITY_HiddenDark);
  // Radius 1000 and only 100 away, so the light at the hero is well above the threshold. The gem
  // is told during BeginPlay, without a step.
  AddLamp(Hero->Location + FVector(0, 0, 100), 1000.f, FALSE);
  Cloak->BeginPlay();
  EXPECT_EQ(Gem->mGemState, VISIBILITY_Visible);
  EXPECT_FALSE(Cloak->bForceHidden);
  Hero->mbCloakHiddenAtStart = 1;
  Cloak->BeginPlay();
  EXPECT_TRUE(Cloak->bForceHidden);
}

TEST_F(CloakTest, LightAtAPointSumsBrightestFirstAndWallsHideShadowingLights) {
  UWorld* World = Level.GetWorld();
  const FVector Point(0, 0, 100);
  EXPECT_EQ(LightAtPoint(World, Point, 10.f), 0.f);
  UPointLightComponent* Near = AddLamp(FVector(0, 0, 200), 1000.f, TRUE);
  UPointLightComponent* Far = AddLamp(FVector(0, 500, 200), 1000.f, FALSE);
  const FLOAT NearValue = Near->GetAttenuation(Point), FarValue = Far->GetAttenuation(Point);
  // The hero stands at the point: he does not shadow it.
  EXPECT_NEAR(LightAtPoint(World, Point, 10.f, Hero), NearValue + FarValue, 1e-4f);
  // The near lamp, 100 away against about 510 for the far one, is added first and already passes
  // 0.1, so the far lamp is not added.
  EXPECT_NEAR(LightAtPoint(World, Point, 0.1f, Hero), NearValue, 1e-4f) << "it stops once past the level";
  Level.AddSolidBox(FBox(FVector(-100, -100, 150), FVector(100, 100, 160)));
  // The box has to be built into the level before a trace can hit it. It lies between the point at
  // height 100 and the near lamp at 200.
  Level.Build();
  EXPECT_NEAR(LightAtPoint(World, Point, 10.f, Hero), FarValue, 1e-4f) << "the wall hides the shadow-casting light";
  // Static lights are left out of the sum. The near lamp is still behind the wall, so nothing
  // remains.
  Far->LightType = LIGHTTYPE_Static;
  EXPECT_EQ(LightAtPoint(World, Point, 10.f), 0.f);
}

TEST_F(CloakTest, TestPointsFollowTheBonesNamedAtAttach) {
  Cloak->BoneNames = {FName(TEXT("Bone-Pelvis")), FName(TEXT("Bone-Head")), FName(TEXT("NoSuchBone"))};
  // Names are turned into indices on attach, so the component is detached and attached again for
  // the new names to count.
  Cloak->ConditionalDetach();
  Cloak->ConditionalAttach(Level.GetWorld(), Hero, Hero->LocalToWorld());
  // The unknown name keeps its slot, so indices and names stay in step. Index 9 is clamped to that
  // last slot, and -4 to the first.
  ASSERT_EQ(Cloak->BoneIndices.Num(), 3);
  EXPECT_NEAR(Cloak->GetVisibilityTestPoint(0).Z - Hero->Location.Z, 40.f, 1e-3f);
  EXPECT_NEAR(Cloak->GetVisibilityTestPoint(1).Z - Hero->Location.Z, 160.f, 1e-3f);
  EXPECT_EQ(Cloak->GetVisibilityTestPoint(2), Hero->Location) << "an unknown bone stands for the hero";
  EXPECT_EQ(Cloak->GetVisibilityTestPoint(9), Hero->Location) << "past the end: the last point";
  EXPECT_NEAR(Cloak->GetVisibilityTestPoint(-4).Z - Hero->Location.Z, 40.f, 1e-3f);
  EXPECT_EQ(Cloak->GetNextVisibilityTestIndex(2), 0);
  Cloak->BoneNames.Empty();
  // The indices outlive the names until the next attach, so both lists are emptied by hand.
  Cloak->BoneIndices.Empty();
  EXPECT_EQ(Cloak->GetNextVisibilityTestIndex(5), 0) << "no bones: no division";
}

TEST_F(CloakTest, WithoutAHeroOrASensorTheCloakKeepsWhatItHas) {
  Cloak->SmoothedVisibility = 0.3f;
  Cloak->LightSensor = nullptr;
  Step();
  EXPECT_EQ(Cloak->SmoothedVisibility, 0.3f) << "no sensor: the smoothed value stays";
  // On an actor that is not the hero: no bones are read, and it ticks.
  APointLight* Lamp = Level.Spawn<APointLight>(FVector(0, 0, 300));
  ASSERT_TRUE(Lamp);
  UGloamCloakComponent* Stray = ConstructObject<UGloamCloakComponent>(Lamp);
  Stray->BoneNames = {FName(TEXT("Bone-Head"))};
  // Attaching runs the same path as on the hero, but with no hero found the name stays unresolved
  // and the index list stays empty.
  Lamp->AttachComponent(Stray);
  EXPECT_EQ(Stray->Hero, nullptr);
  EXPECT_EQ(Stray->BoneIndices.Num(), 0);
  Stray->Tick(0.1f);
  EXPECT_EQ(Stray->SmoothedVisibility, 0.f);
}

TEST_F(CloakTest, TheListingNamesEachActiveStateWithItsValues) {
  auto Lines = [&] {
    TArray<FString> Out;
    Cloak->StateMachine->BroadcastToStates(Out);
    return Out;
  };
  SetFactor(1.f);
  Cloak->SmoothedVisibility = 1.f;
  Step();
  const TArray<FString> Visible = Lines();
  // One line per active state from the outermost to the innermost: the root, visible or hidden,
  // then the state inside it.
  ASSERT_EQ(Visible.Num(), 3);
  // Only the beginning is compared, as the lighting scale that follows depends on the smoothing.
  EXPECT_TRUE(Visible[0].StartsWith(TEXT("CloakRoot: visibility 1.00, threshold 0.50, lighting scale "))) << *Visible[0];
  EXPECT_STREQ(*Visible[1], "CloakVisible: grace none");
  EXPECT_STREQ(*Visible[2], "CloakExposed");

  SetFactor(0.f);
  Cloak->SmoothedVisibility = 0.f;
  Step();
  const TArray<FString> Hidden = Lines();
  ASSERT_EQ(Hidden.Num(), 3);
  EXPECT_TRUE(Hidden[0].StartsWith(TEXT("CloakRoot: visibility 0.00, threshold 0.50"))) << *Hidden[0];
  EXPECT_STREQ(*Hidden[1], "CloakHidden: motion 0.00");
  EXPECT_STREQ(*Hidden[2], "CloakHiddenDark");
}

TEST_F(CloakTest, TheMachineIsListedAsCloakHSMAndGoesWithTheCloak) {
  TArray<FGameStateMachine*> Machines = FindGameStateMachines(TEXT("Cloak HSM"));
  EXPECT_TRUE(Machines.ContainsItem(Cloak->StateMachine));
  // Kept because the cloak's own pointer is cleared on destruction. Afterwards it is only compared
  // with the list and not read through, since the machine goes with its cloak.
  FGameStateMachine* Machine = Cloak->StateMachine;
  Cloak->ConditionalBeginDestroy();
  EXPECT_FALSE(FindGameStateMachines(TEXT("Cloak HSM")).ContainsItem(Machine));
  EXPECT_EQ(Cloak->StateMachine, nullptr);
}
