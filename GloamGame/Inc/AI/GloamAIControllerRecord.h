// What an NPC's controller keeps of its NPC across level unloads and checkpoints, and hands back
// before the NPC is spawned and set up again. Each bit group is a word of its own.
#pragma once

#include "UnGuid.h"
#include "UnMath.h"
#include "UnObject.h"
#include "UnObjStructs.h"

// One skinning choice of the NPC's mesh: one mesh component the skinning built, or one extra hung
// at a socket (mFlag0; mPartName is then the socket). mFlag1 is the build it was made in, mFlag2
// says it kept the main mesh's own body. Paths are "Package.Object".
struct FGloamAISkinPartRecord {
  FString mPartName;
  TArray<BYTE> mData;
  INT mValue = 0;
  BITFIELD mFlag0 : 1 = 0;
  BITFIELD mFlag1 : 1 = 0;
  BITFIELD mFlag2 : 1 = 0;
  FString mMeshPath;
  TArray<FString> mMaterialPaths;
};
DECLARE_STRUCT(FGloamAISkinPartRecord)

struct FGloamAIControllerRecord {
  // The record was filled; the pawn was alive and initialised when it was.
  BITFIELD bIsValid : 1 = 0;
  BITFIELD bHasPawnState : 1 = 0;
  INT mPawnID[4] = {0, 0, 0, 0};
  FVector mLocation;
  FRotator mRotation;
  // The spawner that owns the spawn point (its path name) and the spawn point.
  FName mSpawnerName;
  FName mSpawnPointName;
  // The waypoint of the NPC's current duty.
  FName mWaypointName;
  INT mWaypointNumber = 0;
  // Bit i: attachment slot i (0 to 6) was empty.
  INT mMissingAttachments = 0;
  // Restored only for a dead NPC.
  INT mPawnCounter = 0;
  // The NPC's saved smart-object property values.
  TArray<BYTE> mSmartObjectProperties;
  BITFIELD bHasSkinState : 1 = 0;
  TArray<FGloamAISkinPartRecord> mSkinParts;
  // The mesh's local bone transforms of a dead NPC; empty otherwise.
  TArray<FBoneAtom> mPose;
  // The class of the object the NPC carried; none when it carried nothing.
  FName mCarriedObjectClassPath;
  BYTE mFocusState = 0;
  BYTE mHandState[2] = {0, 0};
  BITFIELD bIsDead : 1 = 0;
  BITFIELD bDeathFlag : 1 = 0;
  FLOAT mPawnTimer = 0.f;
  // The container, stance and pawn state byte to restore.
  BYTE mContainerID = 0;
  BYTE mStance = 0;
  BYTE mPawnStateByte = 0;
  FGuid mGUID;
  // When set, the set-up applies mOverrideValue to the pawn's sense switches (script sets it).
  BITFIELD bOverrideValue : 1 = 0;
  INT mOverrideValue = 0;
  // Carried and copied only.
  FName mExtraName;
  BITFIELD bPawnFlag0 : 1 = 0;
  INT mRoomID = 0;
  // Dragged by the hero, the second drag state, the pawn's flag byte set, its flag 11, and its
  // alternative override-event flag.
  BITFIELD mFlagDragged : 1 = 0;
  BITFIELD mFlagDragState : 1 = 0;
  BITFIELD mFlagPawnByte : 1 = 0;
  BITFIELD mFlagPawn11 : 1 = 0;
  BITFIELD mFlagAltOverrideEvent : 1 = 0;
};
DECLARE_STRUCT(FGloamAIControllerRecord)
