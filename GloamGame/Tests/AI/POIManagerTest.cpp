// The points-of-interest registry and its per-frame choice: one entry per actor, the nearest POI
// the camera sees within its vertical limit, and the HUD's contextual action kept in step with it.
#include "3C/GloamCameraAimComponent.h"
#include "GloamGameInfo.h"
#include "GloamPOIManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UI/ContextualActionsTestSupport.h"
#include "UnGameInfo.h"
#include "UnStaticMeshComponent.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

class POIManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->POIManager && Game->UIComponentManager);
    Manager = Game->POIManager;
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero && Hero->Controller && Hero->mCameraAimComponent);
    Actions = Cast<UGloamUIContextualActionsComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions));
    ASSERT_TRUE(Actions);
    ASSERT_TRUE(BindContextualActionClips(Actions, {TEXT("FocusOnPOI"), TEXT("Study")}));
  }
  AGloamPointOfInterest* AddPOI(const FVector& _Location, const TCHAR* _Action) {
    AGloamPointOfInterest* POI = Level->Spawn<AGloamPointOfInterest>(_Location);
    Manager->RegisterPOI(POI, _Action ? FName(_Action) : NAME_None, TArray<AActor*>());
    return POI;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamPOIManager* Manager = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamUIContextualActionsComponent* Actions = nullptr;
};

TEST_F(POIManagerTest, AnActorRegisteredTwiceKeepsOneEntryWithTheLastActionAndRelatedActors) {
  AActor* POI = Level->Spawn<AGloamPointOfInterest>(FVector(300, 0, 80));
  ASSERT_EQ(Manager->GetPOICount(), 1) << "a placed POI registers itself as it begins play";
  // Related actors are no POIs of their own.
  AActor* First = Level->Spawn<APlayerStart>(FVector(300, 100, 80));
  AActor* Second = Level->Spawn<APlayerStart>(FVector(300, 200, 80));
  TArray<AActor*> Related;
  Related.AddItem(First);
  Manager->RegisterPOI(POI, FName(TEXT("Look")), Related);
  Related.Empty();
  Related.AddItem(nullptr);
  Related.AddItem(Second);
  Manager->RegisterPOI(POI, FName(TEXT("Study")), Related);
  ASSERT_EQ(Manager->GetPOICount(), 1);
  const FGloamPOIEntry* Entry = Manager->FindEntry(POI);
  ASSERT_TRUE(Entry);
  EXPECT_EQ(Entry->mActionName, FName(TEXT("Study")));
  ASSERT_EQ(Entry->mRelated.Num(), 1) << "the null one is skipped";
  EXPECT_EQ(Entry->mRelated(0).Resolve(), Second);

  // The presented POI comes first, then its related actors that resolve, each once.
  Manager->CurrentPOI = POI;
  TArray<AActor*> Presented;
  Manager->GetPresentedPOIActors(Presented);
  ASSERT_EQ(Presented.Num(), 2);
  EXPECT_EQ(Presented(0), POI);
  EXPECT_EQ(Presented(1), Second);

  // Selecting or unregistering what was never registered changes nothing.
  Manager->SetSelectedPOI(First);
  EXPECT_EQ(Manager->CandidatePOI, nullptr);
  Manager->UnregisterPOI(First);
  EXPECT_EQ(Manager->GetPOICount(), 1);
  Manager->SetSelectedPOI(POI);
  EXPECT_EQ(Manager->CandidatePOI, POI);

  // A POI whose actor went is dropped by the purge only.
  AActor* Gone = AddPOI(FVector(500, 0, 80), nullptr);
  ASSERT_TRUE(Gone->Destroy());
  EXPECT_EQ(Manager->GetPOICount(), 2);
  Manager->PurgeUnresolvedPOIs();
  EXPECT_EQ(Manager->GetPOICount(), 1);
  EXPECT_TRUE(Manager->FindEntry(POI));
}

TEST_F(POIManagerTest, TheNearestIsTheClosestPOIWithinTheVerticalLimitThatNoWorldGeometryHides) {
  AddPOI(Hero->Location + FVector(0, 0, 200), TEXT("Above"));
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mNearestPOI, nullptr) << "straight above, beyond the vertical limit";
  AActor* Far = AddPOI(FVector(600, 0, 80), TEXT("Far"));
  AddPOI(FVector(0, 400, 80), TEXT("Walled"));
  Level->SpawnStaticMeshBox(FBox(FVector(-100, 200, 0), FVector(100, 220, 300)));
  AActor* BehindPawn = AddPOI(FVector(-500, 0, 80), TEXT("BehindPawn"));
  Level->SpawnPawn(FVector(-250, 0, 80.5f), 30.f, 80.f);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mNearestPOI, BehindPawn) << "a pawn is no world geometry; the wall hides the nearer one";
  EXPECT_EQ(Hero->mPOIActionName, FName(TEXT("BehindPawn")));
  Manager->UnregisterPOI(BehindPawn);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mNearestPOI, Far);
}

TEST_F(POIManagerTest, TheHUDPromptFollowsTheNearestPOIsActionAndStaysBetweenTwoOfOneAction) {
  const FName Focus(TEXT("FocusOnPOI"));
  AActor* Near = AddPOI(FVector(300, 0, 80), TEXT("FocusOnPOI"));
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mNearestPOI, Near);
  EXPECT_EQ(NumPromptWidgetsInUse(Actions), 1);
  ASSERT_TRUE(Actions->IsActionRequested(Focus));
  const UGFxObject* Shown = FindPromptWidget(Actions, Focus)->Clip;

  // A nearer POI of the same action: the prompt is neither taken down nor shown again.
  AActor* Nearer = AddPOI(FVector(200, 0, 80), TEXT("FocusOnPOI"));
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mNearestPOI, Nearer);
  ASSERT_TRUE(FindPromptWidget(Actions, Focus));
  EXPECT_EQ(FindPromptWidget(Actions, Focus)->Clip, Shown) << "not re-added";

  // Another action replaces it; no POI at all takes it down.
  AActor* Other = AddPOI(FVector(100, 0, 80), TEXT("Study"));
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mNearestPOI, Other);
  EXPECT_FALSE(Actions->IsActionRequested(Focus));
  EXPECT_TRUE(Actions->IsActionRequested(FName(TEXT("Study"))));
  for (AActor* POI : {Near, Nearer, Other}) Manager->UnregisterPOI(POI);
  Manager->Tick(0.1f);
  EXPECT_EQ(Manager->mNearestPOI, nullptr);
  EXPECT_EQ(Hero->mPOIActionName, NAME_None);
  EXPECT_EQ(NumPromptWidgetsInUse(Actions), 0);

  // A POI without an action shows no empty prompt.
  AddPOI(FVector(300, 0, 80), nullptr);
  Manager->Tick(0.1f);
  EXPECT_EQ(NumPromptWidgetsInUse(Actions), 0);
}

}  // namespace
