// The NPC as a bark requester: whether it may speak, and its voice taking a bark.
#include "GloamPawn_NPC.h"

#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"

UBOOL AGloamPawn_NPC::IsBarkPlaying() const { return mBarkVoice && mBarkVoice->IsPlaying(); }

// Unlike IsBarkPlaying, this also counts a request that is still queued, so a voice can be busy
// before it makes a sound.
UBOOL AGloamPawn_NPC::IsBarkVoiceBusy() const {
  return mBarkVoice && mBarkVoice->CurrentRequest && mBarkVoice->CurrentRequest->IsQueuedOrPlaying();
}

UBOOL AGloamPawn_NPC::CanBark(BYTE _Priority) const {
  // Priority 5 speaks even while the player's controller holds the scene.
  const AGloamPlayerController* Player = mHero ? Cast<AGloamPlayerController>(mHero->Controller) : nullptr;
  if (_Priority != 5 && Player && (Player->mControllerFlags & PCFLAG_FrameStepPending) != 0) return FALSE;
  if (!mBarkVoice) return FALSE;
  // Equal priority is enough to cut in on a playing bark: with 3 playing, 2 is refused while 3 and
  // 4 pass.
  if (mBarkVoice->IsPlaying() && _Priority < mBarkVoice->CurrentRequest->GetPriorityType()) return FALSE;
  return TRUE;
}

UBOOL AGloamPawn_NPC::PlayBark(UGloamBarkRequestBase* _Request) {
  if (!_Request || _Request->IsPendingKill() || _Request->IsFinished() || !mBarkVoice) return FALSE;
  mBarkVoice->SetRequest(_Request);
  // The result is read back from the voice: the bark counts as taken if the voice now holds this
  // very request.
  return mBarkVoice->CurrentRequest == _Request;
}

void AGloamPawn_NPC::StopBark() {
  if (IsBarkPlaying()) mBarkVoice->Stop(0.f);
}

void AGloamPawn_NPC::ScheduleBarks() {
  // A voice that still holds a request gets no new one, so waiting requests stay in the manager's
  // list until CurrentRequest is empty.
  if (!mBarkVoice || mBarkVoice->CurrentRequest || !IsBarkingAllowed()) return;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamBarkManager* Manager = Game ? Game->BarkManager : nullptr;
  if (!Manager) return;
  for (UGloamBarkRequestBase* Request : Manager->mRequests) {
    if (Request && Request->mRequester == this && Request->mState == UGloamBarkRequestBase::BARKSTATE_Waiting) {
      // One request is asked per call. Returning at once also ends the walk over mRequests before
      // the request's reaction could change that list.
      Request->AskRequesterToPlay();
      return;
    }
  }
}

// -- Suspicious investigations ---------------------------------------------------------------------

UBOOL AGloamPawn_NPC::TryBark(const FGloamBarkParams& _Params) {
  // Plays nothing here: the answer is whether a behaviour of the NPC's AI takes these parameters,
  // and an override state other than 0 rules it out.
  if (!IsBarkingAllowed() || GetOverrideState() != 0) return FALSE;
  const AGloamAIController* AI = Cast<AGloamAIController>(Controller);
  return AI && AI->mBehaviorManager && AI->mBehaviorManager->AnyBehaviorHandlesBark(_Params);
}
