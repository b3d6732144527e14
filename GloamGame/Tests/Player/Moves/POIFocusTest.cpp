// The focus on a point of interest: the depth of field's focus range, and on a running game the
// turn to the POI, its focused and released events, the "DOFSimple" layer, a better POI taking
// the focus, and the ends of searching and releasing.
#include "Stealth/CloakEffectsTestSupport.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamActionRequestTable.h"
#include "3C/GloamCameraAimComponent.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamPOIManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "Moves/Gloam3CPOIFocus.h"
#include "UnLevel.h"
#include "UnPlayerInput.h"
#include "UnGameInfo.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

// The focus distance is the middle of the nearest and farthest distance, and the range is half
// their spread plus the margin. For 300, 100 and 200 with a margin of 50 that gives a distance of
// 200 and a range of 100 + 50 = 150. A single actor has no spread, so 1000 gets a tenth of itself,
// 100.
TEST(POIFocusRangeTest, TheFocusSitsMidwayAndItsRangeCoversTheSpreadWithTheMargin) {
  const struct {
    const char* Name;
    std::initializer_list<FLOAT> Distances;
    FLOAT Margin, Distance, Range;
  } Cases[] = {
      {"unsorted: sorted first", {300.f, 100.f, 200.f}, 50.f, 200.f, 150.f},
      {"a single actor: a tenth of the distance", {1000.f}, 0.f, 1000.f, 100.f},
      {"eight and more take the long sort", {9.f, 1.f, 8.f, 2.f, 7.f, 3.f, 6.f, 4.f, 5.f}, 0.f, 5.f, 4.f},
  };
  for (const auto& Case : Cases) {
    TArray<FLOAT> Distances;
    for (const FLOAT D : Case.Distances) Distances.AddItem(D);
    FLOAT Distance = 0.f, Range = 0.f;
    ASSERT_TRUE(GetPOIFocusRange(Distances, Case.Margin, Distance, Range)) << Case.Name;
    EXPECT_FLOAT_EQ(Distance, Case.Distance) << Case.Name;
    EXPECT_FLOAT_EQ(Range, Case.Range) << Case.Name;
  }
  // With no distances there is nothing to focus on, and the call reports that through its return
  // value.
  TArray<FLOAT> None;
  FLOAT Distance = 0.f, Range = 0.f;
  EXPECT_FALSE(GetPOIFocusRange(None, 10.f, Distance, Range));
}

// Runs the focus through the real 3C machine. A test places POIs, holds the focus action in the
// action map, requests the focus and ticks, then reads the outcome from the machine's state, the
// POI manager, the Kismet events and the effect manager.
class POIFocusTest : public FWorldLifeTest {
protected:
  // The settings, mesh, input and action map are in place before the machine restarts, so the
  // states it starts find them. The closing tick lets the machine settle before a test makes its
  // first request.
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->PostProcessManagerWrapper && Game->POIManager);
    Effects = Game->PostProcessManagerWrapper->mEffectManager;
    POIs = Game->POIManager;
    POIs->Settings = ConstructObject<UGloamPOIConfig>(Level->GetPackage());
    // No delay before the focus, and times that are short in ticks of 1/30 s: the blend in of 0.1
    // s takes three ticks and the release of 0.2 s takes six. The tick counts in the tests rest on
    // these values.
    POIs->Settings->FocusDelay = 0.f;
    POIs->Settings->BlendInTime = 0.1f;
    POIs->Settings->ReleaseTime = 0.2f;
    POIs->DepthOfField = ConstructObject<UGloamPOIDepthOfField>(Level->GetPackage());
    // The near and far values differ, so a test can tell which of the two reached which field of
    // the layer.
    POIs->DepthOfField->NearValue = 2.f;
    POIs->DepthOfField->FarValue = 4.f;
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero && Hero->mCameraAimComponent);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    // Hold() writes into this map, so the controller must have one even if it came without.
    if (!PC->mActionMapManager) PC->mActionMapManager = ConstructObject<UGloamActionMapManager>(PC);
    Move = GetPOIMove(Manager->Controller);
    ASSERT_TRUE(Move) << "the move container builds the POI move";
    Manager->Restart3CMachine(TRUE);
    Tick();
  }

  // Advances the frame counter, then the camera aim, then the machine, so the states see the aim
  // of the same frame. The post-process effects are not updated here; a test that needs that calls
  // Effects->Update itself.
  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) {
      ++GFrameCounter;
      Hero->mCameraAimComponent->Tick(Step);
      Manager->Tick3C(Step);
    }
  }
  // Sets the action's value in the map, adding the entry on first use. It sends no request:
  // StartFocus does that separately, and the value stays until the next call for the same action.
  void Hold(const TCHAR* _Action, UBOOL _bHeld) {
    FGloamActionMapEntry* Entry = PC->mActionMapManager->mActionMap.Find(FName(_Action));
    if (!Entry) Entry = &PC->mActionMapManager->mActionMap.Set(FName(_Action), FGloamActionMapEntry());
    Entry->Value = _bHeld ? 1.f : 0.f;
  }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  // Each POI gets its own focus event, and Events keeps them in the order of the calls, so
  // Events(0) belongs to the first POI added. The originator is set before RegisterEvent, which
  // hooks the event onto that actor.
  AGloamPointOfInterest* AddPOI(const FVector& _Location) {
    AGloamPointOfInterest* POI = Level->Spawn<AGloamPointOfInterest>(_Location);
    POIs->RegisterPOI(POI);
    // One sequence, made with the first POI, holds the events of all POIs in the test.
    if (!Sequence) {
      Sequence = ConstructObject<USequence>(Level->GetLevel());
      Level->GetLevel()->GameSequences.AddItem(Sequence);
    }
    UGloamSeqEvt_POIFocused* Event = ConstructObject<UGloamSeqEvt_POIFocused>(Sequence);
    Sequence->AddSequenceObject(Event);
    Event->Originator = POI;
    Event->RegisterEvent();
    Events.AddItem(Event);
    return POI;
  }
  // The held value is set before the request because the focus lasts only while the input is held.
  // Returns void, as gtest's ASSERT macros require.
  void StartFocus() {
    Hold(TEXT("FocusOnPOI_Held"), TRUE);
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("FocusOnPOI"))));
    Tick(2);
    ASSERT_TRUE(IsHeroInPOIFocusState(Hero));
  }
  // Ticks until the turn ends (at most two seconds).
  void TickUntil(INT _StateId) {
    // The state is tested before each tick, so the loop stops right after the tick that entered it
    // and the caller can look at what the entry did. Sixty ticks of 1/30 s make the two seconds.
    for (INT i = 0; i < 60 && !InState(_StateId); ++i) Tick();
    ASSERT_TRUE(InState(_StateId));
  }
  // Looks the layer up by its effect handle on every call, so no reference has to be kept while
  // layers are added. A missing layer yields a default-built one, which makes an expectation fail
  // instead of dereferencing null.
  const FGloamPostProcessDOFSimpleParams& Layer(INT _Handle) {
    static const FGloamPostProcessDOFSimpleParams None;
    const FGloamPostProcessDOFSimpleParams* Found = Effects->FindLayerParams<FGloamPostProcessDOFSimpleParams>(_Handle);
    return Found ? *Found : None;
  }

  static constexpr FLOAT Step = 1.f / 30.f;
  AWorldLifeTestGameInfo* Game = nullptr;
  // The effects under test: every effect but the hero's cloak's own.
  TArray<INT> TestedEffects() const { return EffectsBesidesTheCloaks(*Effects, Hero); }
  FGloamPostProcessEffectManager* Effects = nullptr;
  UGloamPOIManager* POIs = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  FGloam3CPOIMove* Move = nullptr;
  USequence* Sequence = nullptr;
  // In the order of the AddPOI calls; the tests index it by that order.
  TArray<UGloamSeqEvt_POIFocused*> Events;
};

TEST_F(POIFocusTest, FocusingFiresTheFocusedEventOnceWithTheDepthOfFieldAndReleasingFiresReleased) {
  AGloamPointOfInterest* POI = AddPOI(FVector(600.f, 300.f, 80.f));
  // Both actors lie on the line from the hero's start through the POI, about 224 units before and
  // behind it, so the focus has a real spread to cover.
  AActor* Near = Level->Spawn<APlayerStart>(FVector(400.f, 200.f, 80.f));
  AActor* Far = Level->Spawn<APlayerStart>(FVector(800.f, 400.f, 80.f));
  TArray<AActor*> Related;
  Related.AddItem(Near);
  Related.AddItem(Far);
  // AddPOI has already registered this POI; this second call passes the related actors.
  POIs->RegisterPOI(POI, NAME_None, Related);
  StartFocus();
  EXPECT_EQ(POIs->CurrentPOI, POI);
  TickUntil(FGloam3CState_POIFocused::StaticStateTypeId());
  UGloamSeqEvt_POIFocused* Event = Events(0);
  EXPECT_EQ(Event->TriggerCount, 1);
  EXPECT_TRUE(Event->OutputLinks(0).bHasImpulse) << "focused";
  // An ASSERT, since the next line takes the only effect's handle, by which the layer is looked up
  // from here on.
  ASSERT_EQ(TestedEffects().Num(), 1);
  const INT Handle = TestedEffects()(0);
  EXPECT_EQ(Effects->FindEffect(Handle)->mPriority, 384);
  ASSERT_EQ(Effects->mDOFSimpleLayers.Num(), 1) << "the DOFSimple layer";

  // Five ticks outlast the three of the blend in, so the weight is 1 and the layer carries the
  // near and far values unscaled.
  Tick(5);
  EXPECT_EQ(Event->TriggerCount, 1) << "once while focused";
  EXPECT_FLOAT_EQ(Move->FocusWeight, 1.f);
  EXPECT_FLOAT_EQ(Layer(Handle).Value1, 2.f) << "the near value at full weight";
  EXPECT_FLOAT_EQ(Layer(Handle).Value2, 4.f);
  EXPECT_GT(Layer(Handle).Value3, 0.f) << "between the related actors";
  EXPECT_FLOAT_EQ(Layer(Handle).Value5, POIDOF_Mode);

  // The debug display labels the focus with its distance and range.
  Move->bDebugDraw = 1;
  // Empties the batcher first, so the one label counted below comes from the next tick alone.
  Level->GetWorld()->DebugDraw.LineBatcher.Flush();
  Tick();
  const TArray<FDebugString>& Labels = Level->GetWorld()->DebugDraw.LineBatcher.GetStrings();
  ASSERT_EQ(Labels.Num(), 1);
  EXPECT_EQ(Labels(0).Text, FString::Printf(TEXT("Dist: %.1f, Rad: %.1f"), Layer(Handle).Value3, Layer(Handle).Value4));
  Move->bDebugDraw = 0;

  // More layers coming and going under the focus do not lose its layer.
  INT Other = -1;
  Effects->AddEffect(Other, Hero, FGloamPostProcessBlendParams());
  FGloamPostProcessDOFSimpleParams Extra;
  Extra.Flags = 1;
  for (INT i = 0; i < 20; ++i) CameraEffectStackAddDOFLayer(*Effects, Other, Extra, nullptr, TEXT("DOFSimple"));
  Tick();
  EXPECT_FLOAT_EQ(Layer(Handle).Value2, 4.f);

  // The same event object serves both ends: output link 0 fires on focused and link 1 on released,
  // so its trigger count goes from 1 to 2.
  Hold(TEXT("FocusOnPOI_Held"), FALSE);
  Tick();
  EXPECT_TRUE(InState(FGloam3CState_POIRelease::StaticStateTypeId()));
  EXPECT_EQ(Event->TriggerCount, 2);
  EXPECT_TRUE(Event->OutputLinks(1).bHasImpulse) << "released";
  FPostProcessSettings View;
  // Tick() leaves the effect manager alone, so the view's update is run by hand before asking
  // whether the effect has gone inactive.
  Effects->Update(Step, Hero, View);
  EXPECT_TRUE(Effects->IsEffectInactive(Handle)) << "blending out from the view's next update";
  EXPECT_EQ(POIs->CurrentPOI, nullptr);
  Tick(10);
  EXPECT_FALSE(IsHeroInPOIFocusState(Hero)) << "the release fades out and ends";
}

TEST_F(POIFocusTest, ABetterPOIWhileFocusedIsAcquiredWithoutARelease) {
  // About 34 degrees off the hero's starting direction, while the POI added later lies straight
  // ahead.
  AGloamPointOfInterest* Side = AddPOI(FVector(600.f, 400.f, 80.f));
  StartFocus();
  TickUntil(FGloam3CState_POIFocused::StaticStateTypeId());
  ASSERT_EQ(POIs->CurrentPOI, Side);
  AGloamPointOfInterest* Ahead = AddPOI(FVector(600.f, 0.f, 80.f));
  // The view is on the side POI: put it back ahead so that the new one is the better.
  PC->SetRotation(FRotator(0, 0, 0));
  Tick();
  // The machine goes straight back to acquiring. The release state is skipped, yet the old POI's
  // event still gets its released trigger, which the last line counts.
  EXPECT_TRUE(InState(FGloam3CState_POIAcquire::StaticStateTypeId()));
  EXPECT_FALSE(InState(FGloam3CState_POIRelease::StaticStateTypeId()));
  EXPECT_EQ(POIs->CurrentPOI, Ahead);
  TickUntil(FGloam3CState_POIFocused::StaticStateTypeId());
  EXPECT_EQ(Events(1)->TriggerCount, 1) << "the new POI is focused";
  EXPECT_EQ(Events(0)->TriggerCount, 2) << "the old one heard focused, then released";
}

TEST_F(POIFocusTest, PressingFocusDuringTheReleaseEndsItAtOnce) {
  AddPOI(FVector(600.f, 0.f, 80.f));
  const FName Focus(TEXT("FocusOnPOI"));
  EXPECT_TRUE(PC->IsActionRuleMet(ACTIONRULE_FocusOnPOI, Focus));
  PC->bCinematicMode = TRUE;
  EXPECT_FALSE(PC->IsActionRuleMet(ACTIONRULE_FocusOnPOI, Focus)) << "not in a cinematic";
  PC->bCinematicMode = FALSE;
  StartFocus();
  EXPECT_FALSE(PC->IsActionRuleMet(ACTIONRULE_FocusOnPOI, Focus)) << "not again while focusing";
  TickUntil(FGloam3CState_POIFocused::StaticStateTypeId());
  // Brings the weight up to full, so that the release has something left to fade.
  Tick(5);
  Hold(TEXT("FocusOnPOI_Held"), FALSE);
  Tick();
  ASSERT_TRUE(InState(FGloam3CState_POIRelease::StaticStateTypeId()));
  ASSERT_GT(Move->FocusWeight, 0.f);
  // A press of the focus action, apart from the held one. The release needs six ticks to fade and
  // only two have passed since the input went, so leaving the focus now must come from the press.
  Hold(TEXT("FocusOnPOI"), TRUE);
  Tick();
  EXPECT_FALSE(IsHeroInPOIFocusState(Hero));
  EXPECT_GT(Move->FocusWeight, 0.f) << "ended before the weight ran out";
}

TEST_F(POIFocusTest, WithoutAPOIItSearchesUntilTheInputGoesAndTheAimStopsBlending) {
  // No POI was added, so the focus begins but finds nothing to turn to.
  StartFocus();
  EXPECT_TRUE(InState(FGloam3CState_POISearch::StaticStateTypeId()));
  Tick(3);
  EXPECT_TRUE(InState(FGloam3CState_POISearch::StaticStateTypeId())) << "held";
  Hold(TEXT("FocusOnPOI_Held"), FALSE);
  // Waits for the focus to end, however many ticks that takes up to sixty; TickUntil only waits
  // for a state to begin.
  for (INT i = 0; i < 60 && IsHeroInPOIFocusState(Hero); ++i) Tick();
  EXPECT_FALSE(IsHeroInPOIFocusState(Hero));
  EXPECT_FALSE(Hero->mCameraAimComponent->IsBlending());
  EXPECT_EQ(TestedEffects().Num(), 0) << "no focus, no depth of field";
}
