#include "GloamChaseManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(UGloamChaseManager) {
  PROPERTY_BOOL(mbChaseModeActive, CPF_Transient);
  PROPERTY(mChaseTime, CPF_Transient);
  PROPERTY(mHeroPawn, CPF_Transient);
  PROPERTY(mHeroController, CPF_Transient);
  PROPERTY(mChaseLocation, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mChaseDuration, CPF_Transient);
  PROPERTY(mEndPublisher, CPF_Transient);
}

void UGloamChaseManager::StartChase(const FVector& _Location) {
  mbChaseModeActive = 1;
  mChaseLocation = _Location;
  mChaseTime = 0.f;
  AGloamPlayerController* Controller = GetLocalGloamPlayerController();
  mHeroController = Controller;
  mHeroPawn = Controller ? Controller->Pawn : nullptr;
  if (!mPublisher) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    mPublisher->SetChannel(BROADCAST_ChaseStarted);
  }
  if (mPublisher->IsSubscribed()) mPublisher->PublishInteger(BROADCAST_ChaseStarted, 1);
}

void UGloamChaseManager::EndChase() {
  mbChaseModeActive = 0;
  mChaseDuration = mChaseTime;
  if (!mEndPublisher) {
    mEndPublisher = ConstructObject<UBroadcastPublisher>(this);
    mEndPublisher->SetChannel(BROADCAST_ChaseEnded);
  }
  if (mEndPublisher->IsSubscribed()) mEndPublisher->PublishInteger(BROADCAST_ChaseEnded, 0);
}

void UGloamChaseManager::PreLoadCheckpoint() {
  mbChaseModeActive = 0;
  mHeroPawn = nullptr;
}

void UGloamChaseManager::Tick(FLOAT _DeltaSeconds) {
  if (mbChaseModeActive) mChaseTime += _DeltaSeconds;
}

UBOOL UGloamChaseManager::IsTickable() const {
  return mbChaseModeActive && !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed);
}

void UGloamChaseManager::BeginDestroy() {
  mHeroPawn = nullptr;
  Super::BeginDestroy();
}
