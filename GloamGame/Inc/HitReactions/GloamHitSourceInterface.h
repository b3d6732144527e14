// What a hit's source answers about the hit it deals: which hit types it inflicts, its damage and
// its whole hit-type block.
#pragma once

#include "GloamHitReactionSystemInterface.h"

class UGloamHitSourceInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamHitSourceInterface, UInterface, GloamGame, IGloamHitSourceInterface)
};

class IGloamHitSourceInterface {
  DECLARE_NATIVE_INTERFACE(IGloamHitSourceInterface, UGloamHitSourceInterface)

  // The object that implements the interface.
  virtual UObject* GetHitSourceObject() = 0;
  virtual UBOOL IsInflictingHitType(EHitType /*_Type*/)
      PURE_VIRTUAL(IGloamHitSourceInterface::IsInflictingHitType, return FALSE;)
  virtual FLOAT GetInflictingDamage() PURE_VIRTUAL(IGloamHitSourceInterface::GetInflictingDamage, return 0.f;)
  virtual FGloamHitTypeSource GetHitTypeSource()
      PURE_VIRTUAL(IGloamHitSourceInterface::GetHitTypeSource, return FGloamHitTypeSource();)
};
