// The built-in map's alert with two guards talking: once GuardSpawner's guard has alerted, a
// second guard of the shared definition comes beside him from a copy of his spawn point; the first
// guard's alarm alerts the second, the alert takes them both, and its talk on the shipped timings
// has one of them make the first call and the other answer it.
#include "Behaviors/GloamAIBehaviorClearArea.h"
#include "GloamAIAlertManager.h"
#include "GloamAIManager.h"
#include "GloamAIBarkManagerSettings.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamAlertBarkStates.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GameFlowTestSupport.h"
#include "ShippedBuilderPairsTest.h"
#include "SoundTestSupport.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnConfig.h"
#include "UnRandom.h"
#include "WaypointAttribute_SpawnPoint.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr FLOAT ExchangeFrameTime = 1.f / 30.f;

class TestMapAlertBarkExchangeTest : public ShippedBuilderPairsTest {};

// A line a guard was asked to say, as its request carried it.
struct FSpokenLine {
  UObject* Speaker;
  BYTE Kind;
  BYTE Variant;
};

void LoadShippedBarkTimings(UGloamAIBarkManagerSettings* _Settings) {
  const FString Ini = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultAI.ini");
  FConfigCacheIni* const SavedConfig = GConfig;
  FConfigCacheIni Config;
  GConfig = &Config;
  const UBOOL bRead = Config.LoadFile(*Ini);
  _Settings->LoadConfig(nullptr, *Ini);
  GConfig = SavedConfig;
  ASSERT_TRUE(bRead) << *Ini;
}

TEST_F(TestMapAlertBarkExchangeTest, OneAlertedGuardMakesTheFirstCallAndTheOtherAnswersIt) {
  // The guards' chances start from one seed, whatever ran before and whatever else on the map draws.
  appSrand(23);
  // The guards' lines sound on the audio device for their length.
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  // Their voices name each line's sound event from the game's texts.
  FScopedGameLocalization Texts;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, ExchangeFrameTime);
  UGloamAIManager* AI = Map.Game->AIManager;
  ASSERT_TRUE(AI && AI->BarkSettings && AI->AlertManager && AI->Stage && Map.Game->BarkManager);
  LoadShippedAIManagerSettings(AI);
  LoadShippedBarkTimings(AI->BarkSettings);
  ASSERT_TRUE(Run.Begin());
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_TRUE(Spawner);

  // The plain run's alert: GuardSpawner's guard alone.
  INT Frame = 0;
  UGloamAISTAGESituationAlert* Alert = nullptr;
  for (; Frame < appTrunc(8.f / ExchangeFrameTime) && !Alert; ++Frame) {
    Run.Tick();
    Alert = FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage);
  }
  ASSERT_NE(Alert, nullptr) << "no alert";
  ASSERT_EQ(Alert->mParticipants.Num(), 1);
  AGloamPawn_NPC* First = Alert->mParticipants(0);

  // A second spawner beside GuardSpawner, with a copy of its spawn point, brings a second guard of
  // the shared definition 150 units to the first's side.
  auto* Template = Cast<UWaypointAttribute_SpawnPointNPC>(Spawner->FindSpawnPoint());
  ASSERT_TRUE(Template);
  auto* Beside = Map.Level.Spawn<AWaypointNPCSpawner>(First->Location + FVector(0.f, 150.f, 0.f));
  ASSERT_TRUE(Beside);
  Beside->Rotation = Spawner->Rotation;
  auto* Point = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Template->GetClass(), Beside, NAME_None, RF_NoFlags, Template);
  ASSERT_TRUE(Point);
  Point->mOwner = Beside;
  Beside->mAttributes.AddItem(Point);
  ASSERT_TRUE(Beside->SpawnController(Point));
  AGloamPawn_NPC* Second = nullptr;
  for (const INT Until = Frame + 30; Frame < Until && !Second; ++Frame) {
    Run.Tick();
    Second = Beside->mSpawnedNPCs.Num() > 0 ? Beside->mSpawnedNPCs(0) : nullptr;
  }
  ASSERT_NE(Second, nullptr);
  // Come after the alarm the first guard raised as the alert began, the second hears another one,
  // carried like a sound so that it reaches his side only, and the alert takes him.
  AI->AlertManager->mAlertMode = 1;
  AI->AlertManager->Alert(UGloamAIAlertStrategySector::MODE_Room, nullptr, First);
  // Alerted by his own sight, the first guard holds what alerted him as his reaction only, and
  // his clearing speaks for the alert only of an alert disturbance: filed as the alarm filed the
  // second's.
  auto* FirstAlertEntry = First->mKnowledgeHolder ? First->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(TEXT("AlertDisturbance"))) : nullptr;
  ASSERT_TRUE(FirstAlertEntry);
  if (!FirstAlertEntry->mDisturbance) FirstAlertEntry->mDisturbance = First->GetDisturbanceObject();

  // Every line asked of a guard from here on, in order.
  std::vector<FSpokenLine> Lines;
  // Known by name: a finished request's memory can go to the next one, so an address may come back.
  std::vector<FName> Seen;
  for (const INT Until = Frame + appTrunc(8.f / ExchangeFrameTime); Frame < Until; ++Frame) {
    Run.Tick();
    for (UGloamBarkRequestBase* Request : Map.Game->BarkManager->mRequests) {
      auto* Line = Cast<UGloamAIBarkRequest>(Request);
      if (!Line || std::find(Seen.begin(), Seen.end(), Request->GetFName()) != Seen.end()) continue;
      Seen.push_back(Request->GetFName());
      Lines.push_back(FSpokenLine{Line->mRequester, Line->Params.FeedbackType, Line->Params.ExchangeRole});
    }
  }
  // The civilian of the room, whom the first guard's own alarm took into the alert as it began.
  auto* CivilianSpawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("CivilianSpawner"));
  ASSERT_TRUE(CivilianSpawner && CivilianSpawner->mSpawnedNPCs.Num() > 0);
  EXPECT_TRUE(Alert->mCivilians.ContainsItem(CivilianSpawner->mSpawnedNPCs(0)));
  EXPECT_EQ(Alert->mParticipants.Num(), 3);
  EXPECT_TRUE(Alert->mParticipants.ContainsItem(Second));
  // One alert, its id on both guards, both clearing the area, and no waypoint held by both.
  EXPECT_GT(Alert->mAlertId, 0);
  EXPECT_EQ(First->mAlertId, Alert->mAlertId);
  EXPECT_EQ(Second->mAlertId, Alert->mAlertId);
  EXPECT_EQ(FindRunningSituation<UGloamAISTAGESituationAlert>(AI->Stage), Alert);
  std::vector<AWaypointInvestigation*> Held;
  for (AGloamPawn_NPC* Guard : {First, Second}) {
    const UGloamAIBehaviorClearAreaNew* Clearing = FindStartedBehavior<UGloamAIBehaviorClearAreaNew>(Guard);
    ASSERT_NE(Clearing, nullptr) << *Guard->GetName();
    EXPECT_LE(Clearing->mReservedWaypoints.Num(), 3) << *Guard->GetName();
    for (AWaypointInvestigation* Waypoint : Clearing->mReservedWaypoints) Held.push_back(Waypoint);
    if (Clearing->mCurrentWaypoint) Held.push_back(Clearing->mCurrentWaypoint);
  }
  std::sort(Held.begin(), Held.end());
  EXPECT_EQ(std::adjacent_find(Held.begin(), Held.end()), Held.end()) << "a waypoint held for both guards";

  // The call: the line the machine offers is kind 3; the speaker's clearing says it as the alert
  // bark of his disturbance (kind 3 or 12), opening the exchange.
  auto Call = std::find_if(Lines.begin(), Lines.end(), [&](const FSpokenLine& _Line) {
    return (_Line.Kind == 3 || _Line.Kind == 12) && _Line.Variant == 1 && (_Line.Speaker == First || _Line.Speaker == Second);
  });
  ASSERT_NE(Call, Lines.end()) << "nobody made the first call";
  AGloamPawn_NPC* Caller = Cast<AGloamPawn_NPC>(Call->Speaker);
  AGloamPawn_NPC* Other = Caller == First ? Second : First;
  auto Answer = std::find_if(Call, Lines.end(), [](const FSpokenLine& _Line) { return _Line.Kind == 3 && _Line.Variant == 2; });
  ASSERT_NE(Answer, Lines.end()) << "nobody answered the call";
  EXPECT_EQ(Answer->Speaker, Other) << "the caller never answers himself";
  for (auto Line = Call; Line != Lines.end(); ++Line) {
    EXPECT_FALSE(Line->Speaker == Caller && Line->Kind == 3 && Line->Variant == 2);
  }
  ASSERT_NE(Alert->mBarkContext, nullptr);
  EXPECT_EQ(Alert->mBarkContext->mLastSpeaker, Other->mBarkVoice);
  EXPECT_EQ(Alert->mBarkContext->mLastLine.FeedbackType, 3);
  EXPECT_EQ(Alert->mBarkContext->mLastLine.ExchangeRole, 2);
  EXPECT_TRUE(Alert->mBarkMachine->IsInState(GetAlertBarkStateTypeId(ALERTBARK_FollowUp))) << "the exchange over, the follow-up";
}

}  // namespace

