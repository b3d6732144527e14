/*
 * Narrows a hit to the types a component reacts to, and separately publishes hits on the current
 * game's broadcast publisher.
 */
#include "GloamHitReactionSystemComponent.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Framework/GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamHitReactionSystemComponent) { PROPERTY(ReactingHitTypes, CPF_Edit); }

UGloamHitReactionSystemComponent::~UGloamHitReactionSystemComponent() = default;

FGloamHitTypeSource UGloamHitReactionSystemComponent::FilterHitTypeSource(const FGloamHitTypeSource& _Source) const {
  FGloamHitTypeSource Filtered = _Source;
  // Works on the copy, so the caller's source keeps its bits; damage and factor pass through even
  // if no bit is left.
  Filtered.Hits.Bits &= ReactingHitTypes.Bits;
  return Filtered;
}

void NotifyHitToGameRules(UGloamHitReactionSystemComponent* /*_Component*/, const FGloamHitDescription* _Hit,
                          FLOAT _First, FLOAT _Second) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UBroadcastPublisher* Publisher = Game ? Game->mHitPublisher : nullptr;
  // No game, no publisher or no subscriber ends the call before a message is built.
  if (!Publisher || !Publisher->IsSubscribed()) return;
  const FBroadcastValue Values[3] = {FBroadcastValue::MakePointer(const_cast<FGloamHitDescription*>(_Hit)),
                                     FBroadcastValue::MakeFloat(_First), FBroadcastValue::MakeFloat(_Second)};
  FBroadcastMessage Message;
  Message.Channel = BROADCAST_HitResult;
  Message.ValueCount = 3;
  // Message points at the local array, which is gone once this function returns.
  Message.Values = Values;
  Publisher->Publish(Message);
}
