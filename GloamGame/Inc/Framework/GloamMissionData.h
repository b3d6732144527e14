// The quest-data assets: a mission, a job, a piece of side content, a challenge or a tutorial holds
// the goals of its objectives (Objectives/GloamObjective.h), and names the localization file of
// their texts.
#pragma once

#include "GloamTessitId.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class UGloamObjectiveBase;
class UGloamObjectiveGoal;

// Where a quest's texts come from: mPackage names the localization file (empty: none).
class UGloamQuestTextSource : public UObject {
  DECLARE_CLASS(UGloamQuestTextSource, UObject, 0, GloamGame)

public:
  FString mPackage;
};

class UGloamQuestData : public UObject {
  DECLARE_CLASS(UGloamQuestData, UObject, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  TArray<UGloamObjectiveGoal*> mGoals;
  UGloamQuestTextSource* mTextSource = nullptr;

  // An objective is shown once the running game has registered it; no objective asks for nothing.
  static UBOOL IsObjectiveVisible(const UGloamQuestData* _QuestData, const UGloamObjectiveBase* _Objective);
};

class UGloamMissionData : public UGloamQuestData {
  DECLARE_CLASS(UGloamMissionData, UGloamQuestData, 0, GloamGame)
};

class UGloamJobData : public UGloamQuestData {
  DECLARE_CLASS(UGloamJobData, UGloamQuestData, 0, GloamGame)
};

class UGloamSideContentData : public UGloamQuestData {
  DECLARE_CLASS(UGloamSideContentData, UGloamQuestData, 0, GloamGame)
};

// One challenge of challenge mode: its type and its map, by name.
class UGloamChallengeData : public UGloamQuestData {
  DECLARE_CLASS(UGloamChallengeData, UGloamQuestData, 0, GloamGame)

public:
  FString mChallengeType;
  FString mChallengeMap;
};

// A tutorial: the quest data of the goal and objective the HUD's tutorial dialog shows. A goal of
// a tutorial that is still running when a checkpoint loads is dropped.
class UGloamTutorialData : public UGloamQuestData {
  DECLARE_CLASS(UGloamTutorialData, UGloamQuestData, 0, GloamGame)

public:
  enum : DWORD { TUTORIAL_PopUp = 0x1 };

  // Not read by the objective code.
  FGloamTessitId mTutorialText;

  DWORD mTutorialFlags = 0;
  // The input description: its key (its text is the key followed by "_txt" in the section) and a
  // text that must be set for the tutorial to have one.
  FString mLocalizationKey;
  FString mInputText;
  // The object whose name is the tutorial's localization section.
  UObject* mLocalizationSection = nullptr;
  // The picture the pop-up shows; none for a text-only tutorial.
  UObject* mTexture = nullptr;

  UBOOL IsPopUp() const { return (mTutorialFlags & TUTORIAL_PopUp) != 0; }
  FString GetSection() const;
  // The tutorial data on the object's outer chain; null when there is none.
  static UGloamTutorialData* FindOwner(const UObject* _Object);
};
