// The built-in map's guard hears a noise the hero makes through the game's sound dispatcher: the
// STAGE queues it and, at its next tick, hands the guard a stimulus through his event manager.
#include "GloamAIEventManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSoundManager.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <vector>

// Follows a noise from the sound manager's broadcast, through the STAGE's queue, to the guard's
// event manager. This recorder is a UObject with a native function because the listener's delegate
// is bound to an object and a function name. The fixture registers the recorder's package and
// looks after the global frame counter. The test then broadcasts two noises, runs one frame, and
// compares what the recorder gathered with what was sent.
class UDispatchedSoundRecorder : public UObject {
  DECLARE_CLASS(UDispatchedSoundRecorder, UObject, 0, TestMapGuardHearsTheDispatcherTest)

public:
  std::vector<UGloamAIEventStimulus*> mStimuli;
  SCRIPT_NATIVE(void, Heard, (UGloamAIEventStimulus * _Stimulus, APawn* _Pawn))
};
IMPLEMENT_CLASS(UDispatchedSoundRecorder) { NATIVE(Heard); }
void UDispatchedSoundRecorder::Heard(UGloamAIEventStimulus* _Stimulus, APawn* /*_Pawn*/) { mStimuli.push_back(_Stimulus); }

namespace {

constexpr FLOAT DispatcherTestFrameTime = 1.f / 30.f;

class TestMapGuardHearsTheDispatcherTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The registration outlives a single test, so it is skipped when an earlier one in the same
    // process has done it.
    if (!UObject::IsNativePackageRegistered(TEXT("TestMapGuardHearsTheDispatcherTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TestMapGuardHearsTheDispatcherTest"),
                                           [](FNativePackageContents& P) { P.Class<UDispatchedSoundRecorder>(); });
    }
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    SavedFrame = GFrameCounter;
  }
  // gtest calls this even when an assertion ends the test body early, so the next test still finds
  // the old counter.
  void TearDown() override { GFrameCounter = SavedFrame; }
  void Tick(FTestMapWithHero& _Map) {
    _Map.Level.Tick(DispatcherTestFrameTime);
    ++GFrameCounter;
  }
  QWORD SavedFrame = 0;
};

}  // namespace

TEST_F(TestMapGuardHearsTheDispatcherTest, TheGuardHearsTheHerosNoiseAtTheSTAGEsNextTick) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Game->RegisterPawn(Map.Hero);
  Map.Level.BeginPlay();
  AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_NE(Spawner, nullptr);
  AGloamPawn_NPC* Guard = nullptr;
  for (INT Frame = 0; !Guard && Frame < 30; ++Frame) {
    Tick(Map);
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      // The owner tells this spawner's guard from other NPCs, and the event manager, which the
      // listener needs below, shows that he has been set up. The search gives up after 30 frames,
      // one second.
      if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager) Guard = NPC;
    }
  }
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
  // Out of his sight: only his ears can tell.
  Guard->EnableVision(FALSE);
  auto* Recorder = ConstructObject<UDispatchedSoundRecorder>(Guard);
  auto* Listener = ConstructObject<UGloamAIEventManagerListener>(Guard);
  // The delegate finds its target by name, so this text must stay the same as the name of the
  // recorder's native function.
  Listener->__OnNewStimulus__Delegate.Bind(Recorder, FName(TEXT("Heard")));
  Guard->mEventManager->AddListener(Listener);
  UGloamAIManager* Manager = Map.Game->AIManager;
  ASSERT_TRUE(Manager && Manager->mHero == Map.Hero);
  const FLOAT Distance = (Guard->Location - Map.Hero->Location).Size();
  ASSERT_GT(Distance, 1000.f);
  // Copied now because the hero may move during the tick, while the stimulus must carry the place
  // where the noise was made.
  const FVector MadeAt = Map.Hero->Location;

  // A noise of type 1 (a thrown object's landing, say) the hero makes where he stands, loud enough
  // to carry to the guard in any room; and one of type 9, which nobody hears.
  auto Noise = [&](BYTE _Type) {
    // The radius is four times the distance, for example 6000 units for a guard 1500 away, so
    // range cannot decide the outcome. The two broadcasts differ in their type alone.
    SoundEventRecord Record;
    Record.mFlags = SoundEventRecord::FLAG_DebugDraw;
    Record.mRadius = Distance * 4.f;
    Record.mExtraValue = _Type;
    Record.mLocation = MadeAt;
    Record.mInstigator = Map.Hero;
    Record.mSource = 1;
    Map.Game->SoundManager->BroadcastSoundEvent(Record);
  };
  auto OfType = [&](BYTE _Type) {
    INT Count = 0;
    for (const UGloamAIEventStimulus* Stimulus : Recorder->mStimuli) Count += Stimulus && Stimulus->mType == _Type;
    return Count;
  };
  Noise(9);
  Noise(1);
  // Both types are in the queue, so the unheard one is not dropped at the broadcast but later,
  // when the STAGE ticks.
  ASSERT_EQ(Manager->Stage->mQueuedSounds.Num(), 2) << "queued until the STAGE's tick";
  Tick(Map);
  EXPECT_EQ(Manager->Stage->mQueuedSounds.Num(), 0);
  // This has to be an ASSERT: a count of one guarantees that the loop below finds a stimulus, and
  // Heard is then dereferenced without a null check.
  ASSERT_EQ(OfType(1), 1);
  EXPECT_EQ(OfType(9), 0);
  const UGloamAIEventStimulus* Heard = nullptr;
  for (const UGloamAIEventStimulus* Stimulus : Recorder->mStimuli) {
    if (Stimulus && Stimulus->mType == 1) Heard = Stimulus;
  }
  EXPECT_EQ(Heard->mReceiver, Guard);
  EXPECT_EQ(Heard->mInstigator, Map.Hero);
  EXPECT_EQ(Heard->mSourceByte, 1);
  EXPECT_EQ(Heard->mRoomID, Map.Hero->GetCurrentRoomId()) << "heard from the hero's room";
  EXPECT_EQ(Heard->mLocation, MadeAt);
}
