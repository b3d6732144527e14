// The subtitles of spoken lines on the HUD. Callers hand in one line at a time; its text is looked
// up by content id and key, cut into timed segments at "{split:<seconds>}" markers, and kept while
// it lives. One line is shown at a time: a narration line first, then an always-shown one, then
// the nearest speaker that can be heard and is not walled off; it fades in and out, and every
// line ages whether shown or not.
#pragma once

#include "GloamAudioDialogue.h"
#include "GloamUIHUDComponent.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnScript.h"
#include "UnString.h"

class AActor;
class UAkEvent;

// The UI kind of the subtitles manager.
inline constexpr INT GLOAMUI_Subtitles = 6;

struct FSubtitleSegment {
  // Only the first segment of a line owns a clip, once shown.
  UGFxObject* Clip = nullptr;
  FString Text;
  FLOAT Duration = 0.f;
  FLOAT Elapsed = 0.f;
};
DECLARE_STRUCT(FSubtitleSegment)

// Bits of FSubtitleLine::Flags.
enum : DWORD {
  SUBTITLEFLAG_RunsWhilePaused = 0x1,
  SUBTITLEFLAG_UseDurationOverride = 0x4,
};

struct FSubtitleLine {
  // Older level data's place of the content id and key.
  FString LegacyContentId;
  FString LegacyKey;
  // The content id (first string) and the key (second).
  FUITextRef TextRef;
  DWORD Flags = 0;
  FLOAT DurationOverride = 0.f;
  FLOAT Duration = 0.f;
  // Positive: this line's audible distance instead of the manager's.
  FLOAT AudibleDistance = 0.f;
  UAkEvent* VoiceEvent = nullptr;
  // The localisation package; empty: the current map's.
  FString Package;
  // None: narration.
  AActor* Speaker = nullptr;
  INT UserValue = 0;
  TArray<FSubtitleSegment> Segments;
  BITFIELD bAlwaysShow : 1 = 0;

  const FString& ContentId() const { return TextRef.LabelSection; }
  const FString& Key() const { return TextRef.LabelKey; }
  // Moves the legacy strings in when the content id or key is missing (TRUE then), and resolves
  // the voice event again in every case.
  UBOOL UpgradeSubtitleLine();
  // The "_snd" entry's event: a "Package.Object" found or loaded, else a transient "Play_<entry>";
  // nothing for an entry shorter than two characters. Kept unless _bRefresh.
  void ResolveVoiceEvent(UBOOL _bRefresh);
  // The line's text of the section suffix ("_txt", "_char", "_snd", "_ShowSubtitle").
  FString LocalizeEntry(const TCHAR* _Suffix) const;
};
DECLARE_STRUCT(FSubtitleLine)

class UGloamUISubtitlesManager : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUISubtitlesManager, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGFxObject* SubtitlesClip = nullptr;
  // Its flags.
  BITFIELD bShowSpeakerNames : 1 = 1;
  BITFIELD bLineShown : 1 = 0;
  FLOAT FadeInTime = 0.3f;
  FLOAT FadeOutTime = 0.3f;
  FLOAT ScreenBottom = 700.f;
  FLOAT BottomMargin = 20.f;
  FLOAT DefaultAudibleDistance = 2000.f;
  INT CurrentLine = -1;
  TArray<FSubtitleLine> Lines;
  UGloamAudioDialogueListener* DialogueListener = nullptr;

  UGloamUISubtitlesManager();

  // Nothing unless both content id and key are set and the profile shows subtitles; a line whose
  // text gives no segment is dropped.
  SCRIPT_NATIVE(void, AddSubtitle, (const FSubtitleLine& _Line))
  // The newest line of that content id and key (without regard to case) ends at the next update.
  void RemoveSubtitleLine(const FString& _ContentId, const FString& _Key);
  // The dialogue listener's: the ended line's subtitle ends.
  SCRIPT_NATIVE(void, OnLineEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
  // A dialogue's end ends the subtitles of every line of it (lines skipped on the way too).
  SCRIPT_NATIVE(void, OnDialogueEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
  // Every line whose speaker is gone, going or dead ends.
  void PurgeSubtitleLines();

  // -- Component --------------------------------------------------------------------------------
  void Init() override;
  void Clean() override;
  void Update(FLOAT _DeltaTime) override;
  void OnShow() override;
  void OnHide() override;
  void ResetHideCounters() override;
  void PurgeStaleContent() override { PurgeSubtitleLines(); }
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  void BeginDestroy() override;

  virtual void SetShowSpeakerNames(UBOOL _bShow);
  virtual void RemoveDialogueSubtitle(UGloamAudioDialogue* _Dialogue);
  // The shown line fades out.
  virtual void HideCurrentSubtitle() { bLineShown = 0; }

  // -- Helpers ----------------------------------------------------------------------------------
  // The text cut at the "{split:" markers; each marker's number is when the segment before it
  // ends, counted from the line's start, and the last segment ends at _Duration. A segment never
  // lasts less than 0.
  static TArray<FSubtitleSegment> SplitText(const FString& _Text, FLOAT _Duration);
  // The line to show: an index of Lines, -1 for none.
  INT ChooseLine();
  // A dialogue line as a subtitle line: content id and key from its texts, the texts it carries
  // along after them, its speaker and duration.
  static FSubtitleLine MakeSubtitleLine(const FGloamNotification& _Line);
  // A dialogue's line: the manager listens to the dialogues from then on, if not since Init.
  void AddDialogueLine(const FGloamNotification& _Line);

private:
  void ListenToDialogues();
  UBOOL IsAudible(FSubtitleLine& _Line, FLOAT _Distance) const;
  void ShowLine(FSubtitleLine& _Line);
  void EndLine(FSubtitleLine& _Line);
  void RetireLine(INT _Index);
};

// The running game's subtitles manager (UI kind 6); null without one.
UGloamUISubtitlesManager* GetSubtitlesManager();
