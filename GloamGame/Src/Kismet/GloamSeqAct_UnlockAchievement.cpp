/*
 * Turns a sequence activation into a broadcast request to unlock the named achievement, and fills
 * the list of names that the property can be set to. The unlocking itself is left to whoever
 * receives the broadcast.
 */
#include "GloamSeqAct_UnlockAchievement.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamAchievements.h"
#include "GloamGameInfo.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnProp.h"

IMPLEMENT_CLASS(UGloamSeqAct_UnlockAchievement) {
  CONFIG(Engine);
  PROPERTY(mAchievementName, CPF_Edit);
}

void UGloamSeqAct_UnlockAchievement::Activated() {
  Super::Activated();
  AGloamGameInfo* Game = GCurrentGameInfo;
  UBroadcastPublisher* Publisher = Game ? Game->mBroadcast : nullptr;
  // Without a game, a publisher or a subscription the request is dropped; nothing here keeps it
  // for a later try.
  if (Publisher && Publisher->IsSubscribed()) Publisher->PublishName(BROADCAST_AchievementUnlockRequest, mAchievementName);
}

void UGloamSeqAct_UnlockAchievement::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property || Property->GetFName() != FName(TEXT("mAchievementName"))) return;
  const UGloamAchievementsList* List = Cast<UGloamAchievementsList>(UObject::StaticLoadObject(
      UGloamAchievementsList::StaticClass(), nullptr, TEXT("Prog_GP_Achievements.AchievementsList"), nullptr, LOAD_NoWarn | LOAD_Quiet));
  // The load is quiet, so a missing list just leaves the choices the base class gave.
  if (!List) return;
  for (const UObject* Entry : List->ReferencedObjects) {
    // Only those a level script unlocks (trigger kind 2) are offered.
    const UGloamAchievement* Achievement = Cast<UGloamAchievement>(Entry);
    if (Achievement && Achievement->mTriggerType == 2) OutChoices.AddItem(Achievement->mAchievementName.ToString());
  }
}
