/*
 * Switches the narrative walk of the hero on and off from a level script. Start gives the hero the
 * walk value and locks the dash and rush actions in the player's action map; Stop sets the value
 * to -1 and unlocks the same actions. It acts only when there is exactly one target and that is a
 * hero.
 */
#include "GloamSeqAct_NarrativeWalk.h"

#include "GloamActionMapManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_NarrativeWalk) {
  CONFIG(Engine);
  PROPERTY(mWalkValue, CPF_Edit);
}

namespace {

// The level scripts' lock level.
constexpr BYTE ScriptLockLevel = 3;
// Start and Stop both run over this list with the same lock level, so an action added here is
// locked and unlocked alike.
const TCHAR* const WalkLockedActions[] = {TEXT("Dash"), TEXT("Rush_Enter"), TEXT("Rush_Hold"), TEXT("Rush_Exit")};

}  // namespace

UGloamSeqAct_NarrativeWalk::UGloamSeqAct_NarrativeWalk() {
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
}

void UGloamSeqAct_NarrativeWalk::Activated() {
  Super::Activated();
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  AGloamPawn_Hero* Hero = Objects.Num() == 1 ? Cast<AGloamPawn_Hero>(Objects(0)) : nullptr;
  if (!Hero) return;
  const AGloamPlayerController* Player = Hero->GetGloamPlayerController();
  // Without a player controller or action map the walk value is still set, and just the locks are
  // skipped.
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  if (InputLinks(0).bHasImpulse) {
    Hero->mNarrativeWalkValue = mWalkValue;
    if (Actions) {
      for (const TCHAR* Action : WalkLockedActions) Actions->LockAction(FName(Action), ScriptLockLevel);
    }
  } else if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) {
    Hero->mNarrativeWalkValue = -1.f;
    if (Actions) {
      for (const TCHAR* Action : WalkLockedActions) Actions->UnlockAction(FName(Action), ScriptLockLevel);
    }
  }
}
