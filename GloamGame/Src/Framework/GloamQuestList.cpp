#include "GloamQuestList.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamQuestLevelRecord, GloamGame) {
  PROPERTY(mLevelName, CPF_Edit);
  PROPERTY(mSecondaryLevels, CPF_Edit);
  PROPERTY(mSecondaryLevelsHighEnd, CPF_Edit);
  PROPERTY(mSoftRevisitCount, CPF_Edit);
}
IMPLEMENT_STRUCT(FGloamQuestRecord, GloamGame) {
  PROPERTY(mQuestName, CPF_Edit);
  PROPERTY(mLevels, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamQuestList) {
  PROPERTY(mMissions, CPF_Edit);
  PROPERTY(mSideQuests, CPF_Edit);
  PROPERTY(mOtherQuests, CPF_Edit);
}
