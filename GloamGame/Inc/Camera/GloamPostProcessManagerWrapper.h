// The game info's post-process stack: the script object that owns the effect manager, which blends
// the game's post-process effects into every view.
#pragma once

#include "UnObject.h"

class FGloamPostProcessEffectManager;

class UGloamPostProcessManagerWrapper : public UObject {
  DECLARE_CLASS(UGloamPostProcessManagerWrapper, UObject, CLASS_Config, GloamGame)

public:
  // Owned; made with the wrapper (its class default object has none).
  NOT_REFLECTED FGloamPostProcessEffectManager* mEffectManager = nullptr;
  // The player camera's effect stack: its base effect (-1: none) and how the focus abilities'
  // looks blend in and out (seconds).
  INT mBaseEffectHandle = -1;
  FLOAT mFocusBlendInTime = 0.3f;
  FLOAT mFocusBlendOutTime = 0.5f;

  ~UGloamPostProcessManagerWrapper() override;
  void PostInitProperties() override;
  void BeginDestroy() override;
  void Serialize(FArchive& Ar) override;
  // The layers' assets stay alive while their layers do.
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
