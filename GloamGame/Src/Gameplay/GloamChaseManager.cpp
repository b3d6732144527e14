/*
 * Keeps the record of a running chase (place, duration, hero and controller) and announces its
 * start and end on the chase channel. StartChase fills in the record and then publishes; Tick adds
 * up the duration until EndChase or a checkpoint load clears the flag. The publisher is built on
 * first need and shared by both announcements.
 */
#include "GloamChaseManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamChaseManager) {
  PROPERTY_BOOL(bChaseActive, CPF_Transient);
  PROPERTY(mChaseKind, CPF_Transient);
  PROPERTY(mChaseDuration, CPF_Transient);
  PROPERTY(mChaseHero, CPF_Transient);
  PROPERTY(mChaseController, CPF_Transient);
  PROPERTY(mChaseLocation, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
}

UBroadcastPublisher* UGloamChaseManager::GetPublisher() {
  // Templates get no publisher, so callers must test the result for null.
  if (!mPublisher && !IsTemplate()) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    mPublisher->SetChannel(BROADCAST_ChaseMessages);
  }
  return mPublisher;
}

void UGloamChaseManager::StartChase(const FVector& _Location) {
  bChaseActive = 1;
  mChaseLocation = _Location;
  mChaseDuration = 0.f;
  mChaseHero = GetHeroPawn();
  mChaseController = mChaseHero ? Cast<AGloamPlayerController>(mChaseHero->Controller) : nullptr;
  UBroadcastPublisher* Publisher = GetPublisher();
  if (Publisher && Publisher->IsSubscribed()) Publisher->PublishInteger(BROADCAST_ChaseStarted, 1);
}

void UGloamChaseManager::EndChase() {
  // No test of a running chase: the listeners hear every end.
  UBroadcastPublisher* Publisher = GetPublisher();
  // Published before the reset below, while the chase's location and duration still stand.
  if (Publisher && Publisher->IsSubscribed()) Publisher->PublishInteger(BROADCAST_ChaseEnded, 1);
  bChaseActive = 0;
  mChaseLocation = FVector(0.f, 0.f, 0.f);
  mChaseDuration = 0.f;
}

// Drops the chase without publishing an end. Location and duration keep their old values until the
// next StartChase overwrites them.
void UGloamChaseManager::PreLoadCheckpoint() {
  Super::PreLoadCheckpoint();
  bChaseActive = 0;
  mChaseHero = nullptr;
}

void UGloamChaseManager::Tick(FLOAT _DeltaSeconds) {
  if (bChaseActive) mChaseDuration += _DeltaSeconds;
}

UBOOL UGloamChaseManager::IsTickable() const {
  return bChaseActive && !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed);
}

void UGloamChaseManager::BeginDestroy() {
  mChaseHero = nullptr;
  Super::BeginDestroy();
}
