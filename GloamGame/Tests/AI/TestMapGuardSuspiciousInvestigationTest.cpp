// The built-in map's calm guard opens a suspicious investigation of the hero he first sees at the
// player start, 1,600 units away: the suspicious situation starts (the bus hears its investigation
// with the situation, the disturbance and the guard; the threat-info level becomes 1), he is its
// investigator, and the level script's listing of "Suspicious Investigation HSM" shows its root
// and step.
#include "Behaviors/GloamSuspiciousInvestigationHsm.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationSuspicious.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnGameInfo.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <vector>

// Both a UObject, so that it can be rooted and handed over as a script interface, and a receiver
// that keeps what the bus sends for the test to check after its run.
class UTestMapSuspiciousReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UTestMapSuspiciousReceiver, UObject, 0, TestMapGuardSuspiciousInvestigationTest)

public:
  // One entry for each message kept, holding its values as objects in the order they were sent.
  // The checks after the run rely on that order: situation, disturbance, guard.
  std::vector<std::vector<UObject*>> mMessages;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // The subscription covers the whole awareness group, so messages on its other channels are
    // dropped here; otherwise the count of exactly one message could not hold.
    if (_Message.Channel != UGloamAISTAGESituationSuspiciousRefactor::BROADCAST_SuspiciousInvestigation) return;
    std::vector<UObject*> Objects;
    for (INT i = 0; i < _Message.ValueCount; ++i) Objects.push_back(_Message.GetValue(i)->GetObject());
    mMessages.push_back(Objects);
  }
};
IMPLEMENT_CLASS(UTestMapSuspiciousReceiver) { IMPLEMENTS(BroadcastReceiver); }

namespace {

constexpr FLOAT SuspiciousFrameTime = 1.f / 30.f;

TEST(TestMapGuardSuspiciousInvestigationTest, TheCalmGuardSeeingTheHeroFromAfarLeadsASuspiciousInvestigationTheScriptLists) {
  // The registration lasts as long as the process, so it is skipped when the test is repeated in
  // the same run.
  if (!UObject::IsNativePackageRegistered(TEXT("TestMapGuardSuspiciousInvestigationTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("TestMapGuardSuspiciousInvestigationTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestMapSuspiciousReceiver>(); });
  }
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  const QWORD SavedFrame = GFrameCounter;
  UGloamEngine* Console = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  Console->AddToRoot();
  FHookRegistration ConsoleRoute = APlayerController::OnPlayerExec.Add(
      [Console](APlayerController*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return Console->ExecGloamCommand(_Cmd, _Ar) != FALSE; });
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    FScopedLogCapture Log;
    auto* Player = Cast<APlayerController>(Map.Hero->Controller);
    ASSERT_NE(Player, nullptr);
    Player->Player = ConstructObject<ULocalPlayer>(Map.Level.GetPackage());
    Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
    Map.Game->RegisterPawn(Map.Hero);
    UGloamAIManager* Manager = Map.Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage);
    auto* Receiver = ConstructObject<UTestMapSuspiciousReceiver>(Map.Level.GetPackage());
    auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Map.Level.GetPackage());
    // The receiver is attached and subscribed before play begins, so that a message sent early in
    // the run is not missed.
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
    Subscriber->Subscribe(BROADCAST_AIAwareness);
    // The script's teleports collect garbage.
    Receiver->AddToRoot();
    Subscriber->AddToRoot();
    Manager->GetAwarenessPublisher();
    AActor* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_TRUE(Spawner);
    Map.Level.BeginPlay();

    AGloamPawn_NPC* Guard = nullptr;
    UBOOL bStarted = FALSE;
    FLOAT OpenedAt = -1.f;
    BYTE ThreatLevel = 0;
    UBOOL bGuardInvestigates = FALSE;
    // Long enough to take in both the script's return of the hero at 3.5 s and its listing at 4.4
    // s, with a little to spare.
    for (INT Frame = 0; Frame < appTrunc(4.8f / SuspiciousFrameTime); ++Frame) {
      Map.Level.Tick(SuspiciousFrameTime);
      ++GFrameCounter;
      if (!Guard) {
        for (AActor* Actor : Map.Level.GetLevel()->Actors) {
          auto* NPC = Cast<AGloamPawn_NPC>(Actor);
          if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager && NPC->mSensorConfigs.Num()) Guard = NPC;
        }
        continue;
      }
      // Only while it runs: a finished situation is let go.
      for (UGloamAISTAGESituation* Running : Manager->Stage->mRunning) {
        auto* Suspicious = Cast<UGloamAISTAGESituationSuspiciousRefactor>(Running);
        if (!Suspicious) continue;
        // The first frame in which the situation is seen fixes both the opening time and the
        // threat level, so later changes of the level do not affect the check.
        if (!bStarted) {
          bStarted = TRUE;
          OpenedAt = Frame * SuspiciousFrameTime;
          ThreatLevel = Manager->mThreatInfoLevel;
        }
        // Looked at again in each frame, because the guard need not be an investigator yet when
        // the situation is first seen. Once found, the flag stays set even if the situation ends.
        // The count is checked first because element 0 exists only in a list that is not empty.
        if (Suspicious->mInvestigations.Num() > 0 && Suspicious->mInvestigations(0).mContext->Investigators.ContainsItem(Guard)) {
          bGuardInvestigates = TRUE;
        }
      }
    }
    ASSERT_NE(Guard, nullptr);
    // The flags and times were copied out during the loop, so nothing here reads a situation that
    // may have finished since.
    ASSERT_TRUE(bStarted) << "no suspicious situation started";
    EXPECT_GE(OpenedAt, 3.5f) << "before the hero was back in his sight";
    EXPECT_EQ(ThreatLevel, 1);
    // Exactly one message: a repeated announcement fails as surely as a missing one. This and the
    // next check stop the test, because the lines below index into the message.
    ASSERT_EQ(Receiver->mMessages.size(), 1u);
    ASSERT_EQ(Receiver->mMessages[0].size(), 3u);
    EXPECT_TRUE(Receiver->mMessages[0][0]->IsA(UGloamAISTAGESituationSuspiciousRefactor::StaticClass()));
    auto* Disturbance = Cast<UGloamAIDisturbance>(Receiver->mMessages[0][1]);
    ASSERT_NE(Disturbance, nullptr);
    EXPECT_EQ(Disturbance->Type, 1) << "the hero";
    EXPECT_EQ(Disturbance->Severity, 1);
    // Compared by identity: the message must name this very guard, not just any NPC.
    EXPECT_EQ(Receiver->mMessages[0][2], Guard);
    EXPECT_TRUE(bGuardInvestigates);

    // The script's listing at 4.4 s: the machine under its category, its root and its step.
    INT Headers = 0;
    UBOOL bRoot = FALSE, bStep = FALSE;
    for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) {
      // The comparison adds 1 for each line with the header, so the later check for 1 also catches
      // a second listing.
      Headers += Line.Text.InStr(TEXT("Suspicious Investigation HSM [SuspiciousInv]")) != INDEX_NONE;
      bRoot = bRoot || Line.Text.InStr(TEXT("SuspiciousRootState")) != INDEX_NONE;
      // The step is recognised by its form and not by one state's name: a line with both
      // "Suspicious" and "State:" that is not the root's. The root's own line therefore sets only
      // bRoot, and the header text matched above has no "State:" in it.
      bStep = bStep || (Line.Text.InStr(TEXT("Suspicious")) != INDEX_NONE && Line.Text.InStr(TEXT("State:")) != INDEX_NONE &&
                        Line.Text.InStr(TEXT("SuspiciousRootState")) == INDEX_NONE);
    }
    EXPECT_EQ(Headers, 1);
    EXPECT_TRUE(bRoot);
    EXPECT_TRUE(bStep);
    // Unsubscribed while both objects are still rooted, so the bus has no subscription left to
    // them when they become free to be collected.
    Subscriber->UnsubscribeAll();
    Subscriber->RemoveFromRoot();
    Receiver->RemoveFromRoot();
  }
  // Only now, with the map gone at the end of the block, is the console cut off: first the hook
  // that calls it, then its place in the root set.
  ConsoleRoute = FHookRegistration();
  Console->RemoveFromRoot();
  GFrameCounter = SavedFrame;
}

}  // namespace
