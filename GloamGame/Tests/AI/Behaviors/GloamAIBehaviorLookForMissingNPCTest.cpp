// The look for a missing NPC: where its focus goes, the listener it keeps from start to end, and the
// event it hands on once.
#include "Behaviors/GloamAIBehaviorLookForMissingNPC.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

// Counts the stimuli it is sent.
class ALookForMissingTestNPC : public AGloamPawn_NPC {
  // The last argument names the native package and must match the name registered in SetUp.
  DECLARE_CLASS(ALookForMissingTestNPC, AGloamPawn_NPC, 0, GloamAIBehaviorLookForMissingNPCTest)

public:
  NOT_REFLECTED TArray<UGloamAIEventStimulus*> mSent;
  // Records the event without calling the base class, so a sent stimulus goes no further than this
  // list.
  void SendStimulusEvent(UGloamAIEventStimulus* _Event) override { mSent.AddItem(_Event); }
};
IMPLEMENT_CLASS(ALookForMissingTestNPC) {}

namespace {

// Drives the behaviour by hand through Init, Start and End, without a behaviour manager. SetUp
// prepares an event but does not hand it over; each test decides whether the behaviour has one
// before it starts.
class GloamAIBehaviorLookForMissingNPCTest : public testing::Test {
protected:
  void SetUp() override {
    // The package is registered before the test class is first used to spawn the pawn.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorLookForMissingNPCTest"),
                                         [](FNativePackageContents& P) { P.Class<ALookForMissingTestNPC>(); });
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Pawn = Cast<ALookForMissingTestNPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                        ALookForMissingTestNPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(Pawn);
    Look = Cast<UGloamAIBehaviorLookForMissingNPC>(ConstructPooledObject(Pawn, UGloamAIBehaviorLookForMissingNPC::StaticClass()));
    ASSERT_TRUE(Look);
    Event = ConstructObject<UGloamAIEventStimulus>(Pawn);
    // The event lies 500 units from the pawn (400 along x, 300 along y), so a focus on it cannot
    // be mistaken for the pawn's own position.
    Event->InitEvent(Pawn, 1, FVector(400, 300, 100), FVector(400, 300, 100), 1);
  }

  FTestLevelBuilder Level{TEXT("LookForMissingMap")};
  ALookForMissingTestNPC* Pawn = nullptr;
  UGloamAIBehaviorLookForMissingNPC* Look = nullptr;
  UGloamAIEventStimulus* Event = nullptr;
};

TEST_F(GloamAIBehaviorLookForMissingNPCTest, WithoutAnEventItOnlyStarts) {
  Look->Init(Cast<AGloamAIController>(Pawn->Controller));
  Look->Start();
  EXPECT_TRUE(Look->IsStarted());
  EXPECT_EQ(Look->mFocusListener, nullptr);
  EXPECT_EQ(Pawn->GetFocusManager()->mListeners.Num(), 0);
  EXPECT_FALSE(Pawn->mbFocusTracking);
  // With no event held, handing it on must send nothing, not a null stimulus.
  Look->ForwardMissingNPCEvent();
  EXPECT_EQ(Pawn->mSent.Num(), 0);
}

TEST_F(GloamAIBehaviorLookForMissingNPCTest, ItFocusesOnTheEventListensUntilItEndsAndHandsTheEventOnOnce) {
  // Set before Start, which takes the focus location from it.
  Look->mMissingNPCEvent = Event;
  Look->Init(Cast<AGloamAIController>(Pawn->Controller));
  Look->Start();
  EXPECT_TRUE(Look->IsStarted());
  EXPECT_EQ(Pawn->GetFocusLocation(1), Event->mLocation) << "the body focus on where the NPC went missing";
  EXPECT_TRUE(Pawn->mbFocusTracking);
  ASSERT_TRUE(Look->mFocusListener);
  EXPECT_EQ(Pawn->GetFocusManager()->mListeners.FindItemIndex(Look->mFocusListener), 0);

  // The first call sends the event and clears the pointer, so the second finds nothing left to
  // send.
  Look->ForwardMissingNPCEvent();
  Look->ForwardMissingNPCEvent();
  ASSERT_EQ(Pawn->mSent.Num(), 1);
  EXPECT_EQ(Pawn->mSent(0), Event);
  EXPECT_EQ(Look->mMissingNPCEvent, nullptr);

  Look->End();
  EXPECT_EQ(Look->mFocusListener, nullptr);
  EXPECT_EQ(Pawn->GetFocusManager()->mListeners.Num(), 0);
  // A second End finds the listener already gone and must change nothing.
  Look->End();
  EXPECT_EQ(Pawn->GetFocusManager()->mListeners.Num(), 0);
}

}  // namespace
