/*
 * Lets level sequences drive the transition screen, the loading screen and the visibility of UI
 * components. Each action looks at which input has an impulse and passes the request to a UI
 * component or to the component manager; input 0 fades in, starts or hides, and input 1 does the
 * opposite. The transition action is the one that sets itself latent: Activated starts the fade
 * and puts a hold on the hero, UpdateOp counts the time down, and DeActivated or CleanUp gives the
 * hero back.
 */
#include "GloamSeqAct_UIScreens.h"

#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHUDComponent.h"
#include "GloamUILoadingScreen.h"
#include "GloamUISubtitlesManager.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_TransitionScreen) {
  CONFIG(Engine);
  PROPERTY(FadeTime, CPF_Edit);
  PROPERTY_BOOL(bMarkHeroInTransition, CPF_Edit);
  PROPERTY_BOOL(bHideHeroFromAI, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_LoadingScreen) {
  CONFIG(Engine);
  PROPERTY(FadeTime, CPF_Edit);
  PROPERTY_BOOL(bPlayMovie, CPF_Edit);
  PROPERTY(LocationQuestData, CPF_Edit);
  PROPERTY(mUniqueLocationQuestName, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_HideHUDElements) {
  CONFIG(Engine);
  PROPERTY_BOOL(bExcept, CPF_Edit);
  PROPERTY(mElementName, CPF_Edit);
}

namespace {

// An index without a link counts as not fired.
UBOOL InputFired(const USequenceOp& _Op, INT _Index) {
  return _Op.InputLinks.IsValidIndex(_Index) && _Op.InputLinks(_Index).bHasImpulse;
}

AGloamPawn_Hero* LocalHero() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  return Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
}

}  // namespace

// -- Transition screen ------------------------------------------------------------------------------

UGloamSeqAct_TransitionScreen::UGloamSeqAct_TransitionScreen() {
  // A latent op stays active and has UpdateOp called until that returns TRUE, which the countdown
  // depends on.
  bLatentExecution = 1;
  // Output 0 fires at the start and output 1 at the end, not every output when done.
  bAutoActivateOutputLinks = 0;
  bCallHandler = 0;
  InputLinks(0).LinkDesc = TEXT("Fade In");
  AddInputLink(TEXT("Fade Out"));
  OutputLinks(0).LinkDesc = TEXT("Started");
  AddOutputLink(TEXT("Finished"));
}

void UGloamSeqAct_TransitionScreen::Activated() {
  Super::Activated();
  const UBOOL bFadeIn = InputFired(*this, 0);
  if (auto* Screen = GetHUDComponent<UGloamUITransitionScreenComponent>(GLOAMUI_TransitionScreen)) {
    // A negative FadeTime stands for the screen's own default: its hide time when fading in, its
    // show time otherwise.
    if (FadeTime < 0.f) FadeTime = bFadeIn ? Screen->DefaultHideTime : Screen->DefaultShowTime;
    if (bFadeIn) Screen->FadeIn(FadeTime, TRANSITIONREASON_LevelScript);
    else if (InputFired(*this, 1)) Screen->FadeOut(FadeTime, TRANSITIONREASON_LevelScript);
  }
  if (AGloamPawn_Hero* Hero = LocalHero()) {
    if (bMarkHeroInTransition) Hero->mHeroFlags |= HEROFLAG_HitsIgnored;
    if (bHideHeroFromAI) Hero->SetAIVisibilityFlags(TRUE, FALSE);
    // ReleaseHero tests this, so that only a hold taken here is undone.
    mbHeroHeld = TRUE;
  }
  ActivateOutputLink(0);
}

UBOOL UGloamSeqAct_TransitionScreen::UpdateOp(FLOAT _DeltaTime) {
  FadeTime -= _DeltaTime;
  // With FadeTime 0.5 and ticks of 0.2 the rest goes 0.3, 0.1, -0.1, so output 1 fires on the
  // third tick.
  if (FadeTime > 0.f) return FALSE;
  ActivateOutputLink(1);
  return TRUE;
}

// Called from both DeActivated and CleanUp. The flag is cleared before the hero is looked up, so a
// second call does nothing, even if the hero was already gone at the first.
void UGloamSeqAct_TransitionScreen::ReleaseHero() {
  if (!mbHeroHeld) return;
  mbHeroHeld = FALSE;
  AGloamPawn_Hero* Hero = LocalHero();
  if (!Hero) return;
  if (bMarkHeroInTransition) Hero->mHeroFlags &= ~HEROFLAG_HitsIgnored;
  if (bHideHeroFromAI) Hero->SetAIVisibilityFlags(FALSE, TRUE);
}

void UGloamSeqAct_TransitionScreen::DeActivated() {
  Super::DeActivated();
  ReleaseHero();
}

void UGloamSeqAct_TransitionScreen::CleanUp() {
  Super::CleanUp();
  ReleaseHero();
}

// -- Loading screen ---------------------------------------------------------------------------------

UGloamSeqAct_LoadingScreen::UGloamSeqAct_LoadingScreen() {
  bCallHandler = 0;
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("End"));
}

void UGloamSeqAct_LoadingScreen::Activated() {
  auto* Loading = GetHUDComponent<UGloamUILoadingScreen>(GLOAMUI_LoadingScreen);
  if (!Loading) return;
  if (InputFired(*this, 0)) {
    // No game: the game info's defaults hold the registry.
    const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    if (!Game) Game = GetDefault<AGloamGameInfo>();
    const FString Movie = Game ? GetQuestLoadingMovie(Game->UniqueLocationQuests, mUniqueLocationQuestName) : FString();
    // An empty movie name is passed on as NAME_None.
    Loading->StartLoadingScreen(FadeTime, bPlayMovie, Movie.IsEmpty() ? FName(NAME_None) : FName(*Movie));
  }
  // Not an else: with both inputs fired, the start is followed at once by the end.
  if (InputFired(*this, 1)) Loading->EndLoadingScreen(FadeTime);
}

// -- HUD elements -----------------------------------------------------------------------------------

UGloamSeqAct_HideHUDElements::UGloamSeqAct_HideHUDElements() {
  bCallHandler = 0;
  InputLinks(0).LinkDesc = TEXT("Hide");
  AddInputLink(TEXT("Show"));
}

FString UGloamSeqAct_HideHUDElements::GetDisplayTitle() const {
  return bExcept ? FString(TEXT("Hide/Show All HUD Elements Except")) : Super::GetDisplayTitle();
}

// Sorts the live components into those that follow the fired input (A) and those that get its
// opposite (B). Subtitles are left out of both.
void UGloamSeqAct_HideHUDElements::CollectKinds(const UGloamUIComponentManager& _Manager, TArray<INT>& _OutA, TArray<INT>& _OutB) const {
  const UBOOL bAll = mElementName.ContainsItem(FName(TEXT("All")));
  for (INT Kind = 0; Kind < GLOAMUI_NumKinds; ++Kind) {
    if (Kind == GLOAMUI_Subtitles) continue;
    const UGloamUIComponent* Component = _Manager.GetComponent(Kind);
    if (!Component) continue;
    if (bAll) {
      // With "All" in the list bExcept is not looked at, and B stays empty.
      if (Component->IsA(UGloamUIHUDComponent::StaticClass()) && Component->ElementName != NAME_None) _OutA.AddUniqueItem(Kind);
      continue;
    }
    const UBOOL bListed = mElementName.ContainsItem(Component->ElementName);
    // Without bExcept the listed kinds go to A and the rest are left alone. With it the unlisted
    // go to A and the listed to B, so hiding all except one element also shows that one.
    if (bListed != (bExcept ? TRUE : FALSE)) _OutA.AddUniqueItem(Kind);
    else if (bListed) _OutB.AddUniqueItem(Kind);
  }
}

void UGloamSeqAct_HideHUDElements::Activated() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamUIComponentManager* Manager = Game ? Game->UIComponentManager : nullptr;
  if (!Manager) return;
  TArray<INT> A, B;
  CollectKinds(*Manager, A, B);
  // Hide wins when both inputs have fired.
  const UBOOL bHide = InputFired(*this, 0);
  if (!bHide && !InputFired(*this, 1)) return;
  for (const INT Kind : A) bHide ? Manager->HideComponent(Kind, UIHIDE_Script) : Manager->ShowComponent(Kind, UIHIDE_Script);
  for (const INT Kind : B) bHide ? Manager->ShowComponent(Kind, UIHIDE_Script) : Manager->HideComponent(Kind, UIHIDE_Script);
}
