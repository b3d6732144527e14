/*
 * Caches the links hero components work through: attaching finds the owning hero and its manager,
 * a controller change finds the player controller, and one test checks that the links can be used.
 */
#include "3C/Gloam3CComponentBase.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloam3CComponentBase) {
  PROPERTY(PlayerController, CPF_Transient);
  PROPERTY(HeroPawn, CPF_Transient);
  PROPERTY(Manager, CPF_Transient);
}

void UGloam3CComponentBase::OnChangeController(AController* _Controller) {
  PlayerController = Cast<AGloamPlayerController>(_Controller);
}

UBOOL UGloam3CComponentBase::AreLinksValid() const {
  return PlayerController && !PlayerController->IsPendingKill() && HeroPawn && !HeroPawn->IsPendingKill() &&
         HeroPawn->IsAliveAndWell() && Manager && !Manager->IsPendingKill();
}

void UGloam3CComponentBase::Attach() {
  Super::Attach();
  HeroPawn = Cast<AGloamPawn_Hero>(GetOwner());
  // An owner that is not a hero leaves both links null, and AreLinksValid then answers false.
  Manager = HeroPawn ? HeroPawn->m3CComponentManager : nullptr;
}
