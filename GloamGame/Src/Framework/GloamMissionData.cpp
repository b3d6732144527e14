/*
 * Registers the quest, mission, job, challenge and tutorial data classes with their editable
 * properties, and answers a few lookups on them. The data itself is filled in through those
 * properties.
 */
#include "GloamMissionData.h"

#include "GloamObjective.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamQuestTextSource) { PROPERTY(mPackage, CPF_Edit); }

IMPLEMENT_CLASS(UGloamQuestData) {
  CONFIG(Engine);
  PROPERTY(mGoals, CPF_Edit);
  PROPERTY(mTextSource, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamMissionData) {}
IMPLEMENT_CLASS(UGloamJobData) {}
IMPLEMENT_CLASS(UGloamSideContentData) {}

IMPLEMENT_CLASS(UGloamChallengeData) {
  PROPERTY(mChallengeType, CPF_Edit);
  PROPERTY(mChallengeMap, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamTutorialData) {
  PROPERTY(mTutorialText, CPF_Edit);
  PROPERTY_INT(mTutorialFlags, CPF_Edit);
  PROPERTY(mLocalizationKey, CPF_Edit);
  PROPERTY(mInputText, CPF_Edit);
  PROPERTY(mLocalizationSection, CPF_Edit);
  PROPERTY(mTexture, CPF_Edit);
}

UBOOL UGloamQuestData::IsObjectiveVisible(const UGloamQuestData* /*_QuestData*/, const UGloamObjectiveBase* _Objective) {
  // A null objective counts as visible; any other needs a record from FindObjectiveRecord.
  return !_Objective || FindObjectiveRecord(_Objective) != nullptr;
}

FString UGloamTutorialData::GetSection() const { return mLocalizationSection ? mLocalizationSection->GetName() : FString(); }

UGloamTutorialData* UGloamTutorialData::FindOwner(const UObject* _Object) {
  // The walk starts at the outer, so a tutorial object passed in does not find itself, and the
  // nearest enclosing one wins.
  for (UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter()) {
    if (auto* Data = Cast<UGloamTutorialData>(Outer)) return Data;
  }
  return nullptr;
}
