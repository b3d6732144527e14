// A scripted conversation: its ordered lines, the current line and the listeners that hear when
// lines and the whole dialogue start and end; and the game info's audio registry, which plays
// dialogues line by line on their speakers and ends them.
#pragma once

#include "GloamManager.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"
#include "UnTick.h"

class AActor;

// The texts of a line beside its key (subtitles and the like; carried, not read here).
struct FGloamDialogueLineTexts {
  FString mText0;
  FString mText1;
  FString mText2;
  FString mText3;
  FString mText4;
};
DECLARE_STRUCT(FGloamDialogueLineTexts)

// One line of a dialogue (shared with whatever plays it).
struct FGloamDialogueLine {
  // Base of the localisation section names of the line's facial animation.
  FString mFaceFXSection;
  // The line's key in those sections.
  FString mLineKey;
  FGloamDialogueLineTexts mTexts;
  DWORD mLineFlags = 0;
  // How long the line lasts when its sound does not end it first, in ms (0: as long as its sound).
  INT mDurationMs = 0;
  INT mValues[3] = {};
  // The sound event the speaker says the line with (none: silent).
  FString mSoundEvent;
  // Who says the line.
  AActor* mSpeaker = nullptr;
  INT mReserved = 0;
};
DECLARE_STRUCT(FGloamDialogueLine)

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
    // The audio registry plays it.
    DIALOGUEFLAG_Playing = 1u << 0,
    // Copied from the item that made it.
    DIALOGUEFLAG_ItemFlag = 1u << 1,
  };

  // Sequential, from a counter shared by every dialogue of the process (the first is 0).
  INT mDialogueId = 0;
  TArray<FGloamDialogueLine> mLines;
  TArray<UGloamAudioDialogueListener*> mListeners;
  // -1 while no line was ever added.
  INT mCurrentLine = -1;
  // The facial-animation set found for the current line (none until looked up).
  UObject* mCachedFaceFXAnimSet = nullptr;
  DWORD mDialogueFlags = 0;

  // Takes the next id.
  void PostInitProperties() override;

  // Appends copies of the lines; the index of the last line. The dialogue's own list adds nothing.
  INT AppendLines(const TArray<FGloamDialogueLine>& _Lines);
  // Null is not added; the same listener twice is notified twice.
  void AddListener(UGloamAudioDialogueListener* _Listener);
  void RemoveListener(UGloamAudioDialogueListener* _Listener);
  // Null while there is no current line.
  const FGloamDialogueLine* GetCurrentLine() const;
  UBOOL AreSpeakersAlive() const;
  void NotifyLineStarted();
  // Listeners being destroyed do not hear it.
  void NotifyLineEnded(UBOOL _bInterrupted);
  void NotifyDialogueStarted();
  void NotifyDialogueEnded(UBOOL _bInterrupted);
  UBOOL IsPlaying() const { return (mDialogueFlags & DIALOGUEFLAG_Playing) != 0; }
};

// One dialogue the registry plays: the playing id of its current line's sound and how long the
// line has played.
struct FGloamPlayingDialogue {
  UGloamAudioDialogue* mDialogue = nullptr;
  DWORD mPlayingID = 0;
  FLOAT mLineTime = 0.f;
  UBOOL mbLineEnded = FALSE;
};

// The dialogues playing now. Lines end when their sound ends (the end callback, on the game
// thread) or when their duration has passed; the last line's end ends the dialogue, which leaves
// the registry before its listeners hear it.
class UGloamAudioDialogueRegistry : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamAudioDialogueRegistry, UGloamManager, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamPlayingDialogue> mPlaying;

  ~UGloamAudioDialogueRegistry() override;

  // Starts the dialogue at its current line; FALSE (nothing changes) when it plays already or has
  // no line.
  UBOOL Play(UGloamAudioDialogue* _Dialogue);
  // Stops it (its listeners hear nothing) and forgets it.
  void Unregister(UGloamAudioDialogue* _Dialogue);
  UBOOL IsRegistered(const UGloamAudioDialogue* _Dialogue) const;
  // Read by the waypoint conditions: TRUE when one of its dialogues plays.
  UBOOL IsAnyDialogueActive() const;

  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  // The sound engine's end-of-event report; the cookie is the registry.
  static void OnLineSoundEnded(INT _Kind, DWORD _PlayingID, void* _Cookie);

private:
  INT FindEntry(const UGloamAudioDialogue* _Dialogue) const;
  void StartLine(FGloamPlayingDialogue& _Entry);
  void StopLineSound(FGloamPlayingDialogue& _Entry);
};

// The running game info's registry, made on first need; null without a running game info.
UGloamAudioDialogueRegistry* GetAudioRegistry();
// Hands the dialogue to the registry to play; FALSE when it did not start.
UBOOL AudioRegistryPlay(UGloamAudioDialogue* _Dialogue);
// Stops a playing dialogue and removes it from the registry's active list.
void AudioRegistryUnregister(UGloamAudioDialogue* _Dialogue);
