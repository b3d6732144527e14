// The sound world: rooms by priority and portals between them, the paths each sound object gets to
// the listener, the room tones and reverb sends around the hero, his outdoor amount, and the
// occlusion manager's hold on the audio device.
#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamAudioOcclusion.h"
#include "GloamAudioOutside.h"
#include "GloamAudioPortal.h"
#include "GloamAudioRT.h"
#include "GloamElevationDetectionVolume.h"
#include "GloamEngine.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnAkComponent.h"
#include "UnCamera.h"
#include "WorldLifeTestSupport.h"

#include <cmath>

namespace AudioRoomsTests {

using AK::Headless::ECallKind;

// Drives the occlusion manager directly, over rooms, portals and sound objects spawned into a test
// level and with the sound engine's calls recorded headlessly. The base fixture starts a game,
// takes its manager and empties the manager's registries, so that a test holds just the rooms and
// portals it builds. Tests of paths run a propagation pass and read the paths it leaves on the
// sound object; the others call one step of the manager and read the fields it writes. The derived
// fixture adds two rooms joined by a door and places the hero by hand, since its tests run no
// propagation pass for him.
class AudioRoomsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The sound engine is process-wide state: it is ended before the device starts and again in
    // TearDown, so that no test inherits what another left running.
    AK::SoundEngine::Term();
    Device = ConstructObject<UGloamAudioDevice>(UObject::GetTransientPackage());
    // Rooted, so that garbage collection cannot take the device before TearDown unroots it.
    Device->AddToRoot();
    // Has to come before StartGame: the game info's occlusion manager registers with the engine's
    // device as it is made.
    Engine->AudioDevice = Device;
    ASSERT_TRUE(Device->InitDevice());
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Level->BeginPlay();
    M = Game->AudioOcclusionManager;
    ASSERT_NE(M, nullptr);
    M->mVolumes.Empty();
    M->mPortals.Empty();
    // The limit is kept squared: 1e12 stands for a distance of 1e6, far beyond these rooms, so
    // distance cuts nothing off unless a test sets its own limit.
    M->mMaxDistanceSquared = 1e12f;
  }
  // Undoes SetUp from the outside in: the engine lets go of the device first, so that nothing
  // reaches it through the engine once it is torn down.
  void TearDown() override {
    Engine->AudioDevice = nullptr;
    Device->Teardown();
    Device->RemoveFromRoot();
    AK::SoundEngine::Term();
    FWorldLifeTest::TearDown();
  }

  // A room taken out of the registry again, so that each test registers in its own order.
  AGloamAudioVolume* Room(const FBox& _Box, INT _Priority, const TCHAR* _Environment = TEXT(""), INT _Zone = 0) {
    auto* Volume = Cast<AGloamAudioVolume>(Level->SpawnVolume(_Box, NAME_None, AGloamAudioVolume::StaticClass()));
    EXPECT_NE(Volume, nullptr);
    M->RemoveVolume(Volume);
    // Set while the room is out of the registry, which goes by priority. Changing it after
    // AddVolume needs OnVolumePriorityChanged as well.
    Volume->mPriority = _Priority;
    Volume->mEnvironmentName = _Environment;
    Volume->mZoneId = _Zone;
    return Volume;
  }
  // Links portal and rooms both ways, as the manager follows connections from either end. _A must
  // not be null; a null _B leaves a portal with one room, which opens onto the outside.
  AGloamAudioPortal* Portal(const FBox& _Box, AGloamAudioVolume* _A, AGloamAudioVolume* _B) {
    auto* Result = Cast<AGloamAudioPortal>(Level->SpawnVolume(_Box, NAME_None, AGloamAudioPortal::StaticClass()));
    EXPECT_NE(Result, nullptr);
    // Removed and then added, so that the portal is listed once whether or not spawning registered
    // it.
    M->RemovePortal(Result);
    M->mPortals.AddItem(Result);
    Result->mConnections.AddItem(_A);
    _A->mConnections.AddItem(Result);
    if (_B) {
      Result->mConnections.AddItem(_B);
      _B->mConnections.AddItem(Result);
    }
    return Result;
  }
  // A sounding actor with its default sound object, on a frame that traces.
  UAkComponent* Sound(const FVector& _Location) {
    AActor* Owner = Level->Spawn<ACameraActor>(_Location);
    UAkComponent* Object = Device->GetSoundObject(Owner, 0);
    EXPECT_NE(Object, nullptr);
    Object->mFrameCounter = 0;
    return Object;
  }
  AGloamPawn_Hero* SpawnHero(const FVector& _Location) {
    return Cast<AGloamPawn_Hero>(Level->SpawnPawn(_Location, 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
  }
  // Builds a tone that plays the named event; the caller hangs it on a room, and the manager
  // writes its current level to mValue.
  UGloamAudioRT* Tone(const TCHAR* _EventName, FLOAT _Inner, FLOAT _Outer) {
    UGloamAudioRT* Result = ConstructObject<UGloamAudioRT>(Level->GetPackage());
    Result->mRoomToneEvent = ConstructObject<UAkEvent>(Level->GetPackage(), FName(_EventName));
    Result->mInnerRadius = _Inner;
    Result->mOuterRadius = _Outer;
    // No fade: one frame takes a tone to its target.
    Result->mRTFlags |= UGloamAudioRT::RT_OverrideFadeTime;
    return Result;
  }
  // Runs one propagation pass for a single object. The result is read from the object's mPaths,
  // which the pass adds to, so a test that runs it again empties them first.
  void Propagate(const FVector& _Listener, UAkComponent* _Object) {
    TArray<UAkComponent*> Objects;
    Objects.AddItem(_Object);
    M->CalculateObstructionOcclusion(_Listener, Objects);
  }

  UGloamAudioDevice* Device = nullptr;
  AWorldLifeTestGameInfo* Game = nullptr;
  // Belongs to the game info and is taken from it in SetUp, so it is valid for as long as Game is.
  UGloamAudioOcclusionManager* M = nullptr;
};

// Sets nothing but the distance, the one value by which the replacement test tells its paths
// apart.
FGloamSoundPath PathOf(FLOAT _Distance) {
  FGloamSoundPath Path;
  Path.Distance = _Distance;
  return Path;
}

// -- Rooms --------------------------------------------------------------------------------------

TEST_F(AudioRoomsTest, OfOverlappingRoomsTheSmallerPriorityOwnsThePointAndTheNewerOnATie) {
  // All three rooms hold the point (0, 0, 100). Priority 3 beats 5, so Alcove takes it from Hall;
  // Twin, with the same box and priority as Alcove, takes it in turn. At x = 300 Hall is the one
  // room left.
  AGloamAudioVolume* Hall = Room(FBox(FVector(-500, -500, 0), FVector(500, 500, 300)), 5);
  AGloamAudioVolume* Alcove = Room(FBox(FVector(-100, -100, 0), FVector(100, 100, 300)), 3);
  AGloamAudioVolume* Twin = Room(FBox(FVector(-100, -100, 0), FVector(100, 100, 300)), 3);
  M->AddVolume(Hall);
  M->AddVolume(Alcove);
  EXPECT_EQ(M->FindVolumeAtPoint(FVector(0, 0, 100)), Alcove);
  EXPECT_EQ(M->FindVolumeAtPoint(FVector(300, 0, 100)), Hall);
  M->AddVolume(Twin);
  EXPECT_EQ(M->FindVolumeAtPoint(FVector(0, 0, 100)), Twin) << "registered later";
  EXPECT_EQ(M->FindVolumeAtPoint(FVector(2000, 0, 100)), nullptr);

  AGloamAudioVolume* Stranger = Room(FBox(FVector(-10, -10, 0), FVector(10, 10, 10)), 0);
  // A copy, not a reference, so that the comparison would show a lost room as well as a changed
  // order.
  const TArray<AGloamAudioVolume*> Before = M->mVolumes;
  M->RemoveVolume(Stranger);
  EXPECT_EQ(M->mVolumes, Before) << "a room never registered";
  EXPECT_FALSE(M->IsVolumeValid(Stranger));
  EXPECT_TRUE(M->IsVolumeValid(Hall));

  // A priority changed after registration: the room is put back in its place.
  Hall->mPriority = 1;
  M->OnVolumePriorityChanged(Hall);
  EXPECT_EQ(M->FindVolumeAtPoint(FVector(0, 0, 100)), Hall);
}

TEST_F(AudioRoomsTest, APointInAPortalOnlyGoesToTheSmallerPriorityOrToTheHerosSide) {
  // The rooms end at x = -100 and begin at x = 100, so the point tested at x = 0 lies in neither,
  // and the portal between them has to decide.
  AGloamAudioVolume* West = Room(FBox(FVector(-1000, -500, 0), FVector(-100, 500, 300)), 0);
  AGloamAudioVolume* East = Room(FBox(FVector(100, -500, 0), FVector(1000, 500, 300)), 0);
  M->AddVolume(West);
  M->AddVolume(East);
  Portal(FBox(FVector(-100, -50, 0), FVector(100, 50, 200)), West, East);
  // The smaller number wins (2/1 gives East, 1/3 gives West) and a tie goes to West, the portal's
  // first connection. In the last case West would win with 1 against 3, but the hero is in East
  // and that comes before priority.
  const struct {
    INT West, East;
    UBOOL bHeroEast;
    AGloamAudioVolume* Expected;
  } Cases[] = {
      {2, 1, FALSE, East}, {1, 3, FALSE, West}, {1, 1, FALSE, West}, {1, 3, TRUE, East},
  };
  for (const auto& Case : Cases) {
    // Written without telling the manager: the choice at a portal compares the two rooms'
    // priorities as they stand, not their places in the registry.
    West->mPriority = Case.West;
    East->mPriority = Case.East;
    // Assigns the whole flag word, so the hero's mark from one case does not last into the next.
    East->mAudioVolumeFlags = Case.bHeroEast ? INT(AGloamAudioVolume::AUDIOVOLUME_HeroInside) : 0;
    EXPECT_EQ(M->FindVolumeAtPoint(FVector(0, 0, 100)), Case.Expected) << Case.West << "/" << Case.East;
  }
}

TEST_F(AudioRoomsTest, AnEmptyEnvironmentNameGivesMinusOneAndCachesNothing) {
  AGloamAudioVolume* Quiet = Room(FBox(FVector(0, 0, 0), FVector(10, 10, 10)), 0);
  EXPECT_EQ(M->GetAuxBusId(Quiet), -1);
  EXPECT_EQ(Quiet->mAuxBusId, -1);
  // As the failed lookup left -1 in place, a name given later is still resolved. The bus name is
  // the environment name with _NG added.
  Quiet->mEnvironmentName = TEXT("Cellar");
  const INT Id = M->GetAuxBusId(Quiet);
  EXPECT_EQ(Id, (INT)UAkAudioDevice::GetIDFromString(TEXT("Cellar_NG")));
  // The id is already held in mAuxBusId, so a new name has no effect on it.
  Quiet->mEnvironmentName = TEXT("Attic");
  EXPECT_EQ(M->GetAuxBusId(Quiet), Id) << "resolved once";
}

TEST_F(AudioRoomsTest, TheOutsideRoomComesOnFirstUseAndTakesTheOutsidePortals) {
  EXPECT_EQ(M->mOutsideVolume, nullptr);
  AGloamAudioVolume* Yard = Room(FBox(FVector(0, 0, 0), FVector(100, 100, 100)), 4);
  AGloamAudioPortal* Gate = Portal(FBox(FVector(100, 0, 0), FVector(120, 100, 100)), Yard, nullptr);
  // Has to be set before the room is registered: AddVolume makes the outside room and connects the
  // flagged portals to it.
  Gate->mPortalFlags |= AGloamAudioPortal::PORTAL_ConnectsOutside;
  M->AddVolume(Yard);
  AGloamAudioOutside* Outside = M->mOutsideVolume;
  ASSERT_NE(Outside, nullptr);
  EXPECT_EQ(Outside->GetName(), FString(UGloamAudioOcclusionManager::OutsideVolumeName));
  EXPECT_TRUE(Outside->mConnections.ContainsItem(Gate));
  EXPECT_EQ(M->GetOtherSideVolume(Gate, Yard), Outside) << "a portal with one room opens onto the outside";
  EXPECT_EQ(M->GetOtherSideVolume(nullptr, Yard), Outside);
  // Taking the room out also takes its portal off the outside's connections, though the outside
  // room itself stays.
  M->RemoveVolume(Yard);
  EXPECT_FALSE(Outside->mConnections.ContainsItem(Gate));
  // A real room is preferred to the outside one, and a null second candidate leaves the first.
  EXPECT_EQ(M->ChooseSoundVolume(Outside, Yard), Yard);
  EXPECT_EQ(M->ChooseSoundVolume(Yard, nullptr), Yard);
}

// -- Paths --------------------------------------------------------------------------------------

TEST_F(AudioRoomsTest, ASoundInTheListenersRoomGetsOneDirectPathOnlyOnceAFrame) {
  AGloamAudioVolume* Hall = Room(FBox(FVector(-500, -500, 0), FVector(500, 500, 300)), 0);
  M->AddVolume(Hall);
  UAkComponent* Object = Sound(FVector(300, 0, 100));
  // Level with the sound and 600 away along x, inside the same room, so the path is the straight
  // line between them.
  const FVector Listener(-300, 0, 100);
  Propagate(Listener, Object);
  ASSERT_EQ(Object->mPaths.Num(), 1);
  EXPECT_EQ(Object->mPaths(0).bDirect, 1);
  EXPECT_EQ(Object->mPaths(0).Occlusion, 0.f);
  EXPECT_FLOAT_EQ(Object->mPaths(0).Distance, 600.f);
  // Besides the path, the pass records the room on the sound object and the object's owner in the
  // room.
  EXPECT_EQ(Object->mVolume, Hall);
  EXPECT_TRUE(Hall->mSoundActors.ContainsItem(Object->GetOwner()));
  Propagate(Listener, Object);
  EXPECT_EQ(Object->mPaths.Num(), 1) << "a second call in the frame";
}

TEST_F(AudioRoomsTest, AFifthPathReplacesTheLongestOnlyWhenShorter) {
  UAkComponent* Object = Sound(FVector(0, 0, 0));
  const TArray<AGloamAudioPortal*> NoPortals;
  // Four paths fill the list. The longest stands second, not last, so that the order after a
  // replacement shows how it was taken out.
  const FLOAT A = 100.f, B = 400.f, C = 200.f, D = 300.f;
  auto Fill = [&] {
    Object->mPaths.Empty();
    for (FLOAT Distance : {A, B, C, D}) Object->mPaths.AddItem(PathOf(Distance));
  };
  auto Distances = [&] {
    std::vector<FLOAT> Result;
    for (const FGloamSoundPath& Path : Object->mPaths) Result.push_back(Path.Distance);
    return Result;
  };
  Fill();
  FGloamSoundPath E = PathOf(150.f);
  M->AddSoundPath(Object, FVector(), E, NoPortals);
  // The last path, D, moves into the slot of the longest, B, and the new one goes to the end. The
  // list is therefore not kept in order of distance.
  EXPECT_EQ(Distances(), (std::vector<FLOAT>{A, D, C, 150.f}));
  Fill();
  // Equal to the longest: a new path has to be strictly shorter to get in.
  FGloamSoundPath Long = PathOf(400.f);
  M->AddSoundPath(Object, FVector(), Long, NoPortals);
  EXPECT_EQ(Distances(), (std::vector<FLOAT>{A, B, C, D})) << "not shorter than the longest";
}

// Four rooms in a row, each of its own zone, joined by portals 400 apart: from the first the walk
// crosses two zone changes, and the maximum distance stops it at a portal beyond it.
TEST_F(AudioRoomsTest, PortalPathsStopAtTwoZoneChangesAndAtTheMaximumDistance) {
  AGloamAudioVolume* Rooms[4];
  for (INT Index = 0; Index < 4; ++Index) {
    // Room 0 spans x 0 to 380, room 1 spans 400 to 780, and so on; the portals fill the gaps of
    // 20, with centres at 390, 790 and 1190.
    const FLOAT X = Index * 400.f;
    Rooms[Index] = Room(FBox(FVector(X, -100, 0), FVector(X + 380, 100, 300)), 0, TEXT(""), Index);
    M->AddVolume(Rooms[Index]);
  }
  for (INT Index = 0; Index < 3; ++Index) {
    const FLOAT X = Index * 400.f + 380;
    AGloamAudioPortal* Door = Portal(FBox(FVector(X, -50, 0), FVector(X + 20, 50, 200)), Rooms[Index], Rooms[Index + 1]);
    Door->mOpenOcclusion = 60.f;
    Door->mOpenObstruction = 10.f;
    // No distance is worked out from this here; the kind is carried along to the finished path,
    // where it is checked as PenaltyKind.
    Door->mDistancePenaltyKind = 2;
  }
  UAkComponent* Second = Sound(FVector(600, 0, 100));
  UAkComponent* Third = Sound(FVector(1000, 0, 100));
  UAkComponent* Fourth = Sound(FVector(1400, 0, 100));
  const FVector Listener(100, 0, 100);
  // From the listener at x = 100 the first portal is 290 away and the second 690. A limit of 250
  // stops the walk at the first; 600 lets it through the first, to the second room's sound at 290
  // + 210 = 500, but not through the second; the last limit leaves the zone changes as the only
  // bound.
  const struct {
    FLOAT MaxDistance;
    INT SecondPaths, ThirdPaths;
  } Cases[] = {{250.f, 0, 0}, {600.f, 1, 0}, {100000.f, 1, 1}};
  for (const auto& Case : Cases) {
    M->mMaxDistanceSquared = Case.MaxDistance * Case.MaxDistance;
    for (UAkComponent* Object : {Second, Third, Fourth}) {
      // Each case starts with no paths and the updated mark cleared, so the counts come from that
      // case's limit alone.
      Object->mPaths.Empty();
      Object->mComponentFlags &= ~UAkComponent::AKCOMP_Updated;
    }
    TArray<UAkComponent*> Objects;
    for (UAkComponent* Object : {Second, Third, Fourth}) Objects.AddItem(Object);
    M->CalculateObstructionOcclusion(Listener, Objects);
    EXPECT_EQ(Second->mPaths.Num(), Case.SecondPaths) << Case.MaxDistance;
    EXPECT_EQ(Third->mPaths.Num(), Case.ThirdPaths) << Case.MaxDistance;
    EXPECT_EQ(Fourth->mPaths.Num(), 0) << "three zone changes away";
  }
  // Through two portals: the penalties add up to at most 100, the second scaled by the chain.
  ASSERT_EQ(Third->mPaths.Num(), 1);
  // Each door gives 60 occlusion and 10 obstruction: two of them make 20 obstruction, while the
  // occlusion stops at 100. The distance is 290 + 400 + 210 = 900.
  const FGloamSoundPath& Path = Third->mPaths(0);
  EXPECT_EQ(Path.bDirect, 0);
  EXPECT_EQ(Path.Occlusion, 100.f);
  EXPECT_FLOAT_EQ(Path.Obstruction, 20.f);
  EXPECT_EQ(Path.PenaltyKind, 2);
  EXPECT_NEAR(Path.Distance, 900.f, 1.f) << "listener to the first portal, on to the second, on to the source";
}

TEST_F(AudioRoomsTest, ADirectPathIsTracedOnTenthFramesAndTakesTheCachedValueBetween) {
  AGloamAudioVolume* Hall = Room(FBox(FVector(-500, -500, 0), FVector(500, 500, 300)), 9);
  M->AddVolume(Hall);
  auto* Screen = Cast<AGloamAudioObstructionVolume>(
      Level->SpawnVolume(FBox(FVector(-20, -200, 0), FVector(20, 200, 300)), NAME_None, AGloamAudioObstructionVolume::StaticClass()));
  ASSERT_NE(Screen, nullptr);
  // The screen is there to stand in the ray between x = 300 and x = -300. Out of the registry it
  // does not count as a room, and listener and sound stay together in Hall.
  M->RemoveVolume(Screen);
  Screen->mObstruction = 40.f;
  Screen->mOcclusion = 30.f;
  UAkComponent* Object = Sound(FVector(300, 0, 100));
  Object->mComponentFlags |= UAkComponent::AKCOMP_ObstructionTest;
  const FVector Listener(-300, 0, 100);
  Propagate(Listener, Object);
  // The frame counter is still 0, a multiple of ten, so this pass traces and takes both values
  // from the screen it hits.
  ASSERT_EQ(Object->mPaths.Num(), 1);
  EXPECT_EQ(Object->mPaths(0).Obstruction, 40.f);
  EXPECT_EQ(Object->mPaths(0).Occlusion, 30.f);
  // The screen goes, but until the next tenth frame the last trace counts.
  Screen->mObstruction = 0.f;
  Object->mPaths.Empty();
  // Not a multiple of ten: the path gets the 40 kept from the first trace, although the screen now
  // holds 0.
  Object->mFrameCounter = 1;
  Propagate(Listener, Object);
  EXPECT_EQ(Object->mPaths(0).Obstruction, 40.f);
  Object->mPaths.Empty();
  // Traced again, and the screen's new value replaces the kept one.
  Object->mFrameCounter = 10;
  Propagate(Listener, Object);
  EXPECT_EQ(Object->mPaths(0).Obstruction, 0.f);
}

// -- Room tones, sends and the outdoor amount -------------------------------------------------------

class AudioRoomTonesTest : public AudioRoomsTest {
protected:
  // The base goes first, since it empties the registries these rooms are added to. The rooms meet
  // at x = 0, where the door has its centre, so the hero's distance to it in the tests is simply
  // his x without the sign.
  void SetUp() override {
    AudioRoomsTest::SetUp();
    West = Room(FBox(FVector(-1000, -500, 0), FVector(0, 500, 300)), 0, TEXT("Env_West"));
    East = Room(FBox(FVector(0, -500, 0), FVector(1000, 500, 300)), 0, TEXT("Env_East"));
    M->AddVolume(West);
    M->AddVolume(East);
    Door = Portal(FBox(FVector(-10, -50, 0), FVector(10, 50, 200)), West, East);
    Door->mInnerRadius = 150.f;
    Door->mOuterRadius = 400.f;
    Hero = SpawnHero(FVector(-100, 0, 100));
    ASSERT_NE(Hero, nullptr);
    M->mHeroActor = Hero;
    HeroSound = Device->GetSoundObject(Hero, 0);
    ASSERT_NE(HeroSound, nullptr);
    // Set by hand, as no propagation pass finds his room here. He therefore counts as being in
    // West wherever a test moves him.
    HeroSound->mVolume = West;
  }

  AGloamAudioVolume* West = nullptr;
  AGloamAudioVolume* East = nullptr;
  AGloamAudioPortal* Door = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  // The hero's default sound object; his room is read from it and the room tones are posted on it.
  UAkComponent* HeroSound = nullptr;
};

TEST_F(AudioRoomTonesTest, TonesCrossFadeThroughTheNearestPortalByItsDoor) {
  West->mRoomTone = Tone(TEXT("Amb_West"), 150.f, 400.f);
  UGloamAudioRT* EastTone = Tone(TEXT("Amb_East"), 150.f, 400.f);
  UGloamAudioRT* SameEvent = Tone(TEXT("Amb_East"), 150.f, 400.f);
  // A second tone object with West's event: what counts as the same tone is the event, not the
  // object.
  SameEvent->mRoomToneEvent = West->mRoomTone->mRoomToneEvent;
  // Own and Other add up to 1 wherever the events differ. At 100 from the door, inside the 150
  // radius, they are even; a door half closed halves the far share, 0.5 * 0.5 = 0.25, and the near
  // one takes the rest. Sharing an event, the near tone keeps its full level.
  const struct {
    const char* What;
    UGloamAudioRT* Beyond;
    UBOOL bDoor;
    FLOAT Closed;
    FLOAT HeroX;
    FLOAT Own, Other;
  } Cases[] = {
      {"within the inner radius", EastTone, FALSE, 0.f, -100.f, 0.5f, 0.5f},
      {"a half-closed door", EastTone, TRUE, 0.5f, -100.f, 0.75f, 0.25f},
      {"between the radii", EastTone, FALSE, 0.f, -300.f, 0.75f, 0.25f},
      {"beyond the outer radius", EastTone, FALSE, 0.f, -600.f, 1.f, 0.f},
      {"the same event beyond", SameEvent, FALSE, 0.f, -100.f, 1.f, 0.f},
  };
  for (const auto& Case : Cases) {
    East->mRoomTone = Case.Beyond;
    Door->mPortalFlags = Case.bDoor ? INT(AGloamAudioPortal::PORTAL_Door) : 0;
    Door->mClosedAmount = Case.Closed;
    Hero->Location = FVector(Case.HeroX, 0.f, 100.f);
    M->ProcessRoomTones(0.1f);
    EXPECT_FLOAT_EQ(West->mRoomTone->mValue, Case.Own) << Case.What;
    if (Case.Beyond != SameEvent) { EXPECT_FLOAT_EQ(EastTone->mValue, Case.Other) << Case.What; }
    EXPECT_EQ(M->mCurrentRoomTone, West->mRoomTone);
    // The slot names the tone beyond even where it has no share, as at 600 from the door.
    EXPECT_EQ(M->mAdjacentRoomTone, Case.Beyond);
  }
}

TEST_F(AudioRoomTonesTest, TheHerosTonesPlayOnHimAndATonThatLeavesBothSlotsStops) {
  // Has to exist before the first ProcessRoomTones, or the posts counted below would not be
  // recorded.
  AK::Headless::FCallRecorder Recorder;
  West->mRoomTone = Tone(TEXT("Amb_West"), 150.f, 400.f);
  East->mRoomTone = Tone(TEXT("Amb_East"), 150.f, 400.f);
  const AkGameObjectID HeroObject = HeroSound->GetGameObjectID();
  auto Posted = [&](UGloamAudioRT* _Tone) {
    INT Count = 0;
    for (const auto& Call : AK::Headless::GetCalls(ECallKind::PostEvent))
      Count += Call.Id == _Tone->mRoomToneEvent->GetEventID() && Call.GameObject == HeroObject;
    return Count;
  };
  M->ProcessRoomTones(0.1f);
  EXPECT_EQ(Posted(West->mRoomTone), 1);
  // The tone beyond restarts as it rises from silence, whether or not it was just started.
  EXPECT_GE(Posted(East->mRoomTone), 1);
  EXPECT_TRUE(West->mRoomTone->IsPlaying());
  M->ProcessRoomTones(0.1f);
  EXPECT_EQ(Posted(West->mRoomTone), 1) << "started once";
  // Kept aside, because the room's own pointer is cleared next and the tone still has to be
  // checked.
  UGloamAudioRT* EastTone = East->mRoomTone;
  East->mRoomTone = nullptr;
  M->ProcessRoomTones(0.1f);
  EXPECT_FALSE(EastTone->IsPlaying());
  EXPECT_EQ(EastTone->mValue, 0.f);
  const auto Stops = AK::Headless::GetCalls(ECallKind::ExecuteActionOnEvent);
  // Exactly one stop: the tone that left is stopped on the hero's object, and West's plays on.
  ASSERT_EQ(Stops.size(), 1u);
  EXPECT_EQ(Stops[0].Id, EastTone->mRoomToneEvent->GetEventID());
  EXPECT_EQ(Stops[0].GameObject, HeroObject);
}

TEST_F(AudioRoomTonesTest, SendsFollowTheNearestPortalAndAPortalPathSendsOnlyToItsOwnRoom) {
  UAkComponent* Object = Sound(FVector(0, 0, 0));
  const DWORD WestBus = UAkAudioDevice::GetIDFromString(TEXT("Env_West_NG"));
  const DWORD EastBus = UAkAudioDevice::GetIDFromString(TEXT("Env_East_NG"));
  // Own and Other share a total of 0.5. At 100 from the door a direct sound splits it evenly, 0.25
  // each, while one heard through a portal gives it all to its own room. An Other of -1 means that
  // no second send is expected.
  const struct {
    const char* What;
    FLOAT X;
    UBOOL bDirect;
    FLOAT Own, Other;
  } Cases[] = {
      {"heard through a portal", -100.f, FALSE, 0.5f, -1.f},
      {"within the inner radius", -100.f, TRUE, 0.25f, 0.25f},
      {"between the radii", -300.f, TRUE, 0.375f, 0.125f},
      {"beyond the outer radius", -600.f, TRUE, 0.5f, -1.f},
  };
  for (const auto& Case : Cases) {
    Object->GetOwner()->Location = FVector(Case.X, 0.f, 100.f);
    Object->mVolume = West;
    // Drops the portal kept on the object, so that each case looks for the nearest one from its
    // new place.
    Object->ClearEnvironmentPortal();
    Object->mPaths.Empty();
    FGloamSoundPath Path;
    Path.bDirect = Case.bDirect ? 1 : 0;
    Object->mPaths.AddItem(Path);
    // 77 and 0.9 are marks: if they come back unchanged, the call did not write a second send.
    DWORD Bus = 0, SecondBus = 77;
    FLOAT Send = 0.f, SecondSend = 0.9f;
    M->ProcessEnvironments(Object, Bus, Send, SecondBus, SecondSend);
    EXPECT_EQ(Bus, WestBus) << Case.What;
    EXPECT_FLOAT_EQ(Send, Case.Own) << Case.What;
    if (Case.Other < 0.f) {
      EXPECT_EQ(SecondBus, 77u) << Case.What << ": the caller's values stay";
      EXPECT_FLOAT_EQ(SecondSend, 0.9f) << Case.What;
    } else {
      EXPECT_EQ(SecondBus, EastBus) << Case.What;
      EXPECT_FLOAT_EQ(SecondSend, Case.Other) << Case.What;
    }
  }
}

// Standing on the centre of an outside portal of no radius: the ratio counts as 0, not 0 / 0.
TEST_F(AudioRoomTonesTest, TheOutdoorAmountFollowsTheHeroAtAnOutsidePortal) {
  if (!Game->AudioManager) Game->AudioManager = ConstructObject<UGloamAudioManager>(Level->GetPackage());
  Game->AudioManager->mGlobalAudioSettings = nullptr;
  West->mOutdoorAmount = 0.2f;
  // Its centre is (-500, 0, 100), well away from the door at x = 0, and being 0.2 closed it lets
  // through 1 - 0.2 = 0.8 of the outdoor amount.
  AGloamAudioPortal* Window = Portal(FBox(FVector(-520, -20, 80), FVector(-480, 20, 120)), West, nullptr);
  Window->mPortalFlags |= AGloamAudioPortal::PORTAL_ConnectsOutside;
  Window->mOuterRadius = 0.f;
  Window->mClosedAmount = 0.2f;
  // Start values that the later results differ from, so that the first call can be seen to leave
  // both alone.
  Game->mSmoothedOutdoorAmount = 0.5f;
  Game->mHeroHeightAboveElevation = -1.f;
  M->ProcessElevation(0.1f);
  EXPECT_EQ(Game->mSmoothedOutdoorAmount, 0.5f) << "no elevation volume: nothing changes";
  EXPECT_EQ(Game->mHeroHeightAboveElevation, -1.f);

  auto* Floor = Cast<AGloamElevationDetectionVolume>(
      Level->SpawnVolume(FBox(FVector(-1000, -500, 20), FVector(0, 500, 300)), NAME_None, AGloamElevationDetectionVolume::StaticClass()));
  ASSERT_NE(Floor, nullptr);
  M->RegisterElevationVolume(Floor);
  ASSERT_EQ(M->mCurrentElevationVolume, Floor);
  Hero->Location = Window->GetCentre();
  M->ProcessElevation(0.f);
  EXPECT_FLOAT_EQ(Game->mSmoothedOutdoorAmount, 0.75f * 0.8f) << "no time and no smoothing time: the target";
  // The height is taken from the bottom of the elevation volume: the hero at z = 100 over a floor
  // at z = 20 gives 80.
  EXPECT_FLOAT_EQ(Game->mHeroHeightAboveElevation, 100.f - 20.f);
  Window->mOuterRadius = 200.f;
  Hero->Location = Window->GetCentre() + FVector(100.f, 0.f, 0.f);
  M->ProcessElevation(0.1f);
  // Halfway out, at 100 of a radius of 200, the amount falls from 0.75 to 0.5 before the closing
  // factor of 0.8.
  EXPECT_FLOAT_EQ(Game->mSmoothedOutdoorAmount, 0.5f * 0.8f);
  // Now 400 from the window and outside its radius. The door is only 100 away but does not connect
  // outside, so it adds nothing.
  Hero->Location = FVector(-100.f, 0.f, 100.f);
  M->ProcessElevation(0.1f);
  EXPECT_FLOAT_EQ(Game->mSmoothedOutdoorAmount, 0.2f) << "away from the window: the room's own";
}

TEST_F(AudioRoomTonesTest, TheDisplayShowsNoToneBeyondAsOneLine) {
  // East gets no tone, so the hero's room has one and the room beyond has none.
  West->mRoomTone = Tone(TEXT("Amb_West"), 150.f, 400.f);
  M->ProcessRoomTones(0.1f);
  TArray<FGloamRoomToneDebugLine> Lines;
  M->BuildRoomToneDebugLines(Lines);
  ASSERT_GE(Lines.Num(), 2);
  EXPECT_EQ(Lines(0).Text, FString(TEXT("RoomTone Volumes: ")));
  EXPECT_EQ(Lines(0).Y, 101.f);
  EXPECT_EQ(Lines(1).X, 250.f);
  EXPECT_EQ(Lines(1).Text, West->GetName() + TEXT(" / ") + East->GetName());
  const FGloamRoomToneDebugLine& Last = Lines.Last();
  EXPECT_EQ(Last.Text, FString(TEXT("N/A")));
  // Counted back from the end, so the check does not depend on how many lines the first block
  // takes.
  const FGloamRoomToneDebugLine& LastLabel = Lines(Lines.Num() - 2);
  EXPECT_EQ(LastLabel.Text, FString(TEXT("RoomTone Name: ")));
  EXPECT_EQ(Lines(Lines.Num() - 3).Text.Len(), 74) << "the rule before the second block";
}

// -- The device ----------------------------------------------------------------------------------

TEST_F(AudioRoomsTest, AManagerGoingAwayWithdrawsOnlyItsOwnOccluder) {
  // The cast gives the manager's interface pointer, the type the device holds, so that like is
  // compared with like.
  EXPECT_EQ(Device->mOccluder, static_cast<IGloamAudioOccluder*>(M)) << "the game info's registered as it was made";
  auto* Older = ConstructObject<UGloamAudioOcclusionManager>(Level->GetPackage());
  Older->RegisterWithAudioDevice();
  auto* Newer = ConstructObject<UGloamAudioOcclusionManager>(Level->GetPackage());
  // The device holds one occluder, and the last to register replaces the one before.
  Newer->RegisterWithAudioDevice();
  ASSERT_EQ(Device->mOccluder, static_cast<IGloamAudioOccluder*>(Newer));
  // Starts the destruction directly instead of waiting for a garbage collection. Older finds
  // another occluder in the device and leaves it there.
  Older->ConditionalBeginDestroy();
  EXPECT_EQ(Device->mOccluder, static_cast<IGloamAudioOccluder*>(Newer));
  Newer->ConditionalBeginDestroy();
  // The slot becomes empty; it does not go back to the game info's manager, though that one still
  // exists.
  EXPECT_EQ(Device->mOccluder, nullptr);
}

}  // namespace AudioRoomsTests
