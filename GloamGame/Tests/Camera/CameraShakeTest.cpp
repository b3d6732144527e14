// The shake system schedules shake events per category (a full category gives up its lowest
// priority below the new one, else its oldest), scales them by distance, keeps looping ones and lets
// finished rumbles go; the game's shake modifier bounds the engine shakes and makes game shakes loop.
#include "Camera/GloamCameraBehavior.h"
#include "Camera/GloamCameraModifiers.h"
#include "Camera/GloamShakeSystem.h"
#include "GloamCamera.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HitsTestSupport.h"
#include "UnCurve.h"
#include "UnForceFeedback.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs shake events through the hero's shake system and watches both ends: the system's own list
// of entries, and the camera shakes it starts in the player camera's shake modifier. The tests
// step time by hand, with Tick for the system and ModifyCamera or the behaviour's UpdateView for
// the modifier, so an entry can age while its camera shake stands still. The last test needs no
// level and calls the field of view and event modifiers directly with a null camera.
class CameraShakeTest : public FHitsTest {
protected:
  // The order matters: the base fixture provides the level, the spawned hero brings its controller
  // and shake system, and the shake modifier can be looked up only once the controller has its
  // camera.
  void SetUp() override {
    FHitsTest::SetUp();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_NE(Player, nullptr);
    Player->SpawnPlayerCamera();
    Player->ForceFeedbackManager = ConstructObject<UForceFeedbackManager>(Player);
    Shakes = Hero->mShakeSystem;
    ASSERT_NE(Shakes, nullptr);
    ASSERT_NE(GetGloamShakeModifier(), nullptr);
  }
  UGloamCameraModifier_CameraShake* GetGloamShakeModifier() const { return GetGloamCameraShakeModifier(Player); }
  // An event with a one-second camera shake and, when asked, a rumble of that length.
  UGloamShakeEvent* MakeEvent(BYTE _Category, BYTE _Priority, UBOOL _bWaveform = FALSE, DWORD _Flags = 0) {
    // Each call builds a new event with its own camera shake, so a test may change the amplitude
    // or blend of one event without touching another.
    UGloamShakeEvent* Event = ConstructObject<UGloamShakeEvent>(Level->GetPackage());
    Event->Category = _Category;
    Event->Priority = _Priority;
    Event->Flags = _Flags;
    Event->CameraShake = ConstructObject<UGloamCameraShake>(Level->GetPackage());
    Event->CameraShake->OscillationDuration = 1.f;
    Event->CameraShake->RotOscillation.Pitch.Amplitude = 100.f;
    Event->CameraShake->RotOscillation.Pitch.Frequency = 10.f;
    if (_bWaveform) {
      Event->Waveform = ConstructObject<UForceFeedbackWaveform>(Level->GetPackage());
      // A single one-second sample gives the rumble its length. Without a waveform an event has no
      // rumble whose end could take it off the list.
      FWaveformSample Sample;
      Sample.Duration = 1.f;
      Event->Waveform->Samples.AddItem(Sample);
    }
    return Event;
  }
  std::vector<UGloamShakeEvent*> Running() const {
    std::vector<UGloamShakeEvent*> Events;
    // The copy holds bare event pointers in the order of the entries, so the tests can count an
    // event by identity.
    for (const FGloamShakeEntry& Entry : Shakes->mEntries) Events.push_back(Entry.Event);
    return Events;
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  UGloamShakeSystemComponent* Shakes = nullptr;
};

TEST_F(CameraShakeTest, AFullCategoryGivesUpItsLowestPriorityBelowTheNewOneElseItsOldest) {
  Shakes->mMaxShakes[1] = 3;
  struct FCase {
    const char* What;
    BYTE NewPriority;
    // Replaced is an index into Old, whose priorities are 5, 2 and 7 in the order they were added.
    INT Replaced;
  } const Cases[] = {
      {"the lowest of those below", 6, 1},
      {"none below: the oldest", 1, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // This empties the list between the cases. Otherwise the event of category 0 left by the first
    // case would make five entries in the second.
    Shakes->PreLoadCheckpoint();
    UGloamShakeEvent* Old[3] = {MakeEvent(1, 5), MakeEvent(1, 2), MakeEvent(1, 7)};
    for (INT Index = 0; Index < 3; ++Index) {
      Shakes->AddShake(Old[Index], 1.f, TRUE, TRUE);
      // A tick after each add gives the three different ages, 0.3, 0.2 and 0.1 seconds, so Old[0]
      // is clearly the oldest.
      Shakes->Tick(0.1f);
    }
    Shakes->AddShake(MakeEvent(0, 0), 1.f, TRUE, TRUE);  // another category does not count
    UGloamShakeEvent* New = MakeEvent(1, Case.NewPriority);
    // With priority 6, both 5 and 2 lie below it and the 2 at index 1 goes. With priority 1
    // nothing lies below, so age decides and index 0 goes.
    Shakes->AddShake(New, 1.f, TRUE, TRUE);
    const std::vector<UGloamShakeEvent*> Now = Running();
    EXPECT_EQ(Now.size(), 4u) << "three of the category, one of another";
    EXPECT_EQ(std::count(Now.begin(), Now.end(), Old[Case.Replaced]), 0);
    EXPECT_EQ(std::count(Now.begin(), Now.end(), New), 1);
  }
  EXPECT_EQ(Shakes->GetShakeOfKind(13), nullptr);
  Shakes->mShakeKinds[12] = MakeEvent(0, 0);
  // The lookup gives back the very event stored for the kind, not a copy.
  EXPECT_EQ(Shakes->GetShakeOfKind(12), Shakes->mShakeKinds[12]);
}

TEST_F(CameraShakeTest, AnEventRunningAlreadyStartsAgainAndItsCameraShakePlays) {
  UGloamShakeEvent* Event = MakeEvent(0, 0);
  Shakes->AddShake(Event, 0.5f, TRUE, TRUE);
  Shakes->Tick(0.25f);
  Shakes->Tick(0.25f);
  ASSERT_EQ(Shakes->mEntries.Num(), 1);
  // Two ticks of 0.25 add up to 0.5, which gives the restart below an age to set back to zero.
  EXPECT_FLOAT_EQ(Shakes->mEntries(0).Elapsed, 0.5f);
  Shakes->AddShake(Event, 0.5f, TRUE, TRUE);
  ASSERT_EQ(Shakes->mEntries.Num(), 1);
  EXPECT_EQ(Shakes->mEntries(0).Elapsed, 0.f);
  ASSERT_EQ(GetGloamShakeModifier()->ActiveShakes.Num(), 1) << "the restart replaced the playing shake";
  EXPECT_FLOAT_EQ(GetGloamShakeModifier()->ActiveShakes(0).Scale, 0.5f);
  // The new scale multiplies the one the event was added with: 0.5 * 2 = 1. Had it replaced that
  // scale, the playing shake would stand at 2.
  Shakes->SetShakeScale(Event, 2.f);
  EXPECT_FLOAT_EQ(GetGloamShakeModifier()->ActiveShakes(0).Scale, 1.f);
  // Removing an event takes its camera shake out of the modifier at once, with no frame in between
  // to blend it out.
  Shakes->RemoveShake(Event);
  EXPECT_EQ(Shakes->mEntries.Num(), 0);
  EXPECT_EQ(GetGloamShakeModifier()->ActiveShakes.Num(), 0);
}

TEST_F(CameraShakeTest, TheDistanceBetweenTheRadiiSetsTheIntensity) {
  const struct {
    FLOAT Distance;
    // Inside the inner radius the intensity is 1 and past the outer one it is 0. Between them it
    // falls evenly: at 300 it is (500 - 300) / (500 - 100) = 0.5.
    FLOAT Intensity;
  } Cases[] = {{50.f, 1.f}, {300.f, 0.5f}, {600.f, 0.f}};
  AGloamCamera* Camera = GetGloamCamera(Player);
  ASSERT_NE(Camera, nullptr);
  // Distances count from the camera bone's location, so the places are laid out from there and not
  // from the hero's origin.
  const FVector From = Camera->GetCameraBoneLocation();
  for (const auto& Case : Cases) {
    UGloamShakeEvent* Event = MakeEvent(0, 0);
    Event->InnerRadius = 100.f;
    Event->OuterRadius = 500.f;
    Shakes->AddShakeAtLocation(Event, From + FVector(Case.Distance, 0.f, 0.f));
    const INT Index = Shakes->FindEntry(Event);
    // Even the event at 600, whose intensity is 0, gets an entry; distance weakens a shake but
    // does not refuse it.
    ASSERT_NE(Index, INDEX_NONE);
    EXPECT_NEAR(Shakes->mEntries(Index).Intensity, Case.Intensity, 1e-4f) << Case.Distance;
    Shakes->RemoveShake(Event);
  }
}

TEST_F(CameraShakeTest, ALoopingEventPlaysUntilRemovedAndAFinishedRumbleLeavesTheList) {
  UGloamShakeEvent* Looping = MakeEvent(0, 0, TRUE, UGloamShakeEvent::SHAKEEVENT_Loop);
  UGloamShakeEvent* Once = MakeEvent(1, 0, TRUE);
  UGloamShakeEvent* Delayed = MakeEvent(2, 0);
  Delayed->Delay = 0.5f;
  Shakes->AddShake(Looping, 1.f, TRUE, TRUE);
  Shakes->AddShake(Once, 1.f, TRUE, TRUE);
  Shakes->AddShake(Delayed, 1.f, TRUE, TRUE);
  // Delayed was added last, but it has no waveform and is still waiting, so it does not displace
  // the rumble of Once.
  EXPECT_EQ(Player->ForceFeedbackManager->FFWaveform, Once->Waveform) << "the newest rumble plays";
  EXPECT_EQ(Shakes->mEntries(Shakes->FindEntry(Delayed)).State, FGloamShakeEntry::STATE_Waiting);
  // Three seconds in all, well past the one-second rumbles and the half-second delay.
  for (INT Step = 0; Step < 30; ++Step) Shakes->Tick(0.1f);
  EXPECT_NE(Shakes->FindEntry(Looping), INDEX_NONE);
  EXPECT_EQ(Shakes->FindEntry(Once), INDEX_NONE);
  ASSERT_NE(Shakes->FindEntry(Delayed), INDEX_NONE) << "no rumble: it stays until removed";
  EXPECT_EQ(Shakes->mEntries(Shakes->FindEntry(Delayed)).State, FGloamShakeEntry::STATE_Playing);
  // MakeEvent sets the loop flag on the event only, so finding it on the camera shake shows that
  // the system passed it on.
  EXPECT_TRUE(Looping->CameraShake->mShakeFlags & UGloamCameraShake::SHAKE_Loop);
  // The suspended system starts nothing.
  Shakes->mFlags |= UGloamShakeSystemComponent::SHAKESYSTEM_Suspended;
  Shakes->AddShake(MakeEvent(0, 0), 1.f, TRUE, TRUE);
  // The two left are Looping and Delayed; the event added while suspended got no entry.
  EXPECT_EQ(Shakes->mEntries.Num(), 2);
}

TEST_F(CameraShakeTest, TheModifierBoundsTheShakesAndKeepsLoopingGameShakesGoing) {
  UGloamCameraModifier_CameraShake* Modifier = GetGloamShakeModifier();
  // The bound of 10 units is tiny beside the amplitude of 5000 set below, so an unbounded shake
  // would break it clearly.
  Modifier->mMaxRotationChange = FRotator(10, 10, 10);
  UGloamShakeEvent* Event = MakeEvent(0, 0, FALSE, UGloamShakeEvent::SHAKEEVENT_Loop);
  Event->CameraShake->RotOscillation.Pitch.Amplitude = 5000.f;
  // Without a blend-in the shake has its full strength from the first frame, and the bound is
  // tested from the start.
  Event->CameraShake->OscillationBlendInTime = 0.f;
  Shakes->AddShake(Event, 1.f, TRUE, TRUE);
  Modifier->Alpha = 1.f;
  for (INT Step = 0; Step < 40; ++Step) {
    FTPOV View;
    Modifier->ModifyCamera(Modifier->CameraOwner, 0.05f, View);
    EXPECT_LE(Abs(View.Rotation.Pitch), 10);
  }
  EXPECT_EQ(Modifier->ActiveShakes.Num(), 1) << "two seconds of a one-second shake: it loops";
  // Passing FALSE lets the shakes blend out rather than vanish, so it takes the half second of
  // frames below before the list is empty.
  Modifier->StopAllShakes(FALSE);
  for (INT Step = 0; Step < 10; ++Step) {
    FTPOV View;
    Modifier->ModifyCamera(Modifier->CameraOwner, 0.05f, View);
  }
  EXPECT_EQ(Modifier->ActiveShakes.Num(), 0) << "stopped: it blends out and goes";
}

TEST_F(CameraShakeTest, TheBehavioursViewCarriesTheShakesAndTheFieldOfViewModifier) {
  UGloamCameraBehavior* Behavior = ConstructObject<UGloamCameraBehavior>(Level->GetPackage());
  Behavior->mConfig = ConstructObject<UGloamCameraBehaviorConfig>(Level->GetPackage());
  Behavior->mConfig->FOV = 80.f;
  Behavior->Init(Player);
  UGloamShakeEvent* Event = MakeEvent(0, 0, FALSE, UGloamShakeEvent::SHAKEEVENT_Loop);
  Event->CameraShake->OscillationBlendInTime = 0.f;
  Event->CameraShake->LocOscillation.Z.Amplitude = 5.f;
  Event->CameraShake->LocOscillation.Z.Frequency = 7.f;
  Shakes->AddShake(Event, 1.f, TRUE, TRUE);
  GetGloamShakeModifier()->Alpha = 1.f;

  const FVector Eye(50.f, 20.f, 150.f);
  // The flags gather over ten frames because an oscillation can pass through zero in any single
  // one.
  UBOOL bTurned = FALSE, bMoved = FALSE;
  for (INT Step = 0; Step < 10; ++Step) {
    FTPOV View;
    // UpdateView writes the shaken view into its argument, so the eye is put back before each
    // frame to keep one frame's shake out of the next.
    View.Location = Eye;
    Behavior->UpdateView(0.05f, View, FALSE);
    EXPECT_EQ(Behavior->mResultView.Location, Eye) << "the computed view itself stays unshaken";
    bTurned |= View.Rotation.Pitch != Behavior->mResultView.Rotation.Pitch;
    bMoved |= View.Location.Z != Eye.Z;
    // The Z amplitude is 5, and the extra 0.01 leaves room for rounding.
    EXPECT_LE(Abs(View.Location.Z - Eye.Z), 5.01f);
    EXPECT_EQ(View.FOV, 80.f);
  }
  EXPECT_TRUE(bTurned) << "the shake's pitch reaches the view";
  EXPECT_TRUE(bMoved) << "and so does its offset";

  UGloamCameraModifier_FOV* FOV = ConstructObject<UGloamCameraModifier_FOV>(Level->GetPackage());
  // A blend time of 0 lets the target count at once, so three frames are enough below.
  FOV->SetTargetFOV(60.f, 0.f);
  ASSERT_TRUE(Player->PlayerCamera->AddCameraModifier(FOV));
  // Clearing the shakes leaves the new modifier alone to account for the final field of view.
  Shakes->PreLoadCheckpoint();
  FTPOV View;
  for (INT Step = 0; Step < 3; ++Step) {
    View.Location = Eye;
    Behavior->UpdateView(0.05f, View, FALSE);
  }
  EXPECT_EQ(View.FOV, 60.f) << "a modifier that sets the field of view sets the final one";
}

TEST(CameraModifierTest, TheFieldOfViewBlendsToItsTargetAndBackAndAnEventPlaysItsCurvesOnce) {
  UGloamCameraModifier_FOV* FOV = ConstructObject<UGloamCameraModifier_FOV>(UObject::GetTransientPackage());
  FOV->SetTargetFOV(60.f, 0.5f);
  FTPOV View;
  // Twenty frames of 0.05 make one second, twice the blend time. The view starts from 90 in each
  // frame because the modifier overwrites it.
  for (INT Step = 0; Step < 20; ++Step) {
    View.FOV = 90.f;
    FOV->ModifyCamera(nullptr, 0.05f, View);
  }
  EXPECT_EQ(View.FOV, 60.f) << "blended in: the target itself";
  FOV->DisableModifier();
  // Without an argument DisableModifier only begins the blend back, so frames must go on until the
  // modifier turns itself off. The loop's limit keeps the test from hanging if it never does.
  for (INT Step = 0; Step < 20 && !FOV->IsDisabled(); ++Step) {
    View.FOV = 90.f;
    FOV->ModifyCamera(nullptr, 0.05f, View);
  }
  EXPECT_TRUE(FOV->IsDisabled()) << "blended out, then off";
  EXPECT_NEAR(View.FOV, 90.f, 0.01f);

  UCurve* Curve = ConstructObject<UCurve>(UObject::GetTransientPackage());
  Curve->AddKey(0.f, 0.f);
  // The two keys make a ramp of 10 per second, so a value read from it tells the time at which it
  // was sampled.
  Curve->AddKey(1.f, 10.f);
  UGloamCameraModifier_EventSettings* Settings = ConstructObject<UGloamCameraModifier_EventSettings>(UObject::GetTransientPackage());
  Settings->Duration = 1.f;
  Settings->FOVCurve = Curve;
  Settings->YawCurve = Curve;
  UGloamCameraModifier_Event* Event = ConstructObject<UGloamCameraModifier_Event>(UObject::GetTransientPackage());
  // Turned off at once here, so that being enabled afterwards can only come from StartEvent.
  Event->DisableModifier(TRUE);
  Event->StartEvent(Settings);
  EXPECT_FALSE(Event->IsDisabled());
  std::vector<FLOAT> Added;
  for (INT Step = 0; Step < 3; ++Step) {
    FTPOV Shaken;
    Shaken.FOV = 0.f;
    Event->ModifyCamera(nullptr, 0.5f, Shaken);
    Added.push_back(Shaken.FOV);
    if (Step == 1) {
      // The second frame reads the ramp at 0.5 seconds, which is 5 degrees, or 910 units once
      // 910.2 is cut to a whole number.
      EXPECT_EQ(Shaken.Rotation.Yaw, appTrunc(5.f * 182.04445f)) << "degrees to angle units";
    }
  }
  // Each frame samples the time reached before its own step: 0 gives 0, 0.5 gives 5, and at 1.0
  // the event has reached its duration and adds nothing.
  EXPECT_EQ(Added, (std::vector<FLOAT>{0.f, 5.f, 0.f})) << "over at its duration";
  EXPECT_TRUE(Event->IsDisabled());
}

}  // namespace
