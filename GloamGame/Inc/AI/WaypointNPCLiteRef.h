// A light-weight NPC reference in a routine: it names a light-weight NPC definition by type and
// resolves the type's skinning and animation definitions, loading their package when it is not in.
#pragma once

#include "AsyncPackageRegistry.h"
#include "UnActor.h"
#include "UnString.h"

class UGloamNPCAnimationDefinitionLite;
class UGloamNPCDefinitionPackagesBase;
class UGloamNPCSkinningDefinitionBase;
class UPackage;

class AWaypointNPCLiteRef : public AActor, public IAsyncLoadingInterface {
  DECLARE_CLASS(AWaypointNPCLiteRef, AActor, CLASS_Placeable, GloamGame)

public:
  // Bits of mRefFlags.
  enum : DWORD {
    // It holds a package of the loader (let go at destruction).
    NPCLITEREF_Registered = 1u << 0,
    // It waits for the package loader.
    NPCLITEREF_LoadPending = 1u << 1,
  };
  // Definition types that name none.
  enum : BYTE { NPCLITEREF_TypeNone = 0, NPCLITEREF_TypeNoneAlt = 70 };

  UGloamNPCSkinningDefinitionBase* mSkinningDefinition = nullptr;
  UGloamNPCAnimationDefinitionLite* mAnimationDefinition = nullptr;
  DWORD mRefFlags = 0;
  // Whose default object is the definition package table (the light-weight NPCs' by default).
  UClass* mDefinitionPackagesClass = nullptr;
  // A value of "ENPCDefinitionType".
  BYTE mDefinitionType = NPCLITEREF_TypeNone;

  // Resolves both definitions again: from the type's package when it is in, else once the loader
  // has brought it.
  void Refresh();
  // The package name of its type's entry; empty for a type of none or one the table lacks.
  FString GetDefinitionName() const;
  UGloamNPCDefinitionPackagesBase* GetDefinitionPackages() const;
  UBOOL NamesDefinitionType() const { return mDefinitionType != NPCLITEREF_TypeNone && mDefinitionType != NPCLITEREF_TypeNoneAlt; }
  UBOOL IsLoadPending() const { return (mRefFlags & NPCLITEREF_LoadPending) != 0; }

  void PostInitProperties() override;
  void PostLoad() override;
  void BeginDestroy() override;

  // -- The package loader's listener --
  UObject* GetAsyncLoadingOwner() override { return this; }
  void OnPackageLoaded(UPackage* _Package) override;
  // The package went: so did both definitions.
  void OnPackageUnloaded(UPackage* _Package) override;
  UBOOL IsPackageLoaded() override { return mSkinningDefinition != nullptr; }
  FString GetAsyncPackageName() override { return GetDefinitionName(); }
};
