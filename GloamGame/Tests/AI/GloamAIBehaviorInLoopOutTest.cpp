// The in-loop-out behaviour under a real behaviour manager: which parts run and in what order,
// the loop's time and its cancelling, what each part's PlayAnim is given, and its barks.
#include "Behaviors/GloamAIBehaviorInLoopOut.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamBarkParams.h"
#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "HeldAnimationTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Hears every behaviour end.
class UTestInLoopOutEnds : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UTestInLoopOutEnds, UObject, 0, GloamAIBehaviorInLoopOutTest)

public:
  std::vector<std::pair<UGloamAIBehavior*, INT>> Ends;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override { Ends.push_back({_Behavior, _EndCode}); }
};
IMPLEMENT_CLASS(UTestInLoopOutEnds) { IMPLEMENTS(IGloamAIBehaviorListener); }

namespace {

using FInLoopOut = UGloamAIBehaviorInLoopOut;

class GloamAIBehaviorInLoopOutTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterHeldTestAnimation();
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorInLoopOutTest"), [](FNativePackageContents& P) {
      P.Class<UTestInLoopOutEnds>();
    });
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Ends = ConstructObject<UTestInLoopOutEnds>(Pawn);
    Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Ends));
    In = ConstructObject<UHeldTestAnimation>(Pawn);
    Loop = ConstructObject<UHeldTestAnimation>(Pawn);
    Out = ConstructObject<UHeldTestAnimation>(Pawn);
  }

  FInLoopOut* Make(UGloamCustomAction* _In, UGloamCustomAction* _Loop, UGloamCustomAction* _Out, FLOAT _Duration) {
    FInLoopOut* Behavior = Cast<FInLoopOut>(ConstructPooledObject(Pawn, FInLoopOut::StaticClass()));
    Behavior->Init(Controller);
    Behavior->mInAnimation = _In;
    Behavior->mLoopAnimation = _Loop;
    Behavior->mOutAnimation = _Out;
    Behavior->mLoopDuration = _Duration;
    return Behavior;
  }
  UGloamAIBarkRequest* MakeBark() { return ConstructObject<UGloamAIBarkRequest>(Pawn); }
  UGloamAIBehaviorPlayAnim* Part(FInLoopOut* _Behavior) const {
    return Cast<UGloamAIBehaviorPlayAnim>(_Behavior->mSubBehavior);
  }
  // Ends the running part as its animation would, and lets the machine move on.
  void FinishPart(FInLoopOut* _Behavior) {
    UGloamAIBehaviorPlayAnim* Play = Part(_Behavior);
    ASSERT_NE(Play, nullptr);
    Play->Complete(0);
    Manager->Update(0.f);
    Manager->Update(0.f);
  }
  INT EndCodeOf(UGloamAIBehavior* _Behavior) const {
    INT Code = -1;
    for (const auto& End : Ends->Ends)
      if (End.first == _Behavior) Code = End.second;
    return Code;
  }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UTestInLoopOutEnds* Ends = nullptr;
  UHeldTestAnimation* In = nullptr;
  UHeldTestAnimation* Loop = nullptr;
  UHeldTestAnimation* Out = nullptr;
};

TEST_F(GloamAIBehaviorInLoopOutTest, WithoutAnimationsItPassesEveryPartAndFinishesInItsFirstUpdate) {
  FInLoopOut* Behavior = Make(nullptr, nullptr, nullptr, 5.f);
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->GetState(), FInLoopOut::STATE_Done);
  EXPECT_EQ(EndCodeOf(Behavior), 3);
  // Only the behaviour itself ended: no part was started.
  EXPECT_EQ(Ends->Ends.size(), 1u);
}

TEST_F(GloamAIBehaviorInLoopOutTest, ThePartsPlayInOrderAndTheLoopRunsItsTime) {
  FInLoopOut* Behavior = Make(In, Loop, Out, 1.f);
  Behavior->mAnimName = TEXT("Cower");
  Behavior->mClaimStimuli = TRUE;
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);

  UGloamAIBehaviorPlayAnim* Play = Part(Behavior);
  ASSERT_NE(Play, nullptr);
  EXPECT_EQ(Behavior->GetState(), FInLoopOut::STATE_In);
  EXPECT_EQ(Play->mAnimation, In);
  EXPECT_EQ(Play->mAnimName, FString(TEXT("Cower")));
  EXPECT_EQ(Play->mPlayFlags & ((1u << 1) | (1u << 5)), 1u << 1) << "claims stimuli, not looped";
  // The entry part lasts as long as its animation, whatever the loop's time.
  for (INT Update = 0; Update < 5; ++Update) Manager->Update(0.5f);
  ASSERT_EQ(Part(Behavior), Play);
  EXPECT_FLOAT_EQ(Behavior->mLoopDuration, 1.f);

  FinishPart(Behavior);
  Play = Part(Behavior);
  ASSERT_NE(Play, nullptr);
  EXPECT_EQ(Behavior->GetState(), FInLoopOut::STATE_Loop);
  EXPECT_EQ(Play->mAnimation, Loop);
  EXPECT_TRUE(Play->mPlayFlags & (1u << 5)) << "looped";
  // 0.25 s updates: still looping after 0.75 s, the exit part once the second has passed.
  const FLOAT Left = Behavior->mLoopDuration;
  for (INT Update = 0; Update < 3; ++Update) Manager->Update(0.25f);
  EXPECT_EQ(Part(Behavior), Play);
  EXPECT_NEAR(Behavior->mLoopDuration, Left - 0.75f, 1e-5f);
  Manager->Update(0.25f);
  Manager->Update(0.f);
  Play = Part(Behavior);
  ASSERT_NE(Play, nullptr);
  EXPECT_EQ(Behavior->GetState(), FInLoopOut::STATE_Out);
  EXPECT_EQ(Play->mAnimation, Out);
  EXPECT_FALSE(Play->mPlayFlags & (1u << 5));
  EXPECT_EQ(EndCodeOf(Behavior), -1);

  FinishPart(Behavior);
  EXPECT_EQ(EndCodeOf(Behavior), 3);
}

TEST_F(GloamAIBehaviorInLoopOutTest, TheLoopIsSkippedWithoutTimeOrOnceCancelledAndCancelEndsARunningLoop) {
  struct FCase {
    const char* Name;
    FLOAT Duration;
    UBOOL bCancelDuringEntry;
  };
  const FCase Skipped[] = {{"no time", 0.f, FALSE}, {"negative time", -1.f, FALSE}, {"cancelled in entry", 5.f, TRUE}};
  for (const FCase& Case : Skipped) {
    FInLoopOut* Behavior = Make(In, Loop, Out, Case.Duration);
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);
    ASSERT_NE(Part(Behavior), nullptr) << Case.Name;
    if (Case.bCancelDuringEntry) Behavior->CancelLoop();
    FinishPart(Behavior);
    ASSERT_NE(Part(Behavior), nullptr) << Case.Name;
    EXPECT_EQ(Part(Behavior)->mAnimation, Out) << Case.Name;
    Manager->DestroyAllBehaviors();
  }

  // Without an entry animation the loop starts at once; cancelled, it ends at the next update.
  FInLoopOut* Behavior = Make(nullptr, Loop, nullptr, 100.f);
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);
  ASSERT_NE(Part(Behavior), nullptr);
  EXPECT_EQ(Part(Behavior)->mAnimation, Loop);
  UGloamAIBehaviorPlayAnim* Looping = Part(Behavior);
  Behavior->CancelLoop();
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  EXPECT_NE(EndCodeOf(Looping), -1);
  Manager->Update(0.1f);
  EXPECT_EQ(EndCodeOf(Behavior), 3);
}

TEST_F(GloamAIBehaviorInLoopOutTest, EntryAndLoopBarksGoWithTheirPartTheExitBarkKeepsItsListener) {
  UGloamAIBarkRequest* InBark = MakeBark();
  UGloamAIBarkRequest* OwnBark = MakeBark();
  UGloamAIBarkRequest* LoopBark = MakeBark();
  UGloamAIBarkRequest* OutBark = MakeBark();
  FInLoopOut* Behavior = Make(In, Loop, Out, 100.f);
  Behavior->mInBark = InBark;
  Behavior->mLoopBark = LoopBark;
  Behavior->mOutBark = OutBark;
  OutBark->SetListener(Behavior);
  Behavior->mBarkRequest = OwnBark;
  OwnBark->SetListener(Behavior);
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);

  UGloamAIBehaviorPlayAnim* Play = Part(Behavior);
  ASSERT_NE(Play, nullptr);
  EXPECT_EQ(Play->mBarkRequest, InBark);
  EXPECT_EQ(InBark->GetListener(), Play);
  // The entry ends before its bark was queued: the bark goes with it.
  FinishPart(Behavior);
  EXPECT_EQ(InBark->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);

  // The behaviour's own bark goes with the loop in place of the loop bark.
  Play = Part(Behavior);
  ASSERT_NE(Play, nullptr);
  EXPECT_EQ(Play->mAnimation, Loop);
  EXPECT_EQ(Play->mBarkRequest, OwnBark);
  EXPECT_EQ(OwnBark->GetListener(), Play);
  EXPECT_EQ(LoopBark->mState, UGloamBarkRequestBase::BARKSTATE_Waiting);
  Behavior->CancelLoop();
  Manager->Update(0.1f);
  Manager->Update(0.f);
  EXPECT_EQ(OwnBark->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);

  Play = Part(Behavior);
  ASSERT_NE(Play, nullptr);
  EXPECT_EQ(Play->mAnimation, Out);
  EXPECT_EQ(Play->mBarkRequest, OutBark);
  EXPECT_EQ(OutBark->GetListener(), Behavior);
  // Once done the behaviour cancels the barks it was given.
  FinishPart(Behavior);
  EXPECT_EQ(EndCodeOf(Behavior), 3);
  for (UGloamAIBarkRequest* Bark : {InBark, LoopBark, OutBark})
    EXPECT_EQ(Bark->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);
}

TEST_F(GloamAIBehaviorInLoopOutTest, AbortCancelsAllThreeBarksAndStopsListening) {
  UGloamAIBarkRequest* Barks[] = {MakeBark(), MakeBark(), MakeBark()};
  FInLoopOut* Behavior = Make(In, Loop, Out, 100.f);
  Behavior->mInBark = Barks[0];
  Behavior->mLoopBark = Barks[1];
  Behavior->mOutBark = Barks[2];
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);
  const INT Listeners = Manager->mBehaviorListeners.Num();
  Behavior->Abort();
  for (UGloamAIBarkRequest* Bark : Barks) {
    EXPECT_EQ(Bark->mState, UGloamBarkRequestBase::BARKSTATE_Cancelled);
    EXPECT_EQ(Bark->GetListener(), nullptr);
  }
  EXPECT_EQ(Manager->mBehaviorListeners.Num(), Listeners - 1);
}

TEST_F(GloamAIBehaviorInLoopOutTest, CompleteEndsItWithoutTheLoopOrExitPart) {
  FInLoopOut* Behavior = Make(In, Loop, Out, 100.f);
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);
  UGloamAIBehaviorPlayAnim* Entry = Part(Behavior);
  ASSERT_NE(Entry, nullptr);
  Behavior->Complete(0);
  EXPECT_TRUE(Entry->IsEnded());
  for (INT Update = 0; Update < 3; ++Update) Manager->Update(0.1f);
  EXPECT_EQ(EndCodeOf(Behavior), 4);
  // Only the entry part and the behaviour ended: no exit part was started.
  EXPECT_EQ(Ends->Ends.size(), 2u);
}

}  // namespace
