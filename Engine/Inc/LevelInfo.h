// Level information: the per-level settings designers edit, one object per level (ULevel::LevelInfo)
// of the class "LevelInfoUserClass" of the section "Engine.Level" names (the game's is
// UGloamGameLevelInfo), and the level's tickability.
//
// A level made for a map gets its information; a level whose content is in gets one when it has
// none, and is tickable unless it is a verozada level (a cinematic insert, whose package name
// begins with "000_Verozada-"); from then on each world tick gives a streamed level the tickability
// its streaming level asks for (GameTick.h).
#pragma once

#include "UnObject.h"
#include "UnScript.h"

class ULevel;

// One entry: a key and four values. Data saved before licensee version 75 held one value, which
// loading copies into the other three.
struct FLevelInfoEntry {
  INT Key = 0;
  INT Values[4] = {};
};
DECLARE_STRUCT(FLevelInfoEntry)

class ULevelInfo : public UObject {
  DECLARE_CLASS(ULevelInfo, UObject, CLASS_Config, Engine)

public:
  // Saving the level destroys its precomputed light volume.
  BITFIELD bDiscardLightVolume : 1 = 0;
  // A setting kept when the information is replaced by the user class.
  BITFIELD bLevelInfoFlag1 : 1 = 0;
  // The level belongs to the city hub; its static meshes are marked so (bCityHubMesh).
  BITFIELD bIsCityHub : 1 = 0;
  TArray<FLevelInfoEntry> LevelInfoEntries;

  void Serialize(FArchive& Ar) override;
  // bIsCityHub changed: every static mesh actor's component of the level takes the new value.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
};

// The licensee versions of the level's and the level information's data.
enum : INT {
  VER_LEVELINFO_REFERENCE = 13,       // the level's LevelInfo
  VER_LEVEL_EXTRA_OBJECT = 44,        // the level's second object
  VER_LEVELINFO_USERCLASS = 69,       // LevelInfo of the user class
  VER_LEVELINFO_ENTRY_VALUES = 75,    // four values per entry
};

// The class of "LevelInfoUserClass" of "Engine.Level" in the engine configuration when it names a
// level information class; else ULevelInfo.
UClass* GetLevelInfoUserClass();
// A new information of the user class for the level (the level is its outer).
ULevelInfo* CreateLevelInfo(ULevel* _Level);
// The outermost package's name begins with "000_Verozada-", without regard to case.
UBOOL IsVerozadaLevelName(const TCHAR* _PackageName);
