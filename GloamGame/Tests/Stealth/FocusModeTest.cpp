// The hero's focus mode: the meter and its gauge, the focus machine's listing, target tracking and
// selection, highlights, focus points and the helpers beside them.
#include "GloamAudioManager.h"
#include "FocusTestSupport.h"
#include "GloamFocusModeContext.h"
#include "GloamFocusImpactPoint.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeSettings.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "GFxMovie.h"
#include "GloamUIGem.h"
#include "UnGFxObjects.h"
#include "UnPackage.h"
#include "TestLevelBuilder.h"
#include "UnPlayerInput.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

// Tests the hero's focus component in a small level whose game, widgets and settings are put
// together by hand. Tests change the meter, refresh targets or switch focus with SetFocusActive.
// They then read the outcome from the shared focus context, which holds the highlighted actors,
// the target NPC and the chosen point, and from the gem and HUD widgets. The component binds its
// widgets when it is attached, so a change of widgets takes a detach and a new attach to be seen.
// The global current game is replaced for each test and put back in TearDown.
class FocusModeTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Gem = Cast<UGloamUIGem>(Game->UIComponentManager->RegisterComponent(UGloamUIGem::StaticClass(), GLOAMUI_HealthGem));
    HUD = Cast<UGloamUIFocusModeComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIFocusModeComponent::StaticClass(), GLOAMUI_FocusMode));
    // The impact points' widgets live in the focus HUD's holder.
    HUDMovie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(HUDMovie->Start(TEXT("Test.HUD")));
    HUD->PointsHolder = HUDMovie->Wrap(HUDMovie->GetMovie()->GetStage().AddChild(L"focusPointsHolder_mc"));
    Game->AudioManager = ConstructObject<UGloamAudioManager>(Game);
    // Set before the hero is spawned, so that he and his focus component come to life with this
    // test's game as the current one.
    GCurrentGameInfo = Game;
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Focus = Hero->mFocusComponent;
    ASSERT_TRUE(Focus);
    Settings = ConstructObject<UGloamFocusModeSettings>(Level.GetPackage());
    Settings->MaxFocus = 100.f;
    // Targets are taken up within 1000 but kept to 1200. The gap stops a target near the edge from
    // being added and dropped in turn.
    Settings->mCombatTargetGatherRadius = 1000.f;
    Settings->mCombatTargetKeepRadius = 1200.f;
    // The distance factor is 1 up to 300 and has fallen to 0.5 at the keep radius of 1200.
    Settings->mImpactPointNearRadius = 300.f;
    Settings->mImpactPointFarFactor = 0.5f;
    Focus->mSettings = Settings;
    // Attached before the widgets and the settings existed: bind them again.
    Focus->ConditionalDetach();
    Focus->ConditionalAttach(Level.GetWorld(), Hero, FMatrix::Identity);
    // Fills the meter to the maximum of 100 now that the settings are in place; tests start with a
    // full meter.
    Focus->OnRefillFocusResource();
    ASSERT_TRUE(Focus->mStateMachine) << "the start step ran at the hero's begin play";
  }
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }

  // Makes an NPC that can pass the full target test: it has the targetable flag and one impact
  // point that points back to it. The point has no indicator until ShowIndicator is called.
  AGloamPawn_NPC* SpawnNPC(const FVector& _Location) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(_Location, 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    NPC->mStateFlags |= AGloamPawn_NPC::NPCSTATE_FocusTargetable;
    auto* Point = ConstructObject<UGloamFocusImpactPoint>(NPC);
    Point->mNPC = NPC;
    NPC->mFocusImpactPoints.AddItem(Point);
    return NPC;
  }
  // Valid only while the component has its context, as it does after SetUp.
  FGloamFocusModeContext& Context() { return *Focus->mFocusContext; }
  // Puts the stick's position into the controller's input, making the input object when there is
  // none. The controller is then handed to the focus component again, since the input may be newer
  // than the component's last look at it.
  void SetStick(FLOAT _X, FLOAT _Y) {
    auto* PC = Cast<AGloamPlayerController>(Hero->Controller);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    PC->PlayerInput->aTurn = _X;
    PC->PlayerInput->aLookUp = _Y;
    Focus->OnChangeController(PC);
  }

  // Taken when the fixture is constructed, before SetUp replaces the global, so TearDown restores
  // the earlier game.
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("FocusMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamUIGem* Gem = nullptr;
  UGloamUIFocusModeComponent* HUD = nullptr;
  UGFxMoviePlayer* HUDMovie = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamFocusModeComponent* Focus = nullptr;
  UGloamFocusModeSettings* Settings = nullptr;
};

TEST_F(FocusModeTest, TheAmountStaysWithinZeroAndTheMaximumAndTheGemShowsTheFraction) {
  // A step far beyond the range in either direction must stop exactly at 0 or at the maximum.
  Focus->AddFocusResource(-1e30f);
  EXPECT_EQ(Focus->GetFocusAmount(), 0.f);
  EXPECT_FLOAT_EQ(Gem->mFocusValue, 0.f);
  EXPECT_EQ(Gem->mFocusKind, 1) << "the resource natives notify";
  Focus->AddFocusResource(1e30f);
  EXPECT_EQ(Focus->GetFocusAmount(), 100.f);
  EXPECT_TRUE(Focus->IsFocusFull());
  // 100 - 25 leaves 75 of 100, shown on the gem as 0.75.
  Focus->AddFocusResource(-25.f);
  EXPECT_FLOAT_EQ(Gem->mFocusValue, 0.75f);
  EXPECT_FALSE(Focus->IsFocusFull());
  // A grown maximum is what a refill reaches.
  Settings->MaxFocus = 150.f;
  Focus->OnRefillFocusResource();
  EXPECT_EQ(Focus->GetFocusAmount(), 150.f);
  Focus->OnEmptyFocusResource();
  EXPECT_EQ(Focus->GetFocusAmount(), 0.f);
}

TEST_F(FocusModeTest, AMaximumOfZeroShowsAnEmptyGaugeInsteadOfDividingByIt) {
  // With a maximum of 0 the fraction would be 0 / 0. The gauge shows 0 instead, while the meter
  // counts as full because an amount of 0 has reached the maximum.
  Settings->MaxFocus = 0.f;
  Focus->OnEmptyFocusResource();
  Focus->UpdateFocusGauge(0);
  EXPECT_EQ(Gem->mFocusValue, 0.f);
  EXPECT_TRUE(Focus->IsFocusFull());
}

TEST_F(FocusModeTest, TheMachineListsBothRegionsAndTheButtonTurnsFocusOnAndOff) {
  Focus->mStateMachine->Tick(0.f);  // the regions choose their states
  TArray<FString> Lines;
  ASSERT_TRUE(DescribeGameStateMachines(GLOAM_FocusMachineName, Lines));
  // The two leading spaces are part of the listed line, and FindItemIndex compares the whole
  // string.
  EXPECT_NE(Lines.FindItemIndex(FString(TEXT("  FocusActivityRoot"))), INDEX_NONE);
  EXPECT_NE(Lines.FindItemIndex(FString(TEXT("  FocusGainRoot: HsmEmptyState"))), INDEX_NONE) << "a full meter";
  EXPECT_FALSE(Focus->IsFocusModeActive());

  // The helper gives the hero the focus upgrade and presses the button only if the mode has to
  // change; it also checks the resulting mode itself.
  SetFocusActive(Focus, TRUE);
  EXPECT_TRUE(IsFocusTheEyeActive(Hero));
  EXPECT_FALSE(Focus->IsInSecondFocusState());
  EXPECT_EQ(Game->AudioManager->mAudioMode, UGloamAudioManager::AUDIOMODE_FocusVision) << "plain sight without its sound upgrade";
  EXPECT_EQ(Game->FocusHero, Hero);
  SetFocusActive(Focus, FALSE);
  EXPECT_EQ(Game->AudioManager->mAudioMode, UGloamAudioManager::AUDIOMODE_None);
  EXPECT_EQ(HUD->FocusState, UGloamUIFocusModeComponent::FOCUSHUD_Hidden);
}

TEST_F(FocusModeTest, AfterBeginDestroyEventsAreRefusedAndTheWidgetsForgotten) {
  // Constructed but never begun, so it has no machine; an event must be refused, not sent through
  // a null pointer.
  UGloamFocusModeComponent* Other = ConstructObject<UGloamFocusModeComponent>(Hero);
  EXPECT_FALSE(Other->DispatchFocusEvent(FGloamFocusShutdownEvent())) << "no machine before the start step";
  // Run by hand on the live component. It has to give up its machine and its widgets, and the
  // machine must also leave the list that DescribeGameStateMachines reads.
  Focus->ConditionalBeginDestroy();
  EXPECT_FALSE(Focus->mStateMachine);
  EXPECT_FALSE(Focus->mGemWidget || Focus->mFocusHUDWidget || Focus->mCrosshairsWidget);
  EXPECT_FALSE(Focus->DispatchFocusEvent(FGloamFocusShutdownEvent()));
  TArray<FString> Lines;
  EXPECT_FALSE(DescribeGameStateMachines(GLOAM_FocusMachineName, Lines));
}

TEST_F(FocusModeTest, AWidgetOfTheWrongClassIsNotKept) {
  // Puts a widget of the focus HUD's class into the gem's slot. Attaching again makes the
  // component look both widgets up anew: the gem fails the class check and stays null, and the HUD
  // in its own slot is still found.
  Game->UIComponentManager->RegisterComponent(UGloamUIFocusModeComponent::StaticClass(), GLOAMUI_HealthGem);
  Focus->ConditionalDetach();
  Focus->ConditionalAttach(Level.GetWorld(), Hero, FMatrix::Identity);
  EXPECT_FALSE(Focus->mGemWidget);
  EXPECT_EQ(Focus->mFocusHUDWidget, HUD);
  Focus->UpdateFocusGauge(0);  // no gem: nothing to tell
}

TEST_F(FocusModeTest, TargetsAreGatheredKeptWithinTheKeepRadiusAndDropped) {
  AGloamPawn_NPC* Near = SpawnNPC(FVector(500, 0, 90));
  // Behind the hero at 900: gathering goes by distance, not by the direction he faces.
  AGloamPawn_NPC* Far = SpawnNPC(FVector(-900, 0, 90));
  SpawnNPC(FVector(0, 1100, 90));  // beyond the gather radius
  Focus->RefreshFocusTargets();
  ASSERT_EQ(Context().HighlightedActors.Num(), 2);
  EXPECT_TRUE(Near->IsFocusTargetMarked() && Far->IsFocusTargetMarked());

  Focus->RefreshFocusTargets();
  EXPECT_EQ(Context().HighlightedActors.Num(), 2) << "a tracked target is not added twice";

  // Between the gather and the keep radius it stays; past the keep radius it goes.
  Far->Location = FVector(-1150, 0, 90);
  Focus->RefreshFocusTargets();
  EXPECT_EQ(Context().HighlightedActors.Num(), 2);
  // Makes the far NPC the current target with a visible indicator, so that dropping it has
  // something to clean up: the target, the mark, the indicator and its widget in the HUD's holder.
  Context().TargetNPC = Far;
  Far->mFocusImpactPoints(0)->ShowIndicator(TRUE);
  ASSERT_TRUE(Far->mFocusImpactPoints(0)->mIndicator);
  // 1250 is past the keep radius of 1200, whereas 1150 above was only past the gather radius.
  Far->Location = FVector(-1250, 0, 90);
  Focus->RefreshFocusTargets();
  ASSERT_EQ(Context().HighlightedActors.Num(), 1);
  EXPECT_EQ(Context().HighlightedActors(0), static_cast<AActor*>(Near));
  EXPECT_FALSE(Context().TargetNPC);
  EXPECT_FALSE(Far->IsFocusTargetMarked());
  EXPECT_FALSE(Far->mFocusImpactPoints(0)->mIndicator) << "its points were reset";
  EXPECT_EQ(HUD->FocusPoints.Num(), 0) << "and their widgets left the holder";
}

TEST_F(FocusModeTest, TheFullTestExcludesUnmarkedBusyAndHiddenNPCs) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(500, 0, 90));
  EXPECT_TRUE(Focus->IsValidFocusTarget(NPC, 1000.f, TRUE));
  // At 500 away the NPC is outside a radius of 400; distance is tested even when the full test is
  // not asked for.
  EXPECT_FALSE(Focus->IsValidFocusTarget(NPC, 400.f, FALSE));
  // A busy NPC fails only the full test; the short one does not look at its state.
  NPC->mAIStateValue = 12;
  EXPECT_FALSE(Focus->IsValidFocusTarget(NPC, 1000.f, TRUE));
  EXPECT_TRUE(Focus->IsValidFocusTarget(NPC, 1000.f, FALSE));
  NPC->mAIStateValue = 0;
  NPC->mStateFlags &= ~AGloamPawn_NPC::NPCSTATE_FocusTargetable;
  EXPECT_FALSE(Focus->IsValidFocusTarget(NPC, 1000.f, TRUE));
  // The flag is put back so that the wall alone can cause the next refusal.
  NPC->mStateFlags |= AGloamPawn_NPC::NPCSTATE_FocusTargetable;
  // A wall between the camera and its only point.
  Level.SpawnStaticMeshBox(FBox(FVector(200, -300, 0), FVector(250, 300, 400)));
  EXPECT_FALSE(Focus->IsValidFocusTarget(NPC, 1000.f, TRUE));
  // The NPC now stands 400 above the hero. The straight distance is about 640, still within 1000,
  // so it is the height limit that refuses it, and that limit holds without the full test too.
  NPC->Location.Z += 400.f;
  EXPECT_FALSE(Focus->IsValidFocusTarget(NPC, 1000.f, FALSE)) << "beyond the height difference";
}

TEST_F(FocusModeTest, TheStickPicksASideOnlyNearHorizontal) {
  // Facing along +X puts the hero's right at +Y, so the NPC at y = 300 is the right one.
  Hero->Rotation = FRotator(0, 0, 0);
  AGloamPawn_NPC* Left = SpawnNPC(FVector(500, -300, 90));
  AGloamPawn_NPC* Right = SpawnNPC(FVector(500, 300, 90));
  // Selection works on the highlighted actors, so they must be gathered first.
  Focus->RefreshFocusTargets();
  ASSERT_EQ(Context().HighlightedActors.Num(), 2);
  struct FCase {
    FLOAT X, Y;
    AGloamPawn_NPC* Expected;
  } Cases[] = {
      {1.f, 0.f, Right}, {-1.f, 0.f, Left}, {1.f, 0.5f, Right},  // 26.6 degrees: still a side
      {1.f, 0.6f, nullptr},                                      // 31 degrees: none
      {0.f, 1.f, nullptr}, {0.f, 0.f, nullptr},
  };
  for (const FCase& Case : Cases) {
    SetStick(Case.X, Case.Y);
    EXPECT_EQ(Focus->SelectTargetByStick(), Case.Expected) << Case.X << ", " << Case.Y;
  }
  EXPECT_EQ(Focus->SelectTargetInDirection(FVector(0, 1, 0)), Right);
  EXPECT_EQ(Focus->SelectTargetInDirection(FVector(-1, 0, 0)), nullptr) << "nothing lies behind";

  Context().HighlightedActors.Empty();
  Context().HighlightedActors.AddItem(Right);
  // Right is now both the only highlighted actor and the current target. The stick points at it,
  // yet the selection leaves out the current target and returns null.
  Context().TargetNPC = Right;
  SetStick(1.f, 0.f);
  EXPECT_EQ(Focus->SelectTargetByStick(), nullptr) << "the current target alone offers no other";
}

TEST_F(FocusModeTest, HighlightsFadeToTheInFocusIntensityAndLoseDestroyedActors) {
  Settings->mInFocusHighlightIntensity = 3.f;
  Settings->mInFocusHighlightBlendTime = 1.f;
  Settings->mDefaultHighlightBlendTime = 0.f;
  AGloamPawn_NPC* Kept = SpawnNPC(FVector(500, 0, 90));
  AGloamPawn_NPC* Gone = SpawnNPC(FVector(600, 0, 90));
  for (AActor* Actor : {static_cast<AActor*>(Kept), static_cast<AActor*>(Gone)}) {
    UGloamFocusModeComponent::FHighlightFade Entry;
    // Each fade starts at 1, the intensity outside focus. In focus it heads for 3 over 1 s, so 0.5
    // s brings it to 2 and another 0.5 s to 3.
    Entry.mBlend.Value = 1.f;
    Entry.mActor = Actor;
    Focus->mHighlightFades.AddItem(Entry);
  }
  SetFocusActive(Focus, TRUE);
  // Destroyed while its fade entry still refers to it; the next update has to remove that entry
  // and go on with the other.
  Level.GetWorld()->DestroyActor(Gone);
  Focus->UpdateHighlights(0.5f);
  ASSERT_EQ(Focus->mHighlightFades.Num(), 1);
  EXPECT_FLOAT_EQ(Focus->mHighlightFades(0).mBlend.Value, 2.f);
  Focus->UpdateHighlights(0.5f);
  EXPECT_FLOAT_EQ(Focus->mHighlightFades(0).mBlend.Value, 3.f);
  // Out of focus they go back to 1.0 over the default time.
  SetFocusActive(Focus, FALSE);
  // With a default blend time of 0 even a tick of 0 s finishes the way back from 3 to 1.
  Focus->Tick(0.f);
  EXPECT_FLOAT_EQ(Focus->mHighlightFades(0).mBlend.Value, 1.f);
}

// -- Impact points -------------------------------------------------------------------------------

TEST_F(FocusModeTest, TheDistanceFactorIsOneToTheNearRadiusThenFallsInAStraightLine) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(0, 0, 90));
  struct FCase {
    FLOAT Distance, Expected;
  } Cases[] = {{0.f, 1.f}, {300.f, 1.f}, {750.f, 0.75f}, {1200.f, 0.5f}, {2100.f, 0.f}, {3000.f, -0.5f}};
  for (const FCase& Case : Cases) {
    NPC->Location = FVector(Case.Distance, 0, 500);  // height does not count
    EXPECT_NEAR(Focus->DistanceFactor(NPC), Case.Expected, 1e-5f) << Case.Distance;
  }
  // Equal radii leave a span of 0 to divide by. The factor is then 1, even for the NPC left at
  // 3000 by the last case.
  Settings->mImpactPointNearRadius = Settings->mCombatTargetKeepRadius;
  EXPECT_EQ(Focus->DistanceFactor(NPC), 1.f) << "equal radii: no falloff";
}

TEST_F(FocusModeTest, ChargesDecayAlongTheirCurveAndACurveOfNoDurationHolds) {
  UGloamFocusImpactPoint* Point = ConstructObject<UGloamFocusImpactPoint>(Level.GetPackage());
  // From 1 down to 0.2 over 2 seconds. The point keeps a pointer to this local curve, so the later
  // change of mDuration reaches it directly.
  FGloamFocusChargeCurve Curve{1.f, 0.2f, 2.f};
  Point->mChargeCurve = &Curve;
  Point->mBaseScale = 2.f;
  Point->ResetCharge();
  // Halfway through, the charge is 1 - 0.8 * 0.5 = 0.6. The scale is the base 2 times the factor
  // 0.5, which makes 1; the charge has no part in it.
  Point->UpdatePoint(1.f, 0.5f, 0.f, 0.f);
  EXPECT_FLOAT_EQ(Point->mCharge, 0.6f);
  EXPECT_FLOAT_EQ(Point->mScale, 1.f);
  Point->UpdatePoint(5.f, 1.f, 0.f, 0.f);
  EXPECT_FLOAT_EQ(Point->mCharge, 0.2f) << "never below the end";
  Curve.mDuration = 0.f;
  // Starts the charge again from 1. With a duration of 0 there is no slope to follow, so it stays
  // at 1 instead of dividing by 0.
  Point->ResetCharge();
  Point->UpdatePoint(1.f, 1.f, 0.f, 0.f);
  EXPECT_FLOAT_EQ(Point->mCharge, 1.f);
}

TEST_F(FocusModeTest, APointIsChosenWhenTheFocusCoversItsCost) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(500, 0, 90));
  UGloamFocusImpactPoint* Point = NPC->mFocusImpactPoints(0);
  // A point's kind is its index into the cost table, so a point of kind 1 costs 40.
  Settings->FocusPointCost[1] = 40.f;
  Point->mKind = 1;
  Focus->ChooseImpactPoint(Point);
  EXPECT_FALSE(Context().CombatTarget) << "no indicator takes no choice";
  Point->ShowIndicator(TRUE);
  ASSERT_TRUE(Point->mIndicator && Point->mIndicator->State == UGloamUIFocusPoint::STATE_Shown);
  Focus->OnEmptyFocusResource();
  // Exactly the cost: an amount equal to it is enough.
  Focus->AddFocusResource(40.f);
  Focus->UpdateImpactPoints(0.f, NPC);
  EXPECT_TRUE(Point->mIndicator->IsEnabled());
  EXPECT_TRUE(Point->mIndicator->GetVisible());
  Focus->ChooseImpactPoint(Point);
  EXPECT_EQ(Context().CombatTarget, Point);
  EXPECT_TRUE(Point->mIndicator->IsTargeted());

  Context().CombatTarget = nullptr;
  // A kind with no entry in the table counts as not affordable. The update disables the indicator
  // and a choice changes nothing, although the meter still holds 40.
  Point->mKind = 7;  // outside the cost table
  Focus->UpdateImpactPoints(0.f, NPC);
  EXPECT_FALSE(Point->mIndicator->IsEnabled());
  Focus->ChooseImpactPoint(Point);
  EXPECT_FALSE(Context().CombatTarget);
  EXPECT_FALSE(Point->mIndicator->IsTargeted());
}

TEST_F(FocusModeTest, OnlyWhatTheNPCDoesNotCarryHidesItsPoints) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(500, 0, 90));
  UGloamFocusImpactPoint* Point = NPC->mFocusImpactPoints(0);
  AActor* Shield = Level.SpawnStaticMeshBox(FBox(FVector(300, -100, 0), FVector(350, 100, 400)));
  // The box stands between the hero and the NPC throughout; only its Base changes. Carried by the
  // NPC it does not block the view of the point, on its own it does.
  Shield->Base = NPC;
  EXPECT_TRUE(Focus->IsImpactPointVisible(Point));
  Shield->Base = nullptr;
  EXPECT_FALSE(Focus->IsImpactPointVisible(Point));
}

// -- Helpers ---------------------------------------------------------------------------------------

TEST_F(FocusModeTest, SortByHeroDistanceOrdersNearestFirstAndKeepsEqualOnes) {
  AActor* A = Level.Spawn<AGloamGameInfo>(FVector(300, 0, 90));
  AActor* B = Level.Spawn<AGloamGameInfo>(FVector(0, 100, 90));
  AActor* C = Level.Spawn<AGloamGameInfo>(FVector(-100, 0, 90));
  TArray<AActor*> Actors;
  for (AActor* Actor : {A, B, C}) Actors.AddItem(Actor);
  SortByHeroDistance(Actors, Hero);
  // A is 300 away, B and C are 100 each. Only A's place is fixed; the equal pair may come in
  // either order, but neither may be lost.
  ASSERT_EQ(Actors.Num(), 3);
  EXPECT_EQ(Actors(2), A);
  EXPECT_TRUE((Actors(0) == B && Actors(1) == C) || (Actors(0) == C && Actors(1) == B));
}

TEST_F(FocusModeTest, AHolderOfAnActorPendingKillIsNotLive) {
  AGloamPawn_NPC* NPC = SpawnNPC(FVector(500, 0, 90));
  FGloamReferenceHolder Holder;
  EXPECT_FALSE(Holder.IsReferencedActorLive());
  Holder.mObject = NPC;
  EXPECT_TRUE(Holder.IsReferencedActorLive());
  TArray<UObject*> Collected;
  Holder.CollectReferences(Collected);
  EXPECT_EQ(Collected.Num(), 1);
  // The holder still has its pointer after this, so the answer must come from the actor's state
  // and not from a null check.
  Level.GetWorld()->DestroyActor(NPC);
  EXPECT_FALSE(Holder.IsReferencedActorLive());
}

}  // namespace
