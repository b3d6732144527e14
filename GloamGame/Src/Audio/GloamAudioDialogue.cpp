#include "GloamAudioDialogue.h"

#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamGameInfo.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"

IMPLEMENT_STRUCT(FGloamDialogueLineTexts, GloamGame) {
  PROPERTY(mText0);
  PROPERTY(mText1);
  PROPERTY(mText2);
  PROPERTY(mText3);
  PROPERTY(mText4);
}

IMPLEMENT_STRUCT(FGloamDialogueLine, GloamGame) {
  PROPERTY(mFaceFXSection);
  PROPERTY(mLineKey);
  PROPERTY(mTexts);
  PROPERTY_INT(mLineFlags);
  PROPERTY(mDurationMs);
  PROPERTY(mValues);
  PROPERTY(mSoundEvent);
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

IMPLEMENT_CLASS(UGloamAudioDialogueRegistry) {}

namespace {

// Never reset: ids stay unique for the whole process.
INT GNextDialogueId = 0;

void SoundEndedThunk(AkCallbackType _Type, AkCallbackInfo* _Info) {
  if (!_Info) return;
  UGloamAudioDialogueRegistry::OnLineSoundEnded(INT(_Type), _Info->playingID, _Info->pCookie);
}

}  // namespace

// -- The dialogue ----------------------------------------------------------------------------------

void UGloamAudioDialogue::PostInitProperties() {
  Super::PostInitProperties();
  if (HasAnyFlags(RF_ClassDefaultObject)) return;
  mDialogueId = GNextDialogueId++;
}

INT UGloamAudioDialogue::AppendLines(const TArray<FGloamDialogueLine>& _Lines) {
  if (&_Lines != &mLines) {
    for (INT Index = 0; Index < _Lines.Num(); ++Index) mLines.AddItem(_Lines(Index));
  }
  if (mCurrentLine == -1 && mLines.Num() > 0) mCurrentLine = 0;
  return mLines.Num() - 1;
}

void UGloamAudioDialogue::AddListener(UGloamAudioDialogueListener* _Listener) {
  if (_Listener) mListeners.AddItem(_Listener);
}

void UGloamAudioDialogue::RemoveListener(UGloamAudioDialogueListener* _Listener) {
  if (_Listener) mListeners.RemoveItem(_Listener);
}

const FGloamDialogueLine* UGloamAudioDialogue::GetCurrentLine() const {
  return mLines.IsValidIndex(mCurrentLine) ? &mLines(mCurrentLine) : nullptr;
}

UBOOL UGloamAudioDialogue::AreSpeakersAlive() const {
  for (INT Index = 0; Index < mLines.Num(); ++Index) {
    const AActor* Speaker = mLines(Index).mSpeaker;
    if (!Speaker || Speaker->IsPendingKillActor() || Speaker->HasAnyFlags(RF_BeginDestroyed)) return FALSE;
  }
  return TRUE;
}

// Listeners may remove themselves as they hear: a copy is walked.
void UGloamAudioDialogue::NotifyLineStarted() {
  const TArray<UGloamAudioDialogueListener*> Listeners = mListeners;
  for (UGloamAudioDialogueListener* Listener : Listeners) {
    if (Listener) Listener->delegateOnLineStarted(this);
  }
}

void UGloamAudioDialogue::NotifyLineEnded(UBOOL _bInterrupted) {
  const TArray<UGloamAudioDialogueListener*> Listeners = mListeners;
  for (UGloamAudioDialogueListener* Listener : Listeners) {
    if (Listener && !Listener->IsPendingKill()) Listener->delegateOnLineEnded(this, _bInterrupted);
  }
}

void UGloamAudioDialogue::NotifyDialogueStarted() {
  const TArray<UGloamAudioDialogueListener*> Listeners = mListeners;
  for (UGloamAudioDialogueListener* Listener : Listeners) {
    if (Listener) Listener->delegateOnDialogueStarted(this);
  }
}

void UGloamAudioDialogue::NotifyDialogueEnded(UBOOL _bInterrupted) {
  const TArray<UGloamAudioDialogueListener*> Listeners = mListeners;
  for (UGloamAudioDialogueListener* Listener : Listeners) {
    if (Listener) Listener->delegateOnDialogueEnded(this, _bInterrupted);
  }
}

// -- The registry ----------------------------------------------------------------------------------

UGloamAudioDialogueRegistry::~UGloamAudioDialogueRegistry() {
  // A line still sounding must not call back into a registry that is gone.
  AK::SoundEngine::CancelEventCallbackCookie(this);
}

INT UGloamAudioDialogueRegistry::FindEntry(const UGloamAudioDialogue* _Dialogue) const {
  for (INT Index = 0; Index < mPlaying.Num(); ++Index) {
    if (mPlaying(Index).mDialogue == _Dialogue) return Index;
  }
  return INDEX_NONE;
}

UBOOL UGloamAudioDialogueRegistry::IsRegistered(const UGloamAudioDialogue* _Dialogue) const {
  return _Dialogue && FindEntry(_Dialogue) != INDEX_NONE;
}

UBOOL UGloamAudioDialogueRegistry::Play(UGloamAudioDialogue* _Dialogue) {
  if (!_Dialogue || IsRegistered(_Dialogue) || !_Dialogue->GetCurrentLine()) return FALSE;
  FGloamPlayingDialogue Entry;
  Entry.mDialogue = _Dialogue;
  _Dialogue->mDialogueFlags |= UGloamAudioDialogue::DIALOGUEFLAG_Playing;
  mPlaying.AddItem(Entry);
  _Dialogue->NotifyDialogueStarted();
  // A listener may have stopped it as it heard the start.
  const INT Index = FindEntry(_Dialogue);
  if (Index != INDEX_NONE) StartLine(mPlaying(Index));
  return TRUE;
}

void UGloamAudioDialogueRegistry::StartLine(FGloamPlayingDialogue& _Entry) {
  _Entry.mLineTime = 0.f;
  _Entry.mbLineEnded = FALSE;
  _Entry.mPlayingID = AK_INVALID_PLAYING_ID;
  const FGloamDialogueLine* Line = _Entry.mDialogue->GetCurrentLine();
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (Line && Line->mSpeaker && !Line->mSpeaker->IsPendingKillActor() && Line->mSoundEvent.Len() > 0 && Device) {
    _Entry.mPlayingID = Device->PostEvent(Line->mSpeaker, UAkAudioDevice::GetIDFromString(Line->mSoundEvent), NAME_None,
                                          AK_EndOfEvent, &SoundEndedThunk, this);
  }
  UGloamAudioDialogue* Dialogue = _Entry.mDialogue;
  Dialogue->NotifyLineStarted();
}

void UGloamAudioDialogueRegistry::StopLineSound(FGloamPlayingDialogue& _Entry) {
  if (_Entry.mPlayingID == AK_INVALID_PLAYING_ID) return;
  const DWORD PlayingID = _Entry.mPlayingID;
  _Entry.mPlayingID = AK_INVALID_PLAYING_ID;
  AK::SoundEngine::CancelEventCallback(PlayingID);
  AK::SoundEngine::StopPlayingID(PlayingID);
}

void UGloamAudioDialogueRegistry::Unregister(UGloamAudioDialogue* _Dialogue) {
  const INT Index = FindEntry(_Dialogue);
  if (Index == INDEX_NONE) return;
  FGloamPlayingDialogue Entry = mPlaying(Index);
  mPlaying.Remove(Index);
  StopLineSound(Entry);
  if (_Dialogue) _Dialogue->mDialogueFlags &= ~UGloamAudioDialogue::DIALOGUEFLAG_Playing;
}

void UGloamAudioDialogueRegistry::OnLineSoundEnded(INT _Kind, DWORD _PlayingID, void* _Cookie) {
  if (_Kind != AK_EndOfEvent || !_Cookie || _PlayingID == AK_INVALID_PLAYING_ID) return;
  auto* Registry = static_cast<UGloamAudioDialogueRegistry*>(_Cookie);
  for (INT Index = 0; Index < Registry->mPlaying.Num(); ++Index) {
    FGloamPlayingDialogue& Entry = Registry->mPlaying(Index);
    if (Entry.mPlayingID != _PlayingID) continue;
    Entry.mPlayingID = AK_INVALID_PLAYING_ID;
    Entry.mbLineEnded = TRUE;
    return;
  }
}

void UGloamAudioDialogueRegistry::Tick(FLOAT _DeltaTime) {
  // Listeners may play or stop dialogues as they hear: entries are found again after each call.
  const TArray<FGloamPlayingDialogue> Snapshot = mPlaying;
  for (const FGloamPlayingDialogue& Seen : Snapshot) {
    UGloamAudioDialogue* Dialogue = Seen.mDialogue;
    INT Index = FindEntry(Dialogue);
    if (Index == INDEX_NONE) continue;
    FGloamPlayingDialogue& Entry = mPlaying(Index);
    const FGloamDialogueLine* Line = Dialogue ? Dialogue->GetCurrentLine() : nullptr;
    Entry.mLineTime += _DeltaTime;
    // A silent line without a duration lasts one update.
    const UBOOL bTimedOut = Line && Line->mDurationMs > 0 && Entry.mLineTime * 1000.f >= FLOAT(Line->mDurationMs);
    const UBOOL bSilent = Entry.mPlayingID == AK_INVALID_PLAYING_ID && (!Line || Line->mDurationMs <= 0);
    if (!Entry.mbLineEnded && !bTimedOut && !bSilent) continue;
    StopLineSound(Entry);
    Dialogue->NotifyLineEnded(FALSE);
    Index = FindEntry(Dialogue);
    if (Index == INDEX_NONE) continue;
    if (Dialogue->mCurrentLine + 1 < Dialogue->mLines.Num()) {
      ++Dialogue->mCurrentLine;
      StartLine(mPlaying(Index));
      continue;
    }
    mPlaying.Remove(Index);
    Dialogue->mDialogueFlags &= ~UGloamAudioDialogue::DIALOGUEFLAG_Playing;
    Dialogue->NotifyDialogueEnded(FALSE);
  }
}

UBOOL UGloamAudioDialogueRegistry::IsTickable() const {
  return !GIsEditor && !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed);
}

void UGloamAudioDialogueRegistry::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const FGloamPlayingDialogue& Entry : mPlaying) {
    if (Entry.mDialogue) _Objects.AddItem(Entry.mDialogue);
  }
}

UBOOL UGloamAudioDialogueRegistry::IsAnyDialogueActive() const {
  for (const FGloamPlayingDialogue& Entry : mPlaying) {
    if (Entry.mDialogue && Entry.mDialogue->IsPlaying()) return TRUE;
  }
  return FALSE;
}

UGloamAudioDialogueRegistry* GetAudioRegistry() {
  AGloamGameInfo* Game = GCurrentGameInfo;
  if (!Game || Game->IsPendingKill()) return nullptr;
  if (!Game->AudioRegistry) Game->AudioRegistry = ConstructObject<UGloamAudioDialogueRegistry>(Game);
  return Game->AudioRegistry;
}

UBOOL AudioRegistryPlay(UGloamAudioDialogue* _Dialogue) {
  UGloamAudioDialogueRegistry* Registry = GetAudioRegistry();
  return Registry && Registry->Play(_Dialogue);
}

void AudioRegistryUnregister(UGloamAudioDialogue* _Dialogue) {
  if (!_Dialogue) return;
  if (UGloamAudioDialogueRegistry* Registry = GCurrentGameInfo ? GCurrentGameInfo->AudioRegistry : nullptr) {
    Registry->Unregister(_Dialogue);
  }
  _Dialogue->mDialogueFlags &= ~UGloamAudioDialogue::DIALOGUEFLAG_Playing;
}
