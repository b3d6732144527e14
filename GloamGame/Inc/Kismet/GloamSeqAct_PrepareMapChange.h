// The game's map-change preparation: it sets the soft revisit the next map plays in, then the
// engine's preparation runs; in the editor its quest and level pickers fill the levels to load
// from the game's quest list.
#pragma once

#include "UnSeqActPrepareMapChange.h"

struct FGloamQuestLevelRecord;
struct FGloamQuestRecord;

class UGloamSeqAct_PrepareMapChange : public USeqAct_PrepareMapChange {
  DECLARE_CLASS(UGloamSeqAct_PrepareMapChange, USeqAct_PrepareMapChange, CLASS_Config, GloamGame)

public:
  FName mQuest;
  FName mQuestLevel;
  INT mSoftRevisit = 0;
  BITFIELD bPlayLoadingMovie : 1 = 0;

  void Activated() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;

  // The quest named mQuest in the game's quest list (missions, side quests, the rest), and its
  // level named mQuestLevel; null for none (a None name finds nothing).
  const FGloamQuestRecord* FindQuest() const;
  const FGloamQuestLevelRecord* FindQuestLevel() const;

private:
  void ResetLevelChoice();
};
