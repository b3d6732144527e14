/*
 * Gives its anim sets to the hero pawn once he exists and takes them back in BeginDestroy.
 * PreBeginPlay queues the actor, IsReadyForInitialization finds the hero and adds the group, and
 * GroupHandle links that to the later removal, with -1 for no group held. Both steps are broadcast
 * through Announce.
 */
#include "GloamAnimLoader.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnEngine.h"

IMPLEMENT_CLASS(AGloamAnimLoader) {
  PROPERTY(AnimSets, CPF_Edit);
  PROPERTY_BOOL(bHasAnimSets, CPF_Transient);
  PROPERTY(GroupHandle, CPF_Transient);
  PROPERTY(Hero, CPF_Transient);
  PROPERTY(Publisher, CPF_Transient);
}

void AGloamAnimLoader::PreBeginPlay() {
  Super::PreBeginPlay();
  // The hero comes after the level's actors have begun play: wait for him.
  AController::AddPendingInitialization(this);
}

UBOOL AGloamAnimLoader::IsReadyForInitialization() {
  Hero = GetHeroPawn();
  if (!Hero) return FALSE;
  if (!Super::IsReadyForInitialization()) return FALSE;
  bHasAnimSets = AnimSets.Num() > 0;
  // The handle test keeps a repeated call from adding the same group twice.
  if (bHasAnimSets && GroupHandle == -1) {
    GroupHandle = Hero->AddAnimSetGroup(AnimSets);
    Announce(ChannelAnimSetsAdded);
  }
  return TRUE;
}

void AGloamAnimLoader::BeginDestroy() {
  Super::BeginDestroy();
  // Without an engine or a living hero there is nobody to take the group from.
  if (!GEngine || !Hero || !Hero->IsAliveAndWell()) return;
  if (!bHasAnimSets || GroupHandle == -1) return;
  Hero->RemoveAnimSetGroup(GroupHandle);
  GroupHandle = -1;
  Announce(ChannelAnimSetsRemoved);
}

void AGloamAnimLoader::Announce(INT _Channel) {
  if (!Publisher && !IsTemplate()) {
    Publisher = ConstructObject<UBroadcastPublisher>(this);
    Publisher->SetChannel(_Channel);
  }
  if (!Publisher || !Publisher->IsSubscribed()) return;
  TArray<FBroadcastValue> Values;
  // An empty slot in AnimSets is sent along like the others.
  for (UAnimSet* Set : AnimSets) Values.AddItem(FBroadcastValue::MakeObject(Set));
  FBroadcastMessage Message;
  Message.Channel = _Channel;
  Message.ValueCount = Values.Num();
  Message.Values = Values.GetData();
  Publisher->Publish(Message);
}
