// What a hit's source answers when the hit reactions ask about the hit it deals: which hit types it
// inflicts, its damage and its damage record.
#pragma once

#include "GloamHitReactionSystemInterface.h"

class UGloamHitSourceInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamHitSourceInterface, UInterface, GloamGame, IGloamHitSourceInterface)
};

class IGloamHitSourceInterface {
  DECLARE_NATIVE_INTERFACE(IGloamHitSourceInterface, UGloamHitSourceInterface)

  // The object that implements the interface.
  virtual UObject* GetHitSourceObject() = 0;
  // _HitType is an EHitType bit number.
  virtual UBOOL IsInflictingHitType(INT /*_HitType*/)
      PURE_VIRTUAL(IGloamHitSourceInterface::IsInflictingHitType, return FALSE;)
  virtual FLOAT GetInflictingDamage() PURE_VIRTUAL(IGloamHitSourceInterface::GetInflictingDamage, return 0.f;)
  virtual FGloamHitTypeSource GetHitTypeSource()
      PURE_VIRTUAL(IGloamHitSourceInterface::GetHitTypeSource, return FGloamHitTypeSource();)
};
