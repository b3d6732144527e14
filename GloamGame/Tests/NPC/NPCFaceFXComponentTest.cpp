// The NPC's FaceFX component: the faces of its state in the random, first and second modes, the
// random intervals from the game's own stream, and the faces it is asked to play.
#include "WorldLifeTestSupport.h"

#include "GloamBarkManager.h"
#include "GloamNPCFaceFXComponent.h"
#include "GloamPawn_NPC.h"
#include "UnController.h"
#include "UnFaceFX.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// Gives each test a started game, an NPC with a face mesh, an anim set of two one-second faces,
// and one facial state that uses them. The component under test is attached and enabled but not
// stored in the NPC's mFaceFXComponent, so a test that goes through the NPC must set that field
// itself.
class NPCFaceFXComponentTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    Set = ConstructObject<UFaceFXAnimSet>(Game);
    for (const TCHAR* Name : {TEXT("Idle"), TEXT("Smirk")}) {
      FFaceFXAnimEntry Entry;
      Entry.Group = TEXT("Face");
      Entry.Name = Name;
      Entry.Duration = 1.f;
      Set->Animations.AddItem(Entry);
    }
    auto* Body = ConstructObject<USkeletalMesh>(Game);
    // The FaceFX asset is put on the mesh before the mesh goes to the component. The assertion
    // below checks that an instance came of it, because Playing() dereferences that instance
    // without a null check.
    Body->FaceFXAsset = ConstructObject<UFaceFXAsset>(Game);
    Face = ConstructObject<USkeletalMeshComponent>(NPC);
    Face->SetSkeletalMesh(Body);
    NPC->AttachComponent(Face);
    // Must be set before the FaceFX component is attached further down, since that component picks
    // up its mFaceMesh on attach.
    NPC->Mesh = Face;
    ASSERT_NE(Face->GetFaceFXInstance(), nullptr);

    NPC->mFacialStateData = ConstructObject<UGloamNPCFacialStateData>(NPC);
    FGloamNPCFacialState State;
    // A state's faces are found by matching this value with the NPC's state, so the entry takes
    // the NPC's own. Shifting it by one leaves the NPC without faces.
    State.mState = NPC->mOverrideState;
    State.mAnimSet = Set;
    State.mGroupName = TEXT("Face");
    // Slot 0 is the face of the first mode and slot 1 that of the second.
    State.mAnimNames[0] = TEXT("Idle");
    State.mAnimNames[1] = TEXT("Smirk");
    NPC->mFacialStateData->mStates.AddItem(State);

    Component = ConstructObject<UGloamNPCFaceFXComponent>(NPC);
    NPC->AttachComponent(Component);
    Component->mbEnabled = 1;
  }
  // Returns an empty string when no playback exists, so comparing with FString() is how the tests
  // check that the face is still.
  FString Playing() const {
    const FaceFX::FPlayback* Playback = Face->GetFaceFXInstance()->GetPlayback();
    return Playback ? FString(Playback->Name) : FString();
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UFaceFXAnimSet* Set = nullptr;
  USkeletalMeshComponent* Face = nullptr;
  UGloamNPCFaceFXComponent* Component = nullptr;
};

// One tick both draws the interval and runs it down. With 1 s, 0.9 s are left and the first face
// plays; with 0.05 s the 0.1 s tick overruns it, so the second face plays at once.
TEST_F(NPCFaceFXComponentTest, TheRandomModeStartsAndPlaysTheFirstFaceOrTheSecondWhenItsCountdownRunsOut) {
  EXPECT_EQ(Component->mFaceMesh, Face) << "the NPC's mesh, taken on attach";
  struct FCase {
    FLOAT Interval;
    const TCHAR* Face;
    BYTE Mode;
  } const Cases[] = {{1.f, TEXT("Idle"), UGloamNPCFaceFXComponent::PLAYMODE_First},
                     {0.05f, TEXT("Smirk"), UGloamNPCFaceFXComponent::PLAYMODE_Second}};
  for (const FCase& Case : Cases) {
    // A playing face would block the next one, and only mode None makes the tick start the random
    // mode afresh, so both are reset for each case.
    Face->StopFaceFXAnim();
    Component->mPlayMode = UGloamNPCFaceFXComponent::PLAYMODE_None;
    // Equal bounds take the chance out of the draw: whatever the random fraction, the interval is
    // Case.Interval.
    Component->mMinInterval = Component->mMaxInterval = Case.Interval;
    Component->Tick(0.1f);
    EXPECT_EQ(Playing(), FString(Case.Face)) << Case.Interval;
    EXPECT_EQ(Component->mPlayMode, Case.Mode) << Case.Interval;
    EXPECT_EQ(Component->mLastAnimName, FName(Case.Face));
  }
}

// The 0.25 s countdown goes to 0.15, 0.05 and then -0.05 over the first three component ticks, so
// the second face is due on the third and not before.
TEST_F(NPCFaceFXComponentTest, TheFirstFaceGivesWayToTheSecondOnceTheCountdownRunsDownAndNeitherReplaysItself) {
  Component->mMinInterval = Component->mMaxInterval = 0.25f;
  Component->Tick(0.1f);
  ASSERT_EQ(Playing(), FString(TEXT("Idle")));
  // Advances the FaceFX instance alone by the face's whole duration. The face ends while the
  // component's countdown stays at 0.15 s.
  Face->GetFaceFXInstance()->Tick(1.f);
  ASSERT_EQ(Playing(), FString());
  Component->Tick(0.1f);
  EXPECT_EQ(Playing(), FString()) << "the first again is no new face";
  EXPECT_EQ(Component->mPlayMode, UGloamNPCFaceFXComponent::PLAYMODE_First);
  Component->Tick(0.1f);
  EXPECT_EQ(Playing(), FString(TEXT("Smirk"))) << "0.25 s run down";
  Component->Tick(0.1f);
  EXPECT_EQ(Playing(), FString(TEXT("Smirk"))) << "nothing starts over a playing face";

  // Off, or without the NPC's faces, nothing happens at all.
  Face->StopFaceFXAnim();
  Component->mPlayMode = UGloamNPCFaceFXComponent::PLAYMODE_None;
  Component->mbEnabled = 0;
  Component->Tick(0.1f);
  Component->mbEnabled = 1;
  // Kept aside so that the NPC gets its faces back at the end. The mode is checked after both
  // ticks, since a tick that got past either guard would have moved it away from None.
  UGloamNPCFacialStateData* Faces = NPC->mFacialStateData;
  NPC->mFacialStateData = nullptr;
  Component->Tick(0.1f);
  EXPECT_EQ(Component->mPlayMode, UGloamNPCFaceFXComponent::PLAYMODE_None);
  EXPECT_EQ(Playing(), FString());
  NPC->mFacialStateData = Faces;
}

TEST_F(NPCFaceFXComponentTest, OnceTheSecondFaceIsOverTheRandomModeStartsAgainWithTheFirst) {
  Component->mMinInterval = Component->mMaxInterval = 0.05f;
  Component->Tick(0.1f);
  ASSERT_EQ(Playing(), FString(TEXT("Smirk")));
  ASSERT_EQ(Component->mPlayMode, UGloamNPCFaceFXComponent::PLAYMODE_Second);
  Face->GetFaceFXInstance()->Tick(1.f);
  ASSERT_EQ(Playing(), FString());
  // The longer interval decides which face the restart shows: 1 s less the 0.1 s tick is still
  // running, so it is the first. With 0.05 s it would be the second again.
  Component->mMinInterval = Component->mMaxInterval = 1.f;
  Component->Tick(0.1f);
  EXPECT_EQ(Playing(), FString(TEXT("Idle"))) << "the face must not stay still for good after its second face";
  EXPECT_EQ(Component->mPlayMode, UGloamNPCFaceFXComponent::PLAYMODE_First);
}

// With no face to play, the mode stays at random and each tick draws a new interval, then takes
// its own 0.5 s off. The countdown therefore shows one draw per tick.
TEST_F(NPCFaceFXComponentTest, TheRandomIntervalsComeFromTheGamesStreamStartingAtZero) {
  // No face for the NPC's state: the countdown shows the draws.
  NPC->mFacialStateData->mStates(0).mState = NPC->mOverrideState + 1;
  Component->mMinInterval = 2.f;
  Component->mMaxInterval = 4.f;
  DWORD Seed = 0;
  for (INT Draw = 0; Draw < 3; ++Draw) {
    // Replays the generator beside the component, relying on unsigned wrap-around. The first step
    // gives 907633515, whose low 23 bits are 1663851, a fraction of about 0.1983, so the first
    // countdown is about 2 + 0.3967 - 0.5 = 1.8967. One extra or missing draw would put all later
    // values out of step.
    Seed = Seed * 196314165u + 907633515u;
    const FLOAT Fraction = (FLOAT)(Seed & 0x7FFFFFu) / 8388608.f;
    Component->Tick(0.5f);
    EXPECT_EQ(Component->mPlayMode, UGloamNPCFaceFXComponent::PLAYMODE_Random);
    EXPECT_FLOAT_EQ(Component->mCountdown, 2.f + Fraction * 2.f - 0.5f) << Draw;
  }
}

TEST_F(NPCFaceFXComponentTest, AnAskedFaceMountsItsSetAndLeavesTheModeAtNone) {
  UFaceFXAnimSet* Extra = ConstructObject<UFaceFXAnimSet>(Game);
  FFaceFXAnimEntry Entry;
  Entry.Group = TEXT("Talk");
  Entry.Name = TEXT("Greet");
  Extra->Animations.AddItem(Entry);
  // Starts from another mode to show that even a refused request resets the mode to None and
  // records the asked name.
  Component->mPlayMode = UGloamNPCFaceFXComponent::PLAYMODE_Second;
  EXPECT_FALSE(Component->PlayFacialAnim(nullptr, TEXT("Talk"), TEXT("Greet"), nullptr)) << "its set is not mounted";
  EXPECT_EQ(Component->mPlayMode, UGloamNPCFaceFXComponent::PLAYMODE_None);
  EXPECT_EQ(Component->mLastAnimName, FName(TEXT("Greet")));
  EXPECT_TRUE(Component->PlayFacialAnim(Extra, TEXT("Talk"), TEXT("Greet"), nullptr));
  EXPECT_EQ(Playing(), FString(TEXT("Greet")));
  const auto& Mounted = Face->GetFaceFXInstance()->GetMountedAnimSets();
  // The component has not ticked in this test, so the state's own set was never mounted and the
  // asked one stands alone.
  EXPECT_EQ(Mounted.size(), 1u);

  // The random mode from an asked face stops it; the animation code's entry lets its sound go too.
  Face->GetFaceFXInstance()->Play("Talk", "Greet", &Entry);
  Component->StartRandomModeAndStopSound();
  EXPECT_EQ(Component->mPlayMode, UGloamNPCFaceFXComponent::PLAYMODE_Random);
  EXPECT_EQ(Component->mLastAnimName, NAME_None);
  EXPECT_FALSE(Face->IsPlayingFaceFXAnim());
  const std::vector<FaceFX::FEvent>& Log = FaceFX::GetEventLog();
  ASSERT_FALSE(Log.empty());
  // The last event must be an end marked as stopped, which tells a face that was cut off from one
  // that ran out.
  EXPECT_EQ(Log.back().Kind, FaceFX::FEvent::End);
  EXPECT_TRUE(Log.back().bStopped);
}

// The NPC as a bark requester hands the bark's face to its component; its stops start the idle
// faces over only while none runs.
TEST_F(NPCFaceFXComponentTest, TheNPCsBarkFacePlaysOnItsComponentAndItsStopsRestartTheIdleFacesFromModeNone) {
  EXPECT_NE(InterfaceCast<IGloamBarkListenerInterface>(NPC), nullptr) << "it listens to barks";
  auto* Bark = ConstructObject<UGloamBarkRequestBase>(NPC);
  EXPECT_FALSE(NPC->PlayBarkFaceFX(nullptr, FString(), Bark)) << "no face component yet";
  // Being attached is not enough: the NPC reaches its face component through this field and
  // returns false while it is null.
  NPC->mFaceFXComponent = Component;
  EXPECT_TRUE(NPC->PlayBarkFaceFX(nullptr, FString(), Bark));
  EXPECT_EQ(Component->mPlayingBark, Bark);

  // Each stop function is tried from mode None, where it must restart the idle faces and drop the
  // bark, and from the first mode, where it must change nothing.
  struct FCase {
    const char* What;
    void (AGloamPawn_NPC::*Stop)();
    BYTE ModeBefore;
    BYTE ModeAfter;
    UBOOL bStopped;
  } const Cases[] = {
      {"bark stop from mode 0", &AGloamPawn_NPC::StopBarkFaceFX, UGloamNPCFaceFXComponent::PLAYMODE_None,
       UGloamNPCFaceFXComponent::PLAYMODE_Random, TRUE},
      {"animation stop from mode 0", &AGloamPawn_NPC::StopFaceFXAnim, UGloamNPCFaceFXComponent::PLAYMODE_None,
       UGloamNPCFaceFXComponent::PLAYMODE_Random, TRUE},
      {"bark stop while an idle face runs", &AGloamPawn_NPC::StopBarkFaceFX, UGloamNPCFaceFXComponent::PLAYMODE_First,
       UGloamNPCFaceFXComponent::PLAYMODE_First, FALSE},
      {"animation stop while an idle face runs", &AGloamPawn_NPC::StopFaceFXAnim,
       UGloamNPCFaceFXComponent::PLAYMODE_First, UGloamNPCFaceFXComponent::PLAYMODE_First, FALSE},
  };
  for (const FCase& Case : Cases) {
    // The order matters. This call sets mPlayingBark again after an earlier case cleared it, the
    // next one puts a real face on the mesh but resets the mode to None, and so the case's mode
    // has to be written last.
    NPC->PlayBarkFaceFX(nullptr, FString(), Bark);
    ASSERT_TRUE(Component->PlayFacialAnim(Set, TEXT("Face"), TEXT("Idle"), nullptr)) << Case.What;
    Component->mPlayMode = Case.ModeBefore;
    (NPC->*Case.Stop)();
    EXPECT_EQ(Component->mPlayMode, Case.ModeAfter) << Case.What;
    EXPECT_EQ(Component->mLastAnimName, Case.bStopped ? NAME_None : FName(TEXT("Idle"))) << Case.What;
    EXPECT_EQ(Face->IsPlayingFaceFXAnim(), !Case.bStopped) << Case.What;
    EXPECT_EQ(Component->mPlayingBark == nullptr, Case.bStopped) << Case.What;
  }
}

}  // namespace
