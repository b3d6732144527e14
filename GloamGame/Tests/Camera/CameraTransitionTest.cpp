// Camera transitions: the parameters a pair of states gets, the yaw cut, the override that a
// matinee cut or a level action arms, the kept-for-later parameters, and what each kind of
// transition makes of the two views over time.
#include "Camera/GloamCameraBehavior.h"
#include "Camera/GloamCameraSelector.h"
#include "Camera/GloamCameraTransitions.h"
#include "GloamCamera.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "Camera/GloamCameraEffectSettings.h"
#include "Camera/GloamCameraFirstPerson.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "TestFrames.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnViewport.h"
#include "ViewportRatioConstraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

// A behaviour whose view is whatever the test says.
class UTransitionTestBehavior : public UGloamCameraBehavior {
  DECLARE_CLASS(UTransitionTestBehavior, UGloamCameraBehavior, 0, CameraTransitionTest)

public:
  // Tests move a transition's target by writing here; the behaviour adds no smoothing, so any
  // blending that shows up is the transition's.
  FTPOV Fixed;
  UBOOL bCinematic = FALSE;
  // Counts activations, so a test can tell a behaviour that was started again from one that simply
  // stayed current.
  INT Activations = 0;
  void ComputeView(FLOAT, FTPOV& _View) override { _View = Fixed; }
  UBOOL IsCinematic() const override { return bCinematic; }
  void OnActivate() override {
    ++Activations;
    Super::OnActivate();
  }
};
IMPLEMENT_CLASS(UTransitionTestBehavior) {}

class ATransitionTestHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ATransitionTestHero, AGloamPawn_Hero, 0, CameraTransitionTest)

public:
  // An empty set means no special movement, and the selector then stays on the default state;
  // adding a kind makes the next camera update choose another one.
  std::set<INT> Kinds;
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return Kinds.count(_Kind) != 0; }
};
IMPLEMENT_CLASS(ATransitionTestHero) {}

namespace {

// 65536 units make a full turn, and 65536 / 360 is 182.04445.
constexpr FLOAT UnitsPerDegree = 182.04445f;

FTPOV View(const FVector& _Location, INT _Yaw, FLOAT _FOV = 90.f) {
  FTPOV Result;
  Result.Location = _Location;
  Result.Rotation = FRotator(0, _Yaw, 0);
  Result.FOV = _FOV;
  return Result;
}

UBOOL IsFinite(const FTPOV& _View) {
  // The rotation is left out because its components are whole numbers, which cannot be infinite or
  // NaN.
  return std::isfinite(_View.Location.X) && std::isfinite(_View.Location.Y) && std::isfinite(_View.Location.Z) &&
         std::isfinite(_View.FOV);
}

class CameraTransitionTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    if (!UObject::IsNativePackageRegistered(TEXT("CameraTransitionTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("CameraTransitionTest"), [](FNativePackageContents& P) {
        P.Class<UTransitionTestBehavior>();
        P.Class<ATransitionTestHero>();
      });
    }
    Viewport = std::make_unique<FViewport>(nullptr);
    Engine->GameViewportFrame = Viewport.get();
    Hero = Cast<ATransitionTestHero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                      ATransitionTestHero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_NE(Player, nullptr);
    Player->SpawnPlayerCamera();
    Camera = GetGloamCamera(Player);
    ASSERT_NE(Camera, nullptr);
    // The manager comes from the camera itself, so changes sent through the camera and checks made
    // on the manager concern the same object.
    Manager = Camera->mTransitionManager;
    ASSERT_NE(Manager, nullptr) << "the camera makes its transition manager when it is set up";
    Settings = ConstructObject<UGloamCameraTransitionSettings>(Manager);
    // The tests below stay well clear of this limit on both sides, with 30 degrees for a blend and
    // 90 or more for a cut.
    Settings->CutAngle = 45.f;
    // The table in these settings starts empty for each test, so a pair gets the default
    // parameters unless the test adds a row for it.
    Manager->mSettings = Settings;
    // Slot 0 default (state 3), slot 2 the heavy landing (16), slot 14 the cinematic (27).
    for (INT Slot : {0, 2, 5, GLOAMCAMERA_CinematicWideSlot}) {
      Behaviors[Slot] = ConstructObject<UTransitionTestBehavior>(Camera);
      Behaviors[Slot]->Init(Player);
      Behaviors[Slot]->Fixed = View(FVector(0, 0, 164), 0);
      // The fixture's array and the camera share the same objects: writing Fixed through the array
      // changes what the camera shows.
      Camera->Behaviors[Slot] = Behaviors[Slot];
    }
    Behaviors[5]->bCinematic = TRUE;
    Behaviors[GLOAMCAMERA_CinematicWideSlot]->bCinematic = TRUE;
    // These mappings lead the states used below to the test's behaviours. The default state needs
    // none here, as it already leads to slot 0.
    Camera->StateToSlot[CAMSTATE_LandingHeavy] = 2;
    Camera->StateToSlot[CAMSTATE_CutScene] = 5;
    Camera->StateToSlot[CAMSTATE_Cinematic] = GLOAMCAMERA_CinematicWideSlot;
    Camera->Behaviors[GLOAMCAMERA_NumSlots] = Behaviors[0];
    // The camera starts on exactly the view its behaviours return, so a change of state has no yaw
    // difference and does not cut unless a test creates one.
    Camera->mPOV = View(FVector(0, 0, 164), 0);
    Camera->InitCameraOrientation(FRotator(0, 0, 0));
    Camera->SelectedState = CAMSTATE_Default;
  }
  void TearDown() override {
    Engine->GameViewportFrame = nullptr;
    Viewport.reset();
    FHitsTest::TearDown();
  }

  // The parameters are created but not entered in the table; a test adds a row itself or hands
  // them straight to a transition.
  UGloamCameraTransitionParameters* Params(BYTE _Type, FLOAT _Duration, DWORD _Flags = 0) {
    UGloamCameraTransitionParameters* P = ConstructObject<UGloamCameraTransitionParameters>(Settings);
    P->TransitionType = _Type;
    P->Duration = _Duration;
    P->Flags = _Flags;
    return P;
  }
  // Moves the camera from the state it stands on to another, as its update does.
  void Change(BYTE _From, BYTE _To) {
    // The outgoing state and its behaviour are put in place first, because the change compares the
    // behaviour being left with the one being entered. The selector is not involved, so any pair
    // can be tested whatever the hero is doing.
    Camera->SelectedState = _From;
    Camera->Behaviors[GLOAMCAMERA_NumSlots] = Camera->GetBehaviorForState(_From);
    Camera->OnCameraStateChanged(Frame30Hz, _From, _To);
  }
  // Returns the manager's own instance of that kind, so it can be compared by address with the
  // current transition.
  UGloamCameraTransition* Transition(BYTE _Type) { return Manager->mTransitions[_Type]; }

  std::unique_ptr<FViewport> Viewport;
  ATransitionTestHero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  AGloamCamera* Camera = nullptr;
  UGloamCameraTransitionManager* Manager = nullptr;
  UGloamCameraTransitionSettings* Settings = nullptr;
  // Entries for slots the fixture does not fill stay null, so use just those built in SetUp.
  UTransitionTestBehavior* Behaviors[GLOAMCAMERA_NumSlots] = {};
};

TEST_F(CameraTransitionTest, ParametersComeFromTheExactPairThenTheTargetThenTheSourceWildcard) {
  UGloamCameraTransitionParameters* P3To16 = Params(0, 1.f);
  UGloamCameraTransitionParameters* P3ToAny = Params(0, 2.f);
  UGloamCameraTransitionParameters* PAnyTo20 = Params(0, 3.f);
  UGloamCameraTransitionParameters* P5ToAny = Params(0, 4.f);
  UGloamCameraTransitionParameters* PAnyToAny = Params(0, 5.f);
  // A row holds a source state and its list of targets with their parameters, and 0 stands for any
  // state. The durations differ merely to tell the objects apart when a check fails.
  Settings->Table.AddItem({3, {{16, P3To16}, {0, P3ToAny}}});
  Settings->Table.AddItem({0, {{20, PAnyTo20}}});
  // The exact pair without parameters blocks the wildcard behind it.
  Settings->Table.AddItem({5, {{7, nullptr}, {0, P5ToAny}}});
  Settings->Table.AddItem({0, {{0, PAnyToAny}}});
  // The class's default object is what a pair gets when the search finds no parameters.
  UGloamCameraTransitionParameters* Default =
      UGloamCameraTransitionParameters::StaticClass()->GetDefaultObject<UGloamCameraTransitionParameters>();

  const struct {
    BYTE From, To;
    // From 3 to 20 both a source row with any target and a wildcard row naming 20 would fit, and
    // the named target wins. From 1 to 1 the defaults come back although an any-to-any row is in
    // the table.
    UGloamCameraTransitionParameters* Expected;
  } Cases[] = {
      {3, 16, P3To16}, {3, 9, P3ToAny}, {3, 20, PAnyTo20}, {4, 20, PAnyTo20},
      {5, 7, Default}, {5, 9, P5ToAny}, {1, 1, Default},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << (INT)Case.From << " -> " << (INT)Case.To);
    EXPECT_EQ(Manager->FindTransitionParameters(Case.From, Case.To), Case.Expected);
  }
  // Even the exact pair 3 to 16, which has just found its row, falls back to the defaults once the
  // manager has no settings.
  Manager->mSettings = nullptr;
  EXPECT_EQ(Manager->FindTransitionParameters(3, 16), Default) << "without settings every pair gets the defaults";
}

TEST_F(CameraTransitionTest, AYawDifferenceAboveTheCutAngleMakesTheTransitionACut) {
  const struct {
    const char* What;
    FLOAT YawDegrees;
    BYTE To;
    UBOOL bCut;
  } Cases[] = {
      {"below the angle", 30.f, CAMSTATE_LandingHeavy, FALSE},
      {"above the angle", 90.f, CAMSTATE_LandingHeavy, TRUE},
      {"the other way round", -90.f, CAMSTATE_LandingHeavy, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The view is put back to yaw 0 for each case, so the difference is exactly the angle in the
    // row.
    Camera->mPOV = View(FVector(0, 0, 164), 0);
    Behaviors[2]->Fixed = View(FVector(-200, 0, 200), appTrunc(Case.YawDegrees * UnitsPerDegree), 70.f);
    Change(CAMSTATE_Default, Case.To);
    EXPECT_EQ(Camera->GetCurrentBehavior(), Behaviors[2]);
    EXPECT_EQ(Camera->SelectedState, Case.To);
    // A cut leaves no transition running. With the limit at 45, a turn of 30 degrees blends and
    // one of 90 cuts, and the sign of the turn makes no difference.
    EXPECT_EQ(Manager->IsTransitionActive(), !Case.bCut);
    FTPOV Result = Camera->mPOV;
    // The update is called after a cut too, because that is where the new view must already
    // appear; for a blend, one frame is too short to reach the target's yaw.
    Manager->UpdateTransition(Frame30Hz, Result, FALSE, Hero->Location);
    if (Case.bCut) {
      EXPECT_EQ(Result.Rotation.Yaw, Behaviors[2]->Fixed.Rotation.Yaw) << "the first update shows the target";
      EXPECT_FLOAT_EQ(Result.FOV, 70.f);
    } else {
      EXPECT_NE(Result.Rotation.Yaw, Behaviors[2]->Fixed.Rotation.Yaw) << "the view blends";
    }
  }

  // Between two cinematic behaviours the yaw never cuts.
  Behaviors[5]->Fixed = View(FVector(0, 0, 164), 0);
  // 120 degrees is far past the cut angle, so a transition that is still running here can be put
  // down to both behaviours being cinematic.
  Behaviors[GLOAMCAMERA_CinematicWideSlot]->Fixed = View(FVector(0, 0, 164), appTrunc(120.f * UnitsPerDegree));
  Camera->mPOV = View(FVector(0, 0, 164), 0);
  Change(CAMSTATE_CutScene, CAMSTATE_Cinematic);
  EXPECT_TRUE(Manager->IsTransitionActive());
}

TEST_F(CameraTransitionTest, TheMatineeCutIsUsedOnlyWhenACinematicBehaviourTakesPart) {
  Camera->MatineeCancelled();
  EXPECT_TRUE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_MatineeCancelled);
  EXPECT_FALSE(Manager->IsChangePending()) << "the cut waits for a change; it does not make one";

  // This change must leave the armed cut in place, as the following change relies on it.
  Change(CAMSTATE_Default, CAMSTATE_LandingHeavy);
  EXPECT_TRUE(Manager->IsTransitionActive()) << "no cinematic behaviour: the usual blend";

  Change(CAMSTATE_LandingHeavy, CAMSTATE_Cinematic);
  EXPECT_FALSE(Manager->IsTransitionActive()) << "into the cinematic: a cut";
  // The cut still names the speed-based kind as the current transition; what makes it a cut is
  // that the transition is not active.
  EXPECT_EQ(Manager->mCurrentTransition, Transition(GLOAMTRANSITION_SpeedBased));
  EXPECT_FALSE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_MatineeCancelled);

  // Leaving a cinematic behaviour would qualify for the cut as well, so a blend here shows that
  // the flag was spent by the change before it.
  Change(CAMSTATE_Cinematic, CAMSTATE_Default);
  EXPECT_TRUE(Manager->IsTransitionActive()) << "the cut was used up";
}

TEST_F(CameraTransitionTest, AResetEndsTheRunningTransition) {
  Change(CAMSTATE_Default, CAMSTATE_LandingHeavy);
  // Without a running transition the check after the reset would pass for the wrong reason.
  ASSERT_TRUE(Manager->IsTransitionActive());
  Camera->ResetCameraState();
  EXPECT_FALSE(Manager->IsTransitionActive());
}

TEST_F(CameraTransitionTest, ARequestedOverrideRepeatsTheStateChangeInTheNextUpdate) {
  Camera->Update(Frame30Hz);
  ASSERT_EQ(Camera->SelectedState, CAMSTATE_Default);
  // The count is taken after the first update, so activations from settling the camera are not
  // mistaken for the forced restart.
  const INT Before = Behaviors[0]->Activations;
  Camera->ForceCameraTransition(Params(GLOAMTRANSITION_Curve, 2.f));
  EXPECT_TRUE(Manager->IsChangePending());
  Camera->Update(Frame30Hz);
  EXPECT_FALSE(Manager->IsChangePending());
  // Both the kind and the duration are checked, since the default parameters could otherwise start
  // a transition that looks the same from outside.
  EXPECT_EQ(Manager->mCurrentTransition, Transition(GLOAMTRANSITION_Curve));
  EXPECT_FLOAT_EQ(Manager->mCurrentTransition->mDuration, 2.f);
  EXPECT_EQ(Behaviors[0]->Activations, Before + 1) << "the same state's behaviour starts again";
}

TEST_F(CameraTransitionTest, ParametersKeptForLaterDeferTheChangeToTheNextUpdate) {
  UGloamCameraTransitionParameters* Kept =
      Params(GLOAMTRANSITION_Curve, 1.5f, UGloamCameraTransitionParameters::TRANSFLAG_StoreAsOverride);
  // The row makes the manager find the store flag when the hero's landing asks for this pair of
  // states.
  Settings->Table.AddItem({CAMSTATE_Default, {{CAMSTATE_LandingHeavy, Kept}}});
  Camera->Update(Frame30Hz);
  ASSERT_EQ(Camera->SelectedState, CAMSTATE_Default);

  Hero->Kinds = {HEROSTATE_LandingHeavy};
  // This update finds the flagged parameters and keeps them as a pending override. The state, the
  // behaviour and its activation count must all stay as they were.
  Camera->Update(Frame30Hz);
  EXPECT_EQ(Camera->SelectedState, CAMSTATE_Default) << "nothing changes in the frame that keeps them";
  EXPECT_EQ(Camera->GetCurrentBehavior(), Behaviors[0]);
  EXPECT_EQ(Behaviors[2]->Activations, 0);
  EXPECT_TRUE(Manager->IsChangePending());

  // The second update carries the change out with the kept parameters. It must not defer again,
  // even though the object in the table still has its flag set.
  Camera->Update(Frame30Hz);
  EXPECT_EQ(Camera->SelectedState, CAMSTATE_LandingHeavy);
  EXPECT_EQ(Camera->GetCurrentBehavior(), Behaviors[2]);
  EXPECT_EQ(Manager->mCurrentTransition, Transition(GLOAMTRANSITION_Curve));
  EXPECT_TRUE(Manager->IsTransitionActive());
  EXPECT_TRUE(Kept->Flags & UGloamCameraTransitionParameters::TRANSFLAG_StoreAsOverride)
      << "the settings' parameters ask the same next time";
}

TEST_F(CameraTransitionTest, TheSelfTimedDurationGrowsWithTheRootOfTheLargestDifference) {
  const struct {
    const char* What;
    FTPOV To;
    // Each kind of difference has its own factor on the root: 0.05 for distance, 0.0056 for yaw
    // units and 0.1 for degrees of FOV. So 400 units give 0.05 * 20 = 1 second, and 25 degrees
    // give 0.1 * 5 = 0.5. The longest of the three is used, not their sum, which keeps the
    // combined case at 1 second.
    FLOAT Seconds;
  } Cases[] = {
      {"400 units", View(FVector(400, 0, 0), 0), 1.f},
      {"10000 units of yaw", View(FVector(), 10000), 0.56f},
      {"yaw across the wrap", View(FVector(), 65536 - 10000), 0.56f},
      {"25 degrees of FOV", View(FVector(), 0, 115.f), 0.5f},
      {"the largest wins", View(FVector(400, 0, 0), 10000, 115.f), 1.f},
      {"nothing to move", View(FVector(), 0), 0.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_NEAR(UGloamCameraTransitionTimeless::ComputeDuration(View(FVector(), 0), Case.To), Case.Seconds, 1e-4f);
  }
  // A quarter turn, and 65000 to 1000 counted as the 1536 units across the wrap.
  EXPECT_NEAR(UGloamCameraTransitionTimeless::ComputeDuration(View(FVector(), 0), View(FVector(), 16384)), 0.7168f, 1e-4f);
  EXPECT_NEAR(UGloamCameraTransitionTimeless::ComputeDuration(View(FVector(), 65000), View(FVector(), 1000)),
              0.0056f * appSqrt(1536.f), 1e-4f);
}

TEST_F(CameraTransitionTest, ACurveTransitionTakesEachFactorFromItsCurveOrTheOneBefore) {
  UCurve* Flat = ConstructObject<UCurve>(Settings);
  Flat->AddKey(0.f, 0.f);
  // With 0 at both ends the curve gives a factor of 0 throughout, which holds whatever it controls
  // at the source.
  Flat->AddKey(1.f, 0.f);
  const FTPOV Source = View(FVector(0, 0, 0), 0, 90.f);
  const FTPOV Target = View(FVector(100, 0, 0), 8000, 60.f);
  const struct {
    const char* What;
    UCurve* Location;
    UCurve* Rotation;
    // The factors form a chain. Location without a curve uses 1, rotation without one takes
    // location's factor, and FOV without one takes rotation's. A flat rotation curve therefore
    // holds FOV too but leaves location at the target, while a flat location curve holds all
    // three.
    UBOOL bLocationAtTarget, bRotationAtTarget, bFOVAtTarget;
  } Cases[] = {
      {"no curves: at the target at once", nullptr, nullptr, TRUE, TRUE, TRUE},
      {"a flat rotation curve holds rotation and FOV", nullptr, Flat, TRUE, FALSE, FALSE},
      {"a flat location curve holds everything", Flat, nullptr, FALSE, FALSE, FALSE},
  };
  UGloamCameraTransition* Curve = Transition(GLOAMTRANSITION_Curve);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    UGloamCameraTransitionParameters* P = Params(GLOAMTRANSITION_Curve, 1.f);
    P->LocationCurve = Case.Location;
    P->RotationCurve = Case.Rotation;
    // The same transition object serves all cases, so Init has to load the new curves before
    // BeginTransition starts it again.
    Curve->Init(P);
    Curve->BeginTransition(Frame30Hz, Source, Target);
    FTPOV Out;
    Curve->Update(Frame30Hz, Source, Target, Out, Hero->Location);
    EXPECT_EQ(Out.Location.Equals(Target.Location, 0.01f), Case.bLocationAtTarget);
    EXPECT_EQ(Out.Rotation == Target.Rotation, Case.bRotationAtTarget);
    EXPECT_EQ(Out.FOV == Target.FOV, Case.bFOVAtTarget);
    // Even in the case that is at the target at once the transition keeps running: one frame of a
    // one-second duration has passed, and arriving early does not end it.
    EXPECT_TRUE(Curve->IsActive());
  }
}

TEST_F(CameraTransitionTest, ABlendBySpeedReachesTheMovingTargetAndStaysFiniteOnFramesWithoutTime) {
  for (BYTE Type : {GLOAMTRANSITION_SpeedBased, GLOAMTRANSITION_Spherical}) {
    SCOPED_TRACE(testing::Message() << "kind " << (INT)Type);
    UGloamCameraTransition* Blend = Transition(Type);
    FTPOV Source = View(FVector(0, 0, 164), 0, 90.f);
    FTPOV Target = View(FVector(-300, 50, 250), 4000, 70.f);
    Blend->Init(Params(Type, 0.5f));
    Blend->BeginTransition(Frame30Hz, Source, Target);
    FTPOV Out;
    // A step of zero comes first, when a speed worked out by dividing by the frame's time would
    // turn infinite or NaN and spoil every later frame.
    Blend->Update(0.f, Source, Target, Out, Hero->Location);
    EXPECT_TRUE(IsFinite(Out)) << "a frame without time";
    // Half a second is about 15 frames; the bound of 30 turns a blend that does not end into a
    // failed check instead of an endless loop.
    for (INT Step = 0; Step < 30 && Blend->IsActive(); ++Step) {
      // The target moves on by 5 units a frame, so the blend has to end where the target is now,
      // not where it stood when the transition began.
      Target.Location.X += 5.f;
      Blend->Update(Frame30Hz, Source, Target, Out, Hero->Location);
      ASSERT_TRUE(IsFinite(Out));
    }
    EXPECT_FALSE(Blend->IsActive());
    EXPECT_TRUE(Out.Location.Equals(Target.Location, 0.5f));
    EXPECT_EQ(Out.Rotation, Target.Rotation);
    EXPECT_FLOAT_EQ(Out.FOV, Target.FOV);
  }
}

TEST_F(CameraTransitionTest, ASphericalStartCentresAtTheHeadsDistanceAheadAndFadesInDepthOfFieldIntoFirstPerson) {
  auto* Spherical = Cast<UGloamCameraTransitionSpherical>(Transition(GLOAMTRANSITION_Spherical));
  ASSERT_NE(Spherical, nullptr);
  auto* DOF = ConstructObject<UGloamCameraDOFSettings>(Settings);
  DOF->Parameters.Flags = 1;
  // This is the full strength of the effect; the value applied while the transition runs is this
  // one scaled by its progress.
  DOF->Parameters.Value1 = 0.7f;
  Spherical->DOFSettings = DOF;
  // The hero's mesh has no head: his location stands for it. The old view is a unit behind it.
  const FTPOV Source = View(Hero->Location - FVector(1, 0, 0), 0);
  const FTPOV Target = View(Hero->Location, 0);
  UGloamCameraFirstPerson* FirstPerson = ConstructObject<UGloamCameraFirstPerson>(Camera);
  const struct {
    UGloamCameraBehavior* Entered;
    // The old view faces +X, so the centre is expected this many units further along X: 3 when an
    // ordinary behaviour is entered and 4 for first person.
    FLOAT Radius;
  } Cases[] = {{Behaviors[0], 3.f}, {FirstPerson, 4.f}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Radius);
    Camera->Behaviors[GLOAMCAMERA_NumSlots] = Case.Entered;
    Spherical->Init(Params(GLOAMTRANSITION_Spherical, 0.5f));
    // The flag is cleared after Init and before BeginTransition, so the start is computed from the
    // views as given and not in relative form.
    Spherical->mTransitionFlags &= ~(DWORD)UGloamCameraTransition::TRANSITION_Relative;
    Spherical->BeginTransition(Frame30Hz, Source, Target);
    EXPECT_TRUE(Spherical->mPivot.Value.Equals(Source.Location + FVector(Case.Radius, 0, 0), 1e-3f));
    EXPECT_NEAR(Spherical->mStartCoords.Distance, Case.Radius, 1e-3f);
    EXPECT_NEAR(Spherical->mStartCoords.Azimuth, 0.f, 1e-3f) << "behind the centre";
    EXPECT_NEAR(Spherical->mStartCoords.Elevation, 0.f, 1e-3f);
  }
  // Only the return into first person started the depth of field, from nothing.
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  ASSERT_NE(Effects, nullptr);
  // The first-person case is last in the table, so the handle read here belongs to the effect that
  // case started.
  const INT Handle = Spherical->DOFHandle;
  ASSERT_FALSE(Effects->IsEffectInactive(Handle));
  const auto* Layer = Effects->FindLayerParams<FGloamPostProcessDOFSimpleParams>(Handle);
  ASSERT_NE(Layer, nullptr);
  // Starting at 0 lets the blur grow out of the old picture instead of appearing at full strength
  // in the first frame.
  EXPECT_EQ(Layer->Value1, 0.f);
  EXPECT_EQ(Effects->FindEffect(Handle)->mPriority, 384);
  // While it runs a further return adds none.
  Spherical->BeginTransition(Frame30Hz, Source, Target);
  EXPECT_EQ(Spherical->DOFHandle, Handle);
  // It rises with the progress and leaves with the transition.
  FTPOV Out;
  // Three frames are a tenth of a second out of half a second, which leaves the transition safely
  // in progress for the checks on its strength.
  Spherical->Update(Frame30Hz * 3.f, Source, Target, Out, Hero->Location);
  ASSERT_TRUE(Spherical->IsActive());
  EXPECT_NEAR(Effects->FindLayerParams<FGloamPostProcessDOFSimpleParams>(Handle)->Value1, 0.7f * Spherical->mAlpha, 1e-4f);
  // Without this the comparison above could pass with both sides at zero.
  EXPECT_GT(Spherical->mAlpha, 0.f);
  for (INT Step = 0; Step < 30 && Spherical->IsActive(); ++Step) Spherical->Update(Frame30Hz, Source, Target, Out, Hero->Location);
  EXPECT_FALSE(Spherical->IsActive());
  // The effect has to go when the transition ends, or the blur would stay on the first-person
  // view.
  EXPECT_TRUE(Effects->IsEffectInactive(Handle));
}

TEST_F(CameraTransitionTest, SphericalCoordinatesPutAzimuthZeroBehindTheCentreAndStayFiniteAtIt) {
  const FVector Pivot(10, 20, 30);
  const FVector Behind = FGloamSphericalCoords{100.f, 0.f, 0.f}.ToPoint(Pivot, 16384);
  EXPECT_TRUE(Behind.Equals(Pivot + FVector(0, -100, 0), 0.01f)) << "facing +Y, behind is -Y";

  const FGloamSphericalCoords Cases[] = {{100.f, 0.f, 0.f}, {50.f, 90.f, 20.f}, {200.f, -135.f, -40.f}, {80.f, 180.f, 10.f}};
  for (const FGloamSphericalCoords& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Azimuth << ", " << Case.Elevation);
    // Only the yaw of the rotation counts away from the centre.
    const FGloamSphericalCoords Back = ToSphericalCoords(Case.ToPoint(Pivot, 5000), Pivot, FRotator(-3000, 5000, 700));
    EXPECT_NEAR(Back.Distance, Case.Distance, 0.01f);
    EXPECT_NEAR(Back.Azimuth, Case.Azimuth, 0.05f);
    EXPECT_NEAR(Back.Elevation, Case.Elevation, 0.05f);
  }
  const struct {
    // The last offset lies half a unit below the centre, too close for a distance, which reads 0.
    // Its angles are taken from the tip of the view's unit direction at (1, 0, 0): from there the
    // point is 1 behind and 0.5 down, and atan(-0.5 / 1) is -26.565 degrees.
    FVector Offset;
    FRotator Rotation;
    FLOAT Distance, Azimuth, Elevation;
  } Points[] = {
      {FVector(-200, 0, 0), FRotator(0, 0, 0), 200.f, 0.f, 0.f},    // behind, level
      {FVector(0, 0, 200), FRotator(0, 0, 0), 200.f, 90.f, 90.f},   // above: atan2(0, 0) is 0
      {FVector(200, 0, 0), FRotator(0, 0, 0), 200.f, 180.f, 0.f},   // straight ahead: -180 reads 180
      {FVector(0, 0, -0.5f), FRotator(0, 0, 0), 0.f, 0.f, -26.56505f},  // near the centre: from the tip
  };
  for (const auto& Point : Points) {
    SCOPED_TRACE(testing::Message() << Point.Offset.X << " " << Point.Offset.Y << " " << Point.Offset.Z);
    const FGloamSphericalCoords Coords = ToSphericalCoords(Pivot + Point.Offset, Pivot, Point.Rotation);
    EXPECT_NEAR(Coords.Distance, Point.Distance, 0.01f);
    EXPECT_NEAR(Coords.Azimuth, Point.Azimuth, 0.01f);
    EXPECT_NEAR(Coords.Elevation, Point.Elevation, 0.01f);
  }
  // A point at the very tip of the view's unit direction (one a hair shorter than a unit, so within
  // the centre's unit) has no direction from it: it lies level instead of dividing by zero.
  INT Yaw = 1;
  while (Yaw < 65536 && !(FRotator(0, Yaw, 0).Vector().SizeSquared() < 1.f)) ++Yaw;
  // Yaw 0 gives an exact unit vector, so the search starts at 1 and looks for a direction that
  // rounding made slightly shorter. If none exists, the check below would not reach the case it is
  // meant for, and the test stops here.
  ASSERT_LT(Yaw, 65536) << "no direction of the yaw circle is shorter than a unit";
  const FRotator Rotation(0, Yaw, 0);
  // With the centre at the origin, the point is the view's direction itself, so its offset from
  // the tip is exactly zero.
  const FGloamSphericalCoords AtTip = ToSphericalCoords(Rotation.Vector(), FVector(0, 0, 0), Rotation);
  EXPECT_EQ(AtTip.Distance, 0.f);
  EXPECT_EQ(AtTip.Azimuth, 0.f);
  EXPECT_EQ(AtTip.Elevation, 0.f);
}

TEST_F(CameraTransitionTest, ChangingTheTypeKeepsTheEditableFieldsInStep) {
  const struct {
    BYTE Type;
    // For each type the two masks together make 0xD, so those three bits are fully accounted for;
    // bit 0x2 is in neither mask and is not judged.
    DWORD Set, Cleared;
  } Cases[] = {
      {GLOAMTRANSITION_Curve, 0x9, 0x4},
      {GLOAMTRANSITION_SpeedBased, 0x1, 0xC},
      {GLOAMTRANSITION_Timeless, 0x0, 0xD},
      {GLOAMTRANSITION_Spherical, 0xD, 0x0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "type " << (INT)Case.Type);
    // The flags start at zero, so a bit expected to be set can come from nowhere but
    // ApplyTypeEditRule.
    UGloamCameraTransitionParameters* P = Params(Case.Type, 1.f, 0x0);
    P->ApplyTypeEditRule();
    EXPECT_EQ(P->Flags & Case.Set, Case.Set);
    EXPECT_EQ(P->Flags & Case.Cleared, 0u);
  }
}

}  // namespace
