/*
 * Stores the chosen quest level's name in the level-script globals, under the transition loading
 * map key, and does nothing when no game is running.
 */
#include "GloamSeqAct_SetLoadingMapDuringTransition.h"

#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SetLoadingMapDuringTransition) {
  CONFIG(Engine);
  PROPERTY(mQuest, CPF_Edit);
  PROPERTY(mQuestLevel, CPF_Edit);
}

void UGloamSeqAct_SetLoadingMapDuringTransition::Activated() {
  Super::Activated();
  if (GCurrentGameInfo) GCurrentGameInfo->mLevelScriptGlobals.SetString(GLOBALVAR_TransitionLoadingMapName, mQuestLevel.ToString());
}
