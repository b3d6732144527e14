// The subtitles on screen: records posted by who speaks them and retracted when the line ends.
#pragma once

#include "GloamAudioDialogue.h"
#include "GloamUIComponentManager.h"
#include "UnScript.h"
#include "UnString.h"

class AActor;

// The UI kind of the subtitles manager.
inline constexpr INT GLOAMUI_Subtitles = 6;

struct FGloamSubtitleRecord {
  static constexpr INT NumTexts = 6;
  FString mTexts[NumTexts];
  AActor* mSpeaker = nullptr;
  UBOOL mbDisplay = FALSE;
  // Seconds it shows, and at least.
  FLOAT mDisplayTime = 0.f;
  FLOAT mMinDisplayTime = 0.f;

  // The same line of the same speaker.
  UBOOL Matches(const FGloamSubtitleRecord& _Other) const;
};
DECLARE_STRUCT(FGloamSubtitleRecord)

// The subtitles: posted lines shown until they are retracted.
class UGloamUISubtitlesManager : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUISubtitlesManager, UGloamUIComponent, 0, GloamGame)

public:
  TArray<FGloamSubtitleRecord> mNotifications;

  virtual void PostNotification(const FGloamSubtitleRecord& _Record) { mNotifications.AddItem(_Record); }
  // The first posted record that matches goes; FALSE when none does.
  virtual UBOOL RetractNotification(const FGloamSubtitleRecord& _Record);

  // The line on screen (the first posted) is shown yet.
  BITFIELD mbCurrentNotificationShown : 1 = 0;

  // A dialogue's line, shown until the dialogue manager reports its end (the notifier listens to
  // the manager from its first line on).
  void PostNotification(const FGloamNotification& _Line);
  static FGloamSubtitleRecord MakeRecord(const FGloamNotification& _Line);
  UGloamAudioDialogueListener* mDialogueListener = nullptr;
  SCRIPT_NATIVE(void, OnDialogueLineEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
  // Lines skipped on the way (not posted) end with their dialogue.
  SCRIPT_NATIVE(void, OnDialogueOver, (UObject * _Dialogue, UBOOL _bInterrupted))

  // The shown line goes (a cut scene's end clears it).
  void ClearSubtitles() { mbCurrentNotificationShown = 0; }
};

// The running game's subtitles manager (UI kind 6); null without one.
UGloamUISubtitlesManager* GetSubtitlesManager();
// The UI kind 6 as the dialogue manager reaches it; null without one.
UGloamUISubtitlesManager* GetDialogueNotifier();
