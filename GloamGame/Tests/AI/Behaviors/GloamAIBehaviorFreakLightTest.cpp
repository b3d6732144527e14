// The freak's light behaviours: the overrides it lets through, the chain it starts in (crouch
// first, or straight to the run when it already flees light), its override state, the navigation
// news the run listens to, the non-freak that ends both at once, and the override builder's kind 72.
#include "Behaviors/GloamAIBehaviorChangeStance.h"
#include "Behaviors/GloamAIBehaviorFreakLight.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "BystanderBehaviorTestSupport.h"
#include "GloamAIEventOverride.h"
#include "GloamPawnARGoto.h"
#include "Planning/GloamGOAPAction.h"
#include "UnObjPackage.h"

namespace {

using FExposed = UGloamAIBehaviorFreakExposedToLight;
using FFleeLight = UGloamAIBehaviorFleeLight;

class GloamAIBehaviorFreakLightTest : public FBystanderFixture {
protected:
  void SetUp() override {
    FBystanderFixture::SetUp();
    Freak = Cast<AGloamPawn_Freak>(Level.SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                   AGloamPawn_Freak::StaticClass(), ABystanderTestController::StaticClass()));
    ASSERT_NE(Freak, nullptr);
    Freak->mNPCKind = 7;
    Freak->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Freak);
    FreakController = Cast<ABystanderTestController>(Freak->Controller);
    ASSERT_NE(FreakController, nullptr);
    FreakManager = ConstructObject<UGloamAIBehaviorManager>(Freak);
    FreakManager->Init(FreakController);
    FreakController->mBehaviorManager = FreakManager;
  }
  template <class T> T* TakeFor(AGloamPawn_NPC* _Pawn, AGloamAIController* _Controller) {
    T* Behavior = static_cast<T*>(ConstructPooledObject(_Pawn, T::StaticClass()));
    Behavior->Init(_Controller);
    return Behavior;
  }
  FExposed* Expose() {
    FExposed* Exposed = TakeFor<FExposed>(Freak, FreakController);
    FreakManager->StartBehavior(Exposed);
    return Exposed;
  }

  AGloamPawn_Freak* Freak = nullptr;
  ABystanderTestController* FreakController = nullptr;
  UGloamAIBehaviorManager* FreakManager = nullptr;
};

TEST_F(GloamAIBehaviorFreakLightTest, OnlyTheHitsKnockBacksAndLightOverridesAreDropped) {
  FExposed* Exposed = TakeFor<FExposed>(Freak, FreakController);
  UGloamAIEventOverride* Event = ConstructObject<UGloamAIEventOverride>(Freak);
  const std::pair<BYTE, INT> Cases[] = {{59, 2}, {61, 2}, {64, 2}, {68, 2}, {72, 2}, {60, 0}, {62, 0}, {75, 0}, {0, 0}};
  for (const auto& [Kind, Expected] : Cases) {
    Event->mType = Kind;
    EXPECT_EQ(Exposed->HandleOverrideEvent(Event), Expected) << INT(Kind);
  }
}

TEST_F(GloamAIBehaviorFreakLightTest, AFreakCrouchesFirstUnlessItAlreadyFleesLightAndHoldsOverrideState19Meanwhile) {
  struct FCase {
    BYTE LightState;
    UBOOL bCrouches;
  };
  UBystanderEnds* FreakEnds = ConstructObject<UBystanderEnds>(Freak);
  FreakManager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(FreakEnds));
  for (const FCase Case : {FCase{0, TRUE}, FCase{AGloamPawn_Freak::LIGHT_Fleeing, FALSE}}) {
    FreakEnds->Ends.clear();
    Freak->mLightState = Case.LightState;
    FExposed* Exposed = Expose();
    FreakManager->Update(0.1f);
    if (Case.bCrouches) {
      auto* Stance = Cast<UGloamAIBehaviorChangeStance>(Exposed->mSubBehavior);
      ASSERT_NE(Stance, nullptr);
      EXPECT_EQ(Stance->mTargetStance, FExposed::CrouchStance);
      EXPECT_EQ(Freak->mOverrideState, FExposed::ExposedOverrideState);
      Stance->Complete(0);
    }
    // The run finds no dark point without a navigation bot, so it succeeds at once and the chain
    // goes on (no hiding behaviour yet) to its end.
    for (INT i = 0; i < 6 && !Exposed->IsSucceeded(); ++i) FreakManager->Update(0.1f);
    EXPECT_TRUE(Exposed->IsSucceeded()) << "state " << Exposed->GetState();
    EXPECT_EQ(Exposed->GetState(), FExposed::EXPOSED_Done);
    for (INT i = 0; i < 2; ++i) FreakManager->Update(0.1f);
    EXPECT_EQ(Freak->mOverrideState, 0) << "given back at the end";
    std::vector<FString> Ended;
    for (const auto& End : FreakEnds->Ends) Ended.push_back(End.first->GetClass()->GetName());
    std::vector<FString> Expected;
    if (Case.bCrouches) Expected.push_back(TEXT("GloamAIBehaviorChangeStance"));
    Expected.push_back(TEXT("GloamAIBehaviorFleeLight"));
    Expected.push_back(TEXT("GloamAIBehaviorFreakExposedToLight"));
    EXPECT_EQ(Ended, Expected) << INT(Case.LightState);
  }
}

TEST_F(GloamAIBehaviorFreakLightTest, ANonFreakEndsBothBehavioursAtOnceSucceeded) {
  FExposed* Exposed = TakeFor<FExposed>(Pawn, Controller);
  Exposed->Start();
  EXPECT_TRUE(Exposed->IsSucceeded());
  EXPECT_EQ(Pawn->mOverrideState, 0);
  FFleeLight* Run = TakeFor<FFleeLight>(Pawn, Controller);
  Run->Start();
  EXPECT_TRUE(Run->IsSucceeded());
}

TEST_F(GloamAIBehaviorFreakLightTest, TheRunHearsOnlyItsOwnRequestAndOnlyAPathNotFoundOfReasonFiveEndsIt) {
  Freak->mGotoRequest = ConstructObject<UGloamPawnARGoto>(Freak);
  Freak->mGotoRequest->mID = 5;
  FFleeLight* Run = TakeFor<FFleeLight>(Freak, FreakController);
  Run->OnNavigationCompleted(4);
  Run->OnPathNotFound(4, 0, 5);
  Run->OnPathNotFound(5, 0, 4);
  EXPECT_FALSE(Run->IsEnded());
  EXPECT_FALSE(Run->IsSucceeded());
  Run->OnPathNotFound(5, 0, 5);
  EXPECT_TRUE(Run->IsEnded());

  FFleeLight* Other = TakeFor<FFleeLight>(Freak, FreakController);
  Other->OnNavigationCompleted(5);
  EXPECT_TRUE(Other->IsSucceeded());
}

TEST_F(GloamAIBehaviorFreakLightTest, TheOverrideBuilderExposesOnlyAFreakToLight) {
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToOverride>(Freak);
  auto* Step = ConstructObject<UGGA_ReactToOverride>(Freak);
  Step->mOverrideEventType = 72;
  Builder->SetController(FreakController);
  EXPECT_NE(Cast<FExposed>(Builder->Build(Step)), nullptr);
  Builder->SetController(Controller);
  Pawn->mNPCKind = 7;
  EXPECT_EQ(Builder->Build(Step), nullptr) << "kind 7 but not a freak pawn";
}

}  // namespace
