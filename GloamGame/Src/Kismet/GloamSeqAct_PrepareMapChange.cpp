/*
 * Lets a quest and one of its levels be picked from the game's quest list, and turns the pick into
 * the level names that the map change works with. The pick is made in the editor: the choice lists
 * come from the quest records, a new quest clears the level choice, and a new level fills in its
 * main and secondary names. When the action fires, it passes the soft revisit number to the world
 * info and leaves the rest to the base class.
 */
#include "GloamSeqAct_PrepareMapChange.h"

#include "GloamGameInfo.h"
#include "GloamQuestList.h"
#include "UnClassBuilder.h"
#include "UnProp.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamSeqAct_PrepareMapChange) {
  CONFIG(Engine);
  PROPERTY(mQuest, CPF_Edit);
  PROPERTY(mQuestLevel, CPF_Edit);
  PROPERTY(mSoftRevisit, CPF_Edit);
  PROPERTY_BOOL(bPlayLoadingMovie, CPF_Edit);
}

namespace {

// Reads the list from the game info's class defaults, so the lookups work in the editor without a
// running game. Null when there are no defaults or they name no list.
const UGloamQuestList* QuestList() {
  const AGloamGameInfo* Defaults = AGloamGameInfo::StaticClass()->GetDefaultObject<AGloamGameInfo>();
  return Defaults ? Defaults->mQuestList : nullptr;
}

}  // namespace

// Missions are searched before side quests and those before the other quests, so the first record
// wins if a name occurs twice. The result points into the list's own arrays and must not be kept
// across a change to them.
const FGloamQuestRecord* UGloamSeqAct_PrepareMapChange::FindQuest() const {
  const UGloamQuestList* List = QuestList();
  if (!List || mQuest == NAME_None) return nullptr;
  for (const TArray<FGloamQuestRecord>* Quests : {&List->mMissions, &List->mSideQuests, &List->mOtherQuests}) {
    for (const FGloamQuestRecord& Quest : *Quests) {
      if (Quest.mQuestName == mQuest) return &Quest;
    }
  }
  return nullptr;
}

const FGloamQuestLevelRecord* UGloamSeqAct_PrepareMapChange::FindQuestLevel() const {
  const FGloamQuestRecord* Quest = FindQuest();
  if (!Quest || mQuestLevel == NAME_None) return nullptr;
  for (const FGloamQuestLevelRecord& Level : Quest->mLevels) {
    if (Level.mLevelName == mQuestLevel) return &Level;
  }
  return nullptr;
}

void UGloamSeqAct_PrepareMapChange::Activated() {
  // Set before the base class runs, so that the number is in place by the time the map change
  // starts.
  if (AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr) Info->SetCurrentSoftRevisitID(mSoftRevisit);
  Super::Activated();
}

void UGloamSeqAct_PrepareMapChange::ResetLevelChoice() {
  mQuestLevel = NAME_None;
  MainLevelName = NAME_None;
  GetSecondaryLevelNamesForRenderer().Empty();
}

void UGloamSeqAct_PrepareMapChange::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  const FString Name = _Event.Property ? _Event.Property->GetName() : FString();
  if (Name == TEXT("mQuest")) {
    // A level belongs to one quest, so the old level and the names taken from it no longer fit.
    ResetLevelChoice();
    UpdateStatus();
  } else if (Name == TEXT("mQuestLevel")) {
    if (const FGloamQuestLevelRecord* Level = FindQuestLevel()) {
      // The names are taken at the moment of the pick; nothing here refreshes them when the quest
      // list changes later.
      MainLevelName = Level->mLevelName;
      InitiallyLoadedSecondaryLevelNames = Level->mSecondaryLevels;
      UpdateStatus();
      MarkPackageDirty();
      InitiallyLoadedSecondaryLevelNamesNextGen = Level->mSecondaryLevelsHighEnd;
      UpdateStatus();
      MarkPackageDirty();
    } else {
      ResetLevelChoice();
    }
    UpdateStatus();
  }
}

void UGloamSeqAct_PrepareMapChange::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  const FString Name = Property ? Property->GetName() : FString();
  if (Name == TEXT("mQuest")) {
    if (const UGloamQuestList* List = QuestList()) {
      for (const TArray<FGloamQuestRecord>* Quests : {&List->mMissions, &List->mSideQuests, &List->mOtherQuests}) {
        for (const FGloamQuestRecord& Quest : *Quests) OutChoices.AddItem(Quest.mQuestName.ToString());
      }
    }
  } else if (Name == TEXT("mQuestLevel")) {
    if (const FGloamQuestRecord* Quest = FindQuest()) {
      for (const FGloamQuestLevelRecord& Level : Quest->mLevels) OutChoices.AddItem(Level.mLevelName.ToString());
    }
  } else if (Name == TEXT("mSoftRevisit")) {
    if (const FGloamQuestLevelRecord* Level = FindQuestLevel()) {
      // A count of 3 offers 0, 1 and 2; a count of 0 offers nothing.
      for (INT Index = 0; Index < Level->mSoftRevisitCount; ++Index) OutChoices.AddItem(FString::Printf(TEXT("%d"), Index));
    }
  }
}
