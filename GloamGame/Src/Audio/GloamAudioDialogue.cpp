/*
 * Holds the data side of spoken dialogue: lines with their texts, sound event and speaker, and the
 * dialogue that owns them and tracks which one is current. A dialogue takes its id when its
 * properties are initialised, receives lines through AppendLines and hands out the current one by
 * pointer. A line resolves its own sound event and looks up the names of its face animation, from
 * which the dialogue loads the animation set. The notify methods pass events on to the dialogue's
 * own listeners; posting and stopping sound is left to the manager.
 */
#include "GloamAudioDialogue.h"

#include "AkSoundAssets.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnFaceFX.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FGloamDialogueLineTexts, GloamGame) {
  PROPERTY(mKey);
  PROPERTY(mSection);
  PROPERTY(mSoundEventName);
  PROPERTY(mSubtitleText);
  PROPERTY(mSpeakerText);
}

IMPLEMENT_STRUCT(FGloamNotification, GloamGame) {
  PROPERTY(FaceFXSection);
  PROPERTY(LineKey);
  PROPERTY(mTexts);
  PROPERTY_INT(mLineFlags);
  PROPERTY(mDurationMs);
  PROPERTY(mValues);
  PROPERTY(mSoundEvent);
  PROPERTY_FORWARD(mSpeaker, AActor);
  PROPERTY(mReserved);
}

IMPLEMENT_CLASS(UGloamAudioDialogueListener) {
  CONFIG(Engine);
  DELEGATE(OnLineStarted);
  DELEGATE(OnLineEnded);
  DELEGATE(OnDialogueStarted);
  DELEGATE(OnDialogueEnded);
}

// Transient members are state of the running session and are not saved with the object.
IMPLEMENT_CLASS(UGloamAudioDialogue) {
  PROPERTY(mDialogueId);
  PROPERTY(mLines);
  PROPERTY(mListeners);
  PROPERTY(CurrentLine);
  PROPERTY(CachedFaceFXAnimSet, CPF_Transient);
  PROPERTY_INT(mDialogueFlags);
  PROPERTY_INT(mPlayingID, CPF_Transient);
  PROPERTY(mbCancelled);
  PROPERTY(mRetryCount, CPF_Transient);
}

namespace {

// Never reset: ids stay unique for the whole process.
INT GNextDialogueId = 0;

// The game's localised dialogue texts.
const TCHAR* const DialogueTextPackage = TEXT("GloamGame");

}  // namespace

// -- A line ------------------------------------------------------------------------------------------

void FGloamNotification::LoadAssets() {
  // An event that is already set wins, so calling this again for the same line costs nothing.
  if (mSoundEvent) return;
  const FString& Name = mTexts.mSoundEventName;
  if (Name.Len() == 0) return;
  mSoundEvent = Cast<UAkEvent>(UObject::StaticFindObject(UAkEvent::StaticClass(), ANY_PACKAGE, *Name));
  if (mSoundEvent) return;
  // Voice lines are posted by name; the bank knows them even where no event object was cooked.
  auto* Event = ConstructObject<UAkEvent>(UObject::GetTransientPackage());
  if (!Event) return;
  // The prefix belongs to the built event only: for "Door_01" the search above looks for
  // "Door_01", while the new event is named "Play_Door_01".
  Event->mEventName = FString(TEXT("Play_")) + Name;
  mSoundEvent = Event;
}

// Returns TRUE only if an animation name was found. Without an engine or a world the out
// parameters are left untouched.
UBOOL FGloamNotification::GetLineFaceFXNames(FString& _OutAnimSet, FString& _OutGroup, FString& _OutAnim) const {
  if (!GEngine || !GWorld) return FALSE;
  // Face animations are localised per map, in the file named after it.
  const FString Map = GWorld->GetOutermost()->GetName();
  const auto Text = [&](const TCHAR* _Format) {
    // The three lookups share the line's key and differ in the section: "Intro" gives
    // "Intro_FFXAnimSetName" and so on. The last argument makes the entry optional, so a missing
    // one comes back empty, which the length tests below rely on.
    return Localize(*FString::Printf(_Format, *FaceFXSection), *LineKey, *Map, nullptr, TRUE);
  };
  _OutAnimSet = Text(TEXT("%s_FFXAnimSetName"));
  _OutGroup = Text(TEXT("%s_FFXGroupName"));
  _OutAnim = Text(TEXT("%s_FFXAnimName"));
  if (_OutGroup.Len() == 0) _OutGroup = TEXT("Default");
  return _OutAnim.Len() > 0;
}

// -- The dialogue ----------------------------------------------------------------------------------

void UGloamAudioDialogue::PostInitProperties() {
  Super::PostInitProperties();
  // The class default object takes no id. The first real dialogue gets 0, so 0 is a valid id.
  if (HasAnyFlags(RF_ClassDefaultObject)) return;
  mDialogueId = GNextDialogueId++;
}

INT UGloamAudioDialogue::AppendLines(const TArray<FGloamNotification>& _Lines) {
  // Appending the array to itself is ignored: Num() would grow with each added item and the loop
  // would not end.
  if (&_Lines != &mLines) {
    for (INT Index = 0; Index < _Lines.Num(); ++Index) mLines.AddItem(_Lines(Index));
  }
  // Only a dialogue that has no current line yet is set to the first one; one already under way
  // keeps its place.
  if (CurrentLine == -1 && mLines.Num() > 0) CurrentLine = 0;
  // Index of the last line: adding two lines to three returns 4, and a dialogue that is still
  // empty returns -1.
  return mLines.Num() - 1;
}

void UGloamAudioDialogue::AddListener(UGloamAudioDialogueListener* _Listener) {
  // Duplicates are kept, so a listener added twice is called twice for each event.
  if (_Listener) mListeners.AddItem(_Listener);
}

void UGloamAudioDialogue::RemoveListener(UGloamAudioDialogueListener* _Listener) {
  if (_Listener) mListeners.RemoveItem(_Listener);
}

FGloamNotification* UGloamAudioDialogue::GetCurrentLine() {
  // The pointer aims into mLines. Fetch it again after anything that may append lines, since
  // growth can move the array.
  return mLines.IsValidIndex(CurrentLine) ? &mLines(CurrentLine) : nullptr;
}

const FGloamNotification* UGloamAudioDialogue::GetCurrentLine() const {
  return mLines.IsValidIndex(CurrentLine) ? &mLines(CurrentLine) : nullptr;
}

// Looks at every line, not just the current one, so the lost speaker of a later line already fails
// the whole dialogue.
UBOOL UGloamAudioDialogue::AreSpeakersAlive() const {
  // A line without a speaker is said from nowhere in particular: only a speaker that went counts.
  for (INT Index = 0; Index < mLines.Num(); ++Index) {
    const AActor* Speaker = mLines(Index).mSpeaker;
    if (Speaker && (Speaker->IsPendingKillActor() || Speaker->HasAnyFlags(RF_BeginDestroyed))) return FALSE;
  }
  return TRUE;
}

UFaceFXAnimSet* UGloamAudioDialogue::GetCurrentLineFaceFXAnimSet() {
  if (CachedFaceFXAnimSet) return CachedFaceFXAnimSet;
  const FGloamNotification* Line = GetCurrentLine();
  FString SetName, Group, Anim;
  if (!Line || !Line->GetLineFaceFXNames(SetName, Group, Anim)) return nullptr;
  // A failed load leaves the cache empty, so the next call tries again.
  CachedFaceFXAnimSet = Cast<UFaceFXAnimSet>(
      UObject::StaticLoadObject(UFaceFXAnimSet::StaticClass(), nullptr, *SetName, nullptr, LOAD_NoWarn | LOAD_Quiet));
  return CachedFaceFXAnimSet;
}

// Listeners may start, stop or drop the dialogue as they hear: a copy is walked.
void UGloamAudioDialogue::NotifyLineStarted() {
  const TArray<UGloamAudioDialogueListener*> Hearers = mListeners;
  for (UGloamAudioDialogueListener* Listener : Hearers) {
    if (Listener) Listener->delegateOnLineStarted(this);
  }
}

void UGloamAudioDialogue::NotifyLineEnded(UBOOL _bInterrupted) {
  const TArray<UGloamAudioDialogueListener*> Hearers = mListeners;
  for (UGloamAudioDialogueListener* Listener : Hearers) {
    // A line can be stopped during garbage collection or destruction, so listeners that are
    // themselves being torn down are skipped.
    if (Listener && !Listener->IsPendingKill() && !Listener->HasAnyFlags(RF_Unreachable))
      Listener->delegateOnLineEnded(this, _bInterrupted);
  }
}

void UGloamAudioDialogue::NotifyDialogueStarted() {
  const TArray<UGloamAudioDialogueListener*> Hearers = mListeners;
  for (UGloamAudioDialogueListener* Listener : Hearers) {
    if (Listener) Listener->delegateOnDialogueStarted(this);
  }
}

void UGloamAudioDialogue::NotifyDialogueEnded(UBOOL _bInterrupted) {
  const TArray<UGloamAudioDialogueListener*> Hearers = mListeners;
  for (UGloamAudioDialogueListener* Listener : Hearers) {
    if (Listener) Listener->delegateOnDialogueEnded(this, _bInterrupted);
  }
}
