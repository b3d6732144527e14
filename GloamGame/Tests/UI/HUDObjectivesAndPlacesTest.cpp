// The HUD's objective notifications and indicators, its location display and its counters.
#include "Framework/GloamMissionData.h"
#include "GFxMovie.h"
#include "Gameplay/GloamLocationIndicatorVolume.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUILocationIndicator.h"
#include "HUD/GloamUIObjectiveSystem.h"
#include "HUD/GloamUIQtyCounter.h"
#include "Map/GloamPointOfInterest.h"
#include "Menus/GloamUIListScreen.h"
#include "Objectives/GloamObjective.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "TestLevelBuilder.h"
#include "UnGFxObjects.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// Calls the components directly, with messages built by hand and with the calls that clips and
// volumes would otherwise make, so each step happens at a known moment. Child clips are added to
// the stage before the content is handed over, because the components look them up at that point.
// Much of what is checked is waiting: notifications queue until there is a displayer, a place
// waits for the previous one's outro, and counts wait for their widget.
class HUDObjectivesAndPlacesTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    GCurrentGameInfo = Game;
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Movie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Movie->Start(TEXT("Test.HUD")));
  }
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }

  UGFxObject* StageClip(const wchar_t* _Name, UClass* _Class = nullptr) {
    return Movie->Wrap(Movie->GetMovie()->GetStage().AddChild(_Name), _Class);
  }
  void SendSummary(UGloamUIObjectiveSystem* _System, UGloamObjectiveBase* _Objective, DWORD _Mask) {
    // The mask travels as a pointer to this call's own parameter, so the system must read it
    // during OnMessage and must not keep the pointer.
    const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(_Objective), FBroadcastValue::MakePointer(&_Mask)};
    _System->OnMessage(FBroadcastMessage{BROADCAST_ObjectiveSummary, 2, Values});
  }

  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("HUDObjectivesMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
};

TEST_F(HUDObjectivesAndPlacesTest, ChangesQueueOneNotificationPerObjectiveAndEvent) {
  auto* System = ConstructObject<UGloamUIObjectiveSystem>(Game->UIComponentManager);
  auto* Mission = ConstructObject<UGloamMissionData>(UObject::GetTransientPackage());
  auto* Goal = ConstructObject<UGloamObjectiveGoal>(Mission);
  // Each object is created inside the one above it: objective in goal, goal in mission. The job
  // and tutorial below are built the same way, and there the kind at the top decides what is
  // announced.
  auto* Objective = ConstructObject<UGloamObjective>(Goal);

  // A change the player is not told of refreshes, but queues nothing; a stop that is no cancel
  // queues nothing either.
  SendSummary(System, Objective, UGloamUIObjectiveSystem::MaskNew);
  SendSummary(System, Objective, UGloamUIObjectiveSystem::MaskStopped | UGloamUIObjectiveSystem::MaskNotify);
  EXPECT_EQ(System->Queue.Num(), 0);

  SendSummary(System, Objective, UGloamUIObjectiveSystem::MaskNew | UGloamUIObjectiveSystem::MaskNotify);
  SendSummary(System, Objective, UGloamUIObjectiveSystem::MaskUpdated | UGloamUIObjectiveSystem::MaskNotify);
  SendSummary(System, Objective, UGloamUIObjectiveSystem::MaskUpdated | UGloamUIObjectiveSystem::MaskNotify);
  // An entry is identified by objective and event together. New and Update of one objective stand
  // side by side, while the second Update finds its equal already waiting and is dropped.
  ASSERT_EQ(System->Queue.Num(), 2) << "New, then one Update";
  EXPECT_EQ(System->Queue(0).Event, FString(TEXT("New")));
  EXPECT_EQ(System->Queue(1).Event, FString(TEXT("Update")));
  EXPECT_EQ(System->Queue(0).UniqueId, Objective->GetPathName());
  EXPECT_EQ(System->DisplayState, UGloamUIObjectiveSystem::DISPLAY_Idle) << "no displayer yet: it waits";

  // The displayer arrives: the first entry shows; its end shows the next.
  UGFxObject* Objectives = StageClip(L"Objectives_mc");
  // The displayer must be on the stage before OnContentLoaded, which looks it up and starts the
  // waiting queue at once.
  Movie->GetMovie()->GetStage().GetChild(L"Objectives_mc")->AddChild(L"objectiveDisplayer_mc");
  ASSERT_TRUE(System->OnContentLoaded(FName(TEXT("Objectives_mc")), Objectives));
  EXPECT_EQ(System->DisplayState, UGloamUIObjectiveSystem::DISPLAY_Showing);
  ASSERT_TRUE(System->ObjectiveDisplayer);
  EXPECT_TRUE(System->ObjectiveDisplayer->GetVisible());
  // The displayer carries the id of the objective it showed, the same path name the queue entry
  // holds.
  System->ObjectiveDisplayer->SetString(TEXT("uniqueId"), Objective->GetPathName());
  System->OnDisplayerFinished(System->ObjectiveDisplayer);
  // The end takes just the finished New entry off the queue; Update moves to the front and is
  // shown without a pause in between.
  ASSERT_EQ(System->Queue.Num(), 1);
  EXPECT_EQ(System->Queue(0).Event, FString(TEXT("Update")));
  EXPECT_EQ(System->DisplayState, UGloamUIObjectiveSystem::DISPLAY_Showing);

  // Jobs tell only of new and completed goals; tutorials never.
  auto* Job = ConstructObject<UGloamJobData>(UObject::GetTransientPackage());
  auto* JobGoal = ConstructObject<UGloamObjectiveGoal>(Job);
  auto* JobObjective = ConstructObject<UGloamObjective>(JobGoal);
  auto* Tutorial = ConstructObject<UGloamTutorialData>(UObject::GetTransientPackage());
  auto* TutorialGoal = ConstructObject<UGloamObjectiveGoal>(Tutorial);
  // None of these three may be queued: the first is new but an objective and not a goal, the
  // second is a job's goal but only updated, and the third belongs to a tutorial.
  SendSummary(System, JobObjective, UGloamUIObjectiveSystem::MaskNew | UGloamUIObjectiveSystem::MaskNotify);
  SendSummary(System, JobGoal, UGloamUIObjectiveSystem::MaskUpdated | UGloamUIObjectiveSystem::MaskNotify);
  SendSummary(System, TutorialGoal, UGloamUIObjectiveSystem::MaskNew | UGloamUIObjectiveSystem::MaskNotify);
  // The one entry left is still the mission's Update.
  EXPECT_EQ(System->Queue.Num(), 1);
  SendSummary(System, JobGoal, UGloamUIObjectiveSystem::MaskNew | UGloamUIObjectiveSystem::MaskNotify);
  EXPECT_EQ(System->Queue.Num(), 2);
}

TEST_F(HUDObjectivesAndPlacesTest, AnIndicatorHidesWithinItsPointsRangeAndShowsMetres) {
  AGloamPointOfInterest* Point = Level.Spawn<AGloamPointOfInterest>(FVector(500, 0, 90));
  ASSERT_TRUE(Point);
  Point->mRange = 5.f;
  auto* Indicator = Cast<UGloamUIObjectiveIndicator>(StageClip(L"indicator_mc", UGloamUIObjectiveIndicator::StaticClass()));
  // The nested text clip has to be there before Initialize, as the checks below read the distance
  // through DistanceText.
  Movie->GetMovie()->GetStage().GetChild(L"indicator_mc")->AddChild(L"distanceFromHeroTxt_mc")->AddChild(L"textField");
  ASSERT_TRUE(Indicator);
  Indicator->Initialize(nullptr, Point);
  // The point's range is in metres and the indicator's in world units, 100 to the metre: 5 becomes
  // 500.
  EXPECT_EQ(Indicator->HideRange, 500.f);
  Indicator->PositionId = 0;  // as the positioning manager places it
  // The hero stands at X 0 and at the same height, so X is the distance. At exactly 500 the
  // indicator is still hidden. Beyond that the text is rounded to whole metres: 560 gives 5.6 and
  // so 6, 649 gives 6.49 and so 6, 650 gives 7.
  struct FCase {
    FLOAT X;
    UBOOL bVisible;
    const TCHAR* Text;
  } Cases[] = {{500.f, FALSE, TEXT("")}, {560.f, TRUE, TEXT("6")}, {649.f, TRUE, TEXT("6")}, {650.f, TRUE, TEXT("7")}};
  for (const FCase& Case : Cases) {
    Point->Location = FVector(Case.X, 0, 90);
    Indicator->UpdateDistance();
    EXPECT_EQ(Indicator->GetVisible(), Case.bVisible) << Case.X;
    EXPECT_EQ(Indicator->DistanceText->GetObject(TEXT("textField"))->GetText(), FString(Case.Text)) << Case.X;
  }
}

TEST_F(HUDObjectivesAndPlacesTest, APlaceIsNamedOnceAndOneEnteredMeanwhileWaitsForTheOutro) {
  auto* Location = ConstructObject<UGloamUILocationIndicator>(Game->UIComponentManager);
  UGFxObject* Content = StageClip(L"Location_mc");
  FGFxDisplayObject* Clip = Movie->GetMovie()->GetStage().GetChild(L"Location_mc")->AddChild(L"LocationIndicator_mc");
  // The text field lies two levels below the location clip; Shown follows the same path to read
  // what the player would see.
  Clip->AddChild(L"MainText_mc")->AddChild(L"textField");
  ASSERT_TRUE(Location->OnContentLoaded(FName(TEXT("Location_mc")), Content));
  ASSERT_TRUE(Location->LocationClip);
  // The volumes get only two of their four names, and the other two stay None. They all stand at
  // the same spot, as the tests call enter and leave themselves.
  const auto MakeVolume = [&](const TCHAR* _Key, const TCHAR* _Text) {
    auto* Volume = Level.Spawn<AGloamLocationIndicatorVolume>(FVector(0, 0, 0));
    Volume->mLocationId = FName(TEXT("TestMap"));
    Volume->mLocationKey = FName(_Key);
    Volume->mLocationText = _Text;
    return Volume;
  };
  AGloamLocationIndicatorVolume* A = MakeVolume(TEXT("West"), TEXT("West wing"));
  AGloamLocationIndicatorVolume* B = MakeVolume(TEXT("East"), TEXT("East wing"));
  const auto Shown = [&] { return Location->LocationClip->GetObject(TEXT("MainText_mc"))->GetObject(TEXT("textField"))->GetText(); };

  Location->OnVolumeEntered(A);
  EXPECT_EQ(Shown(), FString(TEXT("West wing")));
  // The key West comes first, then the id TestMap, then None for each of the two unset names.
  EXPECT_EQ(Location->LastLocation, FName(TEXT("WestTestMapNoneNone"))) << "second, first, fourth and third name";
  Location->OnVolumeEntered(B);
  // B is kept aside and not shown over A, whose text stays until its outro ends.
  EXPECT_EQ(Location->PendingVolume, B);
  EXPECT_EQ(Shown(), FString(TEXT("West wing"))) << "B waits for A's outro";
  // The test reports the end of the outro itself; the waiting volume then becomes the current one
  // and its text is set in the same call.
  Location->OnOutroFinished();
  EXPECT_EQ(Location->CurrentVolume, B);
  EXPECT_EQ(Shown(), FString(TEXT("East wing")));
  EXPECT_EQ(Location->SavedVolumePath, B->GetPathName());

  // Leaving B and entering it again names nothing; A, once named, is not named again.
  Location->OnVolumeLeft(B);
  Location->OnVolumeEntered(B);
  // B's name is already among the shown locations, so entering it again does not even make it
  // current.
  EXPECT_EQ(Location->CurrentVolume, nullptr);
  Location->OnVolumeEntered(A);
  EXPECT_EQ(Location->CurrentVolume, nullptr);
  // One entry each for A and B; the repeated visits added none.
  EXPECT_EQ(Location->ShownLocations.Num(), 2);
}

TEST_F(HUDObjectivesAndPlacesTest, ChangesBeforeTheCounterLoadsReplayFromTheFirstOldValue) {
  auto* Money = ConstructObject<UGloamUIMoneyCounter>(Game->UIComponentManager);
  Money->CounterItem = FName(TEXT("Core_Gold"));
  Money->CounterClip = FName(TEXT("MoneyCounter_mc"));
  // The message holds the item, the new count and then the old one, so a call reads as now 120,
  // before 100.
  const auto Count = [&](const TCHAR* _Name, INT _New, INT _Old) {
    const FBroadcastValue Values[4] = {FBroadcastValue::MakeName(FName(_Name)), FBroadcastValue::MakeInteger(_New),
                                       FBroadcastValue::MakeInteger(_Old), FBroadcastValue::MakeBoolean(FALSE)};
    Money->OnMessage(FBroadcastMessage{BROADCAST_ItemCountChanged, 4, Values});
  };
  Count(TEXT("Core_Gold"), 120, 100);
  Count(TEXT("Consumables_Health"), 3, 2);  // another count: untouched
  Count(TEXT("Core_Gold"), 150, 120);
  Count(TEXT("Core_Gold"), 90, 150);
  // The three gold changes are kept one by one and not merged, so each can be played later.
  EXPECT_EQ(Money->PendingUpdates.Num(), 3);

  auto* Widget = Cast<UGloamUIGFxCounter>(StageClip(L"MoneyCounter_mc", UGloamUIGFxCounter::StaticClass()));
  // The widget's text field must exist before the content is handed over, as the first number is
  // written during that call.
  Movie->GetMovie()->GetStage().GetChild(L"MoneyCounter_mc")->AddChild(L"counterTxt_mc")->AddChild(L"textField");
  ASSERT_TRUE(Money->OnContentLoaded(FName(TEXT("MoneyCounter_mc")), Widget));
  EXPECT_EQ(Money->PendingUpdates.Num(), 0);
  ASSERT_TRUE(Widget->Number && Widget->CounterText);
  EXPECT_EQ(Widget->CounterText->GetText(), FString(TEXT("100"))) << "silently at the first old value";
  // The count starts from 100, the old value of the first change, and then has three steps to
  // show.
  EXPECT_EQ(Widget->PendingValues, (TArray<INT>{120, 150, 90}));
  // Each step is the new value less the one before it: 120 - 100 = 20, 150 - 120 = 30 and 90 - 150
  // = -60.
  EXPECT_EQ(Widget->PendingDeltas, (TArray<INT>{20, 30, -60}));
  EXPECT_EQ(Widget->State, UGloamUIGFxCounter::COUNTER_Intro) << "the first change slides the hidden counter in";
  // An immediate change sets the number at once and leaves the queues.
  Money->UpdateCounter(90, 40, FString(), TRUE);
  // UpdateCounter takes the old value before the new one, the reverse of the message, so 40 is the
  // number to show.
  EXPECT_EQ(Widget->CounterText->GetText(), FString(TEXT("40")));
  // The three earlier steps are still queued, so the immediate change neither joins them nor
  // clears them.
  EXPECT_EQ(Widget->PendingValues.Num(), 3);
}

}  // namespace
