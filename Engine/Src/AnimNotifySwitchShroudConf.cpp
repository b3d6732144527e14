#include "AnimNotifySwitchShroudConf.h"

#include <cmath>

#include "ShroudCloth.h"
#include "UnClassBuilder.h"
#include "UnShroudAsset.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UAnimNotify_SwitchShroudConf) {
  PROPERTY_INT(SwitchFlags, CPF_Edit);
  PROPERTY(StartTime, CPF_Edit);
  PROPERTY(Duration, CPF_Edit);
}

namespace {

constexpr FLOAT MinSwitchBlendTime = 0.001f;
// The remaining blend is kept in signed 16-bit milliseconds.
constexpr FLOAT MaxSwitchBlendTime = 32.767f;

}  // namespace

void UAnimNotify_SwitchShroudConf::Notify(const FAnimNotifyEventRecord& Record) {
  USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(Record.MeshComponent);
  if (!Mesh) return;
  const FLOAT BlendTime = Max(Duration - NotifyOffset, MinSwitchBlendTime);
  const UBOOL bTowardsBase = Record.PlayRate < 0.f ? !bAltToBase() : bAltToBase();
  Mesh->SwitchClothConfiguration(BlendTime, bTowardsBase);
}

FString UAnimNotify_SwitchShroudConf::GetEditorComment() const {
  return bAltToBase() ? FString(TEXT("Alt->Base")) : FString(TEXT("Base->Alt"));
}

FColor UAnimNotify_SwitchShroudConf::GetEditorColor() const {
  if (Duration == 0.f) return DefaultNotifyColor;
  return bAltToBase() ? FColor(255, 255, 0, 255) : FColor(255, 127, 0, 255);
}

void UAnimNotify_SwitchShroudConf::AnimNotifyEventChanged(const FAnimNotifyEvent& Event) {
  StartTime = Event.Time;
  Duration = Event.Duration;
}

UBOOL USkeletalMeshComponent::SwitchClothConfiguration(FLOAT BlendTime, UBOOL bTowardsBase) {
  if (!(BlendTime > 0.f) || BlendTime > MaxSwitchBlendTime) return FALSE;
  for (INT i = 0; i < ClothInstances.Num(); ++i) {
    const Shroud::FClothInstance* Instance = ClothInstances[i];
    const UBOOL bEntries = SkeletalMesh && SkeletalMesh->ShroudEntries.Num() > 0;
    const UShroudAsset* Asset = bEntries && SkeletalMesh->ShroudEntries.IsValidIndex(i) ? SkeletalMesh->ShroudEntries[i].Asset : nullptr;
    if (!ClothInstanceBlends(Instance, Asset, bEntries)) continue;
    const FLOAT Target = bTowardsBase ? 0.f : 1.f;
    ClothBlendRemainingMs = (INT)std::lround((Target - Instance->AltWeight) * BlendTime * 1000.f);
    break;
  }
  for (const FSkelMeshAttachment& Attachment : Attachments) {
    if (USkeletalMeshComponent* Child = Cast<USkeletalMeshComponent>(Attachment.Component)) {
      Child->SwitchClothConfiguration(BlendTime, bTowardsBase);
    }
  }
  return TRUE;
}
