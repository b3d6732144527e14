// Configuration data that links smart objects: a master drives its slaves (a lever and the doors
// it opens). Each placement's instance lists the other side.
#pragma once

#include "Data/GSOConfigData.h"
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
  void DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const override;
  UBOOL ReferencesOnlyStaticActors() override;
};

class UGSOConfigDataObjectSlaveInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataObjectSlaveInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  // At most one master.
  TArray<AActor*> mMasterList;
  void DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const override;
};
