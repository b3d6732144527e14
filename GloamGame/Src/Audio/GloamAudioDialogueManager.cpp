/*
 * Runs dialogues: keeps a limited number active, queues the rest, posts their lines to the sound
 * engine and moves on when a line ends. StartDialogue lists a dialogue and plays it directly, or
 * leaves it to the face-animation player, which calls back through Play. The sound engine's
 * callback only records finished ids and durations under DialogueLock; Tick collects the ids, ends
 * the matching lines, plays the next ones and fills free slots from the queue. Stops go through
 * StopCurrentLine, which also tells the listeners. A dialogue that has ended keeps its slot until
 * it is removed.
 */
#include "GloamAudioDialogueManager.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamAudioDialogue.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamUISubtitlesManager.h"
#include "UnClassBuilder.h"
#include "UnFaceFX.h"
#include "UnPawn.h"
#include "UnSkeletalMeshComponent.h"
#include "UnSync.h"

#include <initializer_list>

IMPLEMENT_CLASS(UGloamAudioDialogueManager) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamDialogueManagerInterface);
  PROPERTY(mActiveDialogues, CPF_Transient);
  PROPERTY(mPendingDialogues, CPF_Transient);
  PROPERTY(mListeners, CPF_Transient);
}

namespace {

// The sound engine's thread writes the finished ids and durations; nothing else shares this lock.
FCriticalSection& DialogueLock() {
  static FCriticalSection Lock;
  return Lock;
}

// Built on first use rather than during static initialisation, when the engine's name table may
// not be ready.
const FName& HeadEmitterName() {
  static const FName Name(TEXT("Socket_Head"));
  return Name;
}

void LineCallbackThunk(AkCallbackType _Type, AkCallbackInfo* _Info) {
  if (!_Info) return;
  // The cast is valid for duration callbacks only; other kinds carry a different structure and
  // report 0.
  const FLOAT DurationMs = _Type == AK_Duration ? static_cast<AkDurationCallbackInfo*>(_Info)->fEstimatedDuration : 0.f;
  UGloamAudioDialogueManager::OnLineCallback(INT(_Type), _Info->playingID, DurationMs, _Info->pCookie);
}

// Null for a missing line, a missing speaker or one no longer live, so callers need a single test
// before using the speaker.
AActor* LiveSpeaker(const FGloamNotification* _Line) {
  return _Line && IsLiveActor(_Line->mSpeaker) ? _Line->mSpeaker : nullptr;
}

UBOOL IsListening(const UGloamAudioDialogueListener* _Listener) { return _Listener != nullptr; }

// Stricter test for line-ended calls, which can be sent while objects are being collected.
UBOOL IsReachableListener(const UGloamAudioDialogueListener* _Listener) {
  return _Listener && !_Listener->HasAnyFlags(RF_Unreachable);
}

}  // namespace

UGloamAudioDialogueManager::~UGloamAudioDialogueManager() {
  // A line still sounding must not call back into a manager that is gone.
  AK::SoundEngine::CancelEventCallbackCookie(this);
}

// -- Lists -------------------------------------------------------------------------------------------

UGloamAudioDialogue* UGloamAudioDialogueManager::FindActive(INT _ID) const {
  for (UGloamAudioDialogue* Dialogue : mActiveDialogues) {
    if (Dialogue && Dialogue->mDialogueId == _ID) return Dialogue;
  }
  return nullptr;
}

// Does not check for duplicates; StartDialogue does that before calling.
void UGloamAudioDialogueManager::AddDialogue(UGloamAudioDialogue* _Dialogue) {
  if (!_Dialogue) return;
  if (mActiveDialogues.Num() >= MaxActiveDialogues) {
    mPendingDialogues.AddItem(_Dialogue);
    return;
  }
  // Listed before the face animation starts, because the player reaches the dialogue through Play,
  // and FindActive searches this list only.
  mActiveDialogues.AddItem(_Dialogue);
  if (_Dialogue->mDialogueFlags & UGloamAudioDialogue::DIALOGUEFLAG_FaceAnimation) {
    // Clearing the flag on failure is what makes StartDialogue fall back to playing the line
    // without a face animation.
    if (!StartFaceAnimation(_Dialogue)) _Dialogue->mDialogueFlags &= ~UGloamAudioDialogue::DIALOGUEFLAG_FaceAnimation;
  }
}

void UGloamAudioDialogueManager::StartDialogue(UGloamAudioDialogue* _Dialogue) {
  if (!_Dialogue) return;
  _Dialogue->mPlayingID = 0;
  if (!mActiveDialogues.ContainsItem(_Dialogue) && !mPendingDialogues.ContainsItem(_Dialogue)) AddDialogue(_Dialogue);
  // One that waits is played by the tick that makes it active: playing it now as well would say
  // its line twice and past the limit of eight.
  if (!mActiveDialogues.ContainsItem(_Dialogue)) return;
  // With the flag still set, the face-animation player has the dialogue and starts the sound
  // itself through Play.
  if (!(_Dialogue->mDialogueFlags & UGloamAudioDialogue::DIALOGUEFLAG_FaceAnimation)) PlayCurrentLine(_Dialogue);
}

// Stops the sound but leaves the dialogue in the active list, where it still takes up a slot until
// RemoveDialogue.
void UGloamAudioDialogueManager::StopDialogue(UGloamAudioDialogue* _Dialogue) {
  if (_Dialogue && _Dialogue->IsPlaying()) StopCurrentLine(_Dialogue, TRUE);
}

void UGloamAudioDialogueManager::RemoveDialogue(UGloamAudioDialogue* _Dialogue) {
  if (!_Dialogue) return;
  if (mActiveDialogues.ContainsItem(_Dialogue)) {
    // Stopped while still listed, so its listeners hear the line end before the dialogue leaves
    // the list. This counts as not interrupted, unlike StopDialogue.
    if (_Dialogue->IsPlaying()) StopCurrentLine(_Dialogue, FALSE);
    mActiveDialogues.RemoveItem(_Dialogue);
    return;
  }
  mPendingDialogues.RemoveItem(_Dialogue);
}

void UGloamAudioDialogueManager::AddListener(UGloamAudioDialogueListener* _Listener) {
  if (_Listener) mListeners.AddUniqueItem(_Listener);
}

UBOOL UGloamAudioDialogueManager::IsAnyDialogActive() const {
  for (const UGloamAudioDialogue* Dialogue : mActiveDialogues) {
    if (Dialogue && Dialogue->IsPlaying() && Dialogue->CurrentLine < Dialogue->mLines.Num()) return TRUE;
  }
  return FALSE;
}

// A dialogue in which a line could not be posted has a retry count above zero and no longer counts
// here.
UBOOL UGloamAudioDialogueManager::IsAnyDialogueSpeakingFirstTry() const {
  for (const UGloamAudioDialogue* Dialogue : mActiveDialogues) {
    if (Dialogue && Dialogue->IsPlaying() && Dialogue->mRetryCount == 0) return TRUE;
  }
  return FALSE;
}

// -- Lines -------------------------------------------------------------------------------------------

void UGloamAudioDialogueManager::PlayCurrentLine(UGloamAudioDialogue* _Dialogue) {
  if (!_Dialogue) return;
  for (;;) {
    FGloamNotification* Line = _Dialogue->GetCurrentLine();
    if (!Line) return;
    UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
    AkPlayingID PlayingID = AK_INVALID_PLAYING_ID;
    if (Device) {
      Line->LoadAssets();
      if (UAkEvent* Event = Line->mSoundEvent) {
        if (AActor* Speaker = LiveSpeaker(Line)) {
          // A live speaker gets the sound at its head. The manager is passed as the cookie, which
          // is how the callback finds it and how the destructor and BeginDestroy cancel everything
          // outstanding.
          PlayingID = UGloamAudioDevice::PostSoundEvent(Speaker, Event, HeadEmitterName(), LineCallbackFlags,
                                                        &LineCallbackThunk, this);
        } else {
          // Seconds become whole milliseconds, rounded by the added half: 1.2347 s gives 1235.2
          // and is cut to 1235. An event without a known duration is left alone.
          if (Event->mDuration > 0.f)
            AK::SoundEngine::SetEventDuration(Event->GetEventID(), AkTimeMs(Event->mDuration * 1000.f + 0.5f));
          PlayingID = Device->PostGlobalEvent(Event->GetEventID(), LineCallbackFlags, &LineCallbackThunk, this);
        }
      }
    }
    // The callback may run before the id is stored here. That does no harm, since it only queues
    // the id and Tick compares it later.
    _Dialogue->mPlayingID = PlayingID;
    UpdateSpeakerState();
    if (UGloamUISubtitlesManager* Subtitles = GetSubtitlesManager()) Subtitles->AddDialogueLine(*_Dialogue->GetCurrentLine());
    if (!_Dialogue->IsPlaying()) {
      NotifyDialogueStarted(_Dialogue);
      _Dialogue->mDialogueFlags |= UGloamAudioDialogue::DIALOGUEFLAG_Playing;
    }
    NotifyLineStarted(_Dialogue);
    if (PlayingID != AK_INVALID_PLAYING_ID) return;

    // Not posted: the next line is tried at once, unless this one ends the dialogue.
    ++_Dialogue->mRetryCount;
    // Fetched again because listeners have just run: they may have added lines, which can move the
    // array, or changed the current index.
    Line = _Dialogue->GetCurrentLine();
    if (!Line) return;
    // Needed when there was no audio device, as the event was not resolved above and the silence
    // test below would be wrong.
    Line->LoadAssets();
    AActor* Speaker = LiveSpeaker(Line);
    const AGloamPawn_Hero* Hero = GetHeroPawn();
    // An NPC with no sound event that is too far from the hero ends the whole dialogue instead of
    // moving on to the next line. Squared distances are compared to avoid a square root.
    const UBOOL bFarSilentNPC = !Line->mSoundEvent && Speaker && Speaker->IsA(AGloamPawn_NPC::StaticClass()) && Hero &&
                                (Speaker->Location - Hero->Location).SizeSquared() > SilentSpeakerRangeSquared;
    // With three lines, index 1 gives 2 >= 3 and goes on to index 2, where 3 >= 3 ends the
    // dialogue as interrupted.
    if (bFarSilentNPC || _Dialogue->CurrentLine + 1 >= _Dialogue->mLines.Num()) {
      if (_Dialogue->IsPlaying()) StopCurrentLine(_Dialogue, TRUE);
      NotifyDialogueEnded(_Dialogue, TRUE);
      return;
    }
    if (_Dialogue->mbCancelled) return;
    ++_Dialogue->CurrentLine;
  }
}

// Ends the current line's face animation and sound, clears the playing flag and tells the
// listeners. It does not test whether the line is playing, so callers that want no stray
// line-ended call check IsPlaying first. Neither the current index nor the lists change here.
void UGloamAudioDialogueManager::StopCurrentLine(UGloamAudioDialogue* _Dialogue, UBOOL _bInterrupted) {
  if (!_Dialogue) return;
  constexpr DWORD FaceBits =
      UGloamAudioDialogue::DIALOGUEFLAG_FaceAnimation | UGloamAudioDialogue::DIALOGUEFLAG_StartedByInterface;
  // Both bits are required: the dialogue uses a face animation and the player has started it
  // through Play. Otherwise there is no animation of ours to stop.
  if ((_Dialogue->mDialogueFlags & FaceBits) == FaceBits) {
    if (USkeletalMeshComponent* Face = GetFaceMesh(LiveSpeaker(_Dialogue->GetCurrentLine()))) {
      // Cleared first: the player's cancel comes back through Cancel, which must find it clear.
      _Dialogue->mDialogueFlags &= ~UGloamAudioDialogue::DIALOGUEFLAG_StartedByInterface;
      Face->StopFaceFXAnim(TRUE);
    }
  }
  if (UGloamAudioDevice::GetEngineAudioDevice() && _Dialogue->mPlayingID != AK_INVALID_PLAYING_ID) {
    // The callback is cancelled before the sound is stopped, so that this stop is not itself
    // reported as a finished line, which would make Tick move the dialogue on.
    AK::SoundEngine::CancelEventCallback(_Dialogue->mPlayingID);
    AK::SoundEngine::StopPlayingID(_Dialogue->mPlayingID);
  }
  _Dialogue->mDialogueFlags &= ~UGloamAudioDialogue::DIALOGUEFLAG_Playing;
  NotifyLineEnded(_Dialogue, _bInterrupted);
}

void UGloamAudioDialogueManager::UpdateSpeakerState() {
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!Device) return;
  UBOOL bHero = FALSE;
  UBOOL bNPC = FALSE;
  for (const UGloamAudioDialogue* Dialogue : mActiveDialogues) {
    if (!Dialogue || !Dialogue->IsPlaying()) continue;
    const FGloamNotification* Line = Dialogue->GetCurrentLine();
    const AActor* Speaker = Line ? Line->mSpeaker : nullptr;
    if (!Speaker) continue;
    bHero |= Speaker->IsA(AGloamPawn_Hero::StaticClass());
    bNPC |= Speaker->IsA(AGloamPawn_NPC::StaticClass());
  }
  // One state covers all playing dialogues, and the hero has priority: with a hero and an NPC
  // speaking at once, the hero state is set.
  Device->SetState(SpeakerStateGroup, bHero ? SpeakerStateHero : bNPC ? SpeakerStateNPC : SpeakerStateNone);
}

// -- Listeners ---------------------------------------------------------------------------------------

// Listeners may start, stop or remove dialogues as they hear: copies are walked.
void UGloamAudioDialogueManager::NotifyLineStarted(UGloamAudioDialogue* _Dialogue) {
  // The dialogue's own listeners hear first, then the manager's. Someone registered with both is
  // called twice.
  _Dialogue->NotifyLineStarted();
  const TArray<UGloamAudioDialogueListener*> Hearers = mListeners;
  for (UGloamAudioDialogueListener* Listener : Hearers) {
    if (IsListening(Listener)) Listener->delegateOnLineStarted(_Dialogue);
  }
}

void UGloamAudioDialogueManager::NotifyLineEnded(UGloamAudioDialogue* _Dialogue, UBOOL _bInterrupted) {
  _Dialogue->NotifyLineEnded(_bInterrupted);
  const TArray<UGloamAudioDialogueListener*> Hearers = mListeners;
  for (UGloamAudioDialogueListener* Listener : Hearers) {
    if (IsReachableListener(Listener)) Listener->delegateOnLineEnded(_Dialogue, _bInterrupted);
  }
}

void UGloamAudioDialogueManager::NotifyDialogueStarted(UGloamAudioDialogue* _Dialogue) {
  _Dialogue->NotifyDialogueStarted();
  const TArray<UGloamAudioDialogueListener*> Hearers = mListeners;
  for (UGloamAudioDialogueListener* Listener : Hearers) {
    if (IsListening(Listener)) Listener->delegateOnDialogueStarted(_Dialogue);
  }
}

void UGloamAudioDialogueManager::NotifyDialogueEnded(UGloamAudioDialogue* _Dialogue, UBOOL _bInterrupted) {
  _Dialogue->NotifyDialogueEnded(_bInterrupted);
  const TArray<UGloamAudioDialogueListener*> Hearers = mListeners;
  for (UGloamAudioDialogueListener* Listener : Hearers) {
    if (IsListening(Listener)) Listener->delegateOnDialogueEnded(_Dialogue, _bInterrupted);
  }
}

// -- Face animation ----------------------------------------------------------------------------------

USkeletalMeshComponent* UGloamAudioDialogueManager::GetFaceMesh(AActor* _Speaker) {
  if (!_Speaker) return nullptr;
  if (APawn* Pawn = Cast<APawn>(_Speaker)) return Pawn->Mesh;
  for (UActorComponent* Component : _Speaker->Components) {
    if (auto* Mesh = Cast<USkeletalMeshComponent>(Component)) return Mesh;
  }
  return nullptr;
}

// TRUE means the player accepted the animation and the sound will be started through Play. Any
// missing piece gives FALSE, and AddDialogue then drops the face animation. Line needs no null
// test of its own, as a live speaker implies a line.
UBOOL UGloamAudioDialogueManager::StartFaceAnimation(UGloamAudioDialogue* _Dialogue) {
  const FGloamNotification* Line = _Dialogue->GetCurrentLine();
  AActor* Speaker = LiveSpeaker(Line);
  if (!Speaker) return FALSE;
  FString SetName, Group, Anim;
  if (!Line->GetLineFaceFXNames(SetName, Group, Anim)) return FALSE;
  UFaceFXAnimSet* AnimSet = _Dialogue->GetCurrentLineFaceFXAnimSet();
  USkeletalMeshComponent* Face = GetFaceMesh(Speaker);
  if (!AnimSet || !Face || !Face->GetFaceFXInstance()) return FALSE;
  return Face->PlayFaceFXDialogueAnim(AnimSet, Anim, Group, _Dialogue->mDialogueId, this);
}

// -- The face-animation player's side ----------------------------------------------------------------

INT UGloamAudioDialogueManager::Play(INT _ID) {
  UGloamAudioDialogue* Dialogue = FindActive(_ID);
  if (!Dialogue) return -1;
  // Set before playing, so that a Cancel arriving from the player finds the dialogue marked as its
  // own.
  Dialogue->mDialogueFlags |= UGloamAudioDialogue::DIALOGUEFLAG_StartedByInterface;
  PlayCurrentLine(Dialogue);
  // Read after playing, so it names the line reached once any that could not be posted were
  // skipped; -1 means the id is not active.
  return Dialogue->CurrentLine;
}

void UGloamAudioDialogueManager::Cancel(INT _ID) {
  UGloamAudioDialogue* Dialogue = FindActive(_ID);
  if (!Dialogue || !(Dialogue->mDialogueFlags & UGloamAudioDialogue::DIALOGUEFLAG_StartedByInterface)) return;
  // Clearing the flag makes a second Cancel do nothing and keeps StopCurrentLine from calling back
  // into the face-animation player.
  Dialogue->mDialogueFlags &= ~UGloamAudioDialogue::DIALOGUEFLAG_StartedByInterface;
  StopCurrentLine(Dialogue, FALSE);
  NotifyDialogueEnded(Dialogue, FALSE);
}

UBOOL UGloamAudioDialogueManager::IsSaying(INT _ID) {
  const UGloamAudioDialogue* Dialogue = FindActive(_ID);
  return Dialogue && Dialogue->IsPlaying();
}

FLOAT UGloamAudioDialogueManager::GetPosition(INT _ID) {
  const UGloamAudioDialogue* Dialogue = FindActive(_ID);
  if (!Dialogue || !UGloamAudioDevice::GetEngineAudioDevice()) return -1.f;
  AkTimeMs Position = 0;
  // The last argument lets the engine extrapolate between its updates. A position it cannot give
  // is reported as 0, which differs from the -1 for an unknown dialogue or no device.
  if (AK::SoundEngine::GetSourcePlayPosition(Dialogue->mPlayingID, &Position, true) != AK_Success) return 0.f;
  return FLOAT(Position) * 0.001f;
}

FLOAT UGloamAudioDialogueManager::GetDuration(INT _ID) {
  const UGloamAudioDialogue* Dialogue = FindActive(_ID);
  if (!Dialogue) return -1.f;
  FScopeLock Guard(&DialogueLock());
  const FLOAT* Seconds = mDurations.Find(Dialogue->mPlayingID);
  // 0 means the duration callback for this sound has not been recorded, while -1 above means the
  // id is not active.
  return Seconds ? *Seconds : 0.f;
}

// Runs on the sound engine's thread, so it only records under the lock and leaves dialogues and
// listeners to Tick. Durations are stored in seconds: 2500 ms becomes 2.5.
void UGloamAudioDialogueManager::OnLineCallback(INT _Kind, DWORD _PlayingID, FLOAT _DurationMs, void* _Cookie) {
  auto* Manager = static_cast<UGloamAudioDialogueManager*>(_Cookie);
  if (!Manager) return;
  FScopeLock Guard(&DialogueLock());
  if (_Kind == AK_EndOfEvent) {
    Manager->mFinishedPlayingIDs.AddItem(_PlayingID);
  } else if (_Kind == AK_Duration) {
    Manager->mDurations.Set(_PlayingID, _DurationMs * 0.001f);
  }
}

// -- The frame ---------------------------------------------------------------------------------------

void UGloamAudioDialogueManager::Tick(FLOAT /*_DeltaTime*/) {
  TArray<DWORD> Finished;
  {
    // The ids are taken out in one step and the lock is released before any work, so that
    // listeners and sound engine calls below do not run while the callback is kept waiting.
    FScopeLock Guard(&DialogueLock());
    Finished = mFinishedPlayingIDs;
    mFinishedPlayingIDs.Empty();
  }
  for (const DWORD PlayingID : Finished) {
    const TArray<UGloamAudioDialogue*> Active = mActiveDialogues;
    for (UGloamAudioDialogue* Dialogue : Active) {
      // The list is checked again because a listener called for an earlier dialogue may have
      // removed this one from the active list since the copy was made.
      if (!Dialogue || Dialogue->mPlayingID != PlayingID || !mActiveDialogues.ContainsItem(Dialogue)) continue;
      StopCurrentLine(Dialogue, FALSE);
      // With two lines, finishing index 0 gives 1 >= 2, so index 1 is played; finishing index 1
      // gives 2 >= 2 and ends the dialogue.
      if (Dialogue->CurrentLine + 1 >= Dialogue->mLines.Num()) {
        NotifyDialogueEnded(Dialogue, FALSE);
      } else if (!Dialogue->mbCancelled) {
        ++Dialogue->CurrentLine;
        PlayCurrentLine(Dialogue);
      }
    }
  }
  // Oldest first. Both counts are read anew each round, because playing a line calls listeners
  // that may add or remove dialogues.
  while (mPendingDialogues.Num() > 0 && mActiveDialogues.Num() < MaxActiveDialogues) {
    UGloamAudioDialogue* Dialogue = mPendingDialogues(0);
    mPendingDialogues.Remove(0);
    mActiveDialogues.AddItem(Dialogue);
    // A cancelled dialogue still takes the slot but is not played.
    if (Dialogue && !Dialogue->mbCancelled) PlayCurrentLine(Dialogue);
  }
}

UBOOL UGloamAudioDialogueManager::IsTickable() const {
  return !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed);
}

// -- Checkpoints, collection and the end ---------------------------------------------------------------

void UGloamAudioDialogueManager::StopAllLines() {
  // Copies are walked since line-ended listeners may change the lists. Waiting dialogues get the
  // line-ended call too, and whatever listeners add meanwhile is dropped when the lists are
  // emptied.
  const TArray<UGloamAudioDialogue*> Active = mActiveDialogues;
  const TArray<UGloamAudioDialogue*> Pending = mPendingDialogues;
  for (UGloamAudioDialogue* Dialogue : Active) StopCurrentLine(Dialogue, FALSE);
  for (UGloamAudioDialogue* Dialogue : Pending) StopCurrentLine(Dialogue, FALSE);
  mActiveDialogues.Empty();
  mPendingDialogues.Empty();
  // Done after emptying, so no speaker is found and the state returns to none.
  UpdateSpeakerState();
}

void UGloamAudioDialogueManager::PreLoadCheckpoint() { StopAllLines(); }

// Drops dialogues that have lost a speaker, and empty entries, before objects are collected, so
// that no line goes on for an actor that is about to disappear.
void UGloamAudioDialogueManager::PreGarbageCollect() {
  for (TArray<UGloamAudioDialogue*>* List : {&mActiveDialogues, &mPendingDialogues}) {
    for (INT Index = List->Num() - 1; Index >= 0; --Index) {
      UGloamAudioDialogue* Dialogue = (*List)(Index);
      if (Dialogue && Dialogue->AreSpeakersAlive()) continue;
      if (Dialogue && Dialogue->IsPlaying()) StopCurrentLine(Dialogue, TRUE);
      // Its listeners may have changed the list meanwhile.
      List->RemoveItem(Dialogue);
      // Keeps the walk inside a list that has shrunk: if Index is 5 and two entries remain, it
      // becomes 2 and the loop's decrement makes it 1, the last valid entry.
      if (Index > List->Num()) Index = List->Num();
    }
  }
}

void UGloamAudioDialogueManager::BeginDestroy() {
  if (!HasAnyFlags(RF_ClassDefaultObject)) {
    // Lines are stopped while the listeners are still registered, so they hear the end; only then
    // is the list cleared.
    StopAllLines();
    mListeners.Empty();
    AK::SoundEngine::CancelEventCallbackCookie(this);
  }
  Super::BeginDestroy();
}

// Creates the manager on first request, with the game info as its outer. Returns null when there
// is no game or it is being destroyed, so callers must test the result.
UGloamAudioDialogueManager* GetDialogueManager() {
  AGloamGameInfo* Game = GCurrentGameInfo;
  if (!Game || Game->IsPendingKill()) return nullptr;
  if (!Game->DialogueManager) Game->DialogueManager = ConstructObject<UGloamAudioDialogueManager>(Game);
  return Game->DialogueManager;
}
