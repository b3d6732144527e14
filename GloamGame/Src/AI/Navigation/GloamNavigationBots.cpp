/*
 * Connects the game's pawns to the Kynapse bots. ListenToNavigationBots answers the engine's
 * questions about a pawn and feeds bot velocities to its mover, while GiveNavigationBot and
 * SetNavigationDummy create and switch the bot handle among a pawn's components. The hooks are
 * added permanently, so a second call of ListenToNavigationBots would add them again.
 */
#include "Navigation/GloamNavigationBots.h"

#include "GloamAIController.h"
#include "GloamPawn.h"
#include "GloamPawn_NPC.h"
#include "KynapseAIController.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "UnWorld.h"

UBOOL IsDirectWayForced(const APawn* _Pawn) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  return NPC && (NPC->mAIFlags & AGloamPawn_NPC::NPCAI_DirectWayForced) != 0;
}

UBOOL IsAvoidanceEnabled(const APawn* _Pawn) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  return NPC && (NPC->mAIFlags & AGloamPawn_NPC::NPCAI_AvoidanceEnabled) != 0;
}

void ListenToNavigationBots() {
  KynapseBot::OnIsGamePawn.AddPermanent([](const APawn* _Pawn) { return Cast<AGloamPawn>(_Pawn) != nullptr; });
  KynapseBot::OnIsDirectWayForced.AddPermanent([](const APawn* _Pawn) { return IsDirectWayForced(_Pawn) != FALSE; });
  KynapseBot::OnIsAvoidanceEnabled.AddPermanent([](const APawn* _Pawn) { return IsAvoidanceEnabled(_Pawn) != FALSE; });
  // A navigation-driven pawn of the game walks through its mover at its bot's velocity.
  AKynapseAIController::OnMovePawn.AddPermanent([](APawn* _Pawn, const FVector& _Velocity) {
    AGloamPawn* Pawn = Cast<AGloamPawn>(_Pawn);
    if (!Pawn) return false;
    // The vertical part is dropped: (3, 4, 2) becomes (3, 4, 0).
    Pawn->mDesiredVelocity = FVector(_Velocity.X, _Velocity.Y, 0.f);
    return true;
  });
}

void AGloamAIController::SetNavigationDummy(UBOOL _bDummy) {
  UKynapseBotHandle* Handle = nullptr;
  if (Pawn) for (UActorComponent* Component : Pawn->Components) {
    // The loop does not stop at a match, so the last handle in the list wins.
    if (UKynapseBotHandle* Found = Cast<UKynapseBotHandle>(Component)) Handle = Found;
  }
  if (Handle) Handle->SetHandleDummy(_bDummy);
}

UKynapseBotHandle* GiveNavigationBot(AGloamPawn_NPC* _NPC, UKynapseBotHandle* _Template) {
  if (!_NPC) return nullptr;
  // A handle already there wins over the template, so repeated calls do not stack bots.
  if (UKynapseBotHandle* Placed = FindKynapseBotHandle(_NPC)) return Placed;
  if (!_Template) return nullptr;
  UKynapsePathdataFamily* Family = _Template->PathdataFamily;
  // Without a family on the template, the first non-null one of the pawn's navigation world
  // serves.
  if (!Family) {
    const UKynapseWorld* Navigation = GetCurrentKynapseWorld(_NPC->GetWorld());
    if (Navigation) for (UKynapsePathdataFamily* Candidate : Navigation->PathdataFamilies) {
      if (Candidate) {
        Family = Candidate;
        break;
      }
    }
  }
  if (!Family) return nullptr;
  auto* Handle = ConstructObject<UKynapseBotHandle>(UKynapseBotHandle::StaticClass(), _NPC, NAME_None, RF_NoFlags, _Template);
  // Only the new handle gets the family; the template keeps its own, which may be null.
  Handle->PathdataFamily = Family;
  if (!Handle->BotData) Handle->BotData = Family;
  // The bot is made as the handle attaches, once it knows where it navigates.
  _NPC->AttachComponent(Handle);
  return Handle;
}
