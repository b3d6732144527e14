/*
 * Plays a dialogue line from an interp track and can hide the subtitle on show. Loading or editing
 * the line fills its sound, speaker and subtitle texts by localization lookup. Execute wraps the
 * line in a new dialogue, attaches a listener and starts it through the dialogue manager; when the
 * listener reports the end, OnDialogueEnded calls Release, which takes both apart again.
 */
#include "GloamInterpAction_Dialog.h"

#include "GloamAudioDialogueManager.h"
#include "GloamGameInfo.h"
#include "GloamUIComponentManager.h"
#include "GloamUISubtitlesManager.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnLocalize.h"
#include "UnWorld.h"
#include "WorldInfoAdditions.h"

IMPLEMENT_CLASS(UGloamInterpAction_Dialog) {
  PROPERTY(mLine, CPF_Edit);
  PROPERTY_BOOL(bDialogueOption, CPF_Edit);
  PROPERTY(mDialogue, CPF_Transient);
  PROPERTY(mListener, CPF_Transient);
  // The listener's delegate finds this function by its name, so the name here and the one in
  // Execute must stay the same.
  NATIVE(OnDialogueEnded);
}

IMPLEMENT_CLASS(UGloamInterpAction_DreskThoughts) {}

IMPLEMENT_CLASS(UGloamInterpAction_ClearDialogs) {}

void UGloamInterpAction_Dialog::PostLoad() {
  mLine.LoadAssets();
  Super::PostLoad();
  FGloamDialogueLineTexts& Texts = mLine.mTexts;
  // If either half is missing, both are taken from the line's own key and section, so that they
  // match. The package is marked dirty only if this changed a value. It must come before
  // RebuildLineTexts, which looks up by these two.
  if (Texts.mKey.IsEmpty() || Texts.mSection.IsEmpty()) {
    const UBOOL bChanged = Texts.mKey != mLine.LineKey || Texts.mSection != mLine.FaceFXSection;
    Texts.mKey = mLine.LineKey;
    Texts.mSection = mLine.FaceFXSection;
    if (bChanged) MarkPackageDirty();
  }
  RebuildLineTexts();
}

void UGloamInterpAction_Dialog::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  const FName Changed = _Event.Property ? _Event.Property->GetFName() : NAME_None;
  if (GIsEditor && (Changed == FName(TEXT("mSection")) || Changed == FName(TEXT("mKey")))) RebuildLineTexts();
  Super::PostEditChangeProperty(_Event);
}

void UGloamInterpAction_Dialog::RebuildLineTexts() {
  FGloamDialogueLineTexts& Texts = mLine.mTexts;
  const FString Package = GWorld ? GetMapIniSectionName(GWorld->GetWorldInfo()) : FString();
  auto Text = [&](const TCHAR* _Suffix) {
    // One key serves three lookups by suffix: a key Intro01 reads Intro01_snd, Intro01_char and
    // Intro01_txt from the same section.
    return Localize(*Texts.mSection, *FString::Printf(TEXT("%s%s"), *Texts.mKey, _Suffix), *Package);
  };
  Texts.mSoundEventName = Text(TEXT("_snd"));
  Texts.mSpeakerText = Text(TEXT("_char"));
  Texts.mSubtitleText = Text(TEXT("_txt"));
}

void UGloamInterpAction_Dialog::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* _TrackInst) {
  // A track without a group actor leaves the speaker already set on the line.
  if (AActor* Actor = _TrackInst ? _TrackInst->GetGroupActor() : nullptr) mLine.mSpeaker = Actor;
  // A dialogue still running keeps going: the registry has it.
  mDialogue = ConstructObject<UGloamAudioDialogue>(this);
  TArray<FGloamNotification> Lines;
  Lines.AddItem(mLine);
  mDialogue->AppendLines(Lines);
  if (bDialogueOption)
    mDialogue->mDialogueFlags |= UGloamAudioDialogue::DIALOGUEFLAG_RegistrationOption;
  else
    mDialogue->mDialogueFlags &= ~UGloamAudioDialogue::DIALOGUEFLAG_RegistrationOption;
  mListener = ConstructObject<UGloamAudioDialogueListener>(this);
  mListener->__OnDialogueEnded__Delegate = FScriptDelegate(this, FName(TEXT("OnDialogueEnded")));
  // Added before the start, so that an end reported during StartDialogue would still be heard.
  mDialogue->AddListener(mListener);
  if (UGloamAudioDialogueManager* Dialogues = GetDialogueManager()) Dialogues->StartDialogue(mDialogue);
}

void UGloamInterpAction_Dialog::Release() {
  UGloamAudioDialogueManager* Dialogues = GetDialogueManager();
  if (!Dialogues || !mDialogue || !mListener) return;
  Dialogues->RemoveDialogue(mDialogue);
  mDialogue->RemoveListener(mListener);
  // Clearing both makes a second Release return at its first test.
  mDialogue = nullptr;
  mListener = nullptr;
}

void UGloamInterpAction_Dialog::OnDialogueEnded(UObject* /*_Dialogue*/, UBOOL /*_bInterrupted*/) { Release(); }

void UGloamInterpAction_ClearDialogs::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* /*_TrackInst*/) {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  // Only the subtitle is hidden; the dialogue itself is not stopped here.
  if (UGloamUISubtitlesManager* Subtitles = UI ? UI->GetComponent<UGloamUISubtitlesManager>(6) : nullptr) {
    Subtitles->HideCurrentSubtitle();
  }
}
