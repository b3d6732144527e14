// The disturbances the whole AI shares (not one NPC's): the AI manager owns the manager, updates it
// every frame and clears it when a checkpoint loads. The activity map reads how many there are and
// hands it the hero's moves while the STAGE searches for him.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnVector.h"

class UGloamAIDisturbance;
class UGloamAIManager;

// One move of the hero as the search records it.
struct FGloamHeroMoveSample {
  FVector mPosition;
  INT mRoomID = -1;
  BYTE mRecordKind = 0;
  BYTE mSampleKind = 0;
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGloamHeroMoveSample)

class UGloamAIGlobalDisturbancesManager : public UObject {
  DECLARE_CLASS(UGloamAIGlobalDisturbancesManager, UObject, 0, GloamGame)

public:
  UGloamAIManager* mManager = nullptr;
  // The global disturbances (disturbance objects).
  TArray<UObject*> mDisturbances;
  // The hero's moves taken while a search runs.
  TArray<FGloamHeroMoveSample> mHeroMoveSamples;

  virtual void Initialize(UGloamAIManager* _Manager) { mManager = _Manager; }
  virtual void Update(FLOAT _DeltaSeconds);
  // Forgets every disturbance and sample.
  virtual void Clear();
  INT GetNumGlobalDisturbances() const { return mDisturbances.Num(); }
  // The newest disturbance with the id, or null.
  UGloamAIDisturbance* FindById(INT _Id) const;
  // Taken only while the STAGE searches and no chase runs (the caller tests both).
  virtual void AddHeroMoveSample(const FGloamHeroMoveSample& _Sample) { mHeroMoveSamples.AddItem(_Sample); }
};
