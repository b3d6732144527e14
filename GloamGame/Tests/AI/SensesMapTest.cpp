// The senses map played as a plain run (the builder pairs and the AI settings as the game ships
// them, the start-up package's footsteps): the hero's steps behind the guard, out of his sight, on
// the map's stone floor, make him suspicious; the chest left open before him his eyes take in, and
// he secures it.
#include "GloamAIManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "MapRunTable.h"
#include "MapScenarioTest.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr FLOAT SensesMapFrameTime = 1.f / 30.f;

class SensesMapTest : public MapScenarioTest {};

TEST_F(SensesMapTest, TheGuardSecuresTheChestLeftOpenBeforeHimAndHisEarsTellHimOfTheHerosStepsBehind) {
  // The hero's steps as the game ships them.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));
  appSrand(5);
  MapHolder.emplace(TEXT("GloamSensesMap"));
  FTestMapWithHero& Map = *MapHolder;
  ASSERT_TRUE(Map.IsReady());
  ASSERT_TRUE(Map.Hero->mFootstepEffects[0]);
  RunHolder.emplace(Map, SensesMapFrameTime);
  LoadShippedAIManagerSettings(Map.Game->AIManager);
  ASSERT_TRUE(Map.Game->AIManager->Settings && LoadShippedConfig(Map.Game->AIManager->Settings, TEXT("DefaultAI.ini")));
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_TRUE(Spawner);
  auto* Chest = Map.Level.FindActor<AGloamSmartObject>(TEXT("LeftOpenChest"));
  ASSERT_TRUE(Chest);
  FScopedLogCapture Log;
  ASSERT_TRUE(RunHolder->Begin());

  AGloamPawn_NPC* Guard = nullptr;
  INT HeardAt = -1, SuspiciousAt = -1, SeenAt = -1, LeftOpenAt = -1, ChestSensedAt = -1, SecuredAt = -1;
  // The script puts the hero behind the guard at 3.0 s; from 3.5 s he steps towards the mark, as the
  // run's cut scene walks him (here the test gives him each step's velocity), and stands there.
  const FVector Mark(-130.f, 130.f, 0.f);
  UBOOL bAtMark = FALSE;
  // The guard is watched until his ears make him suspicious; the map plays on to the end of its
  // README table.
  const FLOAT End = Max(6.f, (FLOAT)FMapRunTable::Read(TEXT("GloamSensesMap")).LastCheckedSeconds() + 1.f);
  for (INT Frame = 0; Frame * SensesMapFrameTime < End; ++Frame) {
    if (Frame * SensesMapFrameTime >= 3.5f && !bAtMark) {
      const FVector ToMark(Mark.X - Map.Hero->Location.X, Mark.Y - Map.Hero->Location.Y, 0.f);
      bAtMark = ToMark.Size() <= 10.f;
      const FVector Step = bAtMark ? FVector() : ToMark.SafeNormal() * 120.f;
      Map.Hero->SetLocation(Map.Hero->Location + Step * SensesMapFrameTime);
      Map.Hero->Velocity = Step;
    }
    RunHolder->Tick();
    if (Frame * SensesMapFrameTime >= 6.f || SuspiciousAt >= 0) continue;
    if (!Guard && Spawner->mSpawnedNPCs.Num()) Guard = Spawner->mSpawnedNPCs(0);
    UBOOL bSecured = TRUE;
    const UBOOL bRead = ReadAIBoolProperty(Chest, TEXT("mIsSecured"), bSecured);
    if (LeftOpenAt < 0 && bRead && !bSecured) LeftOpenAt = Frame;
    if (LeftOpenAt >= 0 && SecuredAt < 0 && bRead && bSecured) SecuredAt = Frame;
    if (!Guard) continue;
    FGloamAISensedEntry Entry;
    if (ChestSensedAt < 0 && LeftOpenAt >= 0 && Guard->IsSensedBy(Chest, 1, Entry)) ChestSensedAt = Frame;
    if (HeardAt < 0 && Guard->IsSensedBy(Map.Hero, 8, Entry) && Entry.mSensedValue > 0.f) HeardAt = Frame;
    if (SeenAt < 0 && Guard->IsSensedBy(Map.Hero, 1, Entry)) SeenAt = Frame;
    if (Log.Contains(TEXT("Guard suspicious"))) SuspiciousAt = Frame;
  }
  ASSERT_TRUE(Guard);
  EXPECT_TRUE(Log.Contains(TEXT("Guard calm")));
  ASSERT_GE(LeftOpenAt, 0) << "the chest's lid was never left open";
  ASSERT_GE(ChestSensedAt, LeftOpenAt) << "the guard's surroundings never held the open chest";
  EXPECT_GE(SecuredAt, ChestSensedAt) << "he saw the open chest and did not secure it";
  EXPECT_LT(SecuredAt * SensesMapFrameTime, 3.f) << "the chest was secured before the hero walked";
  ASSERT_GE(HeardAt, 0) << "the guard never heard the hero's steps";
  EXPECT_GE(HeardAt * SensesMapFrameTime, 3.5f) << "nothing to hear before he walks";
  ASSERT_GE(SuspiciousAt, HeardAt) << "his steps did not make the guard suspicious";
  EXPECT_LT((SuspiciousAt - HeardAt) * SensesMapFrameTime, 1.f);
  EXPECT_EQ(SeenAt, -1) << "the guard saw him: his ears were not what told him";
  ExpectRunFollowsReadme(TEXT("GloamSensesMap"), Log.GetLines());
}

}  // namespace
