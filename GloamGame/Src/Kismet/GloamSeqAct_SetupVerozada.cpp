#include "GloamSeqAct_SetupVerozada.h"

#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CPassive.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SetupVerozada) {
  PROPERTY(mVerozadaHero, CPF_Transient);
  PROPERTY(mVerozadaTarget, CPF_Transient);
  PROPERTY(mVerozadaSecondTarget, CPF_Transient);
  PROPERTY_INT(mSetupFlags);
  PROPERTY(mVerozadaType, CPF_Edit);
  PROPERTY(mVerozadaMode, CPF_Edit);
  PROPERTY(mVerozadaParams, CPF_Edit);
  PROPERTY_BOOL(mLastVerozada);
}

UGloamSeqAct_SetupVerozada::UGloamSeqAct_SetupVerozada() {
  // Only the outputs it chooses fire: 0 when the hero is held, 1 once the target was released.
  bAutoActivateOutputLinks = 0;
  OutputLinks.Empty();
  AddOutputLink(TEXT("Out"));
  AddOutputLink(TEXT("Released"));
  VariableLinks.Empty();
  AddVariableLink(TEXT("Hero"), nullptr, FName(TEXT("mVerozadaHero")), TRUE);
  AddVariableLink(TEXT("Target"), nullptr, FName(TEXT("mVerozadaTarget")), TRUE);
  AddVariableLink(TEXT("Second Target"), nullptr, FName(TEXT("mVerozadaSecondTarget")), TRUE);
}

void UGloamSeqAct_SetupVerozada::Activated() {
  Super::Activated();
  UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  if (UGloamVerozadaComponent* Current = Manager ? Manager->mCurrent : nullptr) {
    mVerozadaTarget = Current->GetPartner();
    mVerozadaSecondTarget = nullptr;
    Current->SetVerozadaParams(mVerozadaParams);
    mVerozadaHero = Current->GetHero();
    FVector Location(0.f, 0.f, 0.f);
    FRotator Rotation(0, 0, 0);
    Current->GetVerozadaPlacement(Location, Rotation);
    Manager->SetVerozadaPlacement(Rotation, Location);
    // No verozada here refuses its placement.
    mSetupFlags |= SETUPVZ_PlacementAccepted;
    Manager->SetSetupAction(this);
  }
  PublishLinkedVariableValues();
}

UBOOL UGloamSeqAct_SetupVerozada::UpdateOp(FLOAT /*_DeltaTime*/) {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  // Without a player there is nobody to hold.
  if (Player && (!Player->mbPassiveRequested || !IsHeroInCinematicState(Player->GetHero()))) {
    Player->RequestPassiveActionAndFlag();
    return FALSE;
  }
  ActivateOutputLink(0);
  return TRUE;
}

void UGloamSeqAct_SetupVerozada::RestoreHeroState() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (Player && Player->mbPassiveRequested) Player->RequestScriptedAction();
}
