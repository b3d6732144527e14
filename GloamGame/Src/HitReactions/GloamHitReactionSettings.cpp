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

FGloamHitDamageResult UGloamHitReactionSettings::ComputeDamage(const FGloamHitDamage& _Damage) const {
  FGloamHitDamageResult Result;
  Result.mDamage = WordAsFloat(_Damage.mWords[0]);
  Result.mMultiplier = WordAsFloat(_Damage.mWords[1]);
  Result.mFlags = _Damage.mWords[2] & mHandledDamageFlags;
  return Result;
}

UBOOL UGloamHitReactionSettings::NotifyHitToGameRules(const FGloamHitRecord& _Hit, FLOAT _HealthBefore,
                                                      FLOAT _HealthAfter) {
  if (!mGameRulesPublisher) {
    mGameRulesPublisher = ConstructObject<UBroadcastPublisher>(this);
    mGameRulesPublisher->SetChannel(BROADCAST_HitResult);
  }
  if (mGameRulesPublisher->IsSubscribed()) {
    const FBroadcastValue Values[3] = {FBroadcastValue::MakePointer(const_cast<FGloamHitRecord*>(&_Hit)),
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

FGloamHitDamage UGloamHitReactionSettings::MakeDamage(FLOAT _Damage, FLOAT _Multiplier, DWORD _Flags) {
  FGloamHitDamage Damage;
  Damage.mWords[0] = FloatAsWord(_Damage);
  Damage.mWords[1] = FloatAsWord(_Multiplier);
  Damage.mWords[2] = _Flags;
  return Damage;
}
