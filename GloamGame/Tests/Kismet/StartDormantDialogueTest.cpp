// The dormant-dialogue action: once its speakers' AI has started it gives the dialogue to every
// speaker, or to none when one of them is gone or already holds one.
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_StartDormantDialogue.h"
#include "UnController.h"
#include "UnPackage.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

class StartDormantDialogueTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    ASSERT_NE(StartGame(), nullptr);
    for (INT Index = 0; Index < 2; ++Index) {
      Speakers[Index] = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(300.f * (Index + 1), 0, 100), 30.f, 80.f, NAME_None,
                                                              AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
      ASSERT_NE(Speakers[Index], nullptr);
      // Their AI has started.
      ASSERT_TRUE(Speakers[Index]->InitializeActor());
    }
    Dialogue = ConstructObject<UObject>(UObject::GetTransientPackage());
    Action = ConstructObject<UGloamSeqAct_StartDormantDialogue>(UObject::GetTransientPackage());
  }

  // Starts the action as a level script does and answers whether its first update ends it.
  bool Run() {
    Action->Initialize();
    Action->Activated();
    return Action->UpdateOp(0.1f) != 0;
  }

  AGloamPawn_NPC* Speakers[2] = {};
  UObject* Dialogue = nullptr;
  UGloamSeqAct_StartDormantDialogue* Action = nullptr;
};

TEST_F(StartDormantDialogueTest, EverySpeakerGetsTheDialogueOrNoneDoes) {
  Action->mSpeakers = {Speakers[0], Speakers[1]};
  Action->mDialogue = Dialogue;
  EXPECT_TRUE(Run());
  EXPECT_EQ(Speakers[0]->mPendingDormantDialogue, Dialogue);
  EXPECT_EQ(Speakers[1]->mPendingDormantDialogue, Dialogue);

  // One speaker busy with a dialogue of its own: nobody gets the new one.
  UObject* Other = ConstructObject<UObject>(UObject::GetTransientPackage());
  Speakers[0]->mPendingDormantDialogue = Speakers[1]->mPendingDormantDialogue = nullptr;
  Speakers[1]->mDormantDialogue = Other;
  EXPECT_TRUE(Run());
  EXPECT_EQ(Speakers[0]->mPendingDormantDialogue, nullptr);
  EXPECT_EQ(Speakers[1]->mPendingDormantDialogue, nullptr);

  // A missing speaker cancels it too.
  Speakers[1]->mDormantDialogue = nullptr;
  Action->mSpeakers = {Speakers[0], nullptr};
  EXPECT_TRUE(Run());
  EXPECT_EQ(Speakers[0]->mPendingDormantDialogue, nullptr);
}

TEST_F(StartDormantDialogueTest, NoSpeakersOrNoDialogueFinishesAndAssignsNothing) {
  Action->mDialogue = Dialogue;
  EXPECT_TRUE(Run());
  Action->mSpeakers = {Speakers[0]};
  Action->mDialogue = nullptr;
  EXPECT_TRUE(Run());
  EXPECT_EQ(Speakers[0]->mPendingDormantDialogue, nullptr);
}

}  // namespace
