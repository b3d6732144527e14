// The hero's per-frame update and its state queries, on a small level with a running game, the
// headless sound engine and the player's camera.
#include "3C/Gloam3CComponentManager.h"
#include "CritterFixture.h"
#include "GloamActionMapManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamAudioOutside.h"
#include "GameStateMachineBase.h"
#include "GloamCamera.h"
#include "GloamCameraAnimComponent.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamInventorySystem.h"
#include "GloamKynapseRoom.h"
#include "GloamMathHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamFocusModeComponent.h"
#include "GloamUpgradeManager.h"
#include "UpgradeTestSupport.h"
#include "GloamSoundManager.h"
#include "GloamSurfaceTypes.h"
#include "HitsTestSupport.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnSkeletalMeshComponent.h"
#include "UnVolume.h"

#include "FocusTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// A hero that counts the room changes that reach it.
class ATestRoomCountingHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ATestRoomCountingHero, AGloamPawn_Hero, 0, HeroTickTest)

public:
  std::vector<INT> Changes;
  // The id is noted before the base class handles the change, so the hero still reacts as usual.
  void OnRoomChanged(INT _NewRoomId) override {
    Changes.push_back(_NewRoomId);
    AGloamPawn_Hero::OnRoomChanged(_NewRoomId);
  }
};
IMPLEMENT_CLASS(ATestRoomCountingHero) {}

// The stimuli an NPC is sent.
class UTestStimulusRecorder : public UObject {
  DECLARE_CLASS(UTestStimulusRecorder, UObject, 0, HeroTickTest)

public:
  std::vector<UGloamAIEventStimulus*> Heard;
  // Declared as a script native so that a listener's delegate can be bound to it by name, as the
  // presence test does.
  SCRIPT_NATIVE(void, HeardStimulus, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
IMPLEMENT_CLASS(UTestStimulusRecorder) { NATIVE(HeardStimulus); }
void UTestStimulusRecorder::HeardStimulus(UObject* _Event, AGloamPawn_NPC* /*_NPC*/) {
  // Events of other classes are dropped, so the size of Heard counts stimuli alone.
  if (auto* Stimulus = Cast<UGloamAIEventStimulus>(_Event)) Heard.push_back(Stimulus);
}

namespace {

// A state with no behaviour of its own; it exists so that a machine can be in a state with a known
// type id.
class FTestCameraState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  FTestCameraState(FGameStateMachine& _Machine, QWORD /*_Context*/) : FGameState(_Machine) {}
};

// Records what the hero asks of the traversal probe.
class FTestTraversalQuery : public FGloamTraversalQuery {
public:
  UBOOL bAccept = TRUE;
  INT Restarts = 0;
  FVector RestartDirection;
  FLOAT RestartDistance = 0.f;
  // Starts negative so that a value of 0 or more proves SetExtent was called.
  FLOAT Extent = -1.f;
  // The distance is ignored: the test decides the answer, and a refusal is what makes the hero
  // call Restart.
  UBOOL AcceptDistance(FLOAT) override { return bAccept; }
  void Restart(const FVector& _Direction, FLOAT _Distance) override {
    ++Restarts;
    RestartDirection = _Direction;
    RestartDistance = _Distance;
  }
  void SetExtent(FLOAT _Extent) override { Extent = _Extent; }
  FVector GetMoveVector() const override { return FVector(); }
};

// An upgrade manager answered from its own inventory, and an entry's list of named upgrades with
// their values.
UGloamUpgradeManagerBase* MakeUpgradeManager(UObject* _Outer) {
  return MakeUpgradeManager(_Outer, ConstructObject<UGloamInventorySystem>(_Outer));
}
void AddUpgradeList(UGloamUpgradeManagerBase* _Manager, FGloamUpgradeListField _List, std::initializer_list<const TCHAR*> _Names,
                    std::initializer_list<FLOAT> _Values) {
  // The pointer to member picks which list of the upgrades object is filled. Names and values pair
  // up by position, so the second name gets the second value.
  _Manager->mUpgrades->*_List = MakeUpgradeList(_Manager, _Names, _Values);
}
void Own(UGloamUpgradeManagerBase* _Manager, const TCHAR* _Upgrade) {
  // The item is looked up by name with the manager as its outer, so the tests first add the list
  // that names it.
  OwnUpgrade(_Manager->mInventory, FindObject<UGloamInventoryItemSettings>(_Manager, _Upgrade));
}

// Gives each test a hero with a player controller, a camera with a fixed view and a mesh to read
// animation variables from. The helpers add what only some tests need: a room with a listener, and
// ground that makes footsteps audible.
class HeroTickTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // SetUp runs once per test but the registration outlives it, so the package is registered only
    // the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("HeroTickTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("HeroTickTest"),
                                           [](FNativePackageContents& P) {
                                             P.Class<ATestRoomCountingHero>();
                                             P.Class<UTestStimulusRecorder>();
                                           });
    }
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_NE(Player, nullptr);
    // The class has to be set before the camera is spawned, as the camera is created from it and
    // the tests need an AGloamCamera.
    Player->CameraClass = AGloamCamera::StaticClass();
    Player->SpawnPlayerCamera();
    Camera = GetGloamCamera(Player);
    ASSERT_NE(Camera, nullptr);
    // The default view is 200 above the origin with a zero rotation, so it looks along +X. The aim
    // score test relies on this.
    Look(FVector(0, 0, 200), FRotator());
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
  }
  // Writes the camera's cached view directly, so a test gets exactly the view it names without
  // running a camera update.
  void Look(const FVector& _From, const FRotator& _Rotation) {
    Camera->CameraCache.POV.Location = _From;
    Camera->CameraCache.POV.Rotation = _Rotation;
    Camera->CameraCache.POV.FOV = 90.f;
  }
  FLOAT AnimVariable(const TCHAR* _Name) const {
    // Starts at -1 so that a variable nobody has set is not mistaken for the 0 or 1 a test
    // expects.
    FLOAT Value = -1.f;
    Hero->Mesh->GetAnimVariable(FName(_Name), Value);
    return Value;
  }
  // A room of id 7 around the origin holding the hero and a listening NPC at the location.
  AGloamPawn_NPC* MakeRoomWithListener(const FVector& _At) {
    AGloamKynapseRoom* Room = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 0));
    Room->mRoomId = 7;
    Room->mExtent = FVector(2000, 2000, 2000);
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
    // Membership comes from this call and not from the NPC's position. The hero is not added here;
    // his room is found from his location.
    Room->AddActor(NPC);
    return NPC;
  }

  // Stone under the hero whose footsteps carry a noise of kind 8 and loudness 1000; his room is
  // looked up again.
  void PutHeroOnNoisyStone() {
    UPhysicalMaterial* Stone = ConstructObject<UPhysicalMaterial>(Level->GetPackage());
    UGloamPhysicalMaterialProperty* Property = ConstructObject<UGloamPhysicalMaterialProperty>(Stone);
    // This number selects the row of the footstep effect, so it has to match the index into Rows
    // below.
    Property->mSurfaceType = 3;
    Stone->PhysicalMaterialProperty = Property;
    Level->SpawnStaticMeshBox(FBox(FVector(-500, -500, -10), FVector(500, 500, 10)), Stone);
    UGloamSurfaceDependentEvent* Steps = ConstructObject<UGloamSurfaceDependentEvent>(Level->GetPackage());
    UGloamSoundProperties* Noise = ConstructObject<UGloamSoundProperties>(Level->GetPackage());
    Noise->mFlags = 1;
    // The reach of the noise in world units. The upgrade test halves it to 500, which still covers
    // a listener 300 away.
    Noise->mRadius = 1000.f;
    Noise->mExtraValue = 8;
    Steps->Rows[3].SoundProperties = Noise;
    // The same effect goes into all five slots, so the noise does not depend on which footstep
    // template the hero uses.
    for (INT Template = 0; Template < 5; ++Template) Hero->mFootstepEffects[Template] = Steps;
    Hero->UpdateRoom();
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  AGloamCamera* Camera = nullptr;
};

TEST_F(HeroTickTest, MaterialBlendStepsClampsAndEndsOutsideTheRange) {
  UMaterialInstanceConstant* Material = ConstructObject<UMaterialInstanceConstant>(Level->GetPackage());
  // The test's material becomes the only one on the mesh, so the parameter the blend writes can be
  // read back from it.
  Hero->Mesh->Materials.Empty();
  Hero->Mesh->Materials.AddItem(Material);
  const struct {
    FLOAT From;
    // 0 moves the blend up towards 1, 1 moves it down towards 0.
    BYTE Direction;
    FLOAT Duration;
    FLOAT Expected;
    UBOOL bStillRunning;
  } Cases[] = {
      {0.95f, 0, 1.f, 1.f, FALSE},   // runs past 1: clamped and done
      {0.5f, 0, 1.f, 0.6f, TRUE},
      {0.5f, 1, 0.5f, 0.3f, TRUE},   // blending out at twice the pace
      {0.05f, 1, 1.f, 0.f, FALSE},
      {0.5f, 0, 0.f, 1.f, FALSE},    // no duration: done at once, never NaN
  };
  // One frame of 0.1 s moves the blend by 0.1 / duration. From 0.5 that gives 0.6 upwards over 1 s
  // and 0.5 - 0.2 = 0.3 downwards over 0.5 s. 0.95 would reach 1.05 and stops at 1; 0.05 would
  // reach -0.05 and stops at 0.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.From << " dir " << (INT)Case.Direction << " dur " << Case.Duration);
    Hero->mMaterialBlend = Case.From;
    // Starting a blend keeps the current value, so the value set just before is where it begins.
    Hero->StartMaterialBlend(Case.Duration, Case.Direction);
    Hero->TickSpecial(Frame10Hz);
    EXPECT_NEAR(Hero->mMaterialBlend, Case.Expected, 1e-5f);
    // The flag goes away in the same frame that reaches the end, not one frame later.
    EXPECT_EQ((Hero->mHeroFlags & HEROFLAG_MaterialBlending) != 0, Case.bStillRunning);
    FLOAT Value = -1.f;
    // The value has to reach the material as well as the hero's own field, under exactly this
    // parameter name.
    ASSERT_TRUE(Material->GetScalarParameterValue(FName(TEXT("Blending_Value")), Value));
    EXPECT_NEAR(Value, Case.Expected, 1e-5f);
  }
  // Once ended, the blend stays where it stopped.
  Hero->TickSpecial(Frame10Hz);
  // The last case ended at 1, and with the flag cleared a further frame must not move it.
  EXPECT_NEAR(Hero->mMaterialBlend, 1.f, 1e-5f);
}

TEST_F(HeroTickTest, ATimedSpeedMultiplierRunsOutAndLeavesTheSmallestOfTheRest) {
  // Lasts 0.05 s, less than one frame of 0.1 s, so a single update removes it. The second has 5 s
  // and survives, which lifts the result from 0.3 to 0.6 because the smallest multiplier wins.
  Hero->AddSpeedMultiplier(0.3f, 0.05f);
  Hero->AddSpeedMultiplier(0.6f, 5.f);
  EXPECT_FLOAT_EQ(Hero->GetSpeedMultiplier(), 0.3f);
  Hero->TickSpecial(Frame10Hz);
  // Multipliers and their times sit in two parallel arrays. Both must lose the same entry, or the
  // times would belong to the wrong multipliers.
  EXPECT_EQ(Hero->mSpeedMultipliers.Num(), 1);
  EXPECT_EQ(Hero->mSpeedMultiplierTimes.Num(), 1);
  EXPECT_FLOAT_EQ(Hero->GetSpeedMultiplier(), 0.6f);
}

TEST_F(HeroTickTest, AStandingHeroIsIdleAndMakesNoNoiseAMovingOneIsHeardInItsRoom) {
  AGloamPawn_NPC* Listener = MakeRoomWithListener(FVector(300, 0, 100));
  ASSERT_NE(Game->RoomSystem, nullptr);
  // At zero a noise is due at once, so silence over the next three seconds comes from standing
  // still and not from the countdown.
  Hero->mNoiseTimer = 0.f;
  Hero->Velocity = FVector();
  for (INT Frame_ = 0; Frame_ < 30; ++Frame_) Hero->TickSpecial(Frame10Hz);
  EXPECT_EQ(AnimVariable(TEXT("Locomotion_bIdle")), 1.f);
  EXPECT_EQ(Hero->mNoiseTimer, 0.f) << "the noise countdown runs only while moving";
  Listener->mSenseMode = 1;
  EXPECT_EQ(Listener->mHeardSounds.Num(), 0);

  PutHeroOnNoisyStone();
  ASSERT_EQ(Hero->GetCurrentRoomId(), 7);

  Hero->Velocity = FVector(0, 200, 0);
  // The timer is still at zero, so the first moving frame already makes the noise.
  Hero->TickSpecial(Frame10Hz);
  // Heard 3 metres away: loudness 1 - 3 / 20 at its hearing range.
  const AGloamPawn_NPC::FHeardSound* Heard = Listener->mHeardSounds.Find(Hero);
  ASSERT_NE(Heard, nullptr);
  EXPECT_EQ(Heard->mKind, 8u);
  EXPECT_NEAR(Heard->mDistance, 300.f, 1.f);
  EXPECT_NEAR(Heard->mLoudness, 0.85f, 0.01f);
  EXPECT_EQ(Heard->mInstigator, Hero);
  EXPECT_EQ(AnimVariable(TEXT("Locomotion_bIdle")), 0.f);
  // The speed is the length of the velocity, (0, 200, 0), with no multiplier in force.
  EXPECT_FLOAT_EQ(AnimVariable(TEXT("Locomotion_fSpeed")), 200.f);
  // Facing +X and moving +Y: a quarter turn, to the left (not negated).
  EXPECT_NEAR(AnimVariable(TEXT("Locomotion_fMoveAngle")), 1.5707964f, 1e-4f);
  Hero->Velocity = FVector(0, -200, 0);
  Hero->TickSpecial(Frame10Hz);
  EXPECT_NEAR(AnimVariable(TEXT("Locomotion_fMoveAngle")), -1.5707964f, 1e-4f) << "motion to the right";
  // The noisy frame set the timer to the full interval, and this second moving frame took one
  // frame time off it.
  EXPECT_EQ(Hero->mNoiseTimer, Hero->mNoiseInterval - Frame10Hz) << "reset at the interval, then counting down";
  // The second moving frame falls within the interval; had it made a noise too, the sum would be
  // 1.7.
  EXPECT_NEAR(Listener->mHeardSounds.Find(Hero)->mLoudness, 0.85f, 0.01f) << "at most once per interval";

  // A footstep-noise upgrade of 0.5 halves the reach, and the speed parameter's scale follows.
  UGloamUpgradeManagerBase* Quieter = MakeUpgradeManager(Hero);
  AddUpgradeList(Quieter, &UGloamUpgrades::mFootstepNoiseUpgrades, {TEXT("Upgrade_QuietSteps")}, {0.5f});
  Own(Quieter, TEXT("Upgrade_QuietSteps"));
  Hero->mUpgradeManagers[HEROUPGRADES_First] = Quieter;
  // Makes the next frame noisy again without waiting for the interval to pass.
  Hero->mNoiseTimer = 0.f;
  AK::Headless::ClearCalls();
  Hero->TickSpecial(Frame10Hz);
  // Still within the halved reach (500): heard again, the loudness summed into the same entry.
  EXPECT_NEAR(Listener->mHeardSounds.Find(Hero)->mLoudness, 1.7f, 0.01f);
  FLOAT Speed = -1.f;
  ASSERT_TRUE(AK::Headless::GetRTPCValue(0x751253E6, AK_INVALID_GAME_OBJECT, Speed));
  EXPECT_NEAR(Speed, Hero->GetSpeedRatio() * 0.5f, 1e-4f);
}

TEST_F(HeroTickTest, CrittersInHisRoomWithinReachHearHisStepsByTheirStrengthCurve) {
  // Called for the room it creates; the NPC it returns plays no part here.
  MakeRoomWithListener(FVector(0, -600, 100));
  AGloamKynapseRoom* Room = GetRoomByID(7);
  ASSERT_NE(Room, nullptr);
  // Steps (type 8) frighten these critters by 0.9 at 0 m down to 0 at 10 m.
  auto MakeCritter = [&](const FVector& _At) {
    FCritterSetUp SetUp;
    SetUp.bInitialise = FALSE;
    AGloamDog* Dog = SpawnTestCritter<AGloamDog>(*Level, _At, FRotator(), SetUp);
    auto* Curve = ConstructObject<UDistributionFloatConstantCurve>(Dog);
    // The curve's input is in metres while the level is in centimetres, so a critter 300 units
    // away is read at 3.
    Curve->Points.AddItem(FCurveKey{0.f, 0.9f});
    Curve->Points.AddItem(FCurveKey{10.f, 0.f});
    FGloamAICritterStimulusStrength Row;
    // Has to equal the kind carried by the footstep noise in PutHeroOnNoisyStone, since the row is
    // chosen by stimulus type.
    Row.mStimulusTypes.AddItem(8);
    Row.mCurve = Curve;
    Dog->mAlertSettings->mStimulusStrengths.AddItem(Row);
    Room->AddActor(Dog);
    return Dog;
  };
  AGloamDog* Near = MakeCritter(FVector(300, 0, 100));
  // Still inside the room's extent of 2000 but past the noise's reach of 1000, so it is distance
  // and not the room that keeps this one calm.
  AGloamDog* Far = MakeCritter(FVector(1500, 0, 100));
  ASSERT_TRUE(Near && Far);
  Hero->Velocity = FVector();
  for (INT Frame_ = 0; Frame_ < 30; ++Frame_) Hero->TickSpecial(Frame10Hz);
  PutHeroOnNoisyStone();
  ASSERT_EQ(Hero->GetCurrentRoomId(), 7);
  // Standing has left no noise pending, so the countdown is set to zero to make the first moving
  // frame count.
  Hero->mNoiseTimer = 0.f;
  Hero->Velocity = FVector(0, 200, 0);
  Hero->TickSpecial(Frame10Hz);
  // 3 m off: 0.9 x 0.7 into both triggers; beyond the reach of 1000, nothing.
  EXPECT_NEAR(Near->mNervousTrigger->mValue, 0.63f, 0.01f);
  EXPECT_NEAR(Near->mFearTrigger->mValue, 0.63f, 0.01f);
  EXPECT_EQ(Far->mNervousTrigger->mValue, 0.f);
}

TEST_F(HeroTickTest, InARoomVolumeHisStepsReachTheRoomsItNamesInsteadOfHisOwn) {
  AGloamPawn_NPC* InOwnRoom = MakeRoomWithListener(FVector(300, 0, 100));
  AGloamKynapseRoom* Named = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 0));
  Named->mRoomId = 9;
  // Too small to contain the hero, who stands 100 above its centre, so his own room remains 7.
  Named->mExtent = FVector(10, 10, 10);
  AGloamPawn_NPC* InNamedRoom =
      Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(-300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
  // The NPC stands outside this small extent and belongs to the room only through this call. It is
  // 300 from the hero, as near as the other listener, so the rooms alone decide who hears.
  Named->AddActor(InNamedRoom);
  Hero->Velocity = FVector();
  for (INT Frame_ = 0; Frame_ < 30; ++Frame_) Hero->TickSpecial(Frame10Hz);
  InOwnRoom->mSenseMode = InNamedRoom->mSenseMode = 1;
  PutHeroOnNoisyStone();
  ASSERT_EQ(Hero->GetCurrentRoomId(), 7);
  ASSERT_TRUE(Game->AIManager);
  // Placed far from the hero on purpose: what counts is the manager's HeroRoomVolume, set by hand
  // below, and not whether he touches the volume.
  auto* Volume = Level->Spawn<AGloamKynapseRoomVolume>(FVector(0, 5000, 0));
  ASSERT_TRUE(Volume);
  // Only index 3 is filled, so the search must carry on past the entries before it.
  Volume->Rooms[3] = Named;
  Game->AIManager->HeroRoomVolume = Volume;

  Hero->mNoiseTimer = 0.f;
  Hero->Velocity = FVector(0, 200, 0);
  Hero->TickSpecial(Frame10Hz);
  EXPECT_NE(InNamedRoom->mHeardSounds.Find(Hero), nullptr);
  // In range and in the hero's own room, yet silent: the volume's rooms replace his own and are
  // not added to it.
  EXPECT_EQ(InOwnRoom->mHeardSounds.Find(Hero), nullptr);
  // Out of it again: his own room.
  Game->AIManager->HeroRoomVolume = nullptr;
  // He is still moving, so clearing the countdown is enough for another noise.
  Hero->mNoiseTimer = 0.f;
  Hero->TickSpecial(Frame10Hz);
  EXPECT_NE(InOwnRoom->mHeardSounds.Find(Hero), nullptr);
}

TEST_F(HeroTickTest, MonstersInTheRoomNoticeTheHeroOncePerIntervalWhileFocusModeIsOn) {
  AGloamKynapseRoom* Room = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 0));
  Room->mRoomId = 9;
  // Large enough for both monsters, so only the presence radius of 1000 separates the one at 500
  // from the one at 2500.
  Room->mExtent = FVector(3000, 3000, 3000);
  AGloamPawn_Freak* Near = Cast<AGloamPawn_Freak>(
      Level->SpawnPawn(FVector(500, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Freak::StaticClass()));
  AGloamPawn_Freak* Far = Cast<AGloamPawn_Freak>(
      Level->SpawnPawn(FVector(2500, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Freak::StaticClass()));
  ASSERT_TRUE(Near && Far);
  Room->AddActor(Near);
  Room->AddActor(Far);
  auto Record = [](AGloamPawn_Freak* _Freak) {
    auto* Recorder = ConstructObject<UTestStimulusRecorder>(_Freak);
    auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(_Freak);
    // Bound by name, so this must match the native that the recorder registers.
    Listener->__OnNewStimulus__Delegate.Bind(Recorder, FName(TEXT("HeardStimulus")));
    _Freak->AddAIEventListener(Listener);
    return Recorder;
  };
  UTestStimulusRecorder* NearHeard = Record(Near);
  UTestStimulusRecorder* FarHeard = Record(Far);
  UGloamFocusModeComponent* Focus = ConstructObject<UGloamFocusModeComponent>(Hero);
  Hero->AttachComponent(Focus);
  // Attaching the component is not enough; the hero reaches it through this field.
  Hero->mFocusComponent = Focus;
  Hero->mPresenceRadius = 1000.f;
  Hero->mPresenceInterval = 0.25f;
  Hero->mPresenceTimer = 0.f;
  Hero->TickSpecial(Frame10Hz);
  EXPECT_EQ(NearHeard->Heard.size(), 0u) << "not in focus mode";
  EXPECT_EQ(Hero->mPresenceTimer, 0.f) << "the countdown waits for focus mode";

  // The timer was left at zero, so the first frame in focus mode sends a stimulus at once.
  SetFocusActive(Focus, TRUE);
  for (INT Frame_ = 0; Frame_ < 5; ++Frame_) Hero->TickSpecial(Frame10Hz);  // 0.5 s: at 0, 0.3 (0.25 + tiny) s
  // After the first stimulus the countdown holds 0.25. Three frames of 0.1 s use it up, so the
  // fourth frame sends the second stimulus and the fifth comes too early for a third.
  ASSERT_EQ(NearHeard->Heard.size(), 2u);
  const UGloamAIEventStimulus* Stimulus = NearHeard->Heard.back();
  EXPECT_EQ(Stimulus->mType, 47);
  EXPECT_EQ(Stimulus->mSource, Hero);
  EXPECT_EQ(Stimulus->mLocation, Hero->Location);
  EXPECT_EQ(Stimulus->mRoomID, Hero->GetCurrentRoomId());
  EXPECT_EQ(FarHeard->Heard.size(), 0u) << "beyond the radius";
}

TEST_F(HeroTickTest, UnderAcceleratingRootMotionTheAnimationFollowsThe3CMoveScaledByTheMultiplier) {
  ASSERT_NE(Hero->m3CComponentManager, nullptr);
  // Differs from the 3C move in both direction and length, so the speed that comes out shows which
  // of the two was used.
  Hero->Velocity = FVector(300, 0, 0);
  Hero->m3CComponentManager->mMoveVector = FVector(0, 100, 0);
  Hero->AddSpeedMultiplier(0.5f, 10.f);
  Hero->Mesh->RootMotionMode = RMM_Accel;
  Hero->TickSpecial(Frame10Hz);
  // The 3C move of 100 times the multiplier of 0.5; the velocity of 300 is ignored in this mode.
  EXPECT_FLOAT_EQ(AnimVariable(TEXT("Locomotion_fSpeed")), 50.f);
  Hero->Mesh->RootMotionMode = RMM_Velocity;
  Hero->TickSpecial(Frame10Hz);
  // Now the velocity counts, and the multiplier is not applied to it: 300, not 150.
  EXPECT_FLOAT_EQ(AnimVariable(TEXT("Locomotion_fSpeed")), 300.f);
  Hero->Mesh->RootMotionMode = RMM_Accel;
  Hero->m3CComponentManager->mMoveVector = FVector();
  Hero->TickSpecial(Frame10Hz);
  // The velocity is still 300, so idleness too is judged by the 3C move in this mode.
  EXPECT_EQ(AnimVariable(TEXT("Locomotion_bIdle")), 1.f) << "the 3C asks for no move";
}

TEST_F(HeroTickTest, TheTraversalProbeFollowsTheHerosFacingWhileTheSettingsAskForIt) {
  UGloamHeroSettings* Settings = ConstructObject<UGloamHeroSettings>(Hero);
  Settings->mFallSettings = ConstructObject<UGloamHeroFallSettings>(Settings);
  Hero->mHeroSettings = Settings;
  // A full turn is 65536 units, so this is a quarter turn and the hero faces +Y. The restart
  // direction is checked against that.
  Hero->SetRotation(FRotator(0, 16384, 0));
  FTestTraversalQuery Query;
  // The component keeps a plain pointer to this local object, so it has to be cleared before the
  // test returns.
  Hero->m3CComponentManager->mTraversalQuery = &Query;
  const struct {
    DWORD Flags;
    UBOOL bAccept;
    INT Restarts;
    UBOOL bExtentGiven;
  } Cases[] = {
      {0, FALSE, 0, FALSE},
      {UGloamHeroFallSettings::FALLFLAG_TraversalProbe, TRUE, 0, TRUE},
      {UGloamHeroFallSettings::FALLFLAG_TraversalProbe, FALSE, 1, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Flags << " accept " << Case.bAccept);
    // Assigned in place to reset the counters, so the component's pointer stays valid.
    Query = FTestTraversalQuery();
    Query.bAccept = Case.bAccept;
    Settings->mFallSettings->mFallFlags = Case.Flags;
    Hero->TickSpecial(Frame10Hz);
    EXPECT_EQ(Query.Restarts, Case.Restarts);
    // The extent is passed on whenever the flag is set; a restart needs a refused distance as
    // well.
    EXPECT_EQ(Query.Extent >= 0.f, Case.bExtentGiven);
    if (Case.Restarts) {
      EXPECT_NEAR(Query.RestartDirection.Y, 1.f, 1e-4f) << "along the facing";
      EXPECT_FLOAT_EQ(Query.RestartDistance, Hero->GetTraversalProbeDistance());
    }
  }
  // The query dies with this scope while the component lives on until the level is torn down.
  Hero->m3CComponentManager->mTraversalQuery = nullptr;
}

TEST_F(HeroTickTest, TheOutsideSwitchIsSetOncePerZoneChange) {
  APhysicsVolume* Volume = Cast<APhysicsVolume>(
      Level->SpawnVolume(FBox(FVector(-1000, -1000, -1000), FVector(1000, 1000, 1000)), NAME_None,
                         APhysicsVolume::StaticClass()));
  ASSERT_NE(Volume, nullptr);
  AGloamAudioOutside* Outside = Level->Spawn<AGloamAudioOutside>(FVector());
  // Any zone actor that is not an AGloamAudioOutside will do here; a room is simply at hand.
  AActor* Inside = Level->Spawn<AGloamKynapseRoom>(FVector());
  Hero->PhysicsVolume = Volume;
  auto Switches = [] { return CallsOf(AK::Headless::ECallKind::SetSwitch); };
  const struct {
    AActor* Zone;
    AkSwitchStateID Expected;
  } Steps[] = {{Outside, 0x07F3F795}, {Inside, 0x0BAF35CE}, {nullptr, 0x07F3F795}};
  for (const auto& Step : Steps) {
    AK::Headless::ClearCalls();
    Volume->ZoneActor = Step.Zone;
    Hero->TickSpecial(Frame10Hz);
    // The second frame in the same zone must add no call, which the count of one below checks.
    Hero->TickSpecial(Frame10Hz);
    const auto Calls = Switches();
    ASSERT_EQ(Calls.size(), 1u) << "staying in the zone sets nothing further";
    EXPECT_EQ(Calls[0].Id, 0x7CCEC612u);
    EXPECT_EQ(Calls[0].State, Step.Expected);
  }
}

TEST_F(HeroTickTest, TheSpeedParameterTakesTheRatioOnceAndItsOneFrameScaleResets) {
  AK::Headless::ClearCalls();
  Hero->mRTPCScale = 0.5f;
  Hero->Velocity = FVector();
  Hero->TickSpecial(Frame10Hz);
  const auto Calls = CallsOf(AK::Headless::ECallKind::SetRTPCValue);
  INT Found = 0;
  // Each comparison adds 1 or 0, counting the calls that set this parameter globally and not on
  // one game object.
  for (const auto& Call : Calls) Found += Call.Id == 0x751253E6u && Call.GameObject == AK_INVALID_GAME_OBJECT;
  EXPECT_EQ(Found, 1);
  // The scale set above serves for a single frame. If it stayed, a quieter step would go on
  // damping the parameter in later frames.
  EXPECT_EQ(Hero->mRTPCScale, 1.f);
}

TEST_F(HeroTickTest, TheDebugSpeedLineShowsOnlyWhileAskedFor) {
  // A 3-4-5 triangle: the length of (300, 400, 0) is 500, the number shown in the line.
  Hero->Velocity = FVector(300, 400, 0);
  Hero->TickSpecial(Frame10Hz);
  EXPECT_TRUE(Hero->mDebugVelocityLine.IsEmpty());
  Hero->mHeroFlags |= HEROFLAG_DebugVelocity;
  Hero->TickSpecial(Frame10Hz);
  EXPECT_STREQ(*Hero->mDebugVelocityLine, "Dresk Velocity: 500.00 cm/s");
  Hero->mHeroFlags &= ~HEROFLAG_DebugVelocity;
  Hero->TickSpecial(Frame10Hz);
  // Switching the flag off is not enough by itself; the next update has to empty the line.
  EXPECT_TRUE(Hero->mDebugVelocityLine.IsEmpty());
}

TEST_F(HeroTickTest, TheCoatTailsGetTheWindOnlyWhenThereIsWind) {
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level->GetPackage());
  // The root comes first because the two tail bones name it as their parent.
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Skeleton->AddBone(FName(TEXT("Bone-L-Tail03")), FName(TEXT("Root")), FVector(0, 10, 0));
  Skeleton->AddBone(FName(TEXT("Bone-R-Tail03")), FName(TEXT("Root")), FVector(0, -10, 0));
  Hero->Mesh->SetSkeletalMesh(Skeleton);
  // Not quite zero, to show that wind this weak is treated as none and not just an exact zero.
  Hero->Mesh->WindVelocity = FVector(0.00005f, 0, 0);
  Hero->TickSpecial(Frame10Hz);
  EXPECT_EQ(Hero->Mesh->PendingBoneForces.Num(), 0);

  Hero->Mesh->WindVelocity = FVector(0, 200, 0);
  Hero->TickSpecial(Frame10Hz);
  // One force for each tail bone and none for the root.
  ASSERT_EQ(Hero->Mesh->PendingBoneForces.Num(), 2);
  for (const auto& Force : Hero->Mesh->PendingBoneForces) {
    EXPECT_NEAR(Force.Force.X, 0.f, 1e-5f);
    // Along the wind, capped at 50 and scaled by 0.75 to 1.25 with the noise.
    EXPECT_GE(Force.Force.Y, 50.f * 0.75f - 1e-3f);
    // The wind of 200 is cut to 50 first and then scaled by the noise, so the force lies between
    // 37.5 and 62.5.
    EXPECT_LE(Force.Force.Y, 50.f * 1.25f + 1e-3f);
  }
  // The mesh's own update consumes the pending forces, so a hero update without one would leave
  // them queued.
  Hero->Mesh->Tick(Frame10Hz);
  EXPECT_EQ(Hero->Mesh->PendingBoneForces.Num(), 0) << "a frame's forces do not pile up";
}

TEST_F(HeroTickTest, CoatTailNoiseStaysInRangeAndVanishesOnWholeSeconds) {
  // Gradient noise is zero at whole-number inputs, so the result can be compared exactly.
  for (FLOAT Time : {0.f, 1.f, 17.f, 255.f, 256.f}) EXPECT_EQ(PerlinNoise1D(Time), 0.f) << Time;
  FLOAT Largest = 0.f;
  for (INT Step = 0; Step < 2000; ++Step) {
    // The odd step keeps nearly all samples off the whole numbers, where the noise would be zero;
    // 2000 of them cover about 274 seconds.
    const FLOAT Value = PerlinNoise1D(Step * 0.137f);
    EXPECT_GE(Value, -1.f);
    EXPECT_LE(Value, 1.f);
    Largest = Max(Largest, Abs(Value));
  }
  // Without this, a function that returned 0 for everything would pass the range checks.
  EXPECT_GT(Largest, 0.3f) << "the noise moves";
}

TEST_F(HeroTickTest, TheRoomChangeReachesTheHeroOncePerChangeNotEveryFrame) {
  AGloamKynapseRoom* Room = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 0));
  Room->mRoomId = 0x05000001;
  Room->mExtent = FVector(2000, 2000, 2000);
  ATestRoomCountingHero* Counting = Cast<ATestRoomCountingHero>(
      Level->SpawnPawn(FVector(100, 0, 100), 30.f, 80.f, NAME_None, ATestRoomCountingHero::StaticClass()));
  ASSERT_NE(Counting, nullptr);
  for (INT Frame_ = 0; Frame_ < 5; ++Frame_) Counting->TickSpecial(Frame10Hz);
  EXPECT_EQ(Counting->Changes, (std::vector<INT>{0x05000001}));
  // Past the room's extent of 2000 and in no other room.
  Counting->SetLocation(FVector(5000, 0, 100));
  for (INT Frame_ = 0; Frame_ < 3; ++Frame_) Counting->TickSpecial(Frame10Hz);
  // Leaving sends no change of its own, so the count stays at one.
  EXPECT_EQ(Counting->Changes.size(), 1u) << "outside every room the hero keeps the room it had";
}

TEST_F(HeroTickTest, ViewValuesFollowTheCamera) {
  // With 65536 units to a turn, 8192 is 45 degrees and 16384 is 90.
  Look(FVector(0, 0, 200), FRotator(8192, 16384, 0));  // 45 degrees up, 90 degrees to the left
  Player->Rotation = FRotator(0, 0, 0);
  Hero->TickSpecial(Frame10Hz);
  EXPECT_NEAR(Hero->mViewPitchDegrees, 45.f, 0.05f);
  // The ratio is the pitch as a share of 90 degrees: 45 / 90 = 0.5.
  EXPECT_NEAR(Hero->mViewPitchRatio, 0.5f, 0.001f);
  // With the controller at yaw 0, the offset is the camera's whole yaw.
  EXPECT_NEAR(Hero->mViewYawOffset, 90.f, 0.05f);
}

TEST_F(HeroTickTest, TheSmoothedLocationLagsBehindAndTheLagIsInTheHerosAxes) {
  // Starts the smoothed location 100 behind along world X, so there is a known lag to shrink.
  Hero->mSmoothedLocation = Hero->Location - FVector(100, 0, 0);
  Hero->Rotation = FRotator(0, 16384, 0);  // facing +Y: world X is the hero's right... or left
  Hero->TickSpecial(Frame10Hz);
  // With a 0.1 s frame this is 0.1 / 0.2667 = 0.375, so 62.5 of the 100 remain after one update.
  const FLOAT Follow = Frame10Hz / (Frame10Hz + 1.f / 6.f);
  EXPECT_NEAR((Hero->Location - Hero->mSmoothedLocation).X, 100.f * (1.f - Follow), 1e-3f);
  EXPECT_NEAR(Hero->mLocalLag.X, 0.f, 1e-3f) << "no lag along the facing";
  // World X lies across the facing, so the whole lag shows up sideways. The sign is left open by
  // the test.
  EXPECT_NEAR(Abs(Hero->mLocalLag.Y), 100.f * (1.f - Follow), 1e-3f);
}

TEST_F(HeroTickTest, AVRCalibrationThatReadsOnlyZerosIsTriedAgainNextFrame) {
  Hero->TickSpecial(Frame10Hz);
  EXPECT_EQ(AnimVariable(TEXT("VR_bActive")), 0.f);
  Hero->mHeroStateFlags |= HEROSTATEFLAG_VRCameraActive | HEROSTATEFLAG_VRCalibrate;
  // Set to something other than zero so that a calibration taken from the zero reading would be
  // noticed.
  Hero->mVRValues.CalibrationRotation = FRotator(100, 200, 300);
  for (INT Frame_ = 0; Frame_ < 3; ++Frame_) {
    Hero->TickSpecial(Frame10Hz);
    // The request stays set after each failed attempt, which is what makes the next frame try
    // again.
    EXPECT_TRUE(Hero->mHeroStateFlags & HEROSTATEFLAG_VRCalibrate);
  }
  EXPECT_EQ(AnimVariable(TEXT("VR_bActive")), 1.f);
  EXPECT_EQ(Hero->mVRValues.CalibrationRotation, FRotator(100, 200, 300)) << "no calibration from nothing";
  // The relative rotation is the reading minus the calibration, here 0 - 100 and so on. It is kept
  // up to date even while a calibration is pending.
  EXPECT_EQ(Hero->mVRValues.RelativeRotation, FRotator(-100, -200, -300));
}

TEST_F(HeroTickTest, AIVisibilityFlagsTakeOnlyTheLowBit) {
  const struct {
    INT Hidden, Exception;
    UBOOL bHidden, bException, bIgnored;
  } Cases[] = {{3, 2, TRUE, FALSE, TRUE}, {1, 1, TRUE, TRUE, FALSE}, {2, 3, FALSE, TRUE, FALSE}, {0, 0, FALSE, FALSE, FALSE}};
  // In the first case 3 has its low bit set and 2 does not, so the hero is hidden without an
  // exception and therefore ignored. In the second both low bits are set, and the exception
  // outweighs the hiding.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Hidden << ", " << Case.Exception);
    Hero->SetAIVisibilityFlags(Case.Hidden, Case.Exception);
    EXPECT_EQ(Hero->IsHiddenFromAI(), Case.bHidden);
    EXPECT_EQ(Hero->HasAIVisibilityException(), Case.bException);
    EXPECT_EQ(Hero->IsIgnoredByAI(), Case.bIgnored);
  }
}

TEST_F(HeroTickTest, TakedownDragIsRequestedInModeTwoAndInModeOneOnlyWithTheActionHeld) {
  for (BYTE Mode : {0, 3, 255}) {
    Hero->SetTakedownToDrag(Mode);
    EXPECT_FALSE(Hero->IsTakedownDragRequested()) << (INT)Mode;
  }
  // Mode 2 asks for the drag without looking at the player's input.
  Hero->SetTakedownToDrag(2);
  EXPECT_TRUE(Hero->IsTakedownDragRequested());
  Hero->SetTakedownToDrag(1);
  UGloamActionMapManager* Saved = Player->mActionMapManager;
  // Mode 1 reads the action through the controller and its action map manager. Either one missing
  // must count as not held.
  Player->mActionMapManager = nullptr;
  EXPECT_FALSE(Hero->IsTakedownDragRequested()) << "no action map manager";
  Player->mActionMapManager = Saved;
  Hero->Controller = nullptr;
  EXPECT_FALSE(Hero->IsTakedownDragRequested()) << "no player controller";
  // Put back so that the rest of the fixture finds the hero and controller linked as before.
  Hero->Controller = Player;
}

TEST_F(HeroTickTest, TheFocusUpgradeCountsOnlyInFocusModeAndWhenOwned) {
  UGloamFocusModeComponent* Focus = ConstructObject<UGloamFocusModeComponent>(Hero);
  Hero->AttachComponent(Focus);
  Hero->mFocusComponent = Focus;
  // Focus itself asks for the focus manager's own upgrade.
  UGloamUpgradeManagerBase* Upgrades = MakeUpgradeManager<UGloamFocusUpgradeManager>(Hero, ConstructObject<UGloamInventorySystem>(Hero));
  // The value 9 belongs to a different list, so reading the wrong list would give a result that
  // stands out.
  AddUpgradeList(Upgrades, &UGloamUpgrades::mFocusNoiseUpgrades, {TEXT("Upgrade_Other")}, {9.f});
  AddUpgradeList(Upgrades, &UGloamUpgrades::mFocusModeUpgrades, {TEXT("Upgrade_Focus_1"), TEXT("Upgrade_Focus_2")}, {1.5f, 2.5f});
  Hero->mUpgradeManagers[HEROUPGRADES_Second] = Upgrades;
  SetFocusActive(Focus, TRUE);
  EXPECT_FALSE(Hero->IsFocusUpgradeActive()) << "not owned";
  Own(Upgrades, TEXT("Upgrade_Other"));
  EXPECT_FALSE(Hero->IsFocusUpgradeActive()) << "another entry";
  // Only the second of the two focus upgrades is owned, so the value must be its 2.5 and not the
  // 1.5 of the first entry.
  Own(Upgrades, TEXT("Upgrade_Focus_2"));
  EXPECT_TRUE(Hero->IsFocusUpgradeActive());
  EXPECT_EQ(Hero->GetFocusUpgradeValue(), 2.5f);
  SetFocusActive(Focus, FALSE);
  EXPECT_FALSE(Hero->IsFocusUpgradeActive()) << "out of focus mode";
  EXPECT_FALSE(Hero->IsFocusSecondStateActive());
  // Focus mode is off at this point, which shows that the second state does not depend on it.
  SetFocusCombat(Focus, TRUE);
  EXPECT_TRUE(Hero->IsFocusSecondStateActive());
  Hero->mFocusComponent = nullptr;
  // Without a component the answer is a plain no.
  EXPECT_FALSE(Hero->IsFocusSecondStateActive());
}

TEST_F(HeroTickTest, TheCameraStateIsInactiveUnlessItsMachineIsInTheTestedState) {
  EXPECT_TRUE(Hero->IsCameraStateInactive()) << "no component";
  UGloamCameraAnimComponent* CameraAnim = ConstructObject<UGloamCameraAnimComponent>(Hero);
  Hero->mCameraAnimComponent = CameraAnim;
  FGameStateMachine Machine;
  // A plain pointer to a local machine, cleared at the end because the component outlives it.
  CameraAnim->mStateMachine = &Machine;
  CameraAnim->mTestedStateTypeId = FTestCameraState::StaticStateTypeId();
  EXPECT_TRUE(Hero->IsCameraStateInactive()) << "not started";
  // The machine begins in the state whose type id was given to the component above, so the two
  // match and the state counts as active.
  Machine.Start(FGameStateMachineDesc{&ConstructGameState<FTestCameraState>}, nullptr, 1024);
  EXPECT_FALSE(Hero->IsCameraStateInactive());
  Machine.Stop(TRUE);
  // A stopped machine is in no state, so the answer goes back to inactive although the component
  // still points to it.
  EXPECT_TRUE(Hero->IsCameraStateInactive());
  CameraAnim->mStateMachine = nullptr;
}

TEST_F(HeroTickTest, CrouchedInElementNeedsTheElementBitAndACrouch) {
  EXPECT_FALSE(Hero->IsCrouchedInElement());
  Hero->mHeroFlags |= HEROFLAG_HiddenByElement;
  EXPECT_FALSE(Hero->IsCrouchedInElement()) << "standing";
  // Both bits are needed; the element alone was just shown not to be enough.
  Hero->mHeroFlags |= HEROFLAG_Crouched;
  EXPECT_TRUE(Hero->IsCrouchedInElement());
}

TEST_F(HeroTickTest, AimScoreIsZeroWhenHiddenOffScreenOrBehindAndEqualForNearPointsOnOneRay) {
  // The camera at (0, 0, 200) looks along +X; the hero stands at the origin.
  Hero->SetLocation(FVector(0, 0, 100));
  const FVector Ahead(600, 0, 200);
  const FLOAT Centre = Hero->GetAimScore(Ahead, 100.f, 2000.f);
  // A point in the middle of the view earns 0.5, and the distance adds up to another half: (2000 -
  // 600) / 2000 / 2 = 0.35, so 0.85 in total.
  EXPECT_NEAR(Centre, 0.5f + (2000.f - 600.f) / 2000.f / 2.f, 0.01f);

  // Two points on one ray from the camera, both nearer than the near distance, score the same.
  EXPECT_NEAR(Hero->GetAimScore(FVector(300, 30, 200), 1000.f, 2000.f),
              Hero->GetAimScore(FVector(600, 60, 200), 1000.f, 2000.f), 1e-4f);

  const struct {
    const char* Name;
    FVector Point;
  } Zero[] = {
      {"off screen to the side", FVector(100, 2000, 200)},
      {"behind the camera", FVector(-600, 0, 200)},
      {"beyond the far distance", FVector(3000, 0, 200)},
  };
  // Compared exactly: a rejected point scores a true zero, not merely a small value.
  for (const auto& Case : Zero) EXPECT_EQ(Hero->GetAimScore(Case.Point, 100.f, 2000.f), 0.f) << Case.Name;

  // A wall across the line from the camera to the point that scored 0.85 before. It is spawned
  // last because it would also cover the points ahead used above.
  Level->SpawnStaticMeshBox(FBox(FVector(300, -100, 0), FVector(320, 100, 400)));
  EXPECT_EQ(Hero->GetAimScore(Ahead, 100.f, 2000.f), 0.f) << "geometry hides it";
}

}  // namespace
