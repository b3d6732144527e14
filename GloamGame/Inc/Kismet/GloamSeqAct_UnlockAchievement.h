// Asks for an achievement by name: the achievement tracker evaluates and unlocks it.
#pragma once

#include "UnName.h"
#include "UnSequence.h"

class UGloamSeqAct_UnlockAchievement : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_UnlockAchievement, USequenceAction, 0, GloamGame)

public:
  FName mAchievementName;

  // Publishes the name on the unlock-request channel through the game info's publisher.
  void Activated() override;
  // mAchievementName offers the names of the achievements list, in its order.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};
