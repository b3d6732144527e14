// The game audio device's frame: emitters through the sound propagation, pause and resume, and the
// Matinee sound-event track.
#include "AkSoundAssets.h"
#include "GloamAudioTestSupport.h"
#include "InterpTrackAkEvent.h"
#include "TestLevelBuilder.h"
#include "UnActor.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"

#include <cmath>

// Drives the device frame by frame with a scripted propagation system and reads the results back
// from the headless sound engine's recorded calls. FGloamAudioUpdateTest starts the device, spawns
// one speaker with an emitter and clears the calls, so a test sees only what its own frames did.
// The occluder's answers reach the emitter through Update, which turns them into positions,
// smoothed occlusion and sends. This actor plays a grouped emitter with children.
// FAkEventTrackTest adds a Matinee action on the same speaker and moves its position by hand.
class ATestSoundGroup : public AActor, public IGloamGroupedSoundEmitterBase {
  DECLARE_CLASS(ATestSoundGroup, AActor, 0, EngineAudioTest)

public:
  TArray<FVector> Children;
  UBOOL bOcclusion = TRUE;
  // Turns TRUE only through InitializePositions, so it shows whether the device asked for the
  // positions.
  UBOOL bInitialized = FALSE;
  TArray<FVector> Orientations;
  UObject* GetGroupedEmitterObject() override { return this; }
  UBOOL PositionsInitialized() override { return bInitialized; }
  void InitializePositions() override { bInitialized = TRUE; }
  TArray<FVector>& GetChildrenPositions() override { return Children; }
  TArray<FVector>& GetChildrenOrientations() override { return Orientations; }
  UBOOL IsObstructionEnabled() override { return bOcclusion; }
};
IMPLEMENT_CLASS(ATestSoundGroup) { IMPLEMENTS(IGloamGroupedSoundEmitterBase); }

namespace {

using AK::Headless::ECallKind;

// A propagation system that answers what the test sets and records what it was asked.
class FTestOccluder : public IGloamAudioOccluder {
public:
  // Handed back as it is, fraction included; the device does the rounding, which is why a test can
  // use 5.7 and expect 5 to be added.
  FLOAT Penalty = 0.f;
  std::vector<std::pair<FLOAT, BYTE>> PenaltyAsks;
  FLOAT GroupObstruction = 0.f;
  FLOAT GroupOcclusion = 0.f;
  std::vector<FVector> GroupAsks;
  // Zero means no environment: a bus of 0 must not turn into a send.
  DWORD Bus[2] = {};
  FLOAT Send[2] = {};
  INT EnvironmentAsks = 0;
  std::vector<const char*> Order;
  // Paths given to every component when asked.
  TArray<FGloamSoundPath> Paths;

  UObject* GetOccluderObject() override { return nullptr; }
  UBOOL IsVolumeValid(UObject*) override { return FALSE; }

  // The call is noted before the early return, so Order shows it even without paths. An empty list
  // leaves each component's mPaths as they were instead of clearing them.
  void CalculateObstructionOcclusion(const FVector&, const TArray<UAkComponent*>& _Components) override {
    Order.push_back("paths");
    if (Paths.Num() == 0) return;
    for (UAkComponent* Component : _Components) Component->mPaths = Paths;
  }
  void ProcessRoomTones(FLOAT) override { Order.push_back("rooms"); }
  void ProcessElevation(FLOAT) override { Order.push_back("elevation"); }
  // Keeps the extra length and the kind, so a test can check which paths were asked about and in
  // what order.
  FLOAT CalculateObsOccPenalty(FLOAT _Extra, BYTE _Kind) override {
    PenaltyAsks.push_back({_Extra, _Kind});
    return Penalty;
  }
  // Asked for grouped emitters. The position kept is the child the device chose, which tells a
  // test which one it took for the nearest.
  void CalculateObstruction(AActor*, const FVector&, const FVector& _Position, FLOAT& _Obs, FLOAT& _Occ) override {
    GroupAsks.push_back(_Position);
    _Obs = GroupObstruction;
    _Occ = GroupOcclusion;
  }
  // Counted in EnvironmentAsks instead of Order, so the order list holds just the steps made once
  // per frame, however many emitters there are.
  void ProcessEnvironments(UAkComponent*, DWORD& _Bus0, FLOAT& _Send0, DWORD& _Bus1, FLOAT& _Send1) override {
    ++EnvironmentAsks;
    _Bus0 = Bus[0];
    _Send0 = Send[0];
    _Bus1 = Bus[1];
    _Send1 = Send[1];
  }
  void RenderDebugInfo() override { Order.push_back("debug"); }
};

// The point lies on the X axis at the path's own length, so for a listener at the origin the
// expected position is simply (-length, 0, 0) in the sound engine's coordinates.
FGloamSoundPath MakePath(FLOAT _Length, FLOAT _Occlusion, FLOAT _Obstruction, BYTE _Kind = 0) {
  FGloamSoundPath Path;
  Path.Distance = _Length;
  Path.Occlusion = _Occlusion;
  Path.Obstruction = _Obstruction;
  Path.Position = FVector(_Length, 0.f, 0.f);
  Path.PenaltyKind = _Kind;
  return Path;
}

class FGloamAudioUpdateTest : public FGloamAudioTest {
protected:
  // The device must run before the emitter is made, and the level must exist before the speaker is
  // spawned. Calls are cleared last, so that making the emitter leaves no trace in a test's
  // counts.
  void SetUp() override {
    FGloamAudioTest::SetUp();
    // The package stays registered after a test, so the later tests of the run must skip this.
    if (!UObject::IsNativePackageRegistered(TEXT("EngineAudioTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("EngineAudioTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestSoundGroup>(); });
    }
    Start();
    Level = std::make_unique<FTestLevelBuilder>();
    Speaker = Level->Spawn<ACameraActor>(FVector(100.f, 200.f, 300.f));
    Emitter = Device->FindOrCreateEmitter(Speaker, NAME_None);
    ASSERT_NE(Emitter, nullptr);
    Object = Emitter->GetGameObjectID();
    AK::Headless::ClearCalls();
  }
  void TearDown() override {
    // The device holds a pointer to the fixture's Occluder, so it is taken away first. The level
    // and its actors go next, while the device still exists; the base class then tears the device
    // down.
    Device->ClearOccluder();
    Level.reset();
    FGloamAudioTest::TearDown();
  }
  // The three times are for smoothing; the last two arguments are the pause and resume events,
  // absent here, so only the test that passes its own checks them.
  void Register() { Device->SetOccluder(&Occluder, 0.133f, 0.133f, 0.267f, nullptr, nullptr, nullptr); }
  // TRUE says that the game ticks. The pause test calls Update itself to pass FALSE.
  void Frame(FLOAT _Dt = 1.f / 60.f) { Device->Update(TRUE, _Dt); }
  // Reads what the sound engine was given, from 0 to 1, while the emitter keeps its smoothed
  // values from 0 to 100.
  void Occlusion(float& _Obs, float& _Occ, AkUInt32 _Listener = 0) {
    ASSERT_TRUE(AK::Headless::GetObstructionAndOcclusion(Object, _Listener, _Obs, _Occ));
  }

  FTestOccluder Occluder;
  std::unique_ptr<FTestLevelBuilder> Level;
  AActor* Speaker = nullptr;
  UAkComponent* Emitter = nullptr;
  AkGameObjectID Object = AK_INVALID_GAME_OBJECT;
};

TEST_F(FGloamAudioUpdateTest, AFrameAsksThePropagationInOrderAndSetsTheReverbParameter) {
  Register();
  // The preview object follows the listener, so (1, 2, 3) must come out as (-1, 3, 2). Three
  // different values show up any swapped axis.
  Device->mListenerLocation = FVector(1.f, 2.f, 3.f);
  Device->mbReverbEnabled = FALSE;
  Frame();
  const std::vector<const char*> Order = {"paths", "rooms", "elevation", "debug"};
  EXPECT_EQ(Occluder.Order, Order);
  const auto Preview = AK::Headless::GetPositions(UAkAudioDevice::PreviewGameObject);
  ASSERT_EQ(Preview.size(), 1u);
  EXPECT_EQ(Preview[0].Position, (AkVector{-1.f, 3.f, 2.f})) << "(X, Y, Z) goes as (-X, Z, Y)";
  // Starts at a value the parameter cannot be expected to have, so the 0 below must have been
  // read.
  float Reverb = -1.f;
  ASSERT_TRUE(AK::Headless::GetRTPCValue(UGloamAudioDevice::ConvolutionReverbRtpc, AK_INVALID_GAME_OBJECT, Reverb));
  EXPECT_EQ(Reverb, 0.f);
  EXPECT_FALSE(AK::Headless::GetCalls(ECallKind::RenderAudio).empty());
}

TEST_F(FGloamAudioUpdateTest, PathsAfterTheFirstTakeThePenaltyOfTheirExtraLength) {
  Register();
  // The shortest path comes first and is the measure for the rest: 300 - 100 = 200 with kind 3,
  // then 200 - 100 = 100 with kind 2. No penalty is asked for the first itself.
  Occluder.Paths.AddItem(MakePath(100.f, 80.f, 70.f, 1));
  Occluder.Paths.AddItem(MakePath(300.f, 50.f, 40.f, 3));
  Occluder.Paths.AddItem(MakePath(200.f, 60.f, 90.f, 2));
  // Only the whole part counts: 50 + 5 = 55 and 40 + 5 = 45. With the fraction kept the results
  // would be 55.7 and 45.7.
  Occluder.Penalty = 5.7f;
  // On a first update the smoothed values take their targets at once, so one frame is enough to
  // compare them exactly.
  Emitter->mComponentFlags |= UAkComponent::AKCOMP_FirstUpdate;
  Frame();
  const std::vector<std::pair<FLOAT, BYTE>> Asked = {{200.f, 3}, {100.f, 2}};
  EXPECT_EQ(Occluder.PenaltyAsks, Asked);
  const auto Positions = AK::Headless::GetPositions(Object);
  ASSERT_EQ(Positions.size(), 3u);
  // Along the line from the listener (the origin) through each path's point, at its length.
  EXPECT_EQ(Positions[0].Position, (AkVector{-100.f, 0.f, 0.f}));
  EXPECT_EQ(Positions[1].Position, (AkVector{-300.f, 0.f, 0.f}));
  // Minima after the whole-number penalties: occlusion min(80, 55, 65), obstruction min(70, 45, 95).
  EXPECT_FLOAT_EQ(Emitter->mSmoothedOcclusion, 55.f);
  EXPECT_FLOAT_EQ(Emitter->mSmoothedObstruction, 45.f);
  float Obs = 0.f, Occ = 0.f;
  // Asks for listener 1, since the values have to reach more than the default listener 0.
  Occlusion(Obs, Occ, 1);
  EXPECT_FLOAT_EQ(Obs, 0.45f);
  EXPECT_FLOAT_EQ(Occ, 0.55f);

  // A penalty never lifts a value past 100.
  Occluder.Paths.Empty();
  Occluder.Paths.AddItem(MakePath(100.f, 98.f, 98.f));
  // The penalty takes this path out of the running: 97 rises by 50, so the minimum is the first
  // path's 98. Without a penalty it would be 97.
  Occluder.Paths.AddItem(MakePath(900.f, 97.f, 96.f, 1));
  Occluder.Penalty = 50.f;
  Emitter->mComponentFlags |= UAkComponent::AKCOMP_FirstUpdate;
  Frame();
  EXPECT_FLOAT_EQ(Emitter->mSmoothedOcclusion, 98.f);
}

TEST_F(FGloamAudioUpdateTest, AnUnblockedPathOrNoPropagationMakesOneDirectPosition) {
  // The registered case runs first. Clearing the occluder in the second leaves the same emitter
  // with no propagation, and both must end alike.
  for (const bool bRegistered : {true, false}) {
    SCOPED_TRACE(bRegistered);
    if (bRegistered) {
      Register();
    } else {
      Device->ClearOccluder();
    }
    Occluder.Paths.Empty();
    Occluder.Paths.AddItem(MakePath(500.f, 70.f, 70.f));
    // One path with neither occlusion nor obstruction is enough, even behind a shorter one blocked
    // at 70.
    Occluder.Paths.AddItem(MakePath(900.f, 0.f, 0.f));
    Emitter->mComponentFlags |= UAkComponent::AKCOMP_FirstUpdate;
    Frame();
    // The second frame starts from the path that the first one seeded, whose occlusion is 100.
    // That value must not reach the smoothed occlusion, which stays 0.
    Frame();
    const auto Positions = AK::Headless::GetPositions(Object);
    ASSERT_EQ(Positions.size(), 1u);
    EXPECT_EQ(Positions[0].Position, UGloamAudioDevice::ToAkVector(Speaker->Location));
    EXPECT_EQ(Emitter->mSmoothedOcclusion, 0.f);
    ASSERT_EQ(Emitter->mPaths.Num(), 1) << "seeded with the direct path for the next frame";
    EXPECT_EQ(Emitter->mPaths[0].Occlusion, 100.f);
    // The listener is at the origin, so the distance is the length of the speaker's location,
    // about 374.2 for (100, 200, 300).
    EXPECT_FLOAT_EQ(Emitter->mPaths[0].Distance, Speaker->Location.Size());
  }
}

TEST_F(FGloamAudioUpdateTest, OcclusionIsSmoothedUnlessNeverOccluded) {
  Register();
  Occluder.Paths.AddItem(MakePath(100.f, 0.f, 20.f));
  // Without this the first update would jump straight to the target and there would be no
  // smoothing to measure.
  Emitter->mComponentFlags &= ~UAkComponent::AKCOMP_FirstUpdate;
  Emitter->mSmoothedOcclusion = 100.f;
  Emitter->mSmoothedObstruction = 100.f;
  Frame(1.f / 60.f);
  // The step is dt / (time / 6 + dt): 0.0167 / (0.0222 + 0.0167) is about 0.43. With a target of 0
  // that leaves 57 of the 100.
  EXPECT_NEAR(Emitter->mSmoothedOcclusion, 100.f * (1.f - (1.f / 60.f) / (0.133f / 6.f + 1.f / 60.f)), 1e-3f);
  EXPECT_NEAR(Emitter->mSmoothedOcclusion, 57.1f, 0.05f);

  Occluder.Paths[0] = MakePath(100.f, 90.f, 90.f);
  // The path is blocked at 90 and the smoothed value starts near 57, so a 0 in the sound engine
  // can come only from this flag.
  Emitter->mComponentFlags |= UAkComponent::AKCOMP_NeverOccluded;
  Frame();
  // Both start at 1, so that the zeros below are known to have been read back.
  float Obs = 1.f, Occ = 1.f;
  Occlusion(Obs, Occ);
  EXPECT_EQ(Obs, 0.f);
  EXPECT_EQ(Occ, 0.f);
}

// A frame of no time with no smoothing time is 0 / 0: the values take their targets.
TEST_F(FGloamAudioUpdateTest, AFrameOfNoTimeWithoutSmoothingTimeTakesTheTarget) {
  // With all times 0 and dt 0 the smoothing ratio has no value. The targets 30 and 20 must come
  // through as they are, not as a NaN that would stay in the smoothed values.
  Device->SetOccluder(&Occluder, 0.f, 0.f, 0.f, nullptr, nullptr, nullptr);
  Occluder.Paths.AddItem(MakePath(100.f, 30.f, 20.f));
  Emitter->mComponentFlags &= ~UAkComponent::AKCOMP_FirstUpdate;
  Emitter->mSmoothedOcclusion = Emitter->mSmoothedObstruction = 100.f;
  Frame(0.f);
  EXPECT_EQ(Emitter->mSmoothedOcclusion, 30.f);
  EXPECT_EQ(Emitter->mSmoothedObstruction, 20.f);
  // With a smoothing time a frame of no time leaves them.
  Device->mOcclusionSmoothingTime = 0.133f;
  Occluder.Paths[0] = MakePath(100.f, 70.f, 20.f);
  Frame(0.f);
  EXPECT_EQ(Emitter->mSmoothedOcclusion, 30.f);
}

TEST_F(FGloamAudioUpdateTest, EveryValidSendAppliesEveryFrameBelowTheLimit) {
  Register();
  struct FCase {
    const char* Name;
    DWORD Bus[2];
    // Used for both the occlusion and the obstruction of the case's single path.
    FLOAT Occlusion;
    std::vector<AkAuxSendValue> Expected;
  };
  // A bus of 0 or (DWORD)-1 is dropped and the other send moves up, leaving no gap in the list.
  // The limit itself still passes: 60 sends, 61 does not.
  const FCase Cases[] = {
      {"both valid", {11, 22}, 0.f, {{11, 0.5f}, {22, 0.25f}}},
      {"second only", {0, 22}, 0.f, {{22, 0.25f}}},
      {"an environment without a name", {(DWORD)-1, 22}, 0.f, {{22, 0.25f}}},
      {"none", {0, 0}, 0.f, {}},
      {"at the limit", {11, 0}, 60.f, {{11, 0.5f}}},
      {"too occluded", {11, 22}, 61.f, {}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Occluder.Bus[0] = Case.Bus[0];
    Occluder.Bus[1] = Case.Bus[1];
    Occluder.Send[0] = 0.5f;
    Occluder.Send[1] = 0.25f;
    Occluder.Paths.Empty();
    Occluder.Paths.AddItem(MakePath(100.f, Case.Occlusion, Case.Occlusion));
    // The second round changes nothing and must still make the call, which shows that sends are
    // set per frame and not only when they differ.
    for (INT Round = 0; Round < 2; ++Round) {
      // Takes the case's occlusion at once. Smoothed from the previous case, it would not be at 60
      // or 61 when the limit is checked.
      Emitter->mComponentFlags |= UAkComponent::AKCOMP_FirstUpdate;
      AK::Headless::ClearCalls();
      Frame();
      const auto Calls = AK::Headless::GetCalls(ECallKind::SetAuxSendValues);
      // One call is expected even for an empty list, since that is what takes earlier sends away.
      ASSERT_EQ(Calls.size(), 1u);
      EXPECT_EQ(Calls[0].Sends, Case.Expected);
    }
  }
}

TEST_F(FGloamAudioUpdateTest, AGroupedEmitterSoundsFromItsChildrenAndMeetsTheSendTest) {
  Register();
  ATestSoundGroup* Group = Level->Spawn<ATestSoundGroup>(FVector());
  ASSERT_NE(Group, nullptr);
  // Twenty children from x = 1000 down to 810. Only the first sixteen count, and the last of those
  // is at 1000 - 150 = 850, so the nearer ones beyond it must be ignored.
  for (INT i = 0; i < 20; ++i) Group->Children.AddItem(FVector(1000.f - 10.f * i, 0.f, 0.f));
  UAkComponent* GroupEmitter = Device->FindOrCreateEmitter(Group, NAME_None);
  const AkGameObjectID GroupObject = GroupEmitter->GetGameObjectID();
  Occluder.GroupObstruction = 30.f;
  Occluder.GroupOcclusion = 40.f;
  // The send level stays 0, yet one send is expected below: the bus decides whether a send is
  // valid, not its level.
  Occluder.Bus[0] = 9;
  // Sets the count to a known start, so that the tenth of the frames below is the one that brings
  // it to 10 and refreshes the group.
  GroupEmitter->mFrameCounter = 0;
  for (INT Update = 0; Update < 10; ++Update) Frame();
  EXPECT_TRUE(Group->bInitialized);
  EXPECT_EQ(AK::Headless::GetPositions(GroupObject).size(), 16u) << "at most sixteen children";
  ASSERT_EQ(Occluder.GroupAsks.size(), 1u) << "refreshed on tenth frames only";
  EXPECT_EQ(Occluder.GroupAsks[0], FVector(850.f, 0.f, 0.f)) << "the nearest of the sixteen";
  EXPECT_FLOAT_EQ(GroupEmitter->mGroupOcclusion, 40.f);
  EXPECT_EQ(GroupEmitter->mFrameCounter, 10u) << "one step per frame";
  EXPECT_EQ(AK::Headless::GetAuxSends(GroupObject).size(), 1u) << "its sends were set on the first update";

  // With obstruction turned off for the group, the 40 found earlier must no longer be used. The
  // first-update flag makes the change show in one frame instead of fading.
  Group->bOcclusion = FALSE;
  GroupEmitter->mComponentFlags |= UAkComponent::AKCOMP_FirstUpdate;
  Frame();
  EXPECT_EQ(GroupEmitter->mSmoothedOcclusion, 0.f);
}

TEST_F(FGloamAudioUpdateTest, PauseAndResumeFollowTheGameAndTheOverlay) {
  UAkEvent* Pause = ConstructObject<UAkEvent>(Level->GetPackage(), FName(TEXT("Pause_All")));
  UAkEvent* Resume = ConstructObject<UAkEvent>(Level->GetPackage(), FName(TEXT("Resume_All")));
  Device->SetOccluder(&Occluder, 0.133f, 0.133f, 0.267f, nullptr, Pause, Resume);
  UBOOL bOverlay = FALSE;
  // The hook reads bOverlay by reference, so setting the variable takes effect at the next frame's
  // query.
  FHookRegistration Overlay = UGloamAudioDevice::OnQueryOverlayOpen().Add([&](UBOOL& _bOpen) { _bOpen = bOverlay; });
  // Returns the events posted since the last call and forgets them, so each check below covers
  // only the frames just run.
  auto Posted = [] {
    std::vector<AkUniqueID> Ids;
    for (const auto& Call : AK::Headless::GetCalls(ECallKind::PostEvent)) Ids.push_back(Call.Id);
    AK::Headless::ClearCalls();
    return Ids;
  };
  Frame();
  EXPECT_TRUE(Posted().empty());
  bOverlay = TRUE;
  Frame();
  EXPECT_EQ(Posted(), std::vector<AkUniqueID>{Pause->GetEventID()});
  Frame();
  EXPECT_TRUE(Posted().empty()) << "once per pause";
  bOverlay = FALSE;
  // The overlay is closed but the game does not tick, so the resume is left out.
  Device->Update(FALSE, 1.f / 60.f);
  EXPECT_TRUE(Posted().empty()) << "no resume while the game does not tick";
  bOverlay = TRUE;
  Frame();
  // The pause is posted again with no resume between the two, so the frame without a tick did end
  // the first pause.
  EXPECT_EQ(Posted(), std::vector<AkUniqueID>{Pause->GetEventID()});
  bOverlay = FALSE;
  Frame();
  EXPECT_EQ(Posted(), std::vector<AkUniqueID>{Resume->GetEventID()});
}

TEST_F(FGloamAudioUpdateTest, TheViewsListenerIsTheDevicesAndTheSoundEnginesInItsCoordinates) {
  // The arguments after the location are up, then front. Both turn like a position, (X, Y, Z) to
  // (-X, Z, Y): up (0, 0, 1) becomes (0, 1, 0) and front (1, 0, 0) becomes (-1, 0, 0).
  UGloamAudioDevice::SetListener(0, FVector(10.f, 20.f, 30.f), FVector(0.f, 0.f, 1.f), FVector(1.f, 0.f, 0.f));
  UGloamAudioDevice::SetListener(1, FVector(5.f, 6.f, 7.f), FVector(0.f, 0.f, 1.f), FVector(0.f, 1.f, 0.f));
  EXPECT_EQ(Device->mListenerLocation, FVector(10.f, 20.f, 30.f)) << "listener 0 only";
  const AkListenerPosition View = AK::Headless::GetListenerPosition(0);
  EXPECT_EQ(View.Position, (AkVector{-10.f, 30.f, 20.f}));
  EXPECT_EQ(View.OrientationFront, (AkVector{-1.f, 0.f, 0.f}));
  EXPECT_EQ(View.OrientationTop, (AkVector{0.f, 1.f, 0.f}));
  EXPECT_EQ(AK::Headless::GetListenerPosition(1).Position, (AkVector{-5.f, 7.f, 6.f}));
}

TEST_F(FGloamAudioUpdateTest, AttenuationScaleReachesARunningSoundEngineOnly) {
  Emitter->SetAttenuationScale(2.f);
  ASSERT_EQ(AK::Headless::GetCalls(ECallKind::SetAttenuationScale).size(), 1u);
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::SetAttenuationScale)[0].Value, 2.f);
  // The call recorded above is gone after this, so the empty list at the end covers the second
  // scale alone. The emitter keeps its new scale even though nothing is sent.
  Device->Teardown();
  Emitter->SetAttenuationScale(3.f);
  EXPECT_EQ(Emitter->mAttenuationScale, 3.f);
  EXPECT_TRUE(AK::Headless::GetCalls(ECallKind::SetAttenuationScale).empty());
}

// -- The Matinee track ---------------------------------------------------------------------------

class FAkEventTrackTest : public FGloamAudioUpdateTest {
protected:
  // Builds the chain from key to track, group, data and action. The track has to be in the group
  // before AddGroupActor, since TrackInst[0] below is taken as the instance of that one track. The
  // event's name matters too: the voice-over notice is found by it.
  void SetUp() override {
    FGloamAudioUpdateTest::SetUp();
    Track = ConstructObject<UInterpTrackAkEvent>(Level->GetPackage());
    Voice = ConstructObject<UAkEvent>(Level->GetPackage(), FName(TEXT("play_vo_070_se_rvkfight_070_dresk")));
    FAkEventTrackKey Key;
    Key.Time = 1.f;
    Key.AkEvent = Voice;
    Track->AkEvents.AddItem(Key);
    Group = ConstructObject<UInterpGroup>(Level->GetPackage());
    Group->InterpTracks.AddItem(Track);
    Data = ConstructObject<UInterpData>(Level->GetPackage());
    Data->InterpGroups.AddItem(Group);
    Data->InterpLength = 10.f;
    Action = ConstructObject<USeqAct_Interp>(Level->GetPackage());
    Action->InterpData = Data;
    UInterpGroupInst* GroupInst = Action->AddGroupActor(Group, Speaker);
    ASSERT_NE(GroupInst, nullptr);
    Inst = Cast<UInterpTrackInstAkEvent>(GroupInst->TrackInst[0]);
    ASSERT_NE(Inst, nullptr);
    Notices = UInterpTrackAkEvent::OnVoiceOverNotification().Add([this](const FAkVoiceOverNotification& _Notice) {
      ++NoticeCount;
      LastNotice = _Notice;
    });
  }
  // A running total since the calls were last cleared; unlike the pause test's Posted, reading it
  // forgets nothing.
  size_t Posts() { return AK::Headless::GetCalls(ECallKind::PostEvent).size(); }

  UInterpTrackAkEvent* Track = nullptr;
  UAkEvent* Voice = nullptr;
  UInterpGroup* Group = nullptr;
  UInterpData* Data = nullptr;
  USeqAct_Interp* Action = nullptr;
  UInterpTrackInstAkEvent* Inst = nullptr;
  FHookRegistration Notices;
  INT NoticeCount = 0;
  FAkVoiceOverNotification LastNotice;
};

TEST_F(FAkEventTrackTest, AKeyFiresOncePerPlaythroughAndAgainAfterAScrubBack) {
  Action->SetPosition(0.5f, FALSE);
  EXPECT_EQ(Posts(), 0u);
  // Passes the key at 1 by half a second, so the event starts late and is sought 500 ms in to keep
  // up with the track.
  Action->SetPosition(1.5f, FALSE);
  Action->SetPosition(2.5f, FALSE);
  EXPECT_EQ(Posts(), 1u);
  ASSERT_EQ(AK::Headless::GetCalls(ECallKind::SeekOnEvent).size(), 1u);
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::SeekOnEvent)[0].TransitionMs, 500);
  EXPECT_EQ(NoticeCount, 1) << "the named voice-over, without regard to case, once";
  EXPECT_STREQ(LastNotice.TextId, TEXT("9"));
  EXPECT_EQ(LastNotice.Counts[1], 10);

  // Going back before the key stops the event and readies the key, so passing 1 again posts a
  // second time and gives a second notice.
  Action->SetPosition(0.2f, FALSE);
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::StopEvent).size(), 1u);
  Action->SetPosition(1.2f, FALSE);
  EXPECT_EQ(Posts(), 2u);
  EXPECT_EQ(NoticeCount, 2);
}

TEST_F(FAkEventTrackTest, AJumpStopsTheEventsAndPostsNothing) {
  // TRUE marks a jump. It goes over the key at 1 without posting it.
  Action->SetPosition(3.f, TRUE);
  EXPECT_EQ(Posts(), 0u);
  EXPECT_FALSE(AK::Headless::GetCalls(ECallKind::StopEvent).empty());
  // The position is kept even though nothing was posted, so the next step goes on from 3 and not
  // from the start.
  EXPECT_EQ(Inst->LastUpdatePosition, 3.f);
  // An event that lasts a second is done at 2: playing on from the jump fires nothing.
  Voice->mDuration = 1.f;
  Action->SetPosition(3.5f, FALSE);
  EXPECT_EQ(Posts(), 0u);
}

}  // namespace
