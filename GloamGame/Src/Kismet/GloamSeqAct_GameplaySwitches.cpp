/*
 * A set of small script actions that switch gameplay features: the cinematic event option of the
 * AI, the hero's eye, targeting quick-time events and named input actions. Most of them change a
 * flag or list on activation and are done. The targeting action is latent: Activated creates and
 * starts the event, and UpdateOp polls it until it is stopped, succeeds or fails.
 */
#include "GloamSeqAct_GameplaySwitches.h"

#include "GloamAIManager.h"
#include "GloamEyeComponent.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_EnableCinematicEvent) {
  CONFIG(Engine);
  PROPERTY_BOOL(bEnableCinematicEvent, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_ToggleTheEye) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamSeqAct_TargetingQTE) {
  CONFIG(Engine);
  PROPERTY(mQTESettings, CPF_Edit);
  PROPERTY(mQTEOption, CPF_Edit);
  PROPERTY(mQTE, CPF_Transient);
  PROPERTY(mQTETarget, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_InputActions) {
  CONFIG(Engine);
  PROPERTY(mInputActionNames, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_SetExecutionErrorDebug) {
  CONFIG(Engine);
  PROPERTY_INT(mValue, CPF_Edit);
}

void UGloamSeqAct_EnableCinematicEvent::Activated() {
  // The option is one bit in a shared word, so it is set or cleared alone and the other options
  // survive.
  if (UGloamAIManager* AI = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr) {
    if (bEnableCinematicEvent) AI->mOptionFlags |= UGloamAIManager::OPTION_CinematicEvent;
    else AI->mOptionFlags &= ~UGloamAIManager::OPTION_CinematicEvent;
  }
  Super::Activated();
}

// -- The eye ----------------------------------------------------------------------------------------

UGloamSeqAct_ToggleTheEye::UGloamSeqAct_ToggleTheEye() {
  InputLinks(0).LinkDesc = TEXT("On");
  AddInputLink(TEXT("Off"));
}

void UGloamSeqAct_ToggleTheEye::Activated() {
  Super::Activated();
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
  if (!Hero) return;
  UBOOL bOn;
  // On wins over Off, and an activation with neither impulse changes nothing.
  if (InputLinks(0).bHasImpulse) bOn = TRUE;
  else if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) bOn = FALSE;
  else return;
  if (Hero->mEyeComponent) Hero->mEyeComponent->SetEyeEnabled(bOn, FALSE, FALSE);
  // The focus sound follows the switch even if the hero has no eye component.
  if (Hero->mFocusComponent) Hero->mFocusComponent->SetFocusSoundState(bOn);
}

// -- Targeting quick-time events --------------------------------------------------------------------

UGloamSeqAct_TargetingQTE::UGloamSeqAct_TargetingQTE() {
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
  OutputLinks(0).LinkDesc = TEXT("Out");
  AddOutputLink(TEXT("Succeeded"));
  AddOutputLink(TEXT("Failed"));
  bLatentExecution = 1;
  bAutoActivateOutputLinks = 0;
}

void UGloamSeqAct_TargetingQTE::Activated() {
  Super::Activated();
  // Only Start is handled here. A Stop passes through, and UpdateOp takes it with the event still
  // in mQTE.
  if (!InputLinks(0).bHasImpulse || !mQTETarget) return;
  // The event it replaces would stay registered with its prompt shown.
  if (mQTE) mQTE->Stop();
  mQTE = ConstructObject<UGloamTargetingQTE>(this);
  if (AActor* Target = Cast<AActor>(mQTETarget)) mQTE->StartTargeting(mQTESettings, Target, mQTEOption);
}

UBOOL UGloamSeqAct_TargetingQTE::UpdateOp(FLOAT /*DeltaTime*/) {
  IGloamQTEInterface* QTE = mQTE;
  // No event was ever created, for instance on a Stop before any Start or a Start without a
  // target: Out fires and the action ends at once.
  if (!QTE) {
    ActivateOutputLink(0);
    return TRUE;
  }
  // Out reports the start itself and does not end the action; the result follows later on
  // Succeeded or Failed.
  if (InputLinks(0).bHasImpulse) ActivateOutputLink(0);
  // Tested before the result, so a Stop that arrives in the same update as a success fires Out and
  // not Succeeded.
  if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) {
    ActivateOutputLink(0);
    QTE->Stop();
    return TRUE;
  }
  if (QTE->HasSucceeded()) {
    ActivateOutputLink(1);
    return TRUE;
  }
  if (QTE->HasFailed()) {
    ActivateOutputLink(2);
    return TRUE;
  }
  return FALSE;
}

void UGloamSeqAct_TargetingQTE::BeginDestroy() {
  Super::BeginDestroy();
  // The event would otherwise go on running after the action that polls it has been destroyed.
  if (mQTE) mQTE->Stop();
}

// -- Input actions ----------------------------------------------------------------------------------

UGloamSeqAct_InputActions::UGloamSeqAct_InputActions() {
  InputLinks(0).LinkDesc = TEXT("Enable");
  AddInputLink(TEXT("Disable"));
}

FString UGloamSeqAct_InputActions::GetDisplayTitle() const {
  // The special title is used only for exactly one valid name. With the single name Jump it reads:
  // Enable/Disable "Jump" Action.
  if (mInputActionNames.Num() != 1 || mInputActionNames(0).IsNone()) return Super::GetDisplayTitle();
  return FString::Printf(TEXT("Enable/Disable \"%s\" Action"), *mInputActionNames(0).ToString());
}

void UGloamSeqAct_InputActions::Activated() {
  TArray<UObject*> Linked;
  GetObjectVars(Linked, TEXT("Target"));
  // The target must be a single hero under a player controller; the names go into that
  // controller's list, not onto the hero.
  if (Linked.Num() != 1) return;
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Linked(0));
  AGloamPlayerController* Player = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  if (!Player) return;
  if (InputLinks(0).bHasImpulse) {
    // Adding uniquely keeps one entry per name, so enabling twice needs only one Disable to undo.
    for (FName Name : mInputActionNames) Player->RequestedActions.AddUniqueItem(Name);
  } else if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) {
    for (FName Name : mInputActionNames) Player->RequestedActions.RemoveItem(Name);
  }
}
