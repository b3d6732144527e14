// The player camera's state selection: the selector's answer picks the behaviour slot, a forced
// state holds until the selector changes its mind, the 16:9 slot constrains the viewport, and bad
// slot data or frames without time leave the camera standing.
#include "Camera/GloamCameraBehavior.h"
#include "Camera/GloamCameraFirstPerson.h"
#include "Camera/GloamCameraSelector.h"
#include "Camera/GloamCameraTransitions.h"
#include "3C/Gloam3CComponentManager.h"
#include "GloamCamera.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Moves/Gloam3CVNStates.h"
#include "TestFrames.h"
#include "TestPortServices.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnViewport.h"
#include "ViewportRatioConstraints.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

// A hero whose movement states are whatever the test says.
class ACameraStateTestHero : public AGloamPawn_Hero {
  // The last argument names the package, and it has to match the name the fixture registers the
  // class under.
  DECLARE_CLASS(ACameraStateTestHero, AGloamPawn_Hero, 0, CameraStateTest)

public:
  // An empty set means the hero is in no movement state at all, which the selector answers with
  // the default camera state.
  std::set<INT> Kinds;
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return Kinds.count(_Kind) != 0; }
};
IMPLEMENT_CLASS(ACameraStateTestHero) {}

// A game viewport that keeps the aspect entries it is given, newest last (the window driver's
// viewport keeps the game's; its ordering rules are its own tests').
class FAspectRecordingViewport : public FViewport, public IViewportAspectStack {
public:
  FAspectRecordingViewport() : FViewport(nullptr) {}
  // Entries are appended as they come, without merging two of the same kind, so a missing pop
  // shows up as an extra entry in the counts.
  void AddAspectConstraint(INT _Kind, UBOOL _bEnabled, FLOAT _Ratio) override {
    FViewportAspectConstraint Entry;
    Entry.OwnerKind = _Kind;
    Entry.bConstrained = _bEnabled;
    Entry.Ratio = _Ratio;
    Entries.AddItem(Entry);
  }
  void PopAspectConstraint(INT _Kind) override {
    // The walk goes from newest to oldest and takes out one entry only, so other owners' entries
    // keep their order. A kind that is not in the list changes nothing.
    for (INT Index = Entries.Num() - 1; Index >= 0; --Index) {
      if (Entries(Index).OwnerKind != _Kind) continue;
      Entries.Remove(Index);
      return;
    }
  }
  void GetActiveAspect(UBOOL& _bEnabled, FLOAT& _Ratio) const override {
    // The newest entry alone decides. With an empty list the answer is unconstrained at 4:3.
    _bEnabled = Entries.Num() > 0 ? Entries.Last().bConstrained : FALSE;
    _Ratio = Entries.Num() > 0 ? Entries.Last().Ratio : 1.3333334f;
  }
  TArray<FViewportAspectConstraint> ListAspectConstraints() const override { return Entries; }

  TArray<FViewportAspectConstraint> Entries;
};

namespace {

// Puts the test hero, its controller and the game's camera into a level, with a recording viewport
// in the engine. A test sets Hero->Kinds or the cinematic mode, calls Camera->Update, and reads
// the selected state, the behaviour in use and the aspect entries. Only the slots a test needs are
// given behaviours and state mappings.
class CameraStateTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // The registration outlives a single test while SetUp runs before each one, so the class is
    // registered only the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("CameraStateTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("CameraStateTest"),
                                           [](FNativePackageContents& P) { P.Class<ACameraStateTestHero>(); });
    }
    Viewport = std::make_unique<FAspectRecordingViewport>();
    // The engine gets a bare pointer and the fixture keeps the ownership, which is why TearDown
    // has to clear it before the viewport goes.
    Engine->GameViewportFrame = Viewport.get();
    Hero = Cast<ACameraStateTestHero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                       ACameraStateTestHero::StaticClass(),
                                                       AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_NE(Player, nullptr);
    Player->SpawnPlayerCamera();
    Camera = GetGloamCamera(Player);
    ASSERT_NE(Camera, nullptr) << "the game's controller looks through the game's camera";
    // Slots: 0 default, 2 the heavy landing, 3 ghost, 14 the 16:9 cinematic.
    for (INT Slot : {0, 2, 3, GLOAMCAMERA_CinematicWideSlot}) {
      Camera->Behaviors[Slot] = ConstructObject<UGloamCameraBehavior>(Camera);
      // Each behaviour is bound to the controller, so this has to wait until the controller and
      // its camera exist.
      Camera->Behaviors[Slot]->Init(Player);
    }
    Camera->StateToSlot[CAMSTATE_LandingHeavy] = 2;
    Camera->StateToSlot[CAMSTATE_Ghost] = 3;
    Camera->StateToSlot[CAMSTATE_Cinematic] = GLOAMCAMERA_CinematicWideSlot;
    // The entry one past the last slot stands for the behaviour in use. Filling it with slot 0
    // lets the tests start as if the camera were already in its default state.
    Camera->Behaviors[GLOAMCAMERA_NumSlots] = Camera->Behaviors[0];
    Camera->InitCameraOrientation(FRotator(0, 0, 0));
  }
  void TearDown() override {
    // The engine must let go of the viewport before reset destroys it, or the base teardown would
    // run with a dangling pointer.
    Engine->GameViewportFrame = nullptr;
    Viewport.reset();
    FHitsTest::TearDown();
  }

  std::unique_ptr<FAspectRecordingViewport> Viewport;
  ACameraStateTestHero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  AGloamCamera* Camera = nullptr;
};

TEST_F(CameraStateTest, TheHerosStateChoosesTheCameraStateAndItsSlotsBehaviour) {
  const struct {
    const char* What;
    std::set<INT> Kinds;
    UBOOL bCinematicMode;
    // State is written as the plain number and not as the camera's constant, so a change to the
    // constants' values shows up here.
    BYTE State;
    INT Slot;
  } Cases[] = {
      {"default", {}, FALSE, 3, 0},
      {"heavy landing", {HEROSTATE_LandingHeavy}, FALSE, 16, 2},
      {"ghost", {HEROSTATE_Ghost}, FALSE, 29, 3},
      {"cinematic mode wins over the hero's state", {HEROSTATE_Ghost}, TRUE, 27, GLOAMCAMERA_CinematicWideSlot},
      {"light landing (slot 0 by default)", {HEROSTATE_LandingLight}, FALSE, 14, 0},
      {"back to default", {}, FALSE, 3, 0},
  };
  // The cases share one camera and run in order, so each also tests the change from the state
  // before it; the last one returns from the light landing.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Hero->Kinds = Case.Kinds;
    Player->bCinematicMode = Case.bCinematicMode;
    // Nothing is forced here: one update must both ask the selector and switch the behaviour.
    Camera->Update(Frame30Hz);
    EXPECT_EQ(Camera->SelectedState, Case.State);
    EXPECT_EQ(Camera->GetCurrentBehavior(), Camera->Behaviors[Case.Slot]);
  }
}

TEST_F(CameraStateTest, TheClimbKeepsItsCameraUntilTheHeroFallsOffTheEdge) {
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(VN && Manager && Manager->StateMachine);
  // The hero reports climbing for the whole test, so only the climb's own state can make the
  // answers below differ.
  Hero->Kinds = {HEROSTATE_VNav};
  Camera->Update(Frame30Hz);
  EXPECT_EQ(Camera->SelectedState, CAMSTATE_VNav) << "climbing";

  // The climb's fall, run as the climbing sub-machine's own tests run its states.
  FGameStateMachine Machine;
  // The hero's own machine is kept aside because the local one lives on the stack and must not
  // stay in the manager after the test.
  FGameStateMachine* const HerosMachine = Manager->StateMachine;
  Manager->StateMachine = &Machine;
  // The machine starts directly in the fall state, with the detach handler's address packed into
  // an integer as its parameter, so no real climb has to be played first.
  Machine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CState_VNFall>(),
                                      reinterpret_cast<QWORD>(VN->GetDetachHandler()),
                                      static_cast<DWORD>(FGloam3CState_VNFall::StaticStateTypeId())},
                VN, GLOAM_VNSubMachineArena);
  // Confirms that the fall is seen through the swapped machine; otherwise the default state below
  // could have another cause.
  ASSERT_TRUE(VN->IsInVNFallState());
  Camera->Update(Frame30Hz);
  EXPECT_EQ(Camera->SelectedState, CAMSTATE_Default) << "falling off the edge: no climbing row answers";
  // The local machine is stopped while the manager still points at it, and only then does the
  // hero's machine go back.
  Machine.Stop(FALSE);
  Manager->StateMachine = HerosMachine;
  Camera->Update(Frame30Hz);
  // With the hero's machine back the fall is over while the kind is still set, so the climbing
  // camera returns.
  EXPECT_EQ(Camera->SelectedState, CAMSTATE_VNav);
}

TEST_F(CameraStateTest, TheWideSlotConstrainsTheViewportToSixteenByNineWhileCurrent) {
  Camera->Update(Frame30Hz);
  // Slot 0 pushes no entry, so this is the unconstrained state the wide slot has to change.
  EXPECT_FALSE(Camera->bConstrainAspectRatio);
  Player->bCinematicMode = TRUE;
  Camera->Update(Frame30Hz);
  ASSERT_EQ(GetAspectConstraints().Num(), 1);
  EXPECT_EQ(GetAspectConstraints()(0).OwnerKind, GLOAMCAMERA_AspectWide);
  EXPECT_FLOAT_EQ(GetAspectConstraints()(0).Ratio, 1.7777778f);
  // The camera's own fields follow the newest entry of the viewport's stack within the same update
  // that pushed it.
  EXPECT_TRUE(Camera->bConstrainAspectRatio);
  EXPECT_FLOAT_EQ(Camera->ConstrainedAspectRatio, 1.7777778f);
  EXPECT_EQ(GetPortServices().GetStereoEyeOverride(), 1);

  // Another owner's entry stays when the camera leaves the slot.
  PushAspectConstraint(7, TRUE, 2.f);
  // The entry of owner 7 now lies on top of the camera's own. The camera must therefore take its
  // entry out by owner; popping the newest would remove the wrong one.
  Player->bCinematicMode = FALSE;
  Camera->Update(Frame30Hz);
  ASSERT_EQ(GetAspectConstraints().Num(), 1);
  EXPECT_EQ(GetAspectConstraints()(0).OwnerKind, 7);
  EXPECT_EQ(GetPortServices().GetStereoEyeOverride(), 0);
  PopAspectConstraint(7);
  // The camera reads the stack again on every update, so once the last entry is gone one more
  // frame clears the constraint.
  Camera->Update(Frame30Hz);
  EXPECT_FALSE(Camera->bConstrainAspectRatio);
}

// Records every stereo override the camera sets.
class FStereoRecorder : public FTestPortServices {
public:
  // Ahead of the port the fixture's world provides.
  FStereoRecorder() {
    // The low order of -5000 puts this provider ahead of the fixture's, and returning true with
    // itself filled in makes it the port the camera finds.
    First = GPortServicesProviders.Add(
        [this](IPortServices*& _OutServices) {
          _OutServices = this;
          return true;
        },
        -5000);
  }
  // The registered lambda captures this object, so the registration is held as a member and not
  // left to outlive it.
  FHookRegistration First;
  void SetStereoEyeOverride(INT _Value) override {
    // The value is noted and then passed on, so GetStereoEyeOverride still answers with the latest
    // one.
    Values.AddItem(_Value);
    FTestPortServices::SetStereoEyeOverride(_Value);
  }
  // Kept in call order with repeats, because the test below has to see an off and on that a final
  // value would hide.
  TArray<INT> Values;
};

TEST_F(CameraStateTest, StateChangesKeepTheSlotsAspectConstraintsAndTheStereoOverrideInStep) {
  FStereoRecorder Port;
  // Slots 5 and 13 have no behaviour in the shared setup, and the states mapped to them below need
  // one.
  for (INT Slot : {5, 13}) {
    Camera->Behaviors[Slot] = ConstructObject<UGloamCameraBehavior>(Camera);
    Camera->Behaviors[Slot]->Init(Player);
  }
  // States 40 (slot 5, unconstrained), 41 and 42 (both slot 14, 16:9), 39 (slot 13).
  Camera->StateToSlot[40] = 5;
  Camera->StateToSlot[41] = GLOAMCAMERA_CinematicWideSlot;
  Camera->StateToSlot[42] = GLOAMCAMERA_CinematicWideSlot;
  Camera->StateToSlot[39] = 13;
  // Asking for the last entry of an empty list would be out of bounds, so an empty stack answers
  // with a default entry instead.
  const auto Top = [] { return GetAspectConstraints().Num() > 0 ? GetAspectConstraints().Last() : FViewportAspectConstraint(); };

  // The changes are made directly, without the selector, so any pair of states can be tried
  // whatever the hero is doing.
  Camera->OnCameraStateChanged(Frame30Hz, CAMSTATE_Default, 40);
  ASSERT_EQ(GetAspectConstraints().Num(), 1);
  EXPECT_EQ(Top().OwnerKind, GLOAMCAMERA_AspectFree);
  EXPECT_FALSE(Top().bConstrained);
  EXPECT_FLOAT_EQ(Top().Ratio, 1.3333334f);
  EXPECT_EQ(Port.Values.Num(), 0) << "only slot 14 touches the stereo override";

  // 5 to 14: constraint 1 goes, constraint 2 comes at 16:9, then the override 1.
  Camera->OnCameraStateChanged(Frame30Hz, 40, 41);
  // A count of one shows that the entry of slot 5 was taken away and not merely covered by the new
  // one.
  ASSERT_EQ(GetAspectConstraints().Num(), 1);
  EXPECT_EQ(Top().OwnerKind, GLOAMCAMERA_AspectWide);
  EXPECT_TRUE(Top().bConstrained);
  EXPECT_FLOAT_EQ(Top().Ratio, 1.7777778f);
  ASSERT_EQ(Port.Values.Num(), 1);
  EXPECT_EQ(Port.Values(0), 1);

  // 14 to 14 (two states of one behaviour): popped and pushed again, the override off and on.
  Camera->OnCameraStateChanged(Frame30Hz, 41, 42);
  EXPECT_EQ(GetAspectConstraints().Num(), 1);
  EXPECT_EQ(Top().OwnerKind, GLOAMCAMERA_AspectWide);
  // The repeated change adds two values, 0 and then 1, to the single 1 from before.
  ASSERT_EQ(Port.Values.Num(), 3);
  EXPECT_EQ(Port.Values(1), 0);
  EXPECT_EQ(Port.Values(2), 1);
  EXPECT_EQ(Camera->SelectedState, 42);

  // Leaving for slot 13 ends the 16:9 view; back to slot 0 leaves the stack empty again.
  Camera->OnCameraStateChanged(Frame30Hz, 42, 39);
  // Leaving the wide slot adds the fourth value, a 0, which is why the count further down is 4.
  EXPECT_EQ(Port.GetStereoEyeOverride(), 0);
  ASSERT_EQ(GetAspectConstraints().Num(), 1);
  // Slot 13 pushes an unconstrained entry just as slot 5 does, while slot 0 pushes none.
  EXPECT_EQ(Top().OwnerKind, GLOAMCAMERA_AspectFree);
  Camera->OnCameraStateChanged(Frame30Hz, 39, CAMSTATE_Default);
  EXPECT_EQ(GetAspectConstraints().Num(), 0);

  // Without the game viewport neither the constraints nor the override change.
  Engine->GameViewportFrame = nullptr;
  // State 41 maps to the wide slot and would normally push an entry and set the override. The
  // state itself still changes.
  Camera->OnCameraStateChanged(Frame30Hz, CAMSTATE_Default, 41);
  EXPECT_EQ(Port.Values.Num(), 4);
  EXPECT_EQ(Camera->SelectedState, 41);
  // The viewport goes back into the engine so that the teardown finds what the setup left.
  Engine->GameViewportFrame = Viewport.get();
}

TEST_F(CameraStateTest, AFirstStateChangeCutsAndACancelledMatineeHoldsTheSelectorsCinematicChoices) {
  // Clearing the behaviour in use takes away the view a transition would start from, so the first
  // change has to be a cut.
  Camera->Behaviors[GLOAMCAMERA_NumSlots] = nullptr;
  UGloamCameraTransitionManager* Manager = Camera->mTransitionManager;
  ASSERT_NE(Manager, nullptr);
  Camera->OnCameraStateChanged(Frame30Hz, CAMSTATE_Default, CAMSTATE_Ghost);
  EXPECT_EQ(Camera->GetCurrentBehavior(), Camera->Behaviors[3]);
  EXPECT_FALSE(Manager->IsTransitionActive()) << "nothing to blend from";

  Camera->MatineeCancelled();
  EXPECT_TRUE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_MatineeCancelled);
  ASSERT_NE(Manager->mOverrideParameters, nullptr);
  // The override asks for a speed-based transition that takes no time.
  EXPECT_EQ(Manager->mOverrideParameters->TransitionType, GLOAMTRANSITION_SpeedBased);
  EXPECT_EQ(Manager->mOverrideParameters->Duration, 0.f);
  // The parameters only wait for a later change; cancelling the matinee does not start one itself.
  EXPECT_FALSE(Manager->IsChangePending()) << "not forced";
}

TEST_F(CameraStateTest, TheCameraTraceEmptiesOnEveryCallAndRunsWhileItsDurationIsPositive) {
  // One entry is put in each list by hand so that emptying them can be seen before any frame has
  // run.
  Camera->mTrailLocations.AddItem(FVector(1, 2, 3));
  Camera->mTrailDirections.AddItem(FVector(1, 0, 0));
  Camera->SetCameraTrace(5.f);
  EXPECT_EQ(Camera->mTrailLocations.Num(), 0);
  EXPECT_TRUE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_Trail);
  Camera->Update(Frame30Hz);
  // One frame adds one place to the trail.
  EXPECT_EQ(Camera->mTrailLocations.Num(), 1);
  // A duration of 0 turns the trail off, and the lists are emptied on this path too.
  Camera->SetCameraTrace(0.f);
  EXPECT_EQ(Camera->mTrailLocations.Num(), 0);
  EXPECT_EQ(Camera->mTrailDirections.Num(), 0);
  EXPECT_FALSE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_Trail);
}

TEST_F(CameraStateTest, InitialisingTheOrientationDropsTheRoll) {
  Camera->InitCameraOrientation(FRotator(1000, 2000, 3000));
  // Pitch and yaw pass through unchanged; only the roll of 3000 becomes 0.
  EXPECT_EQ(Camera->mPOV.Rotation, FRotator(1000, 2000, 0));
  EXPECT_TRUE(Camera->mCameraFlags & AGloamCamera::CAMFLAG_Initialised);
}

TEST_F(CameraStateTest, AForcedStateHoldsUntilTheSelectorsOwnAnswerChangesOnce) {
  // This first frame settles the selector's own answer at 3, which later answers are compared with
  // while the force holds.
  Camera->Update(Frame30Hz);
  Camera->ForcedState = CAMSTATE_Ghost;
  for (INT Step = 0; Step < 3; ++Step) {
    Camera->Update(Frame30Hz);
    EXPECT_EQ(Camera->SelectedState, CAMSTATE_Ghost) << "the selector still says 3";
  }
  // The selector's answer moves from 3 to 16, and that change, not the number of frames, ends the
  // force and resets it to 0.
  Hero->Kinds = {HEROSTATE_LandingHeavy};
  Camera->Update(Frame30Hz);
  EXPECT_EQ(Camera->SelectedState, CAMSTATE_LandingHeavy);
  EXPECT_EQ(Camera->ForcedState, 0);
  // The answer returns to the value it had when the force was set, yet the ghost state must not
  // come back.
  Hero->Kinds = {};
  Camera->Update(Frame30Hz);
  EXPECT_EQ(Camera->SelectedState, CAMSTATE_Default) << "the force is spent";
}

TEST_F(CameraStateTest, SlotsAndForcedStatesOutOfRangeAndFramesWithoutTimeLeaveTheViewStanding) {
  Camera->Update(Frame30Hz);
  // 200 is no valid behaviour slot. The state may still be selected, but it must lead to no
  // behaviour rather than to a read past the array.
  Camera->StateToSlot[CAMSTATE_Ghost] = 200;
  Hero->Kinds = {HEROSTATE_Ghost};
  // The place is set by hand after the first frame, so any behaviour that still ran would
  // overwrite it.
  Camera->mPOV.Location = FVector(1, 2, 3);
  Camera->Update(Frame30Hz);
  EXPECT_EQ(Camera->SelectedState, CAMSTATE_Ghost);
  EXPECT_EQ(Camera->GetCurrentBehavior(), nullptr);
  EXPECT_EQ(Camera->mPOV.Location, FVector(1, 2, 3)) << "no behaviour: the view stays";

  // A forced state outside the range is dropped and set back to 0, and the selector's answer is
  // used as if nothing had been forced.
  Camera->ForcedState = 99;
  Hero->Kinds = {};
  Camera->Update(Frame30Hz);
  EXPECT_EQ(Camera->SelectedState, CAMSTATE_Default);
  EXPECT_EQ(Camera->ForcedState, 0);

  Camera->SetCameraTrace(0.25f);
  // A speed is a distance divided by time, so a frame of zero length has to leave the old value
  // instead of dividing by it.
  const FVector Speed = Camera->mLocationSpeed;
  Camera->Update(0.f);
  Camera->Update(0.f);
  EXPECT_EQ(Camera->mLocationSpeed, Speed) << "no time: the speeds stay";
  // Frames without time still record where the camera is, one entry each.
  EXPECT_EQ(Camera->mTrailLocations.Num(), 2);
  // int(0.25 / 0.125) = 2 entries: the ring empties before the next goes in.
  Camera->Update(0.125f);
  // The two earlier entries already fill the ring at this frame length, so only the new one
  // remains.
  EXPECT_EQ(Camera->mTrailLocations.Num(), 1);
}

// The first-person view on a hero whose mesh has a camera bone 150 units up and its head 160 up.
class CameraFirstPersonTest : public CameraStateTest {
protected:
  // The base setup runs first because the mesh is attached to the hero, and the behaviour is built
  // on the camera, that it creates.
  void SetUp() override {
    CameraStateTest::SetUp();
    USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level->GetPackage());
    Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Skeleton->AddBone(FName(TEXT("Bone-Camera")), FName(TEXT("Root")), FVector(0, 0, 150));
    Skeleton->AddBone(FName(TEXT("Bone-Head")), FName(TEXT("Root")), FVector(0, 0, 160));
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Mesh->SkeletalMesh = Skeleton;
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    // The bone positions read by the tests exist only after this refresh, which needs the skeleton
    // and the attachment in place.
    Mesh->RefreshBoneTransforms();
    Config = ConstructObject<UGloamCameraFirstPersonConfig>(Level->GetPackage());
    // The five values all differ, so the one that comes back tells exactly which rule was chosen.
    Config->FOV = 80.f;
    Config->CrouchedFOV = 70.f;
    Config->CornerLockFOV = 60.f;
    Config->CrouchedCornerLockFOV = 50.f;
    Config->ZoomFOV = 30.f;
    FirstPerson = ConstructObject<UGloamCameraGloamDefault>(Camera);
    FirstPerson->mConfig = Config;
    // The bone's name has to be set before Init; the rotation test calls Init again each time it
    // changes the name.
    FirstPerson->mBoneName = FName(TEXT("Bone-Camera"));
    FirstPerson->Init(Player);
  }
  // Read anew on each call, so the expected place follows the hero's mesh.
  FVector BoneLocation() const { return Hero->Mesh->GetBoneLocation(FName(TEXT("Bone-Camera"))); }

  UGloamCameraFirstPersonConfig* Config = nullptr;
  UGloamCameraGloamDefault* FirstPerson = nullptr;
};

TEST_F(CameraFirstPersonTest, TheEyeSitsAtTheCameraBonePlusTheTurnedOffsetAndMovesBackAlongTheView) {
  const FRotator Yaw90(0, 16384, 0);
  const struct {
    FVector Offset;
    FLOAT Back;
    // Expected is relative to the bone. At a yaw of a quarter turn forward is +Y, so an offset of
    // 10 along X becomes 10 along Y, and moving back by 5 becomes -5 along Y.
    FVector Expected;
  } Cases[] = {
      {FVector(), 0.f, FVector()},
      {FVector(10, 0, 0), 0.f, FVector(0, 10, 0)},
      {FVector(), 5.f, FVector(0, -5, 0)},
  };
  for (const auto& Case : Cases) {
    Config->ViewOffset = Case.Offset;
    FVector Location;
    FirstPerson->ComputeLocation(Frame30Hz, Yaw90, Case.Back, Location);
    EXPECT_NEAR((Location - (BoneLocation() + Case.Expected)).Size(), 0.f, 1e-3f) << Case.Offset.X << " " << Case.Back;
  }
  // The last case already leaves the offset at zero; setting it here keeps the exact comparison
  // below free of the table's order.
  Config->ViewOffset = FVector();
  FTPOV View;
  FirstPerson->UpdateView(Frame30Hz, View, FALSE);
  EXPECT_EQ(View.Location, BoneLocation()) << "a zero offset: exactly at the bone";
}

TEST_F(CameraFirstPersonTest, TheViewLooksAlongTheCameraBonesNegatedZWithItsXToTheRight) {
  // The views cover no turn, a plain yaw, a pitch with yaw, and all three angles together, so a
  // swapped or negated axis shows in at least one.
  const FRotator Views[] = {FRotator(0, 0, 0), FRotator(0, 16384, 0), FRotator(-4000, 8000, 0), FRotator(2000, -20000, 1500)};
  INT Index = 0;
  for (const FRotator& View : Views) {
    SCOPED_TRACE(Index);
    const FRotationMatrix Wanted(View);
    FMatrix Bone = FMatrix::Identity;
    // The bone is built backwards from the wanted view: its X is the view's right, its Y the
    // negated up and its Z the negated forward, so the remapping must give the view back.
    Bone.SetAxis(0, Wanted.GetAxis(1));
    Bone.SetAxis(1, -Wanted.GetAxis(2));
    Bone.SetAxis(2, -Wanted.GetAxis(0));
    const FName Name(*FString::Printf(TEXT("Bone-Eye%d"), Index++));
    ASSERT_NE(Hero->Mesh->SkeletalMesh->AddBone(Name, FName(TEXT("Root")), FVector(0, 0, 150), FQuat(Bone)), INDEX_NONE);
    // The new bone has no transform until the refresh, so this comes before Init and the rotation.
    Hero->Mesh->RefreshBoneTransforms();
    FirstPerson->mBoneName = Name;
    FirstPerson->Init(Player);
    FRotator Rotation;
    FirstPerson->ComputeRotation(Rotation);
    // The difference is brought into the signed range first, so two angles on either side of the
    // half turn count as close.
    const FRotator Error = (Rotation - View).GetNormalized();
    // The three errors together may reach 6 units of the 65536 in a full turn, about 0.03 degrees,
    // which leaves room for rounding.
    EXPECT_LE(Abs(Error.Pitch) + Abs(Error.Yaw) + Abs(Error.Roll), 6) << Rotation.Pitch << " " << Rotation.Yaw << " " << Rotation.Roll;
  }
}

TEST_F(CameraFirstPersonTest, TheTargetFieldOfViewFollowsStanceAndCornerLockExceptWhileZoomed) {
  const struct {
    UBOOL bCrouched, bCornerLock, bZoom;
    FLOAT FOV;
  } Cases[] = {
      {FALSE, FALSE, FALSE, 80.f}, {TRUE, FALSE, FALSE, 70.f}, {FALSE, TRUE, FALSE, 60.f},
      {TRUE, TRUE, FALSE, 50.f},   {TRUE, TRUE, TRUE, 30.f},   {FALSE, FALSE, TRUE, 30.f},
  };
  for (const auto& Case : Cases) {
    Hero->bIsCrouched = Case.bCrouched;
    Hero->Kinds = Case.bCornerLock ? std::set<INT>{HEROSTATE_CornerLock} : std::set<INT>{};
    // Only the zoom bit is set or cleared; the camera's other flags keep what the setup gave them.
    Camera->mCameraFlags = Case.bZoom ? (Camera->mCameraFlags | AGloamCamera::CAMFLAG_Zoom)
                                      : (Camera->mCameraFlags & ~(DWORD)AGloamCamera::CAMFLAG_Zoom);
    EXPECT_EQ(FirstPerson->GetTargetFOV(), Case.FOV) << Case.bCrouched << Case.bCornerLock << Case.bZoom;
  }
}

TEST_F(CameraFirstPersonTest, TheViewRollsOnlyWhileTheHeroTurnsWithARollCurve) {
  UCurve* Roll = ConstructObject<UCurve>(Level->GetPackage());
  Roll->AddKey(0.f, 0.f);
  // The curve goes from a turn rate in degrees per second to a roll in degrees, so 90 gives 10.
  Roll->AddKey(90.f, 10.f);
  FTPOV View;
  // Snapping gives the behaviour a known view to start from before its roll is asked for.
  FirstPerson->SnapToView(View);
  // Standing still: no roll, with or without a curve.
  EXPECT_EQ(FirstPerson->ComputeRoll(Frame30Hz, 0), 0);
  Config->RollCurve = Roll;
  EXPECT_EQ(FirstPerson->ComputeRoll(Frame30Hz, 0), 0);
  // 3 degrees in a thirtieth of a second: 90 degrees a second, 10 degrees of roll, while rushing.
  Hero->Kinds = {HEROSTATE_Rush};
  for (INT Sign : {1, -1}) {
    // 546 units are 3 degrees and 1820 units are 10 degrees, at about 182 units each. The sign
    // checks that turning the other way rolls the other way.
    FirstPerson->mYawChange = Sign * 546;
    EXPECT_NEAR(FirstPerson->ComputeRoll(Frame30Hz, 0), Sign * 1820, 20);
  }
  Hero->Kinds = {};
  // Checks that the hero's other rolling state is off as well, so the missing rush alone explains
  // the zero below.
  ASSERT_FALSE(Hero->IsInMoveStateA());
  FirstPerson->mYawChange = 546;
  EXPECT_EQ(FirstPerson->ComputeRoll(Frame30Hz, 0), 0) << "neither free movement nor rush: no roll";
  // A frame without time has no turn rate to roll by.
  Hero->Kinds = {HEROSTATE_Rush};
  // The turn rate is the yaw change over the frame's time, so a zero time must give no roll
  // instead of a division by zero.
  EXPECT_EQ(FirstPerson->ComputeRoll(0.f, 0), 0);
  // The hero is still rushing and the yaw change still stands, so only the missing curve can bring
  // the roll to 0.
  Config->RollCurve = nullptr;
  EXPECT_EQ(FirstPerson->ComputeRoll(Frame30Hz, 0), 0) << "no curve: no roll";
}

TEST_F(CameraFirstPersonTest, ANearHeadShowsTheFirstPersonBodyAFarOneTheFullBody) {
  Camera->Behaviors[0] = FirstPerson;
  // The slot and the entry for the behaviour in use are both replaced; otherwise the camera would
  // keep the fixture's old behaviour as current.
  Camera->Behaviors[GLOAMCAMERA_NumSlots] = FirstPerson;
  Camera->InitCameraOrientation(FRotator());
  // The head bone is 160 up and the eye at 150, so the gap is 10. That is within 30 but not within
  // the 5 set below.
  Camera->mHeadDistance = 30.f;
  // Starting from 0 makes sure it is the update that switches the mode on.
  Hero->mbFirstPersonMode = 0;
  Camera->Update(Frame30Hz);
  EXPECT_TRUE(Hero->mbFirstPersonMode) << "10 units from the head";
  EXPECT_TRUE(FirstPerson->IsFirstPerson());
  Camera->mHeadDistance = 5.f;
  Camera->Update(Frame30Hz);
  EXPECT_FALSE(Hero->mbFirstPersonMode);
}

// The lock-picking view sits exactly on the camera bone of the lock-picking object's mesh.
TEST_F(CameraFirstPersonTest, TheLockpickViewSitsOnTheLockpickMeshsBoneAndTurnsItsYawHalfATurn) {
  UGloamCameraLockpick* Lockpick = ConstructObject<UGloamCameraLockpick>(Camera);
  Lockpick->mConfig = Config;
  Lockpick->mBoneName = FName(TEXT("Bone-Camera"));
  Lockpick->Init(Player);
  EXPECT_EQ(Lockpick->GetMesh(), nullptr) << "no lock-pick object: no mesh";
  FVector Location(1, 2, 3);
  FRotator Rotation(10, 20, 30);
  // Without a mesh both calls must leave their arguments alone, which the odd starting values make
  // visible.
  Lockpick->ComputeEyeLocation(Rotation, Location, 0.f);
  Lockpick->ComputeRotation(Rotation);
  EXPECT_EQ(Location, FVector(1, 2, 3));
  EXPECT_EQ(Rotation, FRotator(10, 20, 30));

  // A bone whose axes remap to the identity: yaw 0, turned half a turn into the signed range.
  FMatrix Bone = FMatrix::Identity;
  Bone.SetAxis(0, FVector(0, -1, 0));
  Bone.SetAxis(1, FVector(0, 0, -1));
  Bone.SetAxis(2, FVector(1, 0, 0));
  // Two places far apart show that the view jumps when the object changes, without blending over
  // from the first mesh.
  const FVector Places[] = {FVector(400, 0, 50), FVector(-200, 300, 90)};
  AActor* Objects[2] = {};
  for (INT i = 0; i < 2; ++i) {
    ASkeletalMeshActor* Object = Level->Spawn<ASkeletalMeshActor>(Places[i]);
    ASSERT_TRUE(Object && Object->SkeletalMeshComponent);
    USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level->GetPackage());
    Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    // Each object gets its own skeleton, with the camera bone 20 above its root, which is the 20
    // added to the expected place.
    Skeleton->AddBone(FName(TEXT("Bone-Camera")), FName(TEXT("Root")), FVector(0, 0, 20), FQuat(Bone));
    Object->SkeletalMeshComponent->SkeletalMesh = Skeleton;
    Object->SkeletalMeshComponent->RefreshBoneTransforms();
    Objects[i] = Object;
  }
  // The eye offset of the hero's first-person view does not apply.
  Config->ViewOffset = FVector(10, 0, 0);
  for (AActor* Object : Objects) {
    // Init is not called again for the new object, so the behaviour has to find the mesh afresh.
    Lockpick->mLockpickObject = Object;
    FTPOV View;
    Lockpick->UpdateView(Frame30Hz, View, FALSE);
    EXPECT_LT((View.Location - (Object->Location + FVector(0, 0, 20))).Size(), 1e-3f) << "on the new mesh at once";
    // Yaw 0 plus half a turn is 32768, which wraps to -32768 in the signed range.
    EXPECT_EQ(View.Rotation.Yaw, -32768);
    EXPECT_EQ(View.Rotation.Pitch, 0);
    EXPECT_EQ(View.Rotation.Roll, 0);
  }
}

}  // namespace
