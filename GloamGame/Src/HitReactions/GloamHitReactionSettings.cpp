#include "GloamHitReactionSettings.h"

#include "Broadcast/BroadcastPublisher.h"
#include "UnClassBuilder.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamHitReactionSettings) {
  PROPERTY_INT(mReactingTypeMask);
  PROPERTY(mReactingTypeBits);
  PROPERTY_INT(mHandledDamageFlags);
  PROPERTY(mGameRulesPublisher);
}

namespace {

FLOAT WordAsFloat(DWORD _Word) {
  FLOAT Value;
  std::memcpy(&Value, &_Word, sizeof(Value));
  return Value;
}

DWORD FloatAsWord(FLOAT _Value) {
  DWORD Word;
  std::memcpy(&Word, &_Value, sizeof(Word));
  return Word;
}

}  // namespace

UBOOL UGloamHitReactionSettings::IsReactingToTypeNumber(INT _Number) const {
  if (_Number < 0) return FALSE;
  const INT Word = _Number / 32;
  return mReactingTypeBits.IsValidIndex(Word) && (((DWORD)mReactingTypeBits(Word) >> (_Number % 32)) & 1u) != 0;
}

FGloamHitDamageResult UGloamHitReactionSettings::ComputeDamage(const FGloamHitTypeSource& _Damage) const {
  FGloamHitDamageResult Result;
  Result.mDamage = _Damage.Damage;
  Result.mMultiplier = _Damage.DamageFactor;
  Result.mFlags = _Damage.Hits.Bits & mHandledDamageFlags;
  return Result;
}

UBOOL UGloamHitReactionSettings::NotifyHitToGameRules(const FGloamHitDescription& _Hit, FLOAT _HealthBefore,
                                                      FLOAT _HealthAfter) {
  if (!mGameRulesPublisher) {
    mGameRulesPublisher = ConstructObject<UBroadcastPublisher>(this);
    mGameRulesPublisher->SetChannel(BROADCAST_HitResult);
  }
  if (mGameRulesPublisher->IsSubscribed()) {
    const FBroadcastValue Values[3] = {FBroadcastValue::MakePointer(const_cast<FGloamHitDescription*>(&_Hit)),
                                       FBroadcastValue::MakeFloat(_HealthBefore),
                                       FBroadcastValue::MakeFloat(_HealthAfter)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_HitResult;
    Message.ValueCount = 3;
    Message.Values = Values;
    mGameRulesPublisher->Publish(Message);
  }
  return TRUE;
}

FGloamHitTypeSource UGloamHitReactionSettings::MakeDamage(FLOAT _Damage, FLOAT _Multiplier, DWORD _Flags) {
  FGloamHitTypeSource Damage;
  Damage.Damage = _Damage;
  Damage.DamageFactor = _Multiplier;
  Damage.Hits.Bits = _Flags;
  return Damage;
}
