/*
 * Fades the picture to and from black, runs the loading screen with its movie, and shows the save
 * icon. Engine broadcasts drive the loading screen, which asks the transition component for black
 * under its own reason; the picture returns only when no reason is left. The fade is a blended
 * value that Update writes into a material of the HUD's post-process chain. The save icon has its
 * own timing: a save's end only clears a flag, and Update plays the outro later.
 */
#include "GloamUILoadingScreen.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamAudioManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamSaveSlots.h"
#include "GloamUIHelpers.h"
#include "GloamUIText.h"
#include "HUD/GloamUIHUD.h"
#include "PlatformSave.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnEngine.h"
#include "UnInterface.h"
#include "UnMaterial.h"
#include "UnMoviePlayer.h"
#include "UnPostProcessChain.h"

IMPLEMENT_CLASS(UGloamUITransitionScreenComponent) {
  CONFIG(UI);
  PROPERTY(BlackScreenMaterial, CPF_Transient);
  PROPERTY(AlphaParameter, CPF_Transient);
  PROPERTY(DefaultHideTime, CPF_Edit);
  PROPERTY(DefaultShowTime, CPF_Edit);
  PROPERTY(TransitionState, CPF_Transient);
  PROPERTY_INT(ShowReasons, CPF_Transient);
  PROPERTY(mTransition);
  PROPERTY_BOOL(mbShowing);
  NATIVE(FadeIn);
  NATIVE(FadeOut);
}

IMPLEMENT_CLASS(UGloamUILoadingScreen) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(SaveIconMovie, CPF_Transient);
  PROPERTY(SavingClip, CPF_Transient);
  PROPERTY_BOOL(bSaveInProgress, CPF_Transient);
  PROPERTY_BOOL(bLoadingScreenShown, CPF_Transient);
  PROPERTY_BOOL(bSaveIconShown, CPF_Transient);
  PROPERTY(SaveIconTime, CPF_Transient);
  PROPERTY(LoadingMovieRequested, CPF_Transient);
  PROPERTY(mLoadingScreenName, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(OnOutroFinished);
  NATIVE(StartLoadingScreen);
  NATIVE(EndLoadingScreen);
  NATIVE(ConditionalStopFullScreenMovie);
}

namespace {

FName NAME_BlackScreen() { return FName(TEXT("BlackScreen")); }
FName NAME_Alpha() { return FName(TEXT("Alpha")); }
FName NAME_SaveLoadIcon() { return FName(TEXT("SaveLoadIcon_mc")); }
// In seconds, as SaveIconTime adds up frame times; a very short save still shows its icon this
// long.
constexpr FLOAT SaveIconMinTime = 2.f;

// Null until there is a HUD with this effect, so callers must accept null.
UMaterialEffect* FindBlackScreenEffect(const UGloamUIComponent& _Component) {
  UGloamUIComponentManager* Manager = _Component.GetManager() ? _Component.GetManager() : GetUIComponentManager();
  const AGloamUIHUD* HUD = Manager ? Manager->GetHUD() : nullptr;
  return HUD ? Cast<UMaterialEffect>(HUD->FindPostProcessEffect(NAME_BlackScreen())) : nullptr;
}

UGloamAudioManager* GameInfoAudioManager() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->AudioManager : nullptr;
}

// The loading screen takes its audio manager from the engine, while FadeIn uses the one from the
// game info.
UGloamAudioManager* EngineAudioManager() {
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  return Engine ? Engine->mAudioManager : nullptr;
}

}  // namespace

// -- Transition screen ------------------------------------------------------------------------------

UGloamUITransitionScreenComponent::UGloamUITransitionScreenComponent() {
  // The fade runs every frame, in menus and paused frames too.
  bAlwaysUpdate = 1;
  bTickWhenPaused = 1;
}

// Finds the material and the index of its alpha parameter. WriteAlpha runs it again while no
// material is known, so both results are reset first.
void UGloamUITransitionScreenComponent::Init() {
  BlackScreenMaterial = nullptr;
  AlphaParameter = INDEX_NONE;
  const UMaterialEffect* Effect = FindBlackScreenEffect(*this);
  BlackScreenMaterial = Effect ? Cast<UMaterialInstanceConstant>(Effect->Material) : nullptr;
  if (!BlackScreenMaterial) return;
  // Without a parameter of this name the index stays INDEX_NONE, and WriteAlpha then writes
  // nothing.
  for (INT Index = 0; Index < BlackScreenMaterial->ScalarParameterValues.Num(); ++Index)
    if (BlackScreenMaterial->ScalarParameterValues(Index).ParameterName == NAME_Alpha()) AlphaParameter = Index;
}

void UGloamUITransitionScreenComponent::SetBlackScreenEnabled(UBOOL _bEnabled) {
  if (UMaterialEffect* Effect = FindBlackScreenEffect(*this)) Effect->bShowInGame = _bEnabled ? 1 : 0;
}

void UGloamUITransitionScreenComponent::WriteAlpha() {
  // The game's components start before the player's HUD: the effect is found once there is one.
  if (!BlackScreenMaterial) Init();
  if (BlackScreenMaterial && BlackScreenMaterial->ScalarParameterValues.IsValidIndex(AlphaParameter))
    BlackScreenMaterial->ScalarParameterValues(AlphaParameter).ParameterValue = Opacity.Value;
}

// Fades to black and holds it for _Reason until FadeIn is called with the same one. A negative
// time means the default, zero means black at once.
void UGloamUITransitionScreenComponent::FadeOut(FLOAT _Time, BYTE _Reason) {
  // Each reason is one bit: 3 sets 1u << 3 = 8. A reason of 32 or more does not fit the 32-bit
  // mask; it still fades but holds nothing.
  if (_Reason < 32) ShowReasons |= 1u << _Reason;
  SetBlackScreenEnabled(TRUE);
  TransitionState = TRANSITIONSTATE_FadingOut;
  if (Abs(_Time) >= 1e-8f) {
    BlendedFloatStart(Opacity, 1.f, _Time < 0.f ? DefaultShowTime : _Time, 0.f, FALSE);
    return;
  }
  BlendedFloatSet(Opacity, 1.f, 0.f);
  // Written here because Update returns early once the state is at rest.
  WriteAlpha();
  TransitionState = TRANSITIONSTATE_AtRest;
}

// Gives up one reason and fades back when none remains. With reasons 0 and 3 held the mask is 9;
// releasing 3 leaves 1, and the screen stays black.
void UGloamUITransitionScreenComponent::FadeIn(FLOAT _Time, BYTE _Reason) {
  if (_Reason < 32) ShowReasons &= ~(1u << _Reason);
  // Another requester still holds it black.
  if (ShowReasons) return;
  SetBlackScreenEnabled(TRUE);
  TransitionState = TRANSITIONSTATE_FadingIn;
  BlendedFloatStart(Opacity, 0.f, _Time >= 0.f ? _Time : DefaultHideTime, 0.f, FALSE);
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  // Stops a full-screen movie that still plays, also for callers that did not come through
  // EndLoadingScreen.
  if (UGloamUILoadingScreen* Loading = Manager ? Manager->GetComponent<UGloamUILoadingScreen>(GLOAMUI_LoadingScreen) : nullptr)
    Loading->ConditionalStopFullScreenMovie();
  if (UGloamAudioManager* Audio = GameInfoAudioManager()) Audio->PlayLoadingEndedEvent();
}

void UGloamUITransitionScreenComponent::Update(FLOAT _DeltaTime) {
  // Without the HUD's effect nothing is drawn, but the fade still runs: what waits for the black
  // (a squeeze's loading movie, a menu) must not wait for ever.
  if (TransitionState == TRANSITIONSTATE_AtRest) return;
  BlendedFloatUpdate(Opacity, _DeltaTime);
  WriteAlpha();
  // An exact comparison: the fade ends only if the blend lands precisely on its target.
  if (Opacity.Value != GetBlendedFloatTarget(Opacity)) return;
  // The effect is switched off only after fading in; after a fade to black it must stay on to keep
  // the screen covered.
  if (TransitionState == TRANSITIONSTATE_FadingIn) SetBlackScreenEnabled(FALSE);
  TransitionState = TRANSITIONSTATE_AtRest;
}

void UGloamUITransitionScreenComponent::StartTransition(FName _Transition) {
  // Name and flag are set before Open, so whatever it runs already sees the new transition.
  mTransition = _Transition;
  mbShowing = 0;
  Open();
}

void UGloamUITransitionScreenComponent::EndTransition(FName _Transition) {
  mTransition = _Transition;
  mbShowing = 0;
  Close();
}

// -- Loading screen ---------------------------------------------------------------------------------

UGloamUILoadingScreen::UGloamUILoadingScreen() { bAlwaysUpdate = 1; }

void UGloamUILoadingScreen::Init() {
  // A repeated Init must not create a second subscriber, which would deliver each message twice.
  if (mSubscriber) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUILoadingScreenSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_EngineObject);
}

// Leaves the subscriber before destruction, so no broadcast reaches an object that is going away.
void UGloamUILoadingScreen::BeginDestroy() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
    mSubscriber = nullptr;
  }
  Super::BeginDestroy();
}

UGloamUITransitionScreenComponent* UGloamUILoadingScreen::GetTransitionScreen() const {
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUITransitionScreenComponent>(GLOAMUI_TransitionScreen) : nullptr;
}

void UGloamUILoadingScreen::OnMessage(const FBroadcastMessage& _Message) {
  switch (_Message.Channel) {
    case BROADCAST_PlatformSaveStarted: OnSaveStarted(); break;
    // Only the flag is cleared here; Update still keeps the icon for its minimum time.
    case BROADCAST_EngineSavesChanged: bSaveInProgress = 0; break;
    case BROADCAST_EngineCheckpointLoadBegins: OnLoadStarted(); break;
    case BROADCAST_EngineCheckpointLoadEnded: OnLoadEnded(); break;
    default: break;
  }
}

// If no movie load was started and the clip is already there, its intro is replayed and its time
// starts again.
void UGloamUILoadingScreen::OnSaveStarted() {
  const UBOOL bStarted = FindSubMovie(NAME_SaveLoadIcon()) && LoadSubMovieByName(NAME_SaveLoadIcon());
  if (!bStarted && SavingClip) {
    SavingClip->GotoAndPlay(TEXT("intro"));
    SaveIconTime = 0.f;
  }
  // The intro plays when the content arrives.
  if (!bSaveInProgress) {
    bSaveInProgress = 1;
    bSaveIconShown = 1;
  }
}

UBOOL UGloamUILoadingScreen::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != NAME_SaveLoadIcon()) return FALSE;
  SaveIconMovie = _Content;
  if (_Content) {
    SavingClip = _Content->GetObject(TEXT("Saving_mc"));
    if (SavingClip) {
      SetGFxTextFieldText(SavingClip->GetObject(TEXT("txt_mc")), LocalizeGlobalUIText(TEXT("Global_Saving"), TRUE));
      // The movie calls back at the end of the outro, and OnOutroFinished then unloads it.
      SavingClip->SetFunction(TEXT("onOutroFinished"), this, FName(TEXT("OnOutroFinished")));
    }
  }
  // The save may end before the icon's content arrives. bSaveIconShown is still set then, because
  // Update does nothing without a clip, so the icon gets its intro and minimum time anyway.
  if (SavingClip && (bSaveInProgress || bSaveIconShown)) {
    SavingClip->GotoAndPlay(TEXT("intro"));
    SaveIconTime = 0.f;
  }
  return TRUE;
}

void UGloamUILoadingScreen::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != NAME_SaveLoadIcon()) return;
  // Both point into the unloaded movie; a null clip also stops Update.
  SavingClip = nullptr;
  SaveIconMovie = nullptr;
}

void UGloamUILoadingScreen::OnOutroFinished() { UnloadSubMovieByName(NAME_SaveLoadIcon()); }

// Starts the outro once the minimum time has passed and the save has ended. A save of 0.5 seconds
// shows the icon for about 2; one of 5 seconds keeps it until the update after its end.
void UGloamUILoadingScreen::Update(FLOAT _DeltaTime) {
  if (!bSaveIconShown || !SavingClip) return;
  SaveIconTime += _DeltaTime;
  if (SaveIconTime < SaveIconMinTime || bSaveInProgress) return;
  SaveIconTime = 0.f;
  SavingClip->GotoAndPlay(TEXT("outro"));
  // Cleared so that the outro is started once and not on every following frame.
  bSaveIconShown = 0;
}

// Plays the movie if asked and fades to black, with _FadeTime read as in FadeOut. Further calls
// are ignored until EndLoadingScreen.
void UGloamUILoadingScreen::StartLoadingScreen(FLOAT _FadeTime, UBOOL _bPlayMovie, FName _Movie) {
  UGloamUITransitionScreenComponent* Screen = GetTransitionScreen();
  if (bLoadingScreenShown || !Screen) return;
  if (bSaveIconShown && SavingClip) {
    // The icon vanishes at once; its outro follows once the save has ended.
    SaveIconTime = SaveIconMinTime;
    SavingClip->SetFloat(TEXT("alpha"), 0.f);
  }
  LoadingMovieRequested = _bPlayMovie ? 1.f : 0.f;
  // No movie name is passed on as an empty string, not as the text of NAME_None.
  if (_bPlayMovie && GEngine) GEngine->PlayLoadMapMovie(_Movie == NAME_None ? TEXT("") : *_Movie.ToString());
  Screen->FadeOut(_FadeTime, TRANSITIONREASON_Loading);
  if (UGloamAudioManager* Audio = EngineAudioManager()) Audio->PlayUISound2D();
  bLoadingScreenShown = 1;
}

// Works without a matching start as well: clearing an unset reason changes nothing, and the fade
// in still runs unless another reason holds the black.
void UGloamUILoadingScreen::EndLoadingScreen(FLOAT _FadeTime) {
  UGloamUITransitionScreenComponent* Screen = GetTransitionScreen();
  if (!Screen) return;
  ConditionalStopFullScreenMovie();
  LoadingMovieRequested = 0.f;
  Screen->FadeIn(_FadeTime, TRANSITIONREASON_Loading);
  bLoadingScreenShown = 0;
}

void UGloamUILoadingScreen::ConditionalStopFullScreenMovie() {
  // Returning here keeps the loading-ended sound event for a movie that was really stopped.
  if (!GFullScreenMovie || !GFullScreenMovie->IsMoviePlaying()) return;
  if (GEngine) GEngine->StopMovie();
  else GFullScreenMovie->StopMovie();
  if (UGloamAudioManager* Audio = EngineAudioManager()) Audio->PlayLoadingEndedEvent();
}

void UGloamUILoadingScreen::OnLoadStarted() {
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  const FCheckpointInfo* Slot = Engine ? Engine->GetCurrentSaveSlotInfo() : nullptr;
  // A time of zero makes the screen black at once. The slot's own movie is used when it names one.
  StartLoadingScreen(0.f, TRUE, Slot && !Slot->MovieName.IsEmpty() ? FName(*Slot->MovieName) : FName(NAME_None));
}

void UGloamUILoadingScreen::OnLoadEnded() {
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  const FCheckpointInfo* Slot = Engine ? Engine->GetCurrentSaveSlotInfo() : nullptr;
  FString TransitionMap;
  // If the setting is missing, the map name stays empty and every finished load ends the loading
  // screen. When the slot's map is the transition map, ignoring case, bLoadingScreenShown stays
  // set too, so a following load does not start the screen again.
  if (GConfig) GConfig->GetString(TEXT("URL"), TEXT("TransitionMap"), TransitionMap, GEngineIni);
  // Only the transition map is reached: the screen stays black.
  if (Slot && !TransitionMap.IsEmpty() && appStricmp(*Slot->MapName, *TransitionMap) == 0) return;
  EndLoadingScreen(0.f);
}

// A null loading screen is ignored, so the caller need not check its lookup first.
void SetLoadingScreenName(UGloamUILoadingScreen* _Loading, const FString& _Name) {
  if (_Loading) _Loading->mLoadingScreenName = _Name;
}
