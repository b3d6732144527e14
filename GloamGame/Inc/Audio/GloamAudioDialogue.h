// A scripted conversation: its ordered lines (notification entries: what is said, by whom, with
// which sound and face animation), the current line and the listeners that hear when lines and
// the whole dialogue start and end. The game info's dialogue manager plays it.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class AActor;
class UAkEvent;
class UFaceFXAnimSet;

// The texts of a line: its key and section, and what they give (the sound event's name, the
// subtitle and the speaker's name).
struct FGloamDialogueLineTexts {
  FString mKey;
  FString mSection;
  FString mSoundEventName;
  FString mSubtitleText;
  FString mSpeakerText;
};
DECLARE_STRUCT(FGloamDialogueLineTexts)

// One line of a dialogue, as the dialogue manager posts it and the UI notifier shows it.
struct FGloamNotification {
  // Localisation section of the line's facial animation.
  FString FaceFXSection;
  // The line's key in that section.
  FString LineKey;
  FGloamDialogueLineTexts mTexts;
  DWORD mLineFlags = 0;
  INT mDurationMs = 0;
  INT mValues[3] = {};
  // What the speaker says the line with (none: resolved from the texts, or silent).
  UAkEvent* mSoundEvent = nullptr;
  // Who says the line (none: it sounds from nowhere in particular).
  AActor* mSpeaker = nullptr;
  INT mReserved = 0;

  // Finds the line's sound event when it has none: the event object named by its texts, else a
  // transient event "Play_<name>". A line whose texts name nothing stays silent.
  void LoadAssets();
  // The face animation's set, group and animation names: the line's key in the sections
  // "<FaceFXSection>_FFXAnimSetName", "_FFXGroupName" and "_FFXAnimName" of the current map's
  // localised file. A missing group is "Default". FALSE when there is no animation, or no engine
  // (then nothing is filled).
  UBOOL GetLineFaceFXNames(FString& _OutAnimSet, FString& _OutGroup, FString& _OutAnim) const;
};
DECLARE_STRUCT(FGloamNotification)

class UGloamAudioDialogue;

// Hears a dialogue's lines and the whole dialogue start and end; each delegate calls the named
// event of its owner.
class UGloamAudioDialogueListener : public UObject {
  DECLARE_CLASS(UGloamAudioDialogueListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnLineStarted, (UObject * _Dialogue))
  SCRIPT_DELEGATE(void, OnLineEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
  SCRIPT_DELEGATE(void, OnDialogueStarted, (UObject * _Dialogue))
  SCRIPT_DELEGATE(void, OnDialogueEnded, (UObject * _Dialogue, UBOOL _bInterrupted))
};

class UGloamAudioDialogue : public UObject {
  DECLARE_CLASS(UGloamAudioDialogue, UObject, 0, GloamGame)

public:
  // Bits of mDialogueFlags.
  enum : DWORD {
    // A line of it is being said (set when a line is tried, cleared when a line stops).
    DIALOGUEFLAG_Playing = 1u << 0,
    // Its owner asks for a face animation; once added, whether it started.
    DIALOGUEFLAG_FaceAnimation = 1u << 1,
    // The face animation started its audio (through the dialogue-manager interface).
    DIALOGUEFLAG_StartedByInterface = 1u << 2,
    // The registration option its maker gives (a matinee dialogue line's, a narrated dialogue's
    // "dialogue option"), kept for the manager.
    DIALOGUEFLAG_RegistrationOption = 1u << 3,
  };

  // Sequential, from a counter shared by every dialogue of the process (the first is 0).
  INT mDialogueId = 0;
  TArray<FGloamNotification> mLines;
  TArray<UGloamAudioDialogueListener*> mListeners;
  // -1 while no line was ever added.
  INT CurrentLine = -1;
  // The facial-animation set of the current line, kept once found.
  UFaceFXAnimSet* CachedFaceFXAnimSet = nullptr;
  DWORD mDialogueFlags = 0;
  // The sound engine's playing id of the current line; 0 when none.
  DWORD mPlayingID = 0;
  BYTE mbCancelled = 0;
  // Lines that could not be posted.
  INT mRetryCount = 0;

  // Takes the next id.
  void PostInitProperties() override;

  // Appends copies of the lines; the index of the last line. The dialogue's own list adds nothing.
  INT AppendLines(const TArray<FGloamNotification>& _Lines);
  // Null is not added; the same listener twice is notified twice.
  void AddListener(UGloamAudioDialogueListener* _Listener);
  void RemoveListener(UGloamAudioDialogueListener* _Listener);
  // Null while there is no current line.
  FGloamNotification* GetCurrentLine();
  const FGloamNotification* GetCurrentLine() const;
  // FALSE once a speaker of it is gone.
  UBOOL AreSpeakersAlive() const;
  // The current line's face-animation set, loaded by the name its texts give and kept from then
  // on (whatever the current line becomes); none while the line has no animation.
  UFaceFXAnimSet* GetCurrentLineFaceFXAnimSet();

  // The dialogue's own listeners, in order. A listener pending destruction no longer hears a line
  // end; the other calls reach every listener.
  void NotifyLineStarted();
  void NotifyLineEnded(UBOOL _bInterrupted);
  void NotifyDialogueStarted();
  void NotifyDialogueEnded(UBOOL _bInterrupted);
  UBOOL IsPlaying() const { return (mDialogueFlags & DIALOGUEFLAG_Playing) != 0; }
};
