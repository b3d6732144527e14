/*
 * Four small script actions that pass a start, a stop, a state or a timer reset on to the running
 * music manager. They share one lookup and do nothing when it finds no manager.
 */
#include "GloamSeqAct_MusicManager.h"

#include "GloamAudioManager.h"
#include "GloamGameInfo.h"
#include "GloamMusicMgr.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_MMStart) {}
IMPLEMENT_CLASS(UGloamSeqAct_MMStop) {}
IMPLEMENT_CLASS(UGloamSeqAct_MMSetState) { PROPERTY(mMusicState, CPF_Edit); }
IMPLEMENT_CLASS(UGloamSeqAct_MMResetTimer) {}

namespace {

// Each step down from the game info may be missing, and the result is then null.
UGloamMusicMgr* RunningMusicManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAudioManager* Audio = Game ? Game->AudioManager : nullptr;
  return Audio ? Audio->mMusicManager : nullptr;
}

}  // namespace

void UGloamSeqAct_MMStart::Activated() {
  if (UGloamMusicMgr* Music = RunningMusicManager()) Music->PostStartEvent();
}

void UGloamSeqAct_MMStop::Activated() {
  if (UGloamMusicMgr* Music = RunningMusicManager()) Music->PostEndEvent();
}

void UGloamSeqAct_MMSetState::Activated() {
  if (UGloamMusicMgr* Music = RunningMusicManager()) Music->PlayMusicEvent(mMusicState);
}

void UGloamSeqAct_MMResetTimer::Activated() {
  if (UGloamMusicMgr* Music = RunningMusicManager()) Music->ResetRunningTime();
}
