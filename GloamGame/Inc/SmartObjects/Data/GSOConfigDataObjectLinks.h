// Configuration data that links smart objects: a master drives its slaves (a lever and the doors
// it opens). Each placement's instance lists the other side.
#pragma once

#include "Data/GSOConfigData.h"
#include "Data/GSOPropertyHandle.h"
#include "UnArray.h"

class AActor;

class UGSOConfigDataObjectMaster : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataObjectMaster, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataObjectSlave : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataObjectSlave, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataObjectMasterInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataObjectMasterInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  TArray<AActor*> mSlaveList;
  // mSlaveList as it stood before the editor's change of it.
  TArray<AActor*> mSlaveListBeforeEdit;
  // "mIsAMaster" of its group; empty until its start of play.
  NOT_REFLECTED FGSOPropertyHandle mIsAMasterHandle;

  void DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const override;
  UBOOL ReferencesOnlyStaticActors() override;
  void InitializeRuntime() override;
  // Drops stale links as it reports them.
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  // An edit of mSlaveList carries its master to the slave side: added, removed or replaced
  // slaves hear of it, a slave that cannot take it is refused.
  void PreEditChangeProperty(UProperty* PropertyAboutToChange) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void RemoveSlave(AActor* _Slave);
};

class UGSOConfigDataObjectSlaveInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataObjectSlaveInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // At most one master.
  TArray<AActor*> mMasterList;
  // "mIsASlave" of its group; empty until its start of play.
  NOT_REFLECTED FGSOPropertyHandle mIsASlaveHandle;

  void DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const override;
  void InitializeRuntime() override;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void AddMaster(AActor* _Master);
  void RemoveMaster(AActor* _Master);
};

// The relation instances (of the master or slave configuration class _Class) of another smart
// object; none for an actor that is not a smart object.
void CollectGSORelationInstances(AActor* _Object, UClass* _Class, TArray<UGSOConfigDataInstance*>& _Out);
