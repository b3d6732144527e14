// The game info's dialogue manager: at most eight dialogues play at once, the rest wait in
// arrival order. Each active dialogue says its current line on its speaker's head emitter, goes on
// to the next line when the sound engine reports the line's end, skips lines that cannot be
// posted, drives its speakers' face animations, hands each line to the UI notifier, keeps the
// state of who is speaking and tells listeners of line and dialogue starts and ends.
#pragma once

#include "GloamDialogueManagerInterface.h"
#include "GloamManager.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnTick.h"

class AActor;
class USkeletalMeshComponent;
class UGloamAudioDialogue;
class UGloamAudioDialogueListener;

class UGloamAudioDialogueManager : public UGloamManager, public FTickableObject, public IGloamDialogueManagerInterface {
  DECLARE_CLASS(UGloamAudioDialogueManager, UGloamManager, 0, GloamGame)

public:
  static constexpr INT MaxActiveDialogues = 8;
  // Callbacks asked for with every line: end of event, duration, play position.
  static constexpr DWORD LineCallbackFlags = 65545;
  // A silent line's NPC speaker farther than this from the hero (squared) ends the dialogue.
  static constexpr FLOAT SilentSpeakerRangeSquared = 2250000.f;
  // Who is speaking: the state group and its three states.
  static constexpr DWORD SpeakerStateGroup = 1310537820u;
  static constexpr DWORD SpeakerStateHero = 434131712u;
  static constexpr DWORD SpeakerStateNPC = 3467968920u;
  static constexpr DWORD SpeakerStateNone = 748895195u;

  TArray<UGloamAudioDialogue*> mActiveDialogues;
  // In arrival order.
  TArray<UGloamAudioDialogue*> mPendingDialogues;
  TArray<UGloamAudioDialogueListener*> mListeners;
  // Filled by the sound engine's callback, emptied by the tick; under the dialogue lock.
  NOT_REFLECTED TArray<DWORD> mFinishedPlayingIDs;
  // Seconds, by playing id; under the dialogue lock.
  NOT_REFLECTED TMap<DWORD, FLOAT> mDurations;

  ~UGloamAudioDialogueManager() override;

  // -- Own operations ------------------------------------------------------------------------------
  // Active when fewer than eight are; pending otherwise. A dialogue asking for a face animation
  // gets it started as it becomes active here.
  void AddDialogue(UGloamAudioDialogue* _Dialogue);
  // Adds it (unless active already) and plays its current line, unless its face animation leads.
  // A dialogue that had to wait plays when the tick makes it active, not before.
  void StartDialogue(UGloamAudioDialogue* _Dialogue);
  void StopDialogue(UGloamAudioDialogue* _Dialogue);
  // Stops it when it plays and forgets it, from either list.
  void RemoveDialogue(UGloamAudioDialogue* _Dialogue);
  void AddListener(UGloamAudioDialogueListener* _Listener);
  void RemoveListener(UGloamAudioDialogueListener* _Listener) { mListeners.RemoveItem(_Listener); }
  UBOOL IsAnyDialogueSpeakingFirstTry() const;
  UBOOL HasActiveDialogue() const { return mActiveDialogues.Num() > 0; }
  // Whether a dialogue says a line and has not run out of them.
  UBOOL IsAnyDialogActive() const;

  // Tries the current line and, while lines cannot be posted, the next ones.
  void PlayCurrentLine(UGloamAudioDialogue* _Dialogue);
  // Cancels the line's callbacks and stops its sound (the playing id stays stored) and its face
  // animation when the interface started it.
  void StopCurrentLine(UGloamAudioDialogue* _Dialogue, UBOOL _bInterrupted);
  void UpdateSpeakerState();

  // -- Listeners: the dialogue's own first, then the manager's --------------------------------------
  void NotifyLineStarted(UGloamAudioDialogue* _Dialogue);
  // Listeners the collector found unreachable do not hear it.
  void NotifyLineEnded(UGloamAudioDialogue* _Dialogue, UBOOL _bInterrupted);
  void NotifyDialogueStarted(UGloamAudioDialogue* _Dialogue);
  void NotifyDialogueEnded(UGloamAudioDialogue* _Dialogue, UBOOL _bInterrupted);

  // -- The face-animation player's side ------------------------------------------------------------
  UObject* GetDialogueManagerObject() override { return this; }
  INT Play(INT _ID) override;
  void Cancel(INT _ID) override;
  using IGloamDialogueManagerInterface::IsSaying;
  UBOOL IsSaying(INT _ID) override;
  FLOAT GetPosition(INT _ID) override;
  FLOAT GetDuration(INT _ID) override;

  // The speaker's face: a pawn's mesh, else the actor's first skeletal mesh component.
  static USkeletalMeshComponent* GetFaceMesh(AActor* _Speaker);

  // -- UGloamManager -------------------------------------------------------------------------------
  void PreLoadCheckpoint() override;
  void PreGarbageCollect() override;
  void BeginDestroy() override;

  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override;

  // The sound engine's report, on its thread; the cookie is the manager.
  static void OnLineCallback(INT _Kind, DWORD _PlayingID, FLOAT _DurationMs, void* _Cookie);

private:
  UGloamAudioDialogue* FindActive(INT _ID) const;
  UBOOL StartFaceAnimation(UGloamAudioDialogue* _Dialogue);
  // Every dialogue of both lists stops its line, unended; both lists empty.
  void StopAllLines();
};

// The running game info's dialogue manager, made on first need; null without a running game info.
UGloamAudioDialogueManager* GetDialogueManager();
