// The hero's first-person hands: what the body and each hand do, as the animation variables show it.
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamDreskHandsComponent.h"
#include "GameStateMachineBase.h"
#include "GloamHeroStates.h"
#include "GloamHeroComponents.h"
#include "HandsTestSupport.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Moves/GloamCornerLock.h"
#include "UnSkeletalMeshComponent.h"
#include "GuidanceTestSupport.h"

namespace {

using HandsComponentTest = FHandsFixture;

// Follows the hands component from outside: each test puts the hero, his state machine or his
// animation slots into a situation, ticks the hands once or more and reads the variables written
// on the mesh. State changes go through the 3C manager, which has to tick before the hands do, or
// the hands would still publish the old state. Later tests look past the variables at the grip the
// reach node gets, at when slots are released and at the timed searches that fill the candidate
// lists. The numbers compared are the raw state values the animation tree sees.
TEST_F(HandsComponentTest, TheBodyAndHandStatesArePublishedForWhatTheHeroDoes) {
  Tick();
  EXPECT_EQ(Variable(TEXT("Hands_eBodyState")), 0.f);
  EXPECT_EQ(Variable(TEXT("HandLeft_eState")), 0.f);
  EXPECT_EQ(Variable(TEXT("HandRight_bIsDifferentToBody")), 1.f);

  Manager->Restart3CMachine(TRUE);
  // Restarting is not enough on its own for this test: one manager tick follows before the move
  // state is checked.
  Manager->Tick3C(1.f / 30.f);
  ASSERT_TRUE(Hero->IsInMoveStateA());
  Tick();
  EXPECT_EQ(Variable(TEXT("Hands_eBodyState")), 4.f) << "free movement";

  Hands->SetHandsForced(TRUE);
  Tick();
  EXPECT_EQ(Variable(TEXT("HandLeft_eState")), 10.f);
  EXPECT_EQ(Variable(TEXT("HandRight_eState")), 10.f);
  // Freed before the smart object part, so that a forced hand cannot hide the states it checks.
  Hands->SetHandsForced(FALSE);

  // A smart object drives the body and uses the right hand.
  Hands->SetAnimationControlMode(0);
  FGloamSmartObjectHandUse Free, Used;
  Used.mFlags = FGloamSmartObjectHandUse::HANDUSE_Used;
  // The left hand's use comes first and the right hand's second, which is why only the right one
  // reports 3.
  Hands->SetSmartObjectHandUse(Free, Used);
  Tick();
  EXPECT_EQ(Variable(TEXT("HandLeft_eState")), 0.f);
  EXPECT_EQ(Variable(TEXT("HandRight_eState")), 3.f);
  EXPECT_TRUE(Hands->IsHandSlotInUse(UGloamDreskHandsComponent::HAND_Right));
  EXPECT_FALSE(Hands->IsHandSlotInUse(UGloamDreskHandsComponent::HAND_Left));

  // The smart object's use is deliberately not cleared, so the right hand going from 3 to 8 shows
  // that the cut scene takes precedence.
  Player->bCinematicMode = 1;
  Tick();
  EXPECT_EQ(Variable(TEXT("HandLeft_eState")), 8.f) << "a cut scene takes both hands";
  EXPECT_EQ(Variable(TEXT("HandRight_eState")), 8.f) << "even the one a smart object holds";
}

TEST_F(HandsComponentTest, LockedToACornerTheBodyIsBusyAndTheHandsFollowTheCornersSide) {
  Manager->Restart3CMachine(TRUE);
  Manager->Tick3C(1.f / 30.f);
  // The lock reads its corner from this shared request, so the candidate has to be stored before
  // the action is requested.
  FGloamCornerLockRequest* Request = GetHeroCornerLockRequest(Hero);
  ASSERT_TRUE(Request);
  FGloamCornerCandidate Corner;
  Corner.Edge = FGloamTraversalEdge::Make(FVector(100, 0, 0), FVector(100, 0, 300), FVector(-1, 0, 0), TEF_Corner);
  Corner.Edge.Kind = TEK_Segment;
  // The face looks back towards the hero along -X; the grip check at the end depends on this
  // direction.
  Corner.Edge.Normal = FVector(-1.f, 0.f, 0.f);
  Corner.Edge.Outward = FVector(0.f, -1.f, 0.f);
  Corner.EdgeDirection = FVector(0.f, 0.f, 1.f);
  Corner.CornerPoint = FVector(100.f, 0.f, 150.f);
  Corner.bFound = 1;
  Request->Candidate = Corner;
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CornerLock_Enter"))));
  // The request is only accepted above; the manager's next tick carries out the change of state.
  Manager->Tick3C(1.f / 30.f);
  ASSERT_TRUE(IsHeroInCornerLockState(Hero));
  Tick();
  EXPECT_EQ(Variable(TEXT("Hands_eBodyState")), 1.f);
  // The side is taken from the same helper the game offers rather than fixed here. Orientation 3
  // goes with left hand state 6, and 2 with state 5.
  const FLOAT Orient = GetCornerSide(*Request) ? 3.f : 2.f;
  EXPECT_EQ(Variable(TEXT("Hands_eLockOrient")), Orient);
  EXPECT_EQ(Variable(TEXT("HandLeft_eState")), Orient == 3.f ? 6.f : 5.f);
  EXPECT_EQ(Variable(TEXT("HandLeft_bIsDifferentToBody")), 0.f) << "the hands go with the body on the corner";

  // The hands blend to a grip on the corner, just off its face.
  for (INT Frame = 0; Frame < 12; ++Frame) Tick();
  // The node holds hand locations in the mesh's space, so they are brought into the world before
  // being compared with the corner.
  const FVector Grip = Mesh->LocalToWorld.TransformFVector(Node->HandLocation[UGloamDreskHandsComponent::HAND_Left]);
  // The corner stands at X = 100 and faces -X, so a hand kept clear of it ends at 100 minus the
  // clearance.
  EXPECT_NEAR(Grip.X, 100.f - Hands->HintingSettings->KindHandClearance[0], 0.01f);
  EXPECT_NEAR(Grip.Y, 0.f, 0.01f);
}

TEST_F(HandsComponentTest, TheHandsStealWhileAPickpocketInteractionRuns) {
  ASSERT_TRUE(Manager->Controller && Hero->mAnimationSubTrees);
  const struct {
    UBOOL bInteracting;
    const TCHAR* Name;
    FLOAT Expected;
  } Cases[] = {
      {TRUE, TEXT("Pickpocket"), 1.f},
      {TRUE, TEXT("None"), 1.f},  // a nameless interaction keeps the value
      {TRUE, TEXT("OpenDoor"), 0.f},
      {TRUE, TEXT("Pickpocket"), 1.f},
      {FALSE, TEXT("Pickpocket"), 0.f},
  };
  // Rows run in order and build on each other: the nameless row expects 1 only because the row
  // before it left 1. The last row keeps the pickpocket name but is no longer interacting, so the
  // value falls to 0.
  for (const auto& Case : Cases) {
    // Control mode 0 marks a running interaction here and mode 1 marks none.
    Hero->mAnimationSubTrees->SetAnimationControlMode(Case.bInteracting ? 0 : 1);
    Manager->Controller->InteractionName = FName(Case.Name);
    Tick();
    EXPECT_EQ(Variable(TEXT("Hands_bIsStealing")), Case.Expected) << Case.Name << " " << Case.bInteracting;
  }
}

TEST_F(HandsComponentTest, SlotKeysScaleRateAndTheControllerSwitch) {
  // Kinds 0 and 4 lie just outside the valid range of 1 to 3 and give no key.
  EXPECT_EQ(UGloamDreskHandsComponent::GetSOSubtreeBlackboardKey(0), NAME_None);
  EXPECT_EQ(UGloamDreskHandsComponent::GetSOSubtreeBlackboardKey(4), NAME_None);
  EXPECT_EQ(UGloamDreskHandsComponent::GetSOSubtreeBlackboardKey(1), FName(TEXT("//LeftHandSmartObject")));
  EXPECT_EQ(UGloamDreskHandsComponent::GetSOSubtreeBlackboardKey(3), FName(TEXT("//BodySmartObject")));

  const struct {
    FLOAT Rate;
    FLOAT Written;
  } Rates[] = {{7.f, 5.f}, {0.1f, 0.2f}, {1.5f, 1.5f}};
  // The written rate is held between 0.2 and 5: 7 becomes 5, 0.1 becomes 0.2, and 1.5 passes
  // unchanged.
  for (const auto& Case : Rates) {
    Hands->PickUpScaleRate = Case.Rate;
    Hands->SetPickUpScaleRate();
    EXPECT_FLOAT_EQ(Variable(TEXT("//PickUp_Group/ScaleRate")), Case.Written) << Case.Rate;
  }

  Hands->ChangeController(nullptr);
  EXPECT_FALSE(Hands->bTickComponent) << "no player, no hands";
}

TEST_F(HandsComponentTest, EachSlotIsReleasedOnceItsAnimationStopsAndTheMeshEntriesGoLast) {
  UGloamAnimationSubTreesComponent* Slots = Hero->mAnimationSubTrees;
  ASSERT_TRUE(Slots);
  using H = UGloamDreskHandsComponent;
  UAnimTree* Left = ConstructObject<UAnimTree>(Hero);
  UAnimTree* Right = ConstructObject<UAnimTree>(Hero);
  Hands->SetSubAnimTree(Left, H::SLOT_LeftHand, 0);
  Hands->SetSubAnimTree(Right, H::SLOT_RightHand, 0);
  Hands->SetSubAnimTree(Right, 4, 0);
  EXPECT_EQ(Slots->mSubTrees[3], nullptr) << "kind 4 is no slot";
  // The flags are set by hand to act as running animations, so the test decides on which frame
  // each one stops.
  Slots->mSubTreeFlags[H::SLOT_LeftHand] |= H::SLOTFLAG_Active | H::SLOTFLAG_Playing;
  Slots->mSubTreeFlags[H::SLOT_RightHand] |= H::SLOTFLAG_Active | H::SLOTFLAG_Playing;
  UActorComponent* Prop = ConstructObject<USkeletalMeshComponent>(Hero);
  Hands->PendingRemovals.AddItem(Prop);

  // Passing null asks for a release but does not force it: the slot keeps its tree for as long as
  // its playing flag is set.
  Hands->SetSubAnimTree(nullptr, H::SLOT_RightHand, 0);
  Tick();
  EXPECT_EQ(Slots->mSubTrees[H::SLOT_RightHand], Right) << "still playing";

  // Only the playing flag is cleared; the active one stays set, and the slot is still released on
  // the next tick.
  Slots->mSubTreeFlags[H::SLOT_RightHand] &= ~H::SLOTFLAG_Playing;
  Tick();
  EXPECT_EQ(Slots->mSubTrees[H::SLOT_RightHand], nullptr) << "released on the frame it stopped";
  EXPECT_EQ(Slots->mSubTrees[H::SLOT_LeftHand], Left);
  EXPECT_EQ(Hands->PendingRemovals.Num(), 1) << "the left hand's slot still plays";

  // Asked for while the left slot still plays. Once its flag is cleared, a single tick both
  // releases the slot and empties the pending list, as no other slot is playing.
  Hands->ReleaseSubAnimTree(H::SLOT_LeftHand, TRUE);
  Slots->mSubTreeFlags[H::SLOT_LeftHand] &= ~H::SLOTFLAG_Playing;
  Tick();
  EXPECT_EQ(Slots->mSubTrees[H::SLOT_LeftHand], nullptr);
  EXPECT_EQ(Hands->PendingRemovals.Num(), 0);
}

TEST_F(HandsComponentTest, TheSearchesFillTheirListsOnTheirTimersAndADisabledOneEmptiesItsList) {
  ASSERT_TRUE(SpawnPlayerCamera());
  Hero->mTargetingComponent->mController = Player;
  UGloamPlayerHintingSettings* Tuning = ConstructObject<UGloamPlayerHintingSettings>(Hero);
  // A separate tuning object, because the period and weight changed below must not leak into the
  // class defaults.
  Hands->HintingSettings = Tuning;
  // A flat wall in front of the hero, made of two hand-flagged triangles.
  const FVector A(100, -100, 0), B(100, 100, 0), Up(0, 0, 200);
  const FVector Corners[2][3] = {{A, B, A + Up}, {B, B + Up, A + Up}};
  for (const auto& Triangle : Corners) {
    FGloamTraversalEdge Piece = FGloamTraversalEdge::Make(Triangle[0], Triangle[1], FVector(0, 0, 1), TEF_Hand);
    Piece.Kind = TEK_Triangle;
    Piece.Third = Triangle[2];
    Piece.Normal = FVector(-1, 0, 0);
    HoldGuidancePoint(*Hero, Piece);
  }
  // 0.1 s is three frames, so the second tick falls inside the period and must keep the list even
  // though the wall's pieces are gone.
  Tuning->WallSearchPeriod = 0.1f;
  Tick();
  ASSERT_EQ(Hands->WallCandidates.Num(), 1) << "one wall, one target";
  EXPECT_EQ(Hands->WallCandidates(0).Kind, HANDTARGET_Wall);
  // The timer reads the full period right after the search that filled the list.
  EXPECT_FLOAT_EQ(Hands->SearchTimers[UGloamDreskHandsComponent::SEARCH_Walls], 0.1f);
  ClearHeldGuidancePoints(*Hero);
  Tick();
  EXPECT_EQ(Hands->WallCandidates.Num(), 1) << "kept until the timer runs out";

  // Either hand will do, since the test does not fix which one is evaluated first.
  const UBOOL bReached = Hands->Hands[0].CurrentTarget.Kind == HANDTARGET_Wall ||
                         Hands->Hands[1].CurrentTarget.Kind == HANDTARGET_Wall;
  EXPECT_TRUE(bReached) << "a hand reaches for the wall";

  // A weight of 0 switches the wall search off, and the list it filled is emptied with it.
  Tuning->KindWeight[HANDTARGET_Wall] = 0.f;
  Tick();
  EXPECT_EQ(Hands->WallCandidates.Num(), 0);
  // Each hand is evaluated once in two frames and finds no wall to keep.
  Tick();
  EXPECT_NE(Hands->Hands[0].CurrentTarget.Kind, HANDTARGET_Wall);
  EXPECT_NE(Hands->Hands[1].CurrentTarget.Kind, HANDTARGET_Wall);
}

}  // namespace
