/*
 * Tells the current game's entry sub-manager to enter the game, and does nothing when either is
 * absent.
 */
#include "GloamSeqAct_SE_EnterGame.h"

#include "GloamGameEntrySubManager.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SE_EnterGame) {}

void UGloamSeqAct_SE_EnterGame::Activated() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->GameEntrySubManager) Game->GameEntrySubManager->EnterGame();
}
