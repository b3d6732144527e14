// The skeletal mesh's facial animation as the game changed it for dialogue: an animation without a
// sound of its own leaves its audio to the dialogue it voices.
#include "GloamDialogueManagerInterface.h"
#include "UnClassBuilder.h"
#include "UnFaceFX.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamDialogueManagerInterface) {}

UBOOL USkeletalMeshComponent::PlayFaceFXDialogueAnim(UFaceFXAnimSet* AnimSet, const FString& AnimName,
                                                     const FString& GroupName, INT DialogueId,
                                                     IGloamDialogueManagerInterface* Dialogue) {
  FaceFXDialogueLink.Mesh = this;
  if (!PlayFaceFXAnim(AnimSet, AnimName, GroupName, nullptr, QWORD(DialogueId), &FaceFXDialogueLink)) return FALSE;
  FaceFXDialogue = Dialogue;
  FaceFXDialogueObject = Dialogue ? Dialogue->GetDialogueManagerObject() : nullptr;
  FaceFXDialogueId = DialogueId;
  return TRUE;
}

void USkeletalMeshComponent::StopFaceFXAnim(UBOOL bCancelRequest) {
  IGloamDialogueManagerInterface* Dialogue = FaceFXDialogue;
  const INT DialogueId = FaceFXDialogueId;
  FaceFXDialogue = nullptr;
  FaceFXDialogueObject = nullptr;
  FaceFXDialogueId = -1;
  StopFaceFXAnim();
  if (bCancelRequest && Dialogue) Dialogue->Cancel(DialogueId);
}

void USkeletalMeshComponent::TickFaceFXDialogue() {
  if (!FaceFXDialogue || !FaceFXInstance || !FaceFXInstance->IsPlaying()) return;
  if (FaceFXDialogueObject && FaceFXDialogueObject->HasAnyFlags(RF_BeginDestroyed)) return;
  const FLOAT Position = FaceFXDialogue->GetPosition(FaceFXDialogueId);
  // The duration only tells whether the audio is known yet; the kit follows the position alone.
  if (FaceFXDialogue->GetDuration(FaceFXDialogueId) > 0.f) FaceFXInstance->SyncToAudio(Position);
}

void USkeletalMeshComponent::FFaceFXDialogueLink::OnFaceFXAnimEnded(const FaceFX::FPlayback& /*Playback*/,
                                                                    bool bStopped) {
  if (!Mesh) return;
  // Stopped otherwise than with a cancel request: the dialogue is let go without one.
  if (bStopped) {
    Mesh->FaceFXDialogue = nullptr;
    Mesh->FaceFXDialogueObject = nullptr;
    Mesh->FaceFXDialogueId = -1;
    return;
  }
  Mesh->StopFaceFXAnim(TRUE);
}

void USkeletalMeshComponent::FFaceFXDialogueLink::OnFaceFXAudioStart(const FaceFX::FPlayback& /*Playback*/) {
  if (Mesh && Mesh->FaceFXDialogue) Mesh->FaceFXDialogue->Play(Mesh->FaceFXDialogueId);
}
