#include "KynapseEngine.h"

#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(UKynapseWorld) {
  PROPERTY_BOOL(mbHasKitWorld);
  PROPERTY(mKitTime, CPF_Transient);
  PROPERTY(mLastUpdateSeconds, CPF_Transient);
  PROPERTY(mLastAsyncUpdateSeconds, CPF_Transient);
  PROPERTY(mUpdateCount, CPF_Transient);
  PROPERTY(mPathData, CPF_Transient);
}

IMPLEMENT_CLASS(AKynapsePathdata) {}

IMPLEMENT_CLASS(UKynapseEngine) {}

UKynapseEngine* GetKynapseEngine() {
  static UKynapseEngine* Engine = nullptr;
  if (!Engine) {
    Engine = ConstructObject<UKynapseEngine>(UObject::GetTransientPackage(), FName(TEXT("KynapseEngine")));
    Engine->AddToRoot();
  }
  return Engine;
}

void TickKynapseWorld(UKynapseEngine* /*_Engine*/, UKynapseWorld* _World, FLOAT _DeltaSeconds) {
  if (!_World || !_World->mbHasKitWorld) return;
  const DOUBLE Start = appSeconds();
  _World->mKitTime += _DeltaSeconds;
  ++_World->mUpdateCount;
  _World->mLastUpdateSeconds = (FLOAT)(appSeconds() - Start);
  // The kit's asynchronous part has nothing to do without the kit.
  _World->mLastAsyncUpdateSeconds = 0.f;
}

UKynapseWorld* LoadKynapseWorld(UObject* _Outer, const TCHAR* _Name, const TCHAR* _Filename, DWORD _LoadFlags,
                                UObject* /*_Sandbox*/) {
  if (!_Name || !*_Name) return nullptr;
  return Cast<UKynapseWorld>(
      UObject::StaticLoadObject(UKynapseWorld::StaticClass(), _Outer, _Name, _Filename, _LoadFlags));
}

FKynapseManager& FKynapseManager::Get() {
  static FKynapseManager Manager;
  return Manager;
}

void FKynapseManager::AddPathData(UKynapseWorld* _World, AKynapsePathdata* _PathData) {
  if (_World && _PathData) _World->mPathData.AddUniqueItem(_PathData);
}

void FKynapseManager::RemovePathData(UKynapseWorld* _World, AKynapsePathdata* _PathData) {
  if (_World && _PathData) _World->mPathData.RemoveItem(_PathData);
}
