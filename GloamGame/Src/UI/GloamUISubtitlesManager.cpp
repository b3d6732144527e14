#include "GloamUISubtitlesManager.h"

#include "GloamAudioDialogue.h"
#include "GloamAudioDialogueManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamSubtitleRecord, GloamGame) {
  PROPERTY(mTexts);
  PROPERTY(mSpeaker);
  PROPERTY_BOOL(mbDisplay);
  PROPERTY(mDisplayTime);
  PROPERTY(mMinDisplayTime);
}

IMPLEMENT_CLASS(UGloamUISubtitlesManager) {
  PROPERTY(mNotifications, CPF_Transient);
  PROPERTY_BOOL(mbCurrentNotificationShown, CPF_Transient);
  PROPERTY(mDialogueListener, CPF_Transient);
  NATIVE(OnDialogueLineEnded);
  NATIVE(OnDialogueOver);
}

UBOOL FGloamSubtitleRecord::Matches(const FGloamSubtitleRecord& _Other) const {
  if (mSpeaker != _Other.mSpeaker) return FALSE;
  for (INT Index = 0; Index < NumTexts; ++Index) {
    if (mTexts[Index] != _Other.mTexts[Index]) return FALSE;
  }
  return TRUE;
}

UBOOL UGloamUISubtitlesManager::RetractNotification(const FGloamSubtitleRecord& _Record) {
  for (INT Index = 0; Index < mNotifications.Num(); ++Index) {
    if (!mNotifications(Index).Matches(_Record)) continue;
    mNotifications.Remove(Index);
    return TRUE;
  }
  return FALSE;
}

UGloamUISubtitlesManager* GetSubtitlesManager() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUISubtitlesManager>(GLOAMUI_Subtitles) : nullptr;
}

FGloamSubtitleRecord UGloamUISubtitlesManager::MakeRecord(const FGloamNotification& _Line) {
  FGloamSubtitleRecord Record;
  Record.mTexts[0] = _Line.mTexts.mSubtitleText;
  Record.mTexts[1] = _Line.mTexts.mSpeakerText;
  Record.mTexts[2] = _Line.mTexts.mKey;
  Record.mTexts[3] = _Line.mTexts.mSection;
  Record.mTexts[4] = _Line.mTexts.mSoundEventName;
  Record.mTexts[5] = _Line.LineKey;
  Record.mSpeaker = _Line.mSpeaker;
  Record.mbDisplay = TRUE;
  Record.mDisplayTime = FLOAT(_Line.mDurationMs) * 0.001f;
  return Record;
}

void UGloamUISubtitlesManager::PostNotification(const FGloamNotification& _Line) {
  if (!mDialogueListener) {
    mDialogueListener = ConstructObject<UGloamAudioDialogueListener>(this);
    mDialogueListener->__OnLineEnded__Delegate = FScriptDelegate(this, FName(TEXT("OnDialogueLineEnded")));
    mDialogueListener->__OnDialogueEnded__Delegate = FScriptDelegate(this, FName(TEXT("OnDialogueOver")));
  }
  if (UGloamAudioDialogueManager* Dialogues = GetDialogueManager()) Dialogues->AddListener(mDialogueListener);
  PostNotification(MakeRecord(_Line));
}

void UGloamUISubtitlesManager::OnDialogueLineEnded(UObject* _Dialogue, UBOOL /*_bInterrupted*/) {
  const auto* Dialogue = Cast<UGloamAudioDialogue>(_Dialogue);
  const FGloamNotification* Line = Dialogue ? Dialogue->GetCurrentLine() : nullptr;
  if (Line) RetractNotification(MakeRecord(*Line));
}

void UGloamUISubtitlesManager::OnDialogueOver(UObject* _Dialogue, UBOOL /*_bInterrupted*/) {
  const auto* Dialogue = Cast<UGloamAudioDialogue>(_Dialogue);
  if (!Dialogue) return;
  for (const FGloamNotification& Line : Dialogue->mLines) RetractNotification(MakeRecord(Line));
}

UGloamUISubtitlesManager* GetDialogueNotifier() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUISubtitlesManager>(GLOAMUI_Subtitles) : nullptr;
}
