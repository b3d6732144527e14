#include "GloamSeqAct_SetupVerozada.h"

#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CPassive.h"
#include "UnActor.h"
#include "GloamPawn_NPCInterface.h"
#include "UnClassBuilder.h"
#include "UnProp.h"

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

namespace {
// The target NPC's state codes: not held by the verozada, and let go by it.
constexpr BYTE SetupNpcStateFree = 10;
constexpr BYTE SetupNpcStateReleased = 6;
}  // namespace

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
  // A target NPC that must be let go first: once it is in state 6 the hero's side takes the
  // verozada's input action and the action ends through its second output.
  const AGloamPawn_NPCInterface* Npc = Cast<AGloamPawn_NPCInterface>(mVerozadaTarget);
  if (Npc && Npc->GetOverrideState() != SetupNpcStateFree && mVerozadaParams.Values[2] == 1) {
    if (Npc->GetOverrideState() != SetupNpcStateReleased) return FALSE;
    if (Player) Player->RequestScriptedAction();
    ActivateOutputLink(1);
    return TRUE;
  }
  ActivateOutputLink(0);
  return TRUE;
}

void UGloamSeqAct_SetupVerozada::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  if (_Event.Property && _Event.Property->GetFName() == FName(TEXT("mVerozadaType"))) {
    if (mVerozadaType == 2 || mVerozadaType == 4 || mVerozadaType == 5) {
      mSetupFlags |= SETUPVZ_PairedType;
    } else {
      mSetupFlags &= ~(DWORD)SETUPVZ_PairedType;
    }
    // The chain's last verozada is asked for only by the sequence kind (6).
    if (VariableLinks.Num() == 4 && mVerozadaType != 5 && mVerozadaType != 6) {
      VariableLinks.Remove(3);
    } else if (VariableLinks.Num() == 3 && mVerozadaType == 6) {
      AddVariableLink(TEXT("Last Verozada of Sequence"), nullptr, FName(TEXT("mLastVerozada")), TRUE, 0, 255);
    }
  }
  Super::PostEditChangeProperty(_Event);
}

void UGloamSeqAct_SetupVerozada::RestoreHeroState() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (Player && Player->mbPassiveRequested) Player->RequestScriptedAction();
}
