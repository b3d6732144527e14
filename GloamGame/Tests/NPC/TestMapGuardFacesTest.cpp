// The built-in map's guards wear their faces by themselves: the calm face first, a smirk a few
// seconds later, then the calm face again.
#include "FaceFX.h"
#include "GloamAIController.h"
#include "GloamNPCFaceFXComponent.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the map until a guard with an AI controller and a FaceFX instance turns up, lets him live
// ten seconds more, and reads the order of his faces from the FaceFX event log. The log is cleared
// before BeginPlay, so plays from earlier tests do not count.
TEST(TestMapGuardFacesTest, AGuardPlaysHisCalmFaceThenASmirkThenHisCalmFaceAgain) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FaceFX::ClearEventLog();
  Map.Level.BeginPlay();
  AGloamPawn_NPC* Guard = nullptr;
  for (INT Frame = 0; Frame < 30 && !Guard; ++Frame) {
    Map.Level.Tick(1.f / 30.f);
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && Cast<AGloamAIController>(NPC->Controller) && NPC->Mesh &&
          NPC->Mesh->GetFaceFXInstance()) {
        Guard = NPC;
        break;
      }
    }
  }
  ASSERT_TRUE(Guard) << "no guard with a face was spawned";
  Map.Level.Tick(1.f / 30.f, 30 * 10);
  ASSERT_TRUE(Guard->mFaceFXComponent) << "the NPC's tick makes and runs his FaceFX component";
  EXPECT_EQ(Guard->mFaceFXComponent->mFaceMesh, Guard->Mesh);

  std::vector<std::string> Played;
  for (const FaceFX::FEvent& Event : FaceFX::GetEventLog()) {
    // The log can hold other owners' events too, so just the Play events of this guard's mesh are
    // kept, in order.
    if (Event.Kind == FaceFX::FEvent::Play && Event.Owner == Guard->Mesh) Played.push_back(Event.Name);
  }
  // Entries 0 to 2 are indexed below, so fewer must stop the test; further plays are allowed.
  ASSERT_GE(Played.size(), 3u);
  EXPECT_EQ(Played[0], "Calm_Idle");
  EXPECT_EQ(Played[1], "Calm_Smirk");
  EXPECT_EQ(Played[2], "Calm_Idle");
}

}  // namespace
