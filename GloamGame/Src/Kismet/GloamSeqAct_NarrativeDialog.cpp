/*
 * Plays a list of dialogue lines on one speaker and keeps the action running until the dialogue
 * has ended or was stopped. Loading settles the key, section and localised texts of the lines.
 * Activated builds the dialogue object and its listener, UpdateOp starts or stops it through the
 * dialogue manager, and OnDialogueEnded reports its end. They share the finished bit in
 * mNarrativeFlags, which UpdateOp returns to end the latent action.
 */
#include "GloamSeqAct_NarrativeDialog.h"

#include "GloamAudioDialogueManager.h"
#include "GloamPawn_Hero.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnLocalize.h"
#include "UnWorldInfo.h"
#include "WorldInfoAdditions.h"

IMPLEMENT_CLASS(UGloamSeqAct_NarrativeDialog) {
  PROPERTY(mLegacyLines);
  PROPERTY(mListener, CPF_Transient);
  PROPERTY(mLines);
  PROPERTY_INT(mNarrativeFlags);
  PROPERTY(mDialogue, CPF_Transient);
  NATIVE(OnDialogueEnded);
}

UBOOL GHeroNarrationOption = TRUE;

UBOOL IsHeroNarrationEnabled() { return GHeroNarrationOption; }

namespace {

// A pointer can still be set after its object was marked for destruction or found unreachable by
// garbage collection. Such an object must not be handed to the dialogue manager.
UBOOL IsLive(const UObject* _Object) { return _Object && !_Object->IsPendingKill() && !_Object->HasAnyFlags(RF_Unreachable); }

}  // namespace

UGloamSeqAct_NarrativeDialog::UGloamSeqAct_NarrativeDialog() {
  bLatentExecution = 1;
  // The outputs fire at different times, Started at the start and Finished when the dialogue is
  // over, so they are activated by hand.
  bAutoActivateOutputLinks = 0;
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
  OutputLinks(0).LinkDesc = TEXT("Started");
  AddOutputLink(TEXT("Finished"));
}

// Keys and sections are settled before the texts are rebuilt, because the lookup is made from
// them. A line missing either one gets both from the older pair: a key with an empty section is
// replaced as well. The package is then marked dirty so that the change can be saved.
void UGloamSeqAct_NarrativeDialog::PostLoad() {
  for (FGloamNotification& Line : mLines) Line.LoadAssets();
  Super::PostLoad();
  UBOOL bChanged = FALSE;
  for (FGloamNotification& Line : mLines) {
    FGloamDialogueLineTexts& Texts = Line.mTexts;
    if (Texts.mKey.Len() > 0 && Texts.mSection.Len() > 0) {
      Line.LoadAssets();
      continue;
    }
    // Lines saved before they had their own key and section carry them in the older pair.
    Texts.mKey = Line.LineKey;
    Texts.mSection = Line.FaceFXSection;
    bChanged = TRUE;
  }
  if (bChanged) MarkPackageDirty();
  RebuildLineTexts();
}

// Looks up three texts for a line from one key. A key of "Intro" is searched as "Intro_snd",
// "Intro_char" and "Intro_txt" in the section of the line, in the localisation named after the
// map.
void UGloamSeqAct_NarrativeDialog::RebuildLineTexts() {
  const AWorldInfo* Info = GetWorldInfo();
  const FString Package = Info ? GetMapIniSectionName(Info) : FString();
  for (FGloamNotification& Line : mLines) {
    FGloamDialogueLineTexts& Texts = Line.mTexts;
    // A text the localisation does not have stays as the line was authored.
    auto Rebuild = [&](const TCHAR* _Suffix, FString& _Text) {
      const FString Key = FString::Printf(TEXT("%s%s"), *Texts.mKey, _Suffix);
      // The last argument makes the lookup optional: a missing key gives an empty string instead
      // of an error text, and the length test below depends on that.
      const FString Found = Localize(*Texts.mSection, *Key, *Package, nullptr, TRUE);
      if (Found.Len() > 0) _Text = Found;
    };
    Rebuild(TEXT("_snd"), Texts.mSoundEventName);
    Rebuild(TEXT("_char"), Texts.mSpeakerText);
    Rebuild(TEXT("_txt"), Texts.mSubtitleText);
  }
}

void UGloamSeqAct_NarrativeDialog::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (!GIsEditor || !_Event.Property) return;
  const FName Name = _Event.Property->GetFName();
  if (Name == FName(TEXT("mSection")) || Name == FName(TEXT("mKey"))) RebuildLineTexts();
}

// One line without a key or a section rejects the whole dialogue, as does an empty list.
UBOOL UGloamSeqAct_NarrativeDialog::IsValidDialogue() const {
  if (mLines.Num() == 0) return FALSE;
  for (const FGloamNotification& Line : mLines) {
    if (Line.mTexts.mKey.Len() == 0 || Line.mTexts.mSection.Len() == 0) return FALSE;
  }
  return TRUE;
}

// Only prepares the dialogue; UpdateOp starts it. Without a Start impulse it returns early and
// leaves mDialogue in place, so that UpdateOp can still stop it. With no target, several targets
// or invalid lines mDialogue stays null, and the action ends in UpdateOp without playing.
void UGloamSeqAct_NarrativeDialog::Activated() {
  Super::Activated();
  if (!InputLinks(0).bHasImpulse) return;
  mDialogue = nullptr;
  if (Targets.Num() != 1 || !IsValidDialogue()) return;
  // With hero narration switched off, the hero's lines count as over at once: Finished fires so
  // the script can go on, and no dialogue is built.
  if ((mNarrativeFlags & NARRATIVEFLAG_HeroNarration) && Cast<AGloamPawn_Hero>(Targets(0)) && !IsHeroNarrationEnabled()) {
    ActivateOutputLink(1);
    return;
  }
  AActor* Speaker = Cast<AActor>(Targets(0));
  for (FGloamNotification& Line : mLines) Line.mSpeaker = Speaker;
  mDialogue = ConstructObject<UGloamAudioDialogue>(this);
  mDialogue->AppendLines(mLines);
  if (mNarrativeFlags & NARRATIVEFLAG_DialogueOption) mDialogue->mDialogueFlags |= UGloamAudioDialogue::DIALOGUEFLAG_RegistrationOption;
  mListener = ConstructObject<UGloamAudioDialogueListener>(this);
  const FName Callback(TEXT("OnDialogueEnded"));
  if (FindFunction(Callback)) mListener->__OnDialogueEnded__Delegate = FScriptDelegate(this, Callback);
  mDialogue->AddListener(mListener);
}

UBOOL UGloamSeqAct_NarrativeDialog::UpdateOp(FLOAT /*_DeltaTime*/) {
  const UBOOL bStart = InputLinks(0).bHasImpulse;
  const UBOOL bStop = InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse;
  UGloamAudioDialogueManager* Dialogues = GetDialogueManager();
  if (!(mNarrativeFlags & NARRATIVEFLAG_Finished) && (bStart || bStop)) {
    if (IsLive(mDialogue) && Dialogues) Dialogues->StopDialogue(mDialogue);
    mNarrativeFlags |= NARRATIVEFLAG_Finished;
  }
  if (bStart) {
    ActivateOutputLink(0);
    // The finished bit is cleared only when there is something to start. Otherwise it stays set
    // from the block above, and the action ends in this same update with Started fired.
    if (IsLive(mDialogue) && Dialogues) {
      Dialogues->StartDialogue(mDialogue);
      mNarrativeFlags &= ~NARRATIVEFLAG_Finished;
    }
  }
  // Ends a run that has lost its dialogue, which would otherwise wait for a callback that cannot
  // come. mDialogue is transient while the flags are not, so the two can disagree after loading.
  if (!(mNarrativeFlags & NARRATIVEFLAG_Finished) && !bStart && !bStop && !mDialogue) {
    ActivateOutputLink(1);
    mNarrativeFlags |= NARRATIVEFLAG_Finished;
  }
  // While the hero narrates he barks nothing of his own but the few that go with narration.
  if (Targets.Num() > 0) {
    if (auto* Hero = Cast<AGloamPawn_Hero>(Targets(0))) {
      if (mNarrativeFlags & NARRATIVEFLAG_Finished) Hero->mHeroFlags &= ~HEROFLAG_OwnBarksOnly;
      else Hero->mHeroFlags |= HEROFLAG_OwnBarksOnly;
    }
  }
  return (mNarrativeFlags & NARRATIVEFLAG_Finished) != 0;
}

void UGloamSeqAct_NarrativeDialog::OnDialogueEnded(UObject* _Dialogue, UBOOL /*_bInterrupted*/) {
  // A late call for a dialogue that has since been replaced or released must not end the current
  // run.
  if (_Dialogue != mDialogue) return;
  // An ended dialogue stays with the registry until its owner lets it go: at once, so that it
  // holds back nothing that waits for the dialogues to be over.
  UGloamAudioDialogueManager* Dialogues = GetDialogueManager();
  if (IsLive(mDialogue) && Dialogues) Dialogues->RemoveDialogue(mDialogue);
  ActivateOutputLink(1);
  mNarrativeFlags |= NARRATIVEFLAG_Finished;
}

// Both DeActivated and CleanUp come here. A second call finds null pointers and merely sets the
// finished bit again. The pointers are cleared last because the removals above need them.
void UGloamSeqAct_NarrativeDialog::Release() {
  UGloamAudioDialogueManager* Dialogues = GetDialogueManager();
  if (IsLive(mDialogue) && Dialogues) Dialogues->RemoveDialogue(mDialogue);
  if (IsLive(mListener) && IsLive(mDialogue)) mDialogue->RemoveListener(mListener);
  mNarrativeFlags |= NARRATIVEFLAG_Finished;
  mDialogue = nullptr;
  mListener = nullptr;
}

void UGloamSeqAct_NarrativeDialog::DeActivated() {
  Super::DeActivated();
  Release();
}

void UGloamSeqAct_NarrativeDialog::CleanUp() {
  Super::CleanUp();
  Release();
}
