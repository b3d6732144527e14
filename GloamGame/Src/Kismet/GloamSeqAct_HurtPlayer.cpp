/*
 * Deals scripted damage to each linked hero that can receive hits, and caps it when the hit must
 * not kill.
 */
#include "GloamSeqAct_HurtPlayer.h"

#include "3C/GloamHealthComponent.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_HurtPlayer) {
  CONFIG(Engine);
  PROPERTY_INT(mHitTypes, CPF_Edit);
  PROPERTY_BOOL(bLethal, CPF_Edit);
  PROPERTY(mDamage, CPF_Edit);
  PROPERTY(mDamageFactor, CPF_Edit);
}

void UGloamSeqAct_HurtPlayer::Activated() {
  Super::Activated();
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  for (UObject* Object : Objects) {
    AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Object);
    IGloamHitReactionSystemInterface* Receiver = InterfaceCast<IGloamHitReactionSystemInterface>(Object);
    if (!Hero || !Receiver) continue;
    FLOAT Damage = mDamage;
    // A non-lethal hit is capped to leave one point of health: at health 30 an mDamage of 50
    // becomes 29. Without a health component health counts as 0, so the damage becomes 0.
    if (!bLethal) {
      const FLOAT Health = Hero->mHealthComponent ? Hero->mHealthComponent->mHealth : 0.f;
      // Below one point of health the cap would turn the hurt into healing.
      Damage = Max(0.f, Min(mDamage, Health - 1.f));
    }
    FGloamHitDescription Hit;
    Hit.SetDamage(Damage);
    Hit.HitTypeSource.DamageFactor = mDamageFactor;
    Hit.SetHitTypes(mHitTypes);
    Hit.bLethal = bLethal ? 1 : 0;
    if (!bLethal) Hit.mHitFlags |= HITFLAG_NonLethal;
    Receiver->OnHitReceived(Hit);
  }
}
