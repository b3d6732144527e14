#include "GloamUISubtitlesManager.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamSubtitleRecord, GloamGame) {
  PROPERTY(mTexts);
  PROPERTY(mSpeaker);
  PROPERTY_BOOL(mbDisplay);
  PROPERTY(mDisplayTime);
  PROPERTY(mMinDisplayTime);
}

IMPLEMENT_CLASS(UGloamUINotifierSystem) {
  PROPERTY(mNotifications, CPF_Transient);
  PROPERTY(mCurrentNotificationKind, CPF_Transient);
  PROPERTY_BOOL(mbCurrentNotificationShown, CPF_Transient);
}

void UGloamUINotifierSystem::SkipCurrentNotification() {
  if (mCurrentNotificationKind != GLOAMNOTIFICATION_Skippable || !mbCurrentNotificationShown) return;
  if (mNotifications.Num() > 0) mNotifications.Remove(0);
  mCurrentNotificationKind = -1;
  mbCurrentNotificationShown = 0;
}
IMPLEMENT_CLASS(UGloamUISubtitlesManager) {}

UBOOL FGloamSubtitleRecord::Matches(const FGloamSubtitleRecord& _Other) const {
  if (mSpeaker != _Other.mSpeaker) return FALSE;
  for (INT Index = 0; Index < NumTexts; ++Index) {
    if (mTexts[Index] != _Other.mTexts[Index]) return FALSE;
  }
  return TRUE;
}

UBOOL UGloamUINotifierSystem::RetractNotification(const FGloamSubtitleRecord& _Record) {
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
