/*
 * Fires sequence events for hits on an actor, filtered by type. NotifyActorHitEvents passes a hit
 * to each event found for the target, and NotifyHit counts it and tests its type bits.
 * HitTypesToString turns such a mask into text.
 */
#include "GloamSeqEvt_Hit.h"

#include "GloamHitReactionSystemInterface.h"
#include "UnActor.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_Hit) {
  PROPERTY_INT(HitTypes, CPF_Edit);
  PROPERTY(mHitCount, CPF_Transient);
}

UGloamSeqEvt_Hit::UGloamSeqEvt_Hit() {
  // Every hit, every time.
  MaxTriggerCount = 0;
}

void UGloamSeqEvt_Hit::NotifyHit(AActor* _Target, const FGloamHitDescription& _Hit) {
  // Counted before the filter, so mHitCount includes hits that fire nothing.
  ++mHitCount;
  // One shared bit is enough: a hit of 4 passes a mask of 6. A mask of 0 lets nothing through.
  if (!(_Hit.GetHitTypes() & HitTypes)) return;
  static const TArray<INT> FirstOutput = {0};
  CheckActivate(_Target, Cast<AActor>(_Hit.Source), FALSE, &FirstOutput);
}

void UGloamSeqEvt_Hit::NotifyActorHitEvents(AActor* _Target, const FGloamHitDescription& _Hit) {
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(_Target, StaticClass(), Events);
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_Hit*>(Event)->NotifyHit(_Target, _Hit);
}

FString HitTypesToString(DWORD _HitTypes) {
  if (_HitTypes == 0) return TEXT("None");
  const UEnum* HitTypes = FindObject<UEnum>(ANY_PACKAGE, TEXT("EHitType"), TRUE);
  FString Text;
  for (INT Bit = 0; Bit < 32; ++Bit) {
    if (!(_HitTypes & (1u << Bit))) continue;
    if (!Text.IsEmpty()) Text += TEXT("|");
    if (HitTypes && Bit < HitTypes->NumEnums()) {
      // The bit number is the enum index, so mask 5 lists entries 0 and 2, joined by "|".
      Text += HitTypes->GetEnum(Bit).ToString();
    } else {
      Text += FString::Printf(TEXT("%d"), Bit);
    }
  }
  return Text;
}
