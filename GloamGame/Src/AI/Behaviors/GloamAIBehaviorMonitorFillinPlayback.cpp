#include "Behaviors/GloamAIBehaviorMonitorFillinPlayback.h"

#include "GloamAIController.h"
#include "GloamBarkParams.h"
#include "GloamNPCAudioCue.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamAIBehaviorMonitorFillinPlayback) {
  CONFIG(AI);
  PROPERTY(mAudioCueListener, CPF_Transient);
  NATIVE(OnAudioCue);
}

UBOOL UGloamAIBehaviorMonitorFillinPlayback::Update(FLOAT _DeltaTime) {
  const UBOOL bFinished = UGloamAIBehavior::Update(_DeltaTime);
  // The manager clears the mark once the NPC has fallen silent: done at the next update.
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && !Pawn->IsPlayingFillIn()) OnCompleted(0);
  return bFinished;
}

void UGloamAIBehaviorMonitorFillinPlayback::Start() {
  UGloamAIBehavior::Start();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  Pawn->SetPlayingFillIn(TRUE);
  if (!mAudioCueListener) {
    mAudioCueListener = ConstructObject<UGloamPawn_AudioCueListener>(GetTransientPackage());
    mAudioCueListener->__OnAudioCue__Delegate.Bind(this, FName(TEXT("OnAudioCue")));
    Pawn->AddAudioCueListener(mAudioCueListener);
  }
}

void UGloamAIBehaviorMonitorFillinPlayback::End() {
  // The pawn's mark is the manager's to clear, not ours.
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mAudioCueListener) return;
  Pawn->RemoveAudioCueListener(mAudioCueListener);
  mAudioCueListener = nullptr;
}

void UGloamAIBehaviorMonitorFillinPlayback::Abort() {
  UGloamAIBehavior::Abort();
  UGloamAIBehaviorMonitorFillinPlayback::End();
}

void UGloamAIBehaviorMonitorFillinPlayback::OnAudioCue(AGloamPawn_NPC* _Pawn, FGloamNPCAudioCue& _Cue, UObject* /*_Notify*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  // The kind-14 value is the cue's own flag: set, it is not a fill-in's voice.
  if (!_Pawn || _Pawn != Pawn || _Cue.mBark.Type14Value != 0 || _Cue.mBark.FeedbackType != FillInCueKind) return;
  FGloamBarkParams Params = _Cue.mBark;
  Params.PriorityType = FillInBarkPriority;
  Params.TimingType = FillInBarkTiming;
  if (UGloamAIBarkRequest* Request = FGloamBarkParams::CreateBarkRequest(Params, Pawn, nullptr)) Request->Submit();
  OnCompleted(0);
}
