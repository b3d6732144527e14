// The freak's light behaviours: the overrides it lets through, the chain it starts in (crouch
// first, or straight to the run when it already flees light), its override state, the navigation
// news the run listens to, the non-freak that ends both at once, and the override builder's kind 72.
#include "Behaviors/GloamAIBehaviorChangeStance.h"
#include "Behaviors/GloamAIBehaviorFreakLight.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "BystanderBehaviorTestSupport.h"
#include "GloamAIEventOverride.h"
#include "GloamPawnARGoto.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseModifiers.h"
#include "Planning/GloamGOAPAction.h"
#include "UnObjPackage.h"
#include "UnWorldInfo.h"

namespace {

using FExposed = UGloamAIBehaviorFreakExposedToLight;
using FFleeLight = UGloamAIBehaviorFleeLight;

// Adds a freak with its own controller and behaviour manager beside the fixture's Pawn and
// Controller, which the tests use as the counterpart that is no freak.
class GloamAIBehaviorFreakLightTest : public FBystanderFixture {
protected:
  void SetUp() override {
    FBystanderFixture::SetUp();
    Freak = Cast<AGloamPawn_Freak>(Level.SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                   AGloamPawn_Freak::StaticClass(), ABystanderTestController::StaticClass()));
    ASSERT_NE(Freak, nullptr);
    // The builder test gives the ordinary pawn this same kind, so that only the pawn's class tells
    // the two apart.
    Freak->mNPCKind = 7;
    Freak->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Freak);
    FreakController = Cast<ABystanderTestController>(Freak->Controller);
    ASSERT_NE(FreakController, nullptr);
    FreakManager = ConstructObject<UGloamAIBehaviorManager>(Freak);
    FreakManager->Init(FreakController);
    FreakController->mBehaviorManager = FreakManager;
  }
  // Takes a behaviour from the pool and initialises it without starting it. The static_cast holds
  // because the object is built from T's own class.
  template <class T> T* TakeFor(AGloamPawn_NPC* _Pawn, AGloamAIController* _Controller) {
    T* Behavior = static_cast<T*>(ConstructPooledObject(_Pawn, T::StaticClass()));
    Behavior->Init(_Controller);
    return Behavior;
  }
  // Starts the behaviour through the freak's manager, whose Update then drives it. The light state
  // has to be set before this call, since it decides whether the chain begins with the crouch.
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
  // Each pair is an event kind and the expected answer. Kinds 60 and 62 lie between kinds answered
  // with 2, so a plain range test from 59 to 64 would fail here.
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
  // Notes each behaviour the freak's manager ends, in order. It is added once and serves both
  // cases, hence the clearing at the top of the loop.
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
      // Has to be read while the chain still runs, because the state is back at 0 once it has
      // ended.
      EXPECT_EQ(Freak->mOverrideState, FExposed::ExposedOverrideState);
      Stance->Complete(0);
    }
    // The run finds no dark point without a navigation bot, so it succeeds at once and the chain
    // goes on (no hiding behaviour yet) to its end.
    for (INT i = 0; i < 6 && !Exposed->IsSucceeded(); ++i) FreakManager->Update(0.1f);
    EXPECT_TRUE(Exposed->IsSucceeded()) << "state " << Exposed->GetState();
    EXPECT_EQ(Exposed->GetState(), FExposed::EXPOSED_Done);
    // Further updates after the success, so that the manager has ended the behaviour before the
    // override state and the listener's list are read.
    for (INT i = 0; i < 2; ++i) FreakManager->Update(0.1f);
    EXPECT_EQ(Freak->mOverrideState, 0) << "given back at the end";
    std::vector<FString> Ended;
    // Compared by class name, because the behaviours are pooled objects created inside the chain
    // and the test holds no pointers to them all.
    for (const auto& End : FreakEnds->Ends) Ended.push_back(End.first->GetClass()->GetName());
    std::vector<FString> Expected;
    // Light state 0 gives three ends: stance, run, then the exposed behaviour itself. A freak
    // already fleeing gives only the last two. The parent comes last because it waits for its
    // sub-behaviours.
    if (Case.bCrouches) Expected.push_back(TEXT("GloamAIBehaviorChangeStance"));
    Expected.push_back(TEXT("GloamAIBehaviorFleeLight"));
    Expected.push_back(TEXT("GloamAIBehaviorFreakExposedToLight"));
    EXPECT_EQ(Ended, Expected) << INT(Case.LightState);
  }
}

TEST_F(GloamAIBehaviorFreakLightTest, ANonFreakEndsBothBehavioursAtOnceSucceeded) {
  FExposed* Exposed = TakeFor<FExposed>(Pawn, Controller);
  // Started directly, without a manager or an update, so the success has to come from Start
  // itself.
  Exposed->Start();
  EXPECT_TRUE(Exposed->IsSucceeded());
  EXPECT_EQ(Pawn->mOverrideState, 0);
  FFleeLight* Run = TakeFor<FFleeLight>(Pawn, Controller);
  Run->Start();
  EXPECT_TRUE(Run->IsSucceeded());
}

TEST_F(GloamAIBehaviorFreakLightTest, TheRunHearsOnlyItsOwnRequestAndOnlyAPathNotFoundOfReasonFiveEndsIt) {
  Freak->mGotoRequest = ConstructObject<UGloamPawnARGoto>(Freak);
  // The run knows its own navigation request by this number; news carrying another number is not
  // meant for it.
  Freak->mGotoRequest->mID = 5;
  FFleeLight* Run = TakeFor<FFleeLight>(Freak, FreakController);
  // The three calls miss in different ways: a completion for request 4, the right reason 5 for
  // request 4, and the right request 5 with reason 4. None of them may end the run.
  Run->OnNavigationCompleted(4);
  Run->OnPathNotFound(4, 0, 5);
  Run->OnPathNotFound(5, 0, 4);
  EXPECT_FALSE(Run->IsEnded());
  EXPECT_FALSE(Run->IsSucceeded());
  Run->OnPathNotFound(5, 0, 5);
  EXPECT_TRUE(Run->IsEnded());

  // The first run has already ended, so the completion of request 5 needs a fresh one to show that
  // it means success.
  FFleeLight* Other = TakeFor<FFleeLight>(Freak, FreakController);
  Other->OnNavigationCompleted(5);
  EXPECT_TRUE(Other->IsSucceeded());
}

TEST_F(GloamAIBehaviorFreakLightTest, TheOverrideBuilderExposesOnlyAFreakToLight) {
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToOverride>(Freak);
  auto* Step = ConstructObject<UGGA_ReactToOverride>(Freak);
  // The same kind that the exposed behaviour answers with 2 when it arrives while that behaviour
  // is running.
  Step->mOverrideEventType = 72;
  Builder->SetController(FreakController);
  EXPECT_NE(Cast<FExposed>(Builder->Build(Step)), nullptr);
  // Same builder and same step; only the controller changes, so the different result comes from
  // the pawn behind it.
  Builder->SetController(Controller);
  Pawn->mNPCKind = 7;
  EXPECT_EQ(Builder->Build(Step), nullptr) << "kind 7 but not a freak pawn";
}

// The freak on a navigation mesh (navigation units): a lit strip from x -6 to 4 between y -1 and 1,
// dark ground north of it up to y 3. The freak stands at (3, 0), near the strip's east end and 4 m
// from its middle.
class GloamAIBehaviorFleeLightSearchTest : public GloamAIBehaviorFreakLightTest {
protected:
  void SetUp() override {
    GloamAIBehaviorFreakLightTest::SetUp();
    // The family's name is the one FindDatabase is asked for below, and the family is listed in
    // the world before CreateKitWorld runs.
    auto* Family = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Freaks")));
    Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage());
    Navigation->PathdataFamilies.AddItem(Family);
    Navigation->CreateKitWorld();
    Level.GetWorldInfo()->KynapseWorld = Navigation;
    Ky::Database* Database = Navigation->GetKitWorld()->GetDatabaseManager().FindDatabase("Freaks");
    ASSERT_NE(Database, nullptr);
    Ky::CookInput Input;
    // Cells of 0.1 set how finely the mesh can be cooked; the tolerances at the end, 0.05 and
    // 0.15, are half a cell and one and a half cells.
    Input.CellSize = 0.1f;
    Input.CellHeight = 0.1f;
    // Adds a flat rectangle as four corners and two triangles, with the mask given once per
    // triangle.
    auto AddQuad = [&](FLOAT _X0, FLOAT _Y0, FLOAT _X1, FLOAT _Y1, DWORD _Mask) {
      // Taken before the corners go in, so the indices point at this quad's own vertices: the
      // second quad starts at 4 and gets triangles 4, 5, 6 and 4, 6, 7.
      const int Base = int(Input.Vertices.size());
      Input.Vertices.insert(Input.Vertices.end(), {Ky::Vec3(_X0, _Y0, 0.f), Ky::Vec3(_X1, _Y0, 0.f), Ky::Vec3(_X1, _Y1, 0.f), Ky::Vec3(_X0, _Y1, 0.f)});
      Input.Triangles.insert(Input.Triangles.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
      Input.TriangleMasks.insert(Input.TriangleMasks.end(), {_Mask, _Mask});
    };
    // The two quads meet along y 1 and differ only in the lit bit, so that line is the nearest
    // dark ground for anyone on the strip.
    AddQuad(-6.f, -1.f, 4.f, 1.f, 1u | Ky::Database::TerrainLit);
    AddQuad(-6.f, 1.f, 4.f, 3.f, 1u);
    std::vector<unsigned char> Blob;
    Ky::PathdataDescriptor Descriptor;
    ASSERT_TRUE(Ky::CookPathdata(Input, Blob));
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    ASSERT_GE(Database->AddPathdata(Descriptor), 0);
    auto* Handle = ConstructObject<UKynapseBotHandle>(Freak);
    Handle->PathdataFamily = Family;
    Handle->ModifierSetting = ConstructObject<UKynapseModifierSetting>(Level.GetPackage());
    Handle->BotData = Family;
    // The family, modifier setting and bot data are filled in before the handle is attached, and
    // the bot is expected right afterwards.
    Freak->AttachComponent(Handle);
    ASSERT_NE(Freak->GetKynapseBot(), nullptr);
  }
  // Navigation is still null if SetUp stopped before creating it, hence the test.
  void TearDown() override {
    // The handles let go of their kit objects before the collection takes the kit world.
    if (Navigation) DropKynapseHandleObjects(Navigation->GetKitWorld());
    GloamAIBehaviorFreakLightTest::TearDown();
  }

  UKynapseWorld* Navigation = nullptr;
};

TEST_F(GloamAIBehaviorFleeLightSearchTest, TheRunHeadsForTheDarkGroundNearestTheFreakNotTheLitPolygonsMiddle) {
  FFleeLight* Run = TakeFor<FFleeLight>(Freak, FreakController);
  // Called directly, without Start or a manager, so only the search is under test and not the
  // movement that follows.
  ASSERT_TRUE(Run->FindDarkDestination());
  // The destination is in engine units and is turned back into navigation units to compare with
  // the quads above.
  const FVector Kit = KyEngineToKit(Run->Destination);
  EXPECT_NEAR(Kit.Y, 1.f, 0.05f) << "on the light's edge";
  // The strip's middle is at x (-6 + 4) / 2 = -1. A search from there would end near (-1, 1),
  // about 4.1 from the freak, while (3, 1) is only 1 away.
  EXPECT_NEAR(Kit.X, 3.f, 0.15f) << "straight north of the freak, 1 m away, not 4 m west of it";
}

}  // namespace
