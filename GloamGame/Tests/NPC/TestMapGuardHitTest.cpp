// A hit on the built-in map's guard goes through his hit handler: his content's reaction rules
// make it an override that reaches his event manager.
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAINPCObjects.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamHitReactionSettings.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <vector>

// Checks that a blow on the guard comes out of his hit handler as exactly one override, with the
// values his reaction rules give it. This recorder is bound by function name to a listener on the
// guard's event manager, and it stores the overrides in the order they arrive. The test waits for
// the guard, attaches the listener, sets his health, strikes him through the hit interface and
// runs three frames before it looks at the recorder. The listener must be in place before the
// blow, or the override would go unseen.
class UGuardOverrideRecorder : public UObject {
  DECLARE_CLASS(UGuardOverrideRecorder, UObject, 0, TestMapGuardHitTest)

public:
  std::vector<UGloamAIEventOverride*> mOverrides;
  SCRIPT_NATIVE(void, Overridden, (UGloamAIEventOverride * _Override, APawn* _Pawn))
};
IMPLEMENT_CLASS(UGuardOverrideRecorder) { NATIVE(Overridden); }
void UGuardOverrideRecorder::Overridden(UGloamAIEventOverride* _Override, APawn* /*_Pawn*/) { mOverrides.push_back(_Override); }

namespace {

TEST(TestMapGuardHitTest, AHitOnTheGuardBecomesTheOverrideOfHisReactionRules) {
  // The package stays registered for the whole process, so a repeated run of the test must not
  // register it again. It comes before the recorder is constructed further down.
  if (!UObject::IsNativePackageRegistered(TEXT("TestMapGuardHitTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("TestMapGuardHitTest"), [](FNativePackageContents& P) { P.Class<UGuardOverrideRecorder>(); });
  }
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  const QWORD SavedFrame = GFrameCounter;
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
    Map.Game->RegisterPawn(Map.Hero);
    Map.Level.BeginPlay();
    AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_NE(Spawner, nullptr);
    AGloamPawn_NPC* Guard = nullptr;
    for (INT Frame = 0; !Guard && Frame < 30; ++Frame) {
      Map.Level.Tick(1.f / 30.f);
      ++GFrameCounter;
      for (AActor* Actor : Map.Level.GetLevel()->Actors) {
        auto* NPC = Cast<AGloamPawn_NPC>(Actor);
        // Being spawned is not enough: the listener is added to his event manager, so the search
        // goes on until he has one, for at most 30 frames.
        if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager) Guard = NPC;
      }
    }
    ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";
    ASSERT_NE(Guard->mNPCDefinition->mReactionRules, nullptr) << "his definition names his reaction rules";

    auto* Recorder = ConstructObject<UGuardOverrideRecorder>(Guard);
    auto* Listener = ConstructObject<UGloamAIEventManagerListener>(Guard);
    Listener->__OnNewOverride__Delegate.Bind(Recorder, FName(TEXT("Overridden")));
    Guard->mEventManager->AddListener(Listener);

    // What the combat code leaves him to take; with nothing left every hit would end him (67).
    ASSERT_NE(Guard->mDamageSystem, nullptr);
    Guard->mDamageSystem->mHealth = 100.f;

    // The blow the hero's melee hands its target.
    FGloamHitDescription Blow;
    Blow.mInstigator = Map.Hero;
    Blow.Source = Map.Hero;
    Blow.HitLocation = Guard->Location + FVector(-30.f, 0.f, 0.f);
    // Ten points against a health of 100 leave him alive, so the hit is answered with a reaction
    // and not with his death.
    Blow.HitTypeSource = UGloamHitReactionSettings::MakeDamage(10.f, 1.f, 0x1);
    IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Guard);
    ASSERT_NE(Target, nullptr);
    EXPECT_TRUE(Target->OnHitReceived(Blow));
    // Three frames leave room for an override that arrives a little after the call, and would also
    // show a second one sent by mistake.
    for (INT Frame = 0; Frame < 3; ++Frame) {
      Map.Level.Tick(1.f / 30.f);
      ++GFrameCounter;
    }
    ASSERT_EQ(Recorder->mOverrides.size(), 1u);
    UGloamAIEventOverride* Override = Recorder->mOverrides[0];
    EXPECT_EQ(Override->mType, 60);
    // The override's source is the guard who was hit; the hero who struck him appears as the
    // instigator inside the hit.
    EXPECT_EQ(Override->mSource, Guard);
    EXPECT_EQ(Override->mHit.mInstigator, Map.Hero);
    // The blow was not given this half second; it comes from the reaction rules.
    EXPECT_FLOAT_EQ(Override->mHit.mHoldTime, 0.5f);
    Guard->mEventManager->RemoveListener(Listener);
  }
  GFrameCounter = SavedFrame;
}

}  // namespace
