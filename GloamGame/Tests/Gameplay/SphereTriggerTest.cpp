// Sphere triggers watching the hero: the side he enters from (square to the facing counts as in
// front), a timed pass and its restart from the other side, a pass that cannot be measured, the
// level-script events each message fires; and the HUD's location display fed by its volumes.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamLocationIndicatorVolume.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqEvt_SphereTrigger.h"
#include "GloamSphereTrigger.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUILocationIndicator.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Keeps the channel of every message it gets, in order of arrival, so a test can compare the whole
// sequence at once and notice an extra message as well as a lost one.
class USphereTriggerTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(USphereTriggerTestReceiver, UObject, 0, SphereTriggerTest)

public:
  std::vector<INT> Heard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override { Heard.push_back(_Message.Channel); }
};
// The class names the interface here as well as inheriting it, as the receiver is handed over
// through a TScriptInterface.
IMPLEMENT_CLASS(USphereTriggerTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

class SphereTriggerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before each test while the package registration outlasts them, so it is done only
    // once.
    if (!UObject::IsNativePackageRegistered(TEXT("SphereTriggerTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("SphereTriggerTest"),
                                           [](FNativePackageContents& P) { P.Class<USphereTriggerTestReceiver>(); });
    }
    Game = StartGame();
    // A failed assertion in SetUp makes gtest skip the test's body, so the tests can use these
    // pointers without checking them.
    ASSERT_TRUE(Game);
    // Starts 400 from the trigger, well outside its radius of 150, so no pass is under way when a
    // test begins.
    Hero = Cast<AGloamPawn_Hero>(
        Level->SpawnPawn(FVector(-400, 0, 60), 30.f, 50.f, NAME_None, AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    // Facing +X.
    Trigger = Level->Spawn<AGloamSphereTrigger>(FVector(0, 0, 60));
    ASSERT_TRUE(Trigger);
    Trigger->mEnterRadius = 150.f;
    Trigger->mProgressDuration = 3.f;
    Receiver = ConstructObject<USphereTriggerTestReceiver>(Game);
    auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
    // Relies on the trigger's messages having consecutive numbers from the first to the last named
    // here.
    for (INT Channel = BROADCAST_SphereTriggerEnteredBehind; Channel <= BROADCAST_SphereTriggerBehindCompleted; ++Channel)
      Subscriber->Subscribe(Channel);
  }
  // Sets the place directly; the trigger notices it at its next tick.
  void Put(const FVector& _Offset) { Hero->Location = Trigger->Location + _Offset; }
  // Ticks the trigger alone, half a second at a time by default, so its duration of 3 s is six
  // ticks.
  void Ticks(INT _Count, FLOAT _DeltaTime = 0.5f) {
    for (INT Index = 0; Index < _Count; ++Index) Trigger->Tick(_DeltaTime, LEVELTICK_All);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamSphereTrigger* Trigger = nullptr;
  USphereTriggerTestReceiver* Receiver = nullptr;
};

TEST_F(SphereTriggerTest, SquareToTheFacingIsInFrontAndATimedPassEndsAfterItsDuration) {
  Ticks(1);
  EXPECT_EQ(Trigger->mWatchedActor, Hero);
  EXPECT_TRUE(Receiver->Heard.empty()) << "outside the sphere";
  // Exactly sideways: the offset has no part along the facing, +X, and this border case counts as
  // the front. At 100 it is inside the radius of 150.
  Put(FVector(0, 100, 0));
  Ticks(1);
  ASSERT_EQ(Receiver->Heard, std::vector<INT>{BROADCAST_SphereTriggerEnteredFront});
  EXPECT_EQ(Trigger->mSide, AGloamSphereTrigger::SIDE_Front);
  // Leaving the sphere does not end the pass: 3 s of ticks after the entry do.
  Put(FVector(0, 1000, 0));
  // The tick that noticed the entry does not count towards the time. Five more make 2.5 s, and the
  // sixth reaches 3 s and completes the pass.
  Ticks(5);
  EXPECT_EQ(Receiver->Heard.size(), 1u);
  Ticks(1);
  ASSERT_EQ(Receiver->Heard.size(), 2u);
  EXPECT_EQ(Receiver->Heard[1], BROADCAST_SphereTriggerFrontCompleted);
  EXPECT_EQ(Trigger->mSide, AGloamSphereTrigger::SIDE_None);
}

TEST_F(SphereTriggerTest, EnteringFromTheOtherSideRestartsThePass) {
  Put(FVector(50, 0, 0));
  // The first tick notices the entry and the other three bring the pass to 1.5 s.
  Ticks(4);
  Put(FVector(-50, 0, 0));
  Ticks(1);
  // The pass that was broken off sends no completed message; the new entry simply follows the old
  // one.
  EXPECT_EQ(Receiver->Heard, (std::vector<INT>{BROADCAST_SphereTriggerEnteredFront, BROADCAST_SphereTriggerEnteredBehind}));
  // Only 2.5 s of the new pass. Had the first 1.5 s been kept, it would have completed by now.
  Ticks(5);
  EXPECT_EQ(Receiver->Heard.size(), 2u) << "the pass began again behind";
  Ticks(1);
  ASSERT_EQ(Receiver->Heard.size(), 3u);
  EXPECT_EQ(Receiver->Heard[2], BROADCAST_SphereTriggerBehindCompleted);
}

TEST_F(SphereTriggerTest, APassThatCannotBeMeasuredEndsAtOnce) {
  struct FCase {
    BYTE Mode;
    FLOAT Duration;
    FLOAT Radius;
  } Cases[] = {{AGloamSphereTrigger::PROGRESS_Time, 0.f, 100.f}, {AGloamSphereTrigger::PROGRESS_Distance, 3.f, 0.f}};
  for (const FCase& Case : Cases) {
    Receiver->Heard.clear();
    // The cases share one trigger, so the side left by the first must be cleared or the second
    // would not count as an entry.
    Trigger->ResetSide();
    Trigger->mProgressMode = Case.Mode;
    Trigger->mProgressDuration = Case.Duration;
    Trigger->mProgressRadius = Case.Radius;
    // At the trigger's own place: a distance of 0 over a radius of 0.
    Put(FVector(0, 0, 0));
    Ticks(1);
    // Both messages come out of a single tick, the entry before the completion.
    EXPECT_EQ(Receiver->Heard, (std::vector<INT>{BROADCAST_SphereTriggerEnteredFront, BROADCAST_SphereTriggerFrontCompleted}))
        << (INT)Case.Mode;
  }
}

// The From event fires output 0 when the hero enters behind and output 1 when a front pass
// completes; the To event does so for entering in front and completing behind. A message from
// another trigger, or on a channel neither of them answers, fires nothing.
TEST_F(SphereTriggerTest, EachEventFiresItsOutputForItsTriggersMessagesOnly) {
  auto* Sequence = ConstructObject<USequence>(Level->GetLevel());
  auto* From = ConstructObject<UGloamSeqEvt_SphereTriggerFrom>(Sequence);
  auto* To = ConstructObject<UGloamSeqEvt_SphereTriggerTo>(Sequence);
  From->ParentSequence = To->ParentSequence = Sequence;
  From->mSphereTrigger = To->mSphereTrigger = Trigger;
  AGloamSphereTrigger* Other = Level->Spawn<AGloamSphereTrigger>(FVector(500, 0, 60));
  struct FCase {
    INT Channel;
    AActor* Sender;
    // The output expected to fire, or -1 for none: no output index equals -1, so both must then
    // stay quiet.
    INT FromOutput;
    INT ToOutput;
  } Cases[] = {{BROADCAST_SphereTriggerEnteredBehind, Trigger, 0, -1}, {BROADCAST_SphereTriggerFrontCompleted, Trigger, 1, -1},
               {BROADCAST_SphereTriggerEnteredFront, Trigger, -1, 0}, {BROADCAST_SphereTriggerBehindCompleted, Trigger, -1, 1},
               {BROADCAST_SphereTriggerEnteredFront, Other, -1, -1}, {0x2090005, Trigger, -1, -1}};
  for (const FCase& Case : Cases) {
    for (USequenceEvent* Event : {(USequenceEvent*)From, (USequenceEvent*)To}) {
      // Impulses and trigger counts are cleared before each message, so what is checked afterwards
      // comes from this case alone.
      for (FSeqOpOutputLink& Link : Event->OutputLinks) Link.bHasImpulse = FALSE;
      Event->TriggerCount = 0;
    }
    // The message only points at this value, so it has to outlive both OnMessage calls.
    const FBroadcastValue Value = FBroadcastValue::MakeObject(Case.Sender);
    FBroadcastMessage Message;
    Message.Channel = Case.Channel;
    Message.ValueCount = 1;
    Message.Values = &Value;
    // Called directly, without a subscriber, so the events' own filtering is tested with channels
    // they might not be subscribed to.
    From->OnMessage(Message);
    To->OnMessage(Message);
    for (INT Output = 0; Output < 2; ++Output) {
      // Both outputs are compared in every case, so a wrong output that fires is caught as well as
      // a right one that does not.
      EXPECT_EQ((UBOOL)From->OutputLinks(Output).bHasImpulse, Output == Case.FromOutput) << std::hex << Case.Channel << " " << Output;
      EXPECT_EQ((UBOOL)To->OutputLinks(Output).bHasImpulse, Output == Case.ToOutput) << std::hex << Case.Channel << " " << Output;
    }
  }
}

// Entering and leaving are treated differently: an entry counts only for the hero, but any actor
// that leaves the current volume clears it.
TEST_F(SphereTriggerTest, AnyoneLeavingTheCurrentLocationVolumeClearsTheDisplay) {
  ASSERT_TRUE(Game->UIComponentManager);
  auto* Indicator = GetHUDComponent<UGloamUILocationIndicator>(GLOAMUI_LocationIndicator);
  ASSERT_TRUE(Indicator);
  auto* Hall = Cast<AGloamLocationIndicatorVolume>(
      Level->SpawnVolume(FBox(FVector(2000, -1000, 0), FVector(3000, 1000, 300)), NAME_None, AGloamLocationIndicatorVolume::StaticClass()));
  auto* Yard = Cast<AGloamLocationIndicatorVolume>(
      Level->SpawnVolume(FBox(FVector(3000, -1000, 0), FVector(4000, 1000, 300)), NAME_None, AGloamLocationIndicatorVolume::StaticClass()));
  ASSERT_TRUE(Hall && Yard);
  Hall->mLocationText = TEXT("HALL");
  // Touch and UnTouch are called by hand, so nobody has to be moved through the level.
  Hall->Touch(Trigger, nullptr, FVector(), FVector());
  EXPECT_EQ(Indicator->CurrentVolume, nullptr) << "only the hero's entry counts";
  Hall->Touch(Hero, nullptr, FVector(), FVector());
  EXPECT_EQ(Indicator->CurrentVolume, Hall);
  EXPECT_EQ(Indicator->SavedVolumePath, Hall->GetPathName());
  Yard->Touch(Hero, nullptr, FVector(), FVector());
  // The display already shows the hall, so the yard waits as pending and does not replace it at
  // once.
  EXPECT_EQ(Indicator->PendingVolume, Yard);
  // The hero has not left the hall, yet the trigger's leaving is enough to clear the current
  // volume.
  Hall->UnTouch(Trigger);
  EXPECT_EQ(Indicator->CurrentVolume, nullptr);
}

}  // namespace
