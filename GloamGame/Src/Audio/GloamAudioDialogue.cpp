#include "GloamAudioDialogue.h"

#include "AkSoundAssets.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnFaceFX.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"

IMPLEMENT_STRUCT(FGloamDialogueLineTexts, GloamGame) {
  PROPERTY(mKey);
  PROPERTY(mSection);
  PROPERTY(mSoundEventName);
  PROPERTY(mSubtitleText);
  PROPERTY(mSpeakerText);
}

IMPLEMENT_STRUCT(FGloamNotification, GloamGame) {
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
  CONFIG(Engine);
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
  if (mSoundEvent) return;
  const FString& Name = mTexts.mSoundEventName;
  if (Name.Len() == 0) return;
  mSoundEvent = Cast<UAkEvent>(UObject::StaticFindObject(UAkEvent::StaticClass(), ANY_PACKAGE, *Name));
  if (mSoundEvent) return;
  // Voice lines are posted by name; the bank knows them even where no event object was cooked.
  auto* Event = ConstructObject<UAkEvent>(UObject::GetTransientPackage());
  if (!Event) return;
  Event->mEventName = FString(TEXT("Play_")) + Name;
  mSoundEvent = Event;
}

void FGloamNotification::GetFaceFXNames(FString& _OutAnimSet, FString& _OutGroup, FString& _OutAnim) const {
  _OutAnimSet.Empty();
  _OutGroup.Empty();
  _OutAnim.Empty();
  if (mFaceFXSection.Len() == 0 || mLineKey.Len() == 0) return;
  const TCHAR* Section = *mFaceFXSection;
  _OutAnimSet = Localize(Section, *FString::Printf(TEXT("%s_FFXAnimSetName"), *mLineKey), DialogueTextPackage, nullptr, TRUE);
  _OutGroup = Localize(Section, *FString::Printf(TEXT("%s_FFXGroupName"), *mLineKey), DialogueTextPackage, nullptr, TRUE);
  _OutAnim = Localize(Section, *FString::Printf(TEXT("%s_FFXAnimName"), *mLineKey), DialogueTextPackage, nullptr, TRUE);
}

// -- The dialogue ----------------------------------------------------------------------------------

void UGloamAudioDialogue::PostInitProperties() {
  Super::PostInitProperties();
  if (HasAnyFlags(RF_ClassDefaultObject)) return;
  mDialogueId = GNextDialogueId++;
}

INT UGloamAudioDialogue::AppendLines(const TArray<FGloamNotification>& _Lines) {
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

FGloamNotification* UGloamAudioDialogue::GetCurrentLine() {
  return mLines.IsValidIndex(mCurrentLine) ? &mLines(mCurrentLine) : nullptr;
}

const FGloamNotification* UGloamAudioDialogue::GetCurrentLine() const {
  return mLines.IsValidIndex(mCurrentLine) ? &mLines(mCurrentLine) : nullptr;
}

UBOOL UGloamAudioDialogue::AreSpeakersAlive() const {
  // A line without a speaker is said from nowhere in particular: only a speaker that went counts.
  for (INT Index = 0; Index < mLines.Num(); ++Index) {
    const AActor* Speaker = mLines(Index).mSpeaker;
    if (Speaker && (Speaker->IsPendingKillActor() || Speaker->HasAnyFlags(RF_BeginDestroyed))) return FALSE;
  }
  return TRUE;
}

UFaceFXAnimSet* UGloamAudioDialogue::GetFaceFXAnimSet() {
  if (mCachedFaceFXAnimSet) return mCachedFaceFXAnimSet;
  const FGloamNotification* Line = GetCurrentLine();
  if (!Line) return nullptr;
  FString SetName, Group, Anim;
  Line->GetFaceFXNames(SetName, Group, Anim);
  if (SetName.Len() == 0) return nullptr;
  mCachedFaceFXAnimSet =
      Cast<UFaceFXAnimSet>(UObject::StaticFindObject(UFaceFXAnimSet::StaticClass(), ANY_PACKAGE, *SetName));
  return mCachedFaceFXAnimSet;
}
