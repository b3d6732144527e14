#include "GloamUIEchoComponent.h"

#include "Broadcast/BroadcastPublisher.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIEchoComponent) {
  PROPERTY(mEchoData, CPF_Transient);
  PROPERTY(mEchoMovie, CPF_Transient);
  PROPERTY(mEchoClip, CPF_Transient);
  PROPERTY_BOOL(mbLoaderActive, CPF_Transient);
  PROPERTY_BOOL(mbWaitingToPlay, CPF_Transient);
  PROPERTY(mPhase, CPF_Transient);
  PROPERTY(mVariant, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mHUDClip, CPF_Transient);
}

void UGloamUIEchoComponent::SetHUDClip(UGFxObject* _Clip) {
  mHUDClip = _Clip;
  if (mHUDClip) mHUDClip->SetVisible(FALSE);
}

void UGloamUIEchoComponent::PrepareEcho(UObject* _EchoData) {
  EndEcho();
  mEchoMovie = nullptr;
  mEchoClip.Empty();
  mEchoData = _EchoData ? UObject::StaticDuplicateObject(_EchoData, this) : nullptr;
  mbLoaderActive = mEchoData ? 1 : 0;
}

void UGloamUIEchoComponent::PlayEcho(BYTE _Variant) {
  if (mPhase != ECHO_Idle) return;
  mVariant = _Variant;
  if (!IsEchoLoaded()) {
    if (_Variant == 1 && mbLoaderActive) mbWaitingToPlay = 1;
    return;
  }
  StartPlaying();
}

void UGloamUIEchoComponent::StopEcho() {
  mbWaitingToPlay = 0;
  if (mPhase == ECHO_Shown) {
    mPhase = ECHO_Closing;
    return;
  }
  EndEcho();
}

void UGloamUIEchoComponent::OnEchoLoaded(UObject* _Movie, const FString& _Clip) {
  if (!mbLoaderActive) return;
  mEchoMovie = _Movie;
  mEchoClip = _Clip;
  if (mbWaitingToPlay && IsEchoLoaded()) {
    mbWaitingToPlay = 0;
    StartPlaying();
  }
}

void UGloamUIEchoComponent::OnOpeningEnded() {
  if (mPhase != ECHO_Opening) return;
  mPhase = ECHO_Shown;
  Announce(BROADCAST_EchoOpened);
}

void UGloamUIEchoComponent::OnMiddleEvent() {
  if (mPhase == ECHO_Idle) return;
  Announce(BROADCAST_EchoMiddle);
}

void UGloamUIEchoComponent::OnClosingEnded() {
  if (mPhase == ECHO_Idle) return;
  Announce(BROADCAST_EchoClosed);
  EndEcho();
}

void UGloamUIEchoComponent::StartPlaying() { mPhase = ECHO_Opening; }

void UGloamUIEchoComponent::EndEcho() {
  mPhase = ECHO_Idle;
  mbWaitingToPlay = 0;
}

void UGloamUIEchoComponent::Announce(INT _Channel) {
  if (!mPublisher) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    mPublisher->SetChannel(BROADCAST_EchoOpened & (INT)0xFFFF0000);
  }
  if (mPublisher->IsSubscribed()) mPublisher->PublishEmpty(_Channel);
}
