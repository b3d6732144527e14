// What describes downloadable content: one asset with its objects and texts, and the list of them.
// Their contents are script's.
#pragma once

#include "UnObject.h"
#include "UnString.h"

struct FDLCAssetTexts {
  FString Name;
  FString Description;
  FString PackageName;
  FString ContentId;
  FString Version;
};
DECLARE_STRUCT(FDLCAssetTexts)

class UDLCAsset : public UObject {
  DECLARE_CLASS(UDLCAsset, UObject, CLASS_Config, GloamGame)

public:
  TArray<UObject*> Assets;
  FDLCAssetTexts Texts;
};

class UDLCAssetList : public UObject {
  DECLARE_CLASS(UDLCAssetList, UObject, CLASS_Config, GloamGame)
};
