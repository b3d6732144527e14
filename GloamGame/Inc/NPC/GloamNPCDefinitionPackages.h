// Where the content of each kind of NPC lives: per NPC definition type, the package that is loaded
// when an NPC of that kind is needed and the names of the assets in it. The two configurations
// (regular and light-weight NPCs) read their lists from the engine configuration.
#pragma once

#include "UnObject.h"

struct FGloamNPCDefinitionPackage {
  // The name of a value of the script enumeration "ENPCDefinitionType".
  FName mType;
  FString mPackageName;
  FString mDefinitionName;
  // The asset callers load with the definition.
  FString mSecondAssetName;
  // Kept with the entry; the look-up does not read it.
  FString mFourthName;
};
DECLARE_STRUCT(FGloamNPCDefinitionPackage)

class UGloamNPCDefinitionPackagesBase : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamNPCDefinitionPackagesBase, UObject, CLASS_Config, GloamGame)

public:
  TArray<FGloamNPCDefinitionPackage> mNPCDefinitionPackages;

  void BeginDestroy() override;
};

class UGloamNPCDefinitionPackages : public UGloamNPCDefinitionPackagesBase {
  DECLARE_CLASS(UGloamNPCDefinitionPackages, UGloamNPCDefinitionPackagesBase, CLASS_Config, GloamGame)
};

class UGloamNPCDefinitionPackagesLite : public UGloamNPCDefinitionPackagesBase {
  DECLARE_CLASS(UGloamNPCDefinitionPackagesLite, UGloamNPCDefinitionPackagesBase, CLASS_Config, GloamGame)
};

// The first entry of _Packages for the NPC definition type _Kind (its value name of
// "ENPCDefinitionType"; a kind past the enumeration's values is the none-name); null without the
// enumeration, without packages or without such an entry.
const FGloamNPCDefinitionPackage* FindNPCDefinitionEntry(const UGloamNPCDefinitionPackagesBase* _Packages, INT _Kind);

// Copies the package, definition and second asset names of the entry of _Kind. FALSE, leaving the
// outputs as they were, when there is none.
UBOOL GetNPCDefinitionType(INT _Kind, const UGloamNPCDefinitionPackagesBase* _Packages, FString& _OutPackageName,
                           FString& _OutDefinitionName, FString& _OutSecondAssetName);
