/*
 * Kills the local hero on a script's order: it publishes his death, requests a bark and then
 * either starts the named death verozada or kills him outright.
 */
#include "GloamSeqAct_KillPlayer.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamVerozada.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_KillPlayer) {
  CONFIG(Engine);
  PROPERTY(mDeathVerozadaName, CPF_Edit);
}

void UGloamSeqAct_KillPlayer::Activated() {
  Super::Activated();
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (!Player || (Player->mControllerFlags & PCFLAG_HiddenFromNPCVision)) return;
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Player->Pawn);
  if (!Hero) return;

  if (Hero->mBroadcastPublisher && Hero->mBroadcastPublisher->IsSubscribed()) {
    // These values live only in this block, and ValueCount below must match the length of the
    // array.
    const FBroadcastValue Values[3] = {FBroadcastValue::MakeFloat(0.f), FBroadcastValue::MakeName(GetFName()),
                                       FBroadcastValue::MakeObject(this)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_HeroDied;
    Message.ValueCount = 3;
    Message.Values = Values;
    Hero->mBroadcastPublisher->Publish(Message);
  }
  // Kind 15 passes whatever mutes the hero's other barks.
  Hero->RequestBark(15);

  UGloamDeathVerozadaComponent* Death = GetGameDeathVerozada();
  // Without the component or a name there is no verozada to start, so the hero dies at once.
  if (!Death || mDeathVerozadaName.IsNone()) {
    Hero->DieAtOnce();
    return;
  }
  if (Death->SetUp(Hero, mDeathVerozadaName)) Death->StartVerozada();
}
