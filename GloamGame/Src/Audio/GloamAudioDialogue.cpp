#include "GloamAudioDialogue.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamDialogueFaceFXNames, GloamGame) {
  PROPERTY(mFaceFXSection);
  PROPERTY(mFaceFXGroup);
  PROPERTY(mFaceFXAnim);
  PROPERTY(mSoundCue);
  PROPERTY(mSubtitle);
}

IMPLEMENT_STRUCT(FGloamDialogueLine, GloamGame) {
  PROPERTY(mFaceFXSection);
  PROPERTY(mLineKey);
  PROPERTY(mNames);
  PROPERTY_INT(mLineFlags);
  PROPERTY(mValues);
  PROPERTY(mEventName);
  PROPERTY_FORWARD(mSpeaker, AActor);
  PROPERTY(mReserved);
}

IMPLEMENT_CLASS(UGloamAudioDialogueListener) {
  DELEGATE(OnLineStarted);
  DELEGATE(OnLineEnded);
  DELEGATE(OnDialogueStarted);
  DELEGATE(OnDialogueEnded);
}

IMPLEMENT_CLASS(UGloamAudioDialogue) {
  PROPERTY(mDialogueId);
  PROPERTY(mLines);
  PROPERTY(mListeners);
  PROPERTY(mCurrentLine);
  PROPERTY(mCachedFaceFXAnimSet, CPF_Transient);
  PROPERTY_INT(mDialogueFlags);
}

void UGloamAudioDialogue::PostInitProperties() {}
INT UGloamAudioDialogue::AppendLines(const TArray<FGloamDialogueLine>& /*_Lines*/) { return mLines.Num() - 1; }
void UGloamAudioDialogue::AddListener(UGloamAudioDialogueListener* _Listener) {
  if (_Listener) mListeners.AddItem(_Listener);
}
void UGloamAudioDialogue::RemoveListener(UGloamAudioDialogueListener* _Listener) { mListeners.RemoveItem(_Listener); }
const FGloamDialogueLine& UGloamAudioDialogue::GetCurrentLine() const { return mLines(mCurrentLine); }
UBOOL UGloamAudioDialogue::AreSpeakersAlive() const { return TRUE; }
void UGloamAudioDialogue::NotifyLineStarted() {}
void UGloamAudioDialogue::NotifyLineEnded(UBOOL /*_bInterrupted*/) {}
void UGloamAudioDialogue::NotifyDialogueStarted() {}
void UGloamAudioDialogue::NotifyDialogueEnded(UBOOL /*_bInterrupted*/) {}
UObject* UGloamAudioDialogue::GetCurrentLineFaceFXAnimSet() { return mCachedFaceFXAnimSet; }

UBOOL GetLineFaceFXNames(const FGloamDialogueLine& /*_Line*/, FString& /*_SetName*/, FString& /*_GroupName*/,
                         FString& /*_AnimName*/) {
  return FALSE;
}
