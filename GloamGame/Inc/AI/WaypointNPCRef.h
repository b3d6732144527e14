// A level actor that stands for a kind of NPC without being one, where waypoint scripting or a
// dialogue must name one: the designer types the NPC definition type's name, and the actor finds
// the skinning and animation definitions of that type, loading their package when it is not in.
#pragma once

#include "AsyncPackageRegistry.h"
#include "UnActor.h"
#include "UnString.h"

class UGloamNPCAnimationDefinitionBase;
class UGloamNPCDefinitionPackagesBase;
class UGloamNPCSkinningDefinitionBase;
class UPackage;

class AWaypointNPCRef : public AActor, public IAsyncLoadingInterface {
  DECLARE_CLASS(AWaypointNPCRef, AActor, CLASS_Placeable, GloamGame)

public:
  // mNPCDefinitionType of a type name the enumeration lacks.
  enum : BYTE { NPCTYPE_Unknown = 255 };

  // Empty until resolved.
  UGloamNPCSkinningDefinitionBase* mSkinningDefinition = nullptr;
  UGloamNPCAnimationDefinitionBase* mAnimationDefinition = nullptr;
  // The type as the designer typed it: an entry's type name in the definition list.
  FString mNPCTypeName;
  // The NPC definition list (a UGloamNPCDefinitionPackagesBase) whose entries name the packages.
  UObject* mDefinitionList = nullptr;
  // The value of ENPCDefinitionType that mNPCTypeName stands for.
  BYTE mNPCDefinitionType = 0;

  void PostLoad() override;
  // Lets go of the package it asked for: the registry must not call a reference that is gone.
  void BeginDestroy() override;

  // In the editor the type value follows mNPCTypeName first. Without the type's package in, the
  // package is asked for and the definitions follow when it arrives.
  void ResolveNPCDefinitions();
  // The definitions are kept when their package goes.
  void OnPackageReleased() {}
  UBOOL HasNPCDefinition() const { return mSkinningDefinition != nullptr; }
  // The list's package for mNPCDefinitionType; empty without a list or an entry for the type.
  void GetNPCPackageName(FString& _OutPackageName) const;
  // mDefinitionList as a definition list; null when it is none.
  UGloamNPCDefinitionPackagesBase* GetDefinitionList() const;

  // -- The package registry's listener --
  UObject* GetAsyncLoadingOwner() override { return this; }
  void OnPackageLoaded(UPackage* _Package) override;
  void OnPackageUnloaded(UPackage* /*_Package*/) override { OnPackageReleased(); }
  UBOOL IsPackageLoaded() override { return HasNPCDefinition(); }
  FString GetAsyncPackageName() override;

private:
  // The editor's step: the type value of the first list entry named mNPCTypeName.
  void UpdateNPCDefinitionType(const UGloamNPCDefinitionPackagesBase* _List);
};
