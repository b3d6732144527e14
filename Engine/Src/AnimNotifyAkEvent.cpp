#include "AnimNotifyAkEvent.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "UnClassBuilder.h"
#include "UnComponent.h"

IMPLEMENT_CLASS(UAnimNotify_AkEvent) {
  PROPERTY(AkEvent, CPF_Edit);
  PROPERTY_INT(AkNotifyFlags, CPF_Edit);
  PROPERTY(BoneName, CPF_Edit);
}

void UAnimNotify_AkEvent::Notify(const FAnimNotifyEventRecord& Record) { PlayEventOnOwner(Record); }

void UAnimNotify_AkEvent::PlayEventOnOwner(const FAnimNotifyEventRecord& Record) {
  const UActorComponent* Mesh = Cast<UActorComponent>(Record.MeshComponent);
  AActor* Owner = Mesh ? Mesh->GetOwner() : nullptr;
  if (!Owner || !AkEvent) return;
  UGloamAudioDevice::PostSoundEvent(Owner, AkEvent, BoneName);
}
