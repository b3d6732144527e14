/*
 * Plays an echo: a camera look fades in, a movie runs if the mode asks for one, and the look fades
 * out again. Preparing loads the movie in steps, from the package reference through a loader to
 * its content, each step started by the callback of the one before. StartEcho begins at once or
 * leaves a pending flag, and Update then moves the phases on as the effects finish blending. The
 * movie phase ends by the movie's own completion callback. StopEcho resets it all from any phase.
 */
#include "GloamUIEchoComponent.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamHelpers.h"
#include "GloamObjectReference.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "ViewportRatioConstraints.h"
#include "Widgets/GFxHUDComponent.h"

IMPLEMENT_CLASS(UGloamEchoSettings) {
  PROPERTY(mFadeInTime, CPF_Edit);
  PROPERTY(mFadeOutTime, CPF_Edit);
  PROPERTY(mEffectParameters, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUIEchoComponent) {
  CONFIG(UI);
  NATIVE(OnObjectReferenceLoaded);
  NATIVE(OnObjectReferenceLoadError);
  NATIVE(OnMovieLoaded);
  NATIVE(OnAnimationCompleted);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mMode, CPF_Transient);
  PROPERTY(mPhase, CPF_Transient);
  PROPERTY(mEffectA, CPF_Transient);
  PROPERTY(mEffectB, CPF_Transient);
  PROPERTY(mEffectOnlySettings);
  PROPERTY(mMovieSettings);
  PROPERTY(mRootWidget, CPF_Transient);
  PROPERTY(mContent, CPF_Transient);
  PROPERTY(mLoader, CPF_Transient);
  PROPERTY(mMovieReference, CPF_Transient);
  PROPERTY(mChannel, CPF_Transient);
}

namespace {

// The window driver's aspect wish an echo makes: 16:9.
constexpr INT ASPECT_Echo = 3;
constexpr FLOAT EchoAspect = 1.7777778f;
// The effects' priorities: the look's block, and the colour correction just above it.
constexpr INT EchoEffectPriorityA = 0x380;
constexpr INT EchoEffectPriorityB = 0x381;

AGloamPawn_Hero* GetEchoHero() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  return Player ? Player->GetHero() : nullptr;
}

}  // namespace

// -- Preparing --------------------------------------------------------------------------------------

void UGloamUIEchoComponent::ListenToReference() {
  if (!mMovieReference) return;
  // The listener is added before Load, so a load that finishes at once still reaches the
  // callbacks. They compare with mMovieReference, which therefore has to be set already.
  mMovieReference->AddListener(this);
  mMovieReference->Load();
}

void UGloamUIEchoComponent::PrepareEcho(UGloamSwfReference* _Template) {
  if (IsEchoLoaded()) StopEcho();
  if (!_Template) return;
  mMovieReference = ConstructObject<UGloamSwfReference>(UGloamSwfReference::StaticClass(), this, NAME_None, RF_NoFlags, _Template);
  // The copy starts afresh: its template may have loaded already.
  mMovieReference->mObject = nullptr;
  mMovieReference->mLoadFlags = 0;
  mMovieReference->mListeners.Empty();
  ListenToReference();
}

// Both names are needed; if either is empty, the present echo stays as it is.
void UGloamUIEchoComponent::PrepareEchoByName(const FString& _MovieName, const FString& _SecondName) {
  if (_MovieName.IsEmpty() || _SecondName.IsEmpty()) return;
  if (IsEchoLoaded()) StopEcho();
  mMovieReference = ConstructObject<UGloamSwfReference>(this);
  mMovieReference->mPackageName = _MovieName;
  mMovieReference->mObjectName = _SecondName;
  ListenToReference();
}

// mContent is set last, in OnMovieLoaded, so this holds only after the whole chain of loading has
// run.
UBOOL UGloamUIEchoComponent::IsEchoLoaded() const { return mRootWidget && mContent && mLoader && mMovieReference; }

// Must be called before the reference has loaded, as OnObjectReferenceLoaded gives up without a
// root. The clip stays hidden until the movie phase.
void UGloamUIEchoComponent::SetRootWidget(UGFxObject* _Clip) {
  mRootWidget = _Clip;
  if (mRootWidget) mRootWidget->SetVisible(FALSE);
}

// A reference that has since been replaced is ignored.
void UGloamUIEchoComponent::OnObjectReferenceLoaded(UGloamObjectReferenceBase* _Reference) {
  if (!_Reference || _Reference != mMovieReference || !mRootWidget) return;
  mLoader = Cast<UGFxLoader>(mRootWidget->AttachMovie(TEXT("flash.display.Loader"), TEXT("echoLoader_mc"), 0, UGFxLoader::StaticClass()));
  if (!mLoader) return;
  // Listens before loading starts, so that the completion can't be missed.
  if (UGFxObject* Info = GetGFxContentLoaderInfo(mLoader)) Info->AddEventListener(TEXT("complete"), this, FName(TEXT("OnMovieLoaded")));
  const UObject* Movie = _Reference->mObject;
  // An object Bar in package Foo gives the path "/ package/Foo/Bar.gfx".
  if (Movie) LoadIntoLoader(mLoader, FString::Printf(TEXT("/ package/%s/%s.gfx"), *Movie->GetOutermost()->GetName(), *Movie->GetName()));
}

// A failed load also clears a pending start, so Update doesn't wait for a movie that won't come.
void UGloamUIEchoComponent::OnObjectReferenceLoadError(UGloamObjectReferenceBase* /*_Reference*/) { StopEcho(); }

void UGloamUIEchoComponent::OnMovieLoaded() {
  mContent = GetGFxContentObject(mLoader);
  if (mContent) mContent->SetFunction(TEXT("onComplete"), this, FName(TEXT("OnAnimationCompleted")));
}

// -- Playing ----------------------------------------------------------------------------------------

UGloamEchoSettings* UGloamUIEchoComponent::GetSettings() const {
  return mMode == ECHOMODE_Movie ? mMovieSettings : mMode == ECHOMODE_EffectOnly ? mEffectOnlySettings : nullptr;
}

// Does nothing while an echo is active. An effect-only echo needs no movie and begins at once; a
// movie that isn't ready leaves the pending flag, and Update later starts it as ECHOMODE_Movie.
void UGloamUIEchoComponent::StartEcho(BYTE _Mode) {
  if (IsEchoActive()) return;
  if (_Mode == ECHOMODE_EffectOnly || IsEchoLoaded()) {
    mMode = _Mode;
    mFlags |= ECHOFLAG_Active;
    BeginEffects();
    return;
  }
  mFlags |= ECHOFLAG_StartPending;
}

// Without a manager, settings or hero no effect is added, but the phase and the aspect constraint
// are still set.
void UGloamUIEchoComponent::BeginEffects() {
  mPhase = ECHOPHASE_FadeIn;
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  const UGloamEchoSettings* Settings = GetSettings();
  AGloamPawn_Hero* Hero = GetEchoHero();
  if (Effects && Settings && Hero) {
    FGloamPostProcessBlendParams Blend;
    Blend.Duration = 0.f;
    Blend.BlendInTime = Settings->mFadeInTime;
    // The fade-out isn't set here: FinishEcho passes its time to RemoveEffect.
    Blend.BlendOutTime = 0.f;
    Blend.Priority = EchoEffectPriorityB;
    Effects->AddEffect(mEffectB, Hero, Blend);
    CameraEffectStackAddColorCorrectionLayer(*Effects, mEffectB, FGloamPostProcessColorCorrectionParams(), nullptr,
                                             GetCameraEffectLayerName(CAMEFFECT_ColorCorrection));
    Blend.Priority = EchoEffectPriorityA;
    Effects->AddEffect(mEffectA, Hero, Blend);
    BuildCameraEffectStack(*Effects, mEffectA, Settings->mEffectParameters, TRUE);
  }
  PushAspectConstraint(ASPECT_Echo, TRUE, EchoAspect);
}

// An id of -1 stands for no effect and counts as not blending, so the phases aren't held up by it.
UBOOL UGloamUIEchoComponent::IsEffectABlending() const {
  const FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  return Effects && mEffectA != -1 && Effects->IsEffectBlending(mEffectA);
}

// Moves the echo on by at most one phase per call. A pending start waits here until the movie is
// loaded, and its fade is first looked at on the next call.
void UGloamUIEchoComponent::Update(FLOAT /*_DeltaTime*/) {
  if (mFlags & ECHOFLAG_StartPending) {
    if (!IsEchoLoaded()) return;
    mFlags &= ~ECHOFLAG_StartPending;
    if (!IsEchoActive()) {
      mMode = ECHOMODE_Movie;
      mFlags |= ECHOFLAG_Active;
      BeginEffects();
    }
    return;
  }
  if (!IsEchoActive()) return;
  if (mPhase == ECHOPHASE_FadeIn) {
    if (IsEffectABlending()) return;
    Announce(BROADCAST_EchoOpened);
    // Without a movie the look fades out directly, and BROADCAST_EchoMiddle isn't announced.
    if (mMode != ECHOMODE_Movie) {
      FinishEcho();
      return;
    }
    mPhase = ECHOPHASE_Movie;
    if (mRootWidget) mRootWidget->SetVisible(TRUE);
    if (mContent) mContent->GotoAndPlay(TEXT("_Intro"));
  } else if (mPhase == ECHOPHASE_FadeOut) {
    // The manager starts a blend-out at its next update and drops the entry once it has run: until
    // then the look is still fading.
    const FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
    if (IsEffectABlending() || (Effects && mEffectA != -1 && Effects->HasEffect(mEffectA))) return;
    Announce(BROADCAST_EchoClosed);
    StopEcho();
    PopAspectConstraint(ASPECT_Echo);
  }
}

void UGloamUIEchoComponent::OnAnimationCompleted() {
  // Only the movie's own completion counts.
  if (!IsEchoActive() || mPhase != ECHOPHASE_Movie) return;
  Announce(BROADCAST_EchoMiddle);
  FinishEcho();
}

// The phase changes even without an effect manager; Update then finds nothing blending and closes
// the echo on its next call.
void UGloamUIEchoComponent::FinishEcho() {
  mPhase = ECHOPHASE_FadeOut;
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  const UGloamEchoSettings* Settings = GetSettings();
  if (!Effects) return;
  const FLOAT FadeOut = Settings ? Settings->mFadeOutTime : 0.f;
  if (mEffectA != -1) Effects->RemoveEffect(mEffectA, FadeOut);
  if (mEffectB != -1) Effects->RemoveEffect(mEffectB, FadeOut);
}

// A running movie is sent to its outro, and its completion callback then starts the fade-out. In
// any other phase the echo stops at once.
void UGloamUIEchoComponent::EndEcho() {
  if (mPhase == ECHOPHASE_Movie && mContent) {
    mContent->GotoAndPlay(TEXT("_Outro"));
    return;
  }
  StopEcho();
}

// Can be called in any state, also when nothing was prepared, since each part is tested before it
// is undone.
void UGloamUIEchoComponent::StopEcho() {
  mFlags &= ~(ECHOFLAG_Active | ECHOFLAG_StartPending);
  mMode = ECHOMODE_Idle;
  mPhase = ECHOPHASE_Idle;
  if (mRootWidget) mRootWidget->SetVisible(FALSE);
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (Effects && mEffectA != -1 && Effects->HasEffect(mEffectA)) {
    const FGloamPostProcessEffectEntry* Entry = Effects->FindEffect(mEffectA);
    // A look already blending out is left to finish with its own time.
    if (Entry && Entry->mState != EGloamPostProcessEffectState::BlendingOut) {
      Effects->RemoveEffect(mEffectA, 0.f);
      if (mEffectB != -1) Effects->RemoveEffect(mEffectB, 0.f);
    }
  }
  if (mContent && mLoader) {
    // The listener goes before the unload, while the loader can still give its info object.
    if (UGFxObject* Info = GetGFxContentLoaderInfo(mLoader)) Info->RemoveEventListener(TEXT("complete"));
    UnloadLoader(mLoader, TRUE);
    mLoader = nullptr;
    mContent = nullptr;
  }
  if (mMovieReference) {
    // Without this a late load would still call back into this component.
    mMovieReference->RemoveListener(this);
    mMovieReference = nullptr;
  }
}

// Creates the publisher on first use, on the channel in the upper 16 bits of BROADCAST_EchoOpened.
// With no subscriber nothing is sent.
void UGloamUIEchoComponent::Announce(INT _Message) {
  if (!mChannel) {
    mChannel = ConstructObject<UBroadcastPublisher>(this);
    mChannel->SetChannel(BROADCAST_EchoOpened & (INT)0xFFFF0000);
  }
  if (mChannel->IsSubscribed()) mChannel->PublishEmpty(_Message);
}

// -- The component ----------------------------------------------------------------------------------

void UGloamUIEchoComponent::NotifyPause(UBOOL _bPaused) {
  if (mPhase != ECHOPHASE_Movie || !mContent) return;
  mContent->Invoke(_bPaused ? TEXT("stop") : TEXT("play"), TArray<FASValue>());
}

void UGloamUIEchoComponent::Clean() {
  StopEcho();
  Super::Clean();
}

void UGloamUIEchoComponent::ClearContent(UBOOL _bA, UBOOL _bB) {
  StopEcho();
  Super::ClearContent(_bA, _bB);
}

void UGloamUIEchoComponent::BeginDestroy() {
  if (!IsTemplate()) StopEcho();
  Super::BeginDestroy();
}

// Saves just the movie's two names, empty if none is prepared; mode and phase are not written.
// LoadState must read them in the same order.
void UGloamUIEchoComponent::SaveState(FArchive& _Ar) {
  Super::SaveState(_Ar);
  FString MovieName = mMovieReference ? mMovieReference->mPackageName : FString();
  FString SecondName = mMovieReference ? mMovieReference->mObjectName : FString();
  _Ar << MovieName << SecondName;
}

void UGloamUIEchoComponent::LoadState(FArchive& _Ar) {
  Super::LoadState(_Ar);
  FString MovieName, SecondName;
  _Ar << MovieName << SecondName;
  // Prepares the movie but doesn't start it. Two empty names, saved without an echo, prepare
  // nothing.
  PrepareEchoByName(MovieName, SecondName);
}
