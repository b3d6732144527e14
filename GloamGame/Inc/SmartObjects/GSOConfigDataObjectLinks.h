// Configuration data that links smart objects: a master drives its slaves (a lever and the doors
// it opens). Each side lists the other.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class AActor;

class UGSOConfigDataObjectMaster : public UObject {
  DECLARE_CLASS(UGSOConfigDataObjectMaster, UObject, 0, GloamGame)

public:
  TArray<AActor*> mSlaves;
};

class UGSOConfigDataObjectSlave : public UObject {
  DECLARE_CLASS(UGSOConfigDataObjectSlave, UObject, 0, GloamGame)

public:
  TArray<AActor*> mMasters;
};
