/*
 * Fails the mission through the hardest-mode manager and tells it where the failure happened: at
 * the focus actor if there is a live one, otherwise at the nearest NPC that has noticed the hero.
 */
#include "GloamSeqAct_ShowFailScreen.h"

#include "GloamAIManager.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_ShowFailScreen) {
  CONFIG(Engine);
  PROPERTY(mFocusActor, CPF_Edit);
}

namespace {
constexpr FLOAT FailSearchRadius = 3000.f;
// Above "suspicious": the guard is on to the hero.
constexpr INT FailAlertLevel = 2;
}  // namespace

void UGloamSeqAct_ShowFailScreen::Activated() {
  Super::Activated();
  UGloamCustomHardestModeManager* Hardest = GCurrentGameInfo ? GCurrentGameInfo->CustomHardestModeManager : nullptr;
  // Past this point GCurrentGameInfo is known to be set, which the AIManager access below relies
  // on.
  if (!Hardest) return;
  FVector FailLocation(0, 0, 0);
  if (IsLiveActor(mFocusActor)) {
    FailLocation = mFocusActor->Location;
  } else if (AGloamPawn_Hero* Hero = GetHeroPawn(); Hero && GCurrentGameInfo->AIManager) {
    TArray<APawn*> Near;
    GCurrentGameInfo->AIManager->GetNPCsNearHero(Near, FailSearchRadius);
    // One more than the search radius squared (3000 * 3000 = 9000000), so an NPC right at the edge
    // still beats the starting value.
    FLOAT Best = 9000001.f;
    for (APawn* Pawn : Near) {
      AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
      // Counts only living NPCs with an awareness of 3 or more and a sensor on the hero at this
      // moment. If none qualifies, the location stays at the origin.
      if (!NPC || NPC->IsDead() || NPC->GetAwarenessState() <= FailAlertLevel || !NPC->FindSensorSensing(Hero)) continue;
      const FLOAT DistSq = (NPC->Location - Hero->Location).SizeSquared();
      if (DistSq < Best) {
        Best = DistSq;
        FailLocation = NPC->Location;
      }
    }
  }
  Hardest->FailMission(FailLocation, InputLinks(0).bHasImpulse);
}
