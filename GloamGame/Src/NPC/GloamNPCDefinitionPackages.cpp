/*
 * Keeps a config table that ties NPC definition types to package and asset names, and looks
 * entries up by kind. The kind is a number, the table holds names, so the ENPCDefinitionType
 * enumeration translates between them.
 */
#include "GloamNPCDefinitionPackages.h"

#include "UnClass.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamNPCDefinitionPackage, GloamGame) {
  PROPERTY(mType);
  PROPERTY(mPackageName);
  PROPERTY(mDefinitionName);
  PROPERTY(mSecondAssetName);
  PROPERTY(mFourthName);
}

IMPLEMENT_CLASS(UGloamNPCDefinitionPackagesBase) {
  CONFIG(Engine);
  PROPERTY(mNPCDefinitionPackages, CPF_Config);
}

IMPLEMENT_CLASS(UGloamNPCDefinitionPackages) {}

IMPLEMENT_CLASS(UGloamNPCDefinitionPackagesLite) {}

void UGloamNPCDefinitionPackagesBase::BeginDestroy() {
  mNPCDefinitionPackages.Empty();
  Super::BeginDestroy();
}

// Returns the first entry of that type, or null. The pointer leads into the table of _Packages and
// is good only while that array stays unchanged.
const FGloamNPCDefinitionPackage* FindNPCDefinitionEntry(const UGloamNPCDefinitionPackagesBase* _Packages, INT _Kind) {
  // The enumeration is the script package's; without it no kind has a name.
  const UEnum* Types = FindObject<UEnum>(ANY_PACKAGE, TEXT("ENPCDefinitionType"), TRUE);
  if (!Types || !_Packages) return nullptr;
  // The range check keeps GetEnum within the enumeration; a kind outside it is looked up as
  // NAME_None.
  const FName Type = _Kind >= 0 && _Kind < Types->NumEnums() ? Types->GetEnum(_Kind) : FName(NAME_None);
  for (const FGloamNPCDefinitionPackage& Entry : _Packages->mNPCDefinitionPackages) {
    if (Entry.mType == Type) return &Entry;
  }
  return nullptr;
}

UBOOL GetNPCDefinitionType(INT _Kind, const UGloamNPCDefinitionPackagesBase* _Packages, FString& _OutPackageName,
                           FString& _OutDefinitionName, FString& _OutSecondAssetName) {
  const FGloamNPCDefinitionPackage* Entry = FindNPCDefinitionEntry(_Packages, _Kind);
  // On FALSE the three output strings keep whatever the caller had in them.
  if (!Entry) return FALSE;
  _OutPackageName = Entry->mPackageName;
  _OutDefinitionName = Entry->mDefinitionName;
  _OutSecondAssetName = Entry->mSecondAssetName;
  return TRUE;
}
