/*
 * Runs an element that crumbles once the hero rests on a support and then falls. While armed, Tick
 * watches the hero's vertical navigation; StartCrumbling sets a timer, and its end calls Fall. The
 * notify at the end of the animation hides the mesh and resets the element. The current state
 * lives in an animation variable on the mesh, not in a field, so without a mesh it reads as
 * intact.
 */
#include "GloamCrumblingElement.h"

#include "3C/Gloam3CComponentManager.h"
#include "AkSoundAssets.h"
#include "AnimNotifyEvents.h"
#include "GloamAudioDevice.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "PendingBodyUpdates.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnForceFeedback.h"
#include "UnParticleSystemComponent.h"
#include "UnScript.h"
#include "UnSkeletalMeshComponent.h"

#include <utility>

namespace {

// The controller's script function of that name, when it has one of that signature.
template <class TSignature, class... TArgs> void CallPlayerFunction(AGloamPlayerController* _Player, const TCHAR* _Name, TArgs&&... _Args) {
  const FName Name(_Name);
  // A missing function is skipped quietly. The lookup goes by name only, so the caller's
  // TSignature has to match the script function's parameters.
  if (!_Player || !_Player->FindFunction(Name)) return;
  ScriptPrivate::TScriptCall<TSignature>::CallEvent(_Player, Name, std::forward<TArgs>(_Args)...);
}

}  // namespace

IMPLEMENT_CLASS(AGloamCrumblingElement) {
  CONFIG(Engine);
  PROPERTY(mMesh, CPF_Edit);
  PROPERTY(mCameraShake, CPF_Edit);
  PROPERTY(mForceFeedback, CPF_Edit);
  PROPERTY(mCrumbleEffect, CPF_Edit);
  PROPERTY(mFallEffect, CPF_Edit);
  PROPERTY(mCollisionOverrides, CPF_Edit);
  PROPERTY(mCrumbleDelay, CPF_Edit);
  PROPERTY(mFallSound, CPF_Edit);
  PROPERTY(mCrumbleSound, CPF_Edit);
  PROPERTY(mCrumbleTimer, CPF_Transient);
  PROPERTY_BOOL(mArmed, CPF_Transient);
}

void AGloamCrumblingElement::PostBeginPlay() {
  Super::PostBeginPlay();
  for (UParticleSystemComponent* Effect : {mCrumbleEffect, mFallEffect}) {
    if (!Effect) continue;
    // Not to start by themselves: StartCrumbling and Fall activate them at their own moments.
    Effect->bAutoActivate = 0;
    if (!Effect->IsAttached()) AttachComponent(Effect);
  }
}

UBOOL AGloamCrumblingElement::Tick(FLOAT DeltaSeconds, ELevelTick TickType) {
  if (!Super::Tick(DeltaSeconds, TickType)) return FALSE;
  if (mArmed) {
    AGloamPlayerController* Player = GetLocalGloamPlayerController();
    const FGloam3CVerticalNavigation* VN = Player ? GetHeroVerticalNavigation(Cast<AGloamPawn_Hero>(Player->Pawn)) : nullptr;
    if (VN && VN->RestsOnSupport()) {
      // Disarmed first, so one arming gives one crumble although the hero goes on resting there in
      // the next frames.
      mArmed = 0;
      StartCrumbling();
      // Leaves before the timer step, so this frame's time is not taken from the delay that was
      // just set.
      return TRUE;
    }
  }
  // A delay of 0 or less leaves the timer there: such an element crumbles but never falls.
  if (mCrumbleTimer > 0.f) {
    mCrumbleTimer -= DeltaSeconds;
    if (mCrumbleTimer <= 0.f) Fall();
  }
  return TRUE;
}

void AGloamCrumblingElement::OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify) {
  Super::OnAnimationEvent(Event, Notify);
  if (!Notify || !Notify->IsA(UAnimNotify_OnAnimEndEvent::StaticClass())) return;
  if (mMesh) mMesh->SetHiddenGame(TRUE);
  ResetElement();
}

INT AGloamCrumblingElement::GetCrumblingState() const {
  INT State = CRUMBLING_Intact;
  if (mMesh) mMesh->GetAnimVariableInt(FName(CRUMBLING_StateParameter), State);
  return State;
}

void AGloamCrumblingElement::SetCrumblingState(INT _State) {
  if (mMesh) mMesh->SetAnimVariableInt(FName(CRUMBLING_StateParameter), _State);
}

void AGloamCrumblingElement::StartCrumbling() {
  SetCrumblingState(CRUMBLING_Crumbling);
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
    CallPlayerFunction<void(UForceFeedbackWaveform*, FLOAT)>(Player, TEXT("PlayForceFeedback"), mForceFeedback, 1.f);
    CallPlayerFunction<void(UCameraShake*, FLOAT, UBOOL)>(Player, TEXT("PlayCameraShake"), mCameraShake, 1.f, FALSE);
  }
  if (mCrumbleSound) UGloamAudioDevice::PostSoundEvent(this, mCrumbleSound, NAME_None);
  if (mCrumbleEffect) mCrumbleEffect->ActivateSystem();
  // Tick counts this down to Fall: a delay of 1.5 seconds at 30 frames per second takes about 45
  // ticks.
  mCrumbleTimer = mCrumbleDelay;
}

void AGloamCrumblingElement::Fall() {
  SetCrumblingState(CRUMBLING_Fallen);
  // Ends the countdown whoever calls Fall; time left on it would make Tick call Fall again.
  mCrumbleTimer = 0.f;
  if (URB_BodyInstance* Body = mMesh ? mMesh->BodyInstance : nullptr) {
    // The body's collision change is queued here, not applied on the spot.
    FPendingBodyUpdates::Queue(Body, mCollisionOverrides[0], mCollisionOverrides[1], mCollisionOverrides[2]);
  }
  // The hero may still be standing on the mesh, so his controller is told to let go of it.
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) Player->ReleaseSupport(mMesh);
  if (mFallSound) UGloamAudioDevice::PostSoundEvent(this, mFallSound, NAME_None);
  if (mFallEffect) mFallEffect->ActivateSystem();
}

void AGloamCrumblingElement::ResetElement() {
  // The element stays disarmed after a reset, so it does not crumble again until mArmed is set
  // anew.
  mArmed = 0;
  mCrumbleTimer = 0.f;
  SetCrumblingState(CRUMBLING_Intact);
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
    // Stops the feedback and shake that StartCrumbling began, in case they are still playing.
    CallPlayerFunction<void(UForceFeedbackWaveform*)>(Player, TEXT("StopForceFeedback"), mForceFeedback);
    CallPlayerFunction<void(UCameraShake*)>(Player, TEXT("StopCameraShake"), mCameraShake);
  }
  if (mCrumbleEffect) mCrumbleEffect->DeactivateSystem();
}
