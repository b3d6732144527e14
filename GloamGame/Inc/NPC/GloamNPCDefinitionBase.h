// What full and light NPC definitions share, and the asset-package record that NPC definitions and
// skinning definitions carry.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

// An on-demand streaming level holding assets of one kind of NPC: spawners and controllers that
// use the definition keep it loaded (a use count) while they do.
struct FGloamNPCAssetPackage {
  // The level's package name (None: no package).
  FName mPackageName;
  // Read by script.
  TArray<FString> mScriptNames;
};
DECLARE_STRUCT(FGloamNPCAssetPackage)

class UGloamNPCDefinitionBase : public UObject {
  DECLARE_CLASS(UGloamNPCDefinitionBase, UObject, 0, GloamGame)

public:
  // Its pawn's 64-bit value, which the pawn takes over and keeps (not reflected: content has no
  // 64-bit kind).
  NOT_REFLECTED QWORD mPawnValue = 0;
  // The actor class spawned to embody the NPC.
  UClass* mPawnClass = nullptr;
  // How bright focus vision lights the NPC up.
  FLOAT mFocusHighlightIntensity = 1.f;
};
