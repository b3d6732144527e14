// The fill-in monitor: the mark it keeps on its NPC, its voice-cue listener, the cue it voices and
// the ones it leaves alone.
#include "WorldLifeTestSupport.h"

#include "Behaviors/GloamAIBehaviorMonitorFillinPlayback.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIManager.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamNPCAudioCue.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

// Counts the listeners it lets go of.
class AFillInMonitorTestNPC : public AGloamPawn_NPC {
  // The package name here has to match the one SetUp registers before it spawns the NPC.
  DECLARE_CLASS(AFillInMonitorTestNPC, AGloamPawn_NPC, 0, GloamAIBehaviorMonitorFillinPlaybackTest)

public:
  // Counting the calls shows a repeated removal, which the listener list could not: taking off an
  // absent listener leaves the list as it was.
  INT Removals = 0;
  void RemoveAudioCueListener(UGloamPawn_AudioCueListener* _Listener) override {
    ++Removals;
    // The base class still does the removal, so the tests can check the real list too.
    AGloamPawn_NPC::RemoveAudioCueListener(_Listener);
  }
};
IMPLEMENT_CLASS(AFillInMonitorTestNPC) {}

namespace {

// Connects one monitor to one NPC through its controller, with a running game so that barks have a
// manager to go to. SetUp stops after Init and each test calls Start itself, because starting is
// what marks the NPC and registers the listener. Cues are then raised on the NPC and the results
// read from the monitor and the bark manager.
class GloamAIBehaviorMonitorFillinPlaybackTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorMonitorFillinPlaybackTest"),
                                         [](FNativePackageContents& P) { P.Class<AFillInMonitorTestNPC>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    GCurrentGameInfo = Game;
    NPC = SpawnNPC(FVector(0, 0, 100));
    ASSERT_NE(NPC, nullptr);
    Controller = Cast<AGloamAIController>(NPC->Controller);
    ASSERT_NE(Controller, nullptr);
    Monitor = ConstructObject<UGloamAIBehaviorMonitorFillinPlayback>(NPC);
    Monitor->Init(Controller);
  }
  void TearDown() override {
    // The global is cleared before the base fixture is torn down, so it does not outlast the game
    // it points to.
    GCurrentGameInfo = nullptr;
    FWorldLifeTest::TearDown();
  }
  // Gives null if the spawn fails, so callers assert on the result.
  AFillInMonitorTestNPC* SpawnNPC(const FVector& _At) {
    return Cast<AFillInMonitorTestNPC>(
        Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AFillInMonitorTestNPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
  }
  // A fill-in's voice cue: kind 14, flag byte clear.
  static FGloamNPCAudioCue FillInCue() {
    FGloamNPCAudioCue Cue;
    Cue.mBark.FeedbackType = 14;
    // An arbitrary marker, by which the resulting bark is recognised as coming from this cue.
    Cue.mBark.ContextKey = 77;
    return Cue;
  }
  // The bark requests the game's bark manager holds from the NPC.
  TArray<UGloamAIBarkRequest*> BarksOf(AActor* _Speaker) const {
    TArray<UGloamAIBarkRequest*> Found;
    // Without a bark manager the list is empty, so a count of 0 alone does not prove that one
    // exists; the test that expects exactly one bark does.
    if (!Game->BarkManager) return Found;
    for (UGloamBarkRequestBase* Request : Game->BarkManager->mRequests) {
      if (auto* Bark = Cast<UGloamAIBarkRequest>(Request); Bark && Bark->mRequester == _Speaker) Found.AddItem(Bark);
    }
    return Found;
  }

  AGloamGameInfo* Game = nullptr;
  AFillInMonitorTestNPC* NPC = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorMonitorFillinPlayback* Monitor = nullptr;
};

TEST_F(GloamAIBehaviorMonitorFillinPlaybackTest, ItMarksItsNPCAndSucceedsOnceTheMarkIsCleared) {
  Monitor->Start();
  EXPECT_TRUE(NPC->IsPlayingFillIn());
  ASSERT_NE(Monitor->mAudioCueListener, nullptr);
  EXPECT_TRUE(NPC->mAudioCueListeners.ContainsItem(Monitor->mAudioCueListener));
  EXPECT_FALSE(Monitor->Update(0.1f));
  EXPECT_FALSE(Monitor->Update(0.1f)) << "still marked";

  // Clearing the mark from outside is what the monitor waits for. One update notes the success and
  // the next returns TRUE.
  NPC->SetPlayingFillIn(FALSE);
  EXPECT_FALSE(Monitor->Update(0.1f)) << "it succeeds now, and finishes at the next update";
  EXPECT_TRUE(Monitor->Update(0.1f));
}

TEST_F(GloamAIBehaviorMonitorFillinPlaybackTest, WithoutAPawnItMarksNothingAndNeverCompletes) {
  // The NPC is only this monitor's outer. With a null controller it must not reach the NPC that
  // way, and the fixture's own monitor is never started here, so the NPC's listener list stays
  // empty.
  auto* Orphan = ConstructObject<UGloamAIBehaviorMonitorFillinPlayback>(NPC);
  Orphan->Init(nullptr);
  Orphan->Start();
  EXPECT_FALSE(NPC->IsPlayingFillIn());
  EXPECT_EQ(Orphan->mAudioCueListener, nullptr);
  EXPECT_EQ(NPC->mAudioCueListeners.Num(), 0);
  for (INT Frame = 0; Frame < 3; ++Frame) EXPECT_FALSE(Orphan->Update(0.1f)) << Frame;
}

TEST_F(GloamAIBehaviorMonitorFillinPlaybackTest, OnlyItsOwnNPCsUnflaggedKindFourteenCueBecomesABark) {
  AFillInMonitorTestNPC* Other = SpawnNPC(FVector(300, 0, 100));
  ASSERT_NE(Other, nullptr);
  Monitor->Start();
  struct FCase {
    const TCHAR* Name;
    AGloamPawn_NPC* Speaker;
    BYTE Kind;
    BYTE Flag;
  };
  // Through the NPCs' own cue dispatch, as an animation raises them.
  for (const FCase& Case : {FCase{TEXT("another NPC's"), Other, 14, 0}, FCase{TEXT("flag byte set"), NPC, 14, 1},
                            FCase{TEXT("another kind"), NPC, 2, 0}}) {
    // Each case starts from the cue that would be accepted and changes one thing, the speaker, the
    // flag or the kind, so a refusal can only come from that.
    FGloamNPCAudioCue Cue = FillInCue();
    Cue.mBark.FeedbackType = Case.Kind;
    Cue.mBark.Type14Value = Case.Flag;
    if (Case.Speaker == Other) {
      // The other NPC's cue reaches this monitor only when it listens there too.
      Other->AddAudioCueListener(Monitor->mAudioCueListener);
      Other->NotifyAudioCue(Cue, nullptr);
      Other->RemoveAudioCueListener(Monitor->mAudioCueListener);
    } else {
      NPC->NotifyAudioCue(Cue, nullptr);
    }
    EXPECT_FALSE(Monitor->mIsSucceeded) << Case.Name;
    EXPECT_EQ(BarksOf(NPC).Num(), 0) << Case.Name;
    // Both NPCs are checked, since a wrongly accepted cue could be voiced in either one's name.
    EXPECT_EQ(BarksOf(Other).Num(), 0) << Case.Name;
  }

  // The unchanged cue goes to the same monitor, which shows that it was still listening while it
  // refused the others.
  FGloamNPCAudioCue Cue = FillInCue();
  NPC->NotifyAudioCue(Cue, nullptr);
  // Success is set during the cue's dispatch, without waiting for an update.
  EXPECT_TRUE(Monitor->mIsSucceeded);
  const TArray<UGloamAIBarkRequest*> Barks = BarksOf(NPC);
  ASSERT_EQ(Barks.Num(), 1);
  EXPECT_EQ(Barks(0)->Params.ContextKey, 77) << "the cue's own bark";
  // FillInCue sets neither the priority nor the timing, so these two values are given to the bark
  // on its way to the manager.
  EXPECT_EQ(Barks(0)->Params.PriorityType, 2);
  EXPECT_EQ(Barks(0)->Params.TimingType, 1);
  EXPECT_EQ(Barks(0)->GetListener(), nullptr);
}

TEST_F(GloamAIBehaviorMonitorFillinPlaybackTest, EndingTwiceLetsGoOfTheListenerOnceAndLeavesTheMark) {
  Monitor->Start();
  // Kept aside because End clears the monitor's pointer, and the list is searched for this
  // listener afterwards.
  UGloamPawn_AudioCueListener* Listener = Monitor->mAudioCueListener;
  ASSERT_NE(Listener, nullptr);
  Monitor->End();
  Monitor->End();
  EXPECT_EQ(NPC->Removals, 1);
  EXPECT_FALSE(NPC->mAudioCueListeners.ContainsItem(Listener));
  EXPECT_EQ(Monitor->mAudioCueListener, nullptr);
  EXPECT_TRUE(NPC->IsPlayingFillIn()) << "the manager clears it, not the monitor";

  // Pooled: started again, it registers a listener of its own again; an abort lets it go.
  Monitor->Init(Controller);
  Monitor->Start();
  ASSERT_NE(Monitor->mAudioCueListener, nullptr);
  Monitor->Abort();
  // One removal from the first End, none from the second and one from Abort.
  EXPECT_EQ(NPC->Removals, 2);
  EXPECT_EQ(NPC->mAudioCueListeners.Num(), 0);
}

}  // namespace
