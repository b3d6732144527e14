// A scripted conversation: its ordered lines, the current line and the listeners that hear when
// lines and the whole dialogue start and end.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class AActor;

// The facial-animation names of a line, as the localisation gives them.
struct FGloamDialogueFaceFXNames {
  FString mFaceFXSection;
  FString mFaceFXGroup;
  FString mFaceFXAnim;
  FString mSoundCue;
  FString mSubtitle;
};
DECLARE_STRUCT(FGloamDialogueFaceFXNames)

// One line of a dialogue (shared with whatever plays it).
struct FGloamDialogueLine {
  // Base of the localisation section names of the line's facial animation.
  FString mFaceFXSection;
  // The line's key in those sections.
  FString mLineKey;
  FGloamDialogueFaceFXNames mNames;
  DWORD mLineFlags = 0;
  INT mValues[4] = {};
  FString mEventName;
  // Who says the line.
  AActor* mSpeaker = nullptr;
  INT mReserved = 0;
};
DECLARE_STRUCT(FGloamDialogueLine)

// Hears a dialogue's lines and the whole dialogue start and end.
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
    // The dialogue is playing (set by the audio registry when it starts it).
    DIALOGUEFLAG_Playing = 1u << 0,
    // Copied from the item that made it.
    DIALOGUEFLAG_ItemFlag = 1u << 1,
  };

  // Sequential, from a counter shared by every dialogue of the process.
  INT mDialogueId = 0;
  TArray<FGloamDialogueLine> mLines;
  TArray<UGloamAudioDialogueListener*> mListeners;
  // -1 while no line was ever added.
  INT mCurrentLine = -1;
  UObject* mCachedFaceFXAnimSet = nullptr;
  DWORD mDialogueFlags = 0;

  // Takes the next id.
  void PostInitProperties() override;

  // Appends copies of the lines; the index of the last line.
  INT AppendLines(const TArray<FGloamDialogueLine>& _Lines);
  void AddListener(UGloamAudioDialogueListener* _Listener);
  void RemoveListener(UGloamAudioDialogueListener* _Listener);
  const FGloamDialogueLine& GetCurrentLine() const;
  UBOOL AreSpeakersAlive() const;
  void NotifyLineStarted();
  void NotifyLineEnded(UBOOL _bInterrupted);
  void NotifyDialogueStarted();
  void NotifyDialogueEnded(UBOOL _bInterrupted);
  // The facial-animation set of the current line, looked up once.
  UObject* GetCurrentLineFaceFXAnimSet();
  UBOOL IsPlaying() const { return (mDialogueFlags & DIALOGUEFLAG_Playing) != 0; }
};

// The set, group and animation names of a line from the current map's localisation file; TRUE
// when it names an animation.
UBOOL GetLineFaceFXNames(const FGloamDialogueLine& _Line, FString& _SetName, FString& _GroupName,
                         FString& _AnimName);
