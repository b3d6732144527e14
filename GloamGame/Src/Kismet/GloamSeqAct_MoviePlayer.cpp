#include "GloamSeqAct_MoviePlayer.h"

#include "GloamUIComponentManager.h"
#include "GloamUIVideoManager.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"

IMPLEMENT_CLASS(UGloamSeqAct_MoviePlayer) {
  CONFIG(Engine);
  PROPERTY(mMovie, CPF_Edit);
  PROPERTY_BOOL(mbFinished, CPF_Transient);
  PROPERTY_BOOL(mbSkipped, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_BootMoviePlayer) { CONFIG(Engine); }

// Lives for the whole process: the boot movie is not shown again on a later map.
UBOOL UGloamSeqAct_BootMoviePlayer::sbBootMovieHasRun = FALSE;

namespace {
UGloamUIVideoManager* FindVideoManager() { return GetHUDComponent<UGloamUIVideoManager>(GLOAMUI_VideoManager); }
}  // namespace

UGloamSeqAct_MoviePlayer::UGloamSeqAct_MoviePlayer() {
  bCallHandler = 0;
  bAutoActivateOutputLinks = 0;
  InputLinks(0).LinkDesc = TEXT("Play");
  AddInputLink(TEXT("Stop"));
  OutputLinks(0).LinkDesc = TEXT("Finished");
  AddOutputLink(TEXT("Skipped"));
}

void UGloamSeqAct_MoviePlayer::Activated() {
  Super::Activated();
  // Nobody watches an unattended run.
  if (GIsUnattended) {
    OnMovieFinished();
    return;
  }
  if (HasImpulse(INPUT_Play)) {
    mbFinished = 0;
    mbSkipped = 0;
    if (UGloamUIVideoManager* Manager = FindVideoManager()) Manager->PlayVideo(mMovie, this);
  } else if (HasImpulse(INPUT_Stop)) {
    if (UGloamUIVideoManager* Manager = FindVideoManager()) Manager->StopVideo();
  }
}

void UGloamSeqAct_MoviePlayer::OnMovieSkipped() { mbSkipped = 1; }

void UGloamSeqAct_MoviePlayer::OnMovieFinished() {
  mbFinished = 1;
  const INT Output = mbSkipped ? OUTPUT_Skipped : OUTPUT_Finished;
  // Mid-activation the sequence passes the impulse on as the action ends; later the action is
  // queued again so that it does.
  if (bActive) ActivateOutputLink(Output);
  else ForceActivateOutput(Output);
}

void UGloamSeqAct_BootMoviePlayer::Activated() {
  if (sbBootMovieHasRun) {
    InputLinks(INPUT_Play).bHasImpulse = 0;
    if (InputLinks.IsValidIndex(INPUT_Stop)) InputLinks(INPUT_Stop).bHasImpulse = 0;
    OnMovieSkipped();
    OnMovieFinished();
  }
  Super::Activated();
  sbBootMovieHasRun = TRUE;
}

