// How an NPC looks and moves: its skinning definition (body, movement values, voice, hand items)
// and its animation definition. The set-up and the spawning read what is here, the skinning
// builder its bodies.
#pragma once

#include "GloamOnDemandStreaming.h"
#include "UnObject.h"
#include "UnObjStructs.h"

class UAnimSet;
class UAnimTree;
class UGloamCustomAction;
class UGloamNPCDefinition;
class UMaterialInterface;
class UPhysicsAsset;
class USkeletalMesh;

// One skeletal mesh of a body, with the materials of its slots (none: the slot keeps its own).
struct FGloamNPCSkinPart {
  USkeletalMesh* mMesh = nullptr;
  TArray<UMaterialInterface*> mMaterials;
};
DECLARE_STRUCT(FGloamNPCSkinPart)

// One body an NPC may wear: its parts, the first of them worn by the main mesh.
struct FGloamNPCSkinVariant {
  enum : DWORD {
    // Bit of mFlags: worn only where the content check allows it.
    SKINVARIANT_Restricted = 1u << 0,
  };
  // The key spawn points ask for it by.
  FName mName;
  DWORD mFlags = 0;
  TArray<FGloamNPCSkinPart> mParts;

  UBOOL IsRestricted() const { return (mFlags & SKINVARIANT_Restricted) != 0; }
};
DECLARE_STRUCT(FGloamNPCSkinVariant)

// An extra hung at a socket now and then: with mProbability (0 to 1), one of the candidate meshes.
struct FGloamNPCSkinAttachmentSlot {
  FLOAT mProbability = 0.f;
  TArray<USkeletalMesh*> mCandidates;
  FName mSocket;
};
DECLARE_STRUCT(FGloamNPCSkinAttachmentSlot)

// What every skinning definition is, full NPCs' and light ones': what a spawn point resolves by
// name in its NPC package.
class UGloamNPCSkinningDefinitionBase : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamNPCSkinningDefinitionBase, UObject, 0, GloamGame)
};

class UGloamNPCSkinningDefinition : public UGloamNPCSkinningDefinitionBase {
  DECLARE_CLASS(UGloamNPCSkinningDefinition, UGloamNPCSkinningDefinitionBase, 0, GloamGame)

public:
  enum { NumMovementValues = 10 };
  enum : DWORD {
    // Bit of mOptions: the skinning builder dresses the NPC from it.
    SKINOPT_Enabled = 1u << 0,
  };
  enum : BYTE {
    // Bit of mCarryFlags: the NPC carries its spawn point's carried object.
    SKINCARRY_CarriesObject = 1u << 2,
  };
  enum : BYTE {
    // Bit of mFootFlags: its feet have no heels (the mesh's "fNoHeelParameter").
    SKINFOOT_NoHeel = 1u << 0,
  };

  // The movement values the pawn's movement fields take (walk, run and turn speeds and their rates).
  QWORD mMovementValues[NumMovementValues] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  BYTE mCarryFlags = 0;
  BYTE mFootFlags = 0;
  FLOAT mVoicePitch = 1.f;
  // The item each hand holds from the start (none: an empty hand).
  UObject* mHandItems[2] = {nullptr, nullptr};
  // Taken when the spawn point names no NPC definition.
  UGloamNPCDefinition* mDefaultNPCDefinition = nullptr;
  // When set, the NPC is dressed from this one instead.
  UGloamNPCSkinningDefinition* mReplacementDefinition = nullptr;
  // The value of the NPC's sound switch (empty: none).
  FString mSoundName;
  DWORD mOptions = 0;
  // The body worn when no variant applies.
  USkeletalMesh* mDefaultSkeletalMesh = nullptr;
  // What the main mesh is given with its body.
  UPhysicsAsset* mDefaultPhysicsAsset = nullptr;
  UAnimTree* mAnimTree = nullptr;
  TArray<UAnimSet*> mAnimSets;
  TArray<FGloamNPCSkinVariant> mVariants;
  // Worn over every variant: the first set in the normal build, the second in the other one.
  TArray<FGloamNPCSkinPart> mBaseParts;
  TArray<FGloamNPCSkinPart> mAltBaseParts;
  TArray<FGloamNPCSkinAttachmentSlot> mRandomAttachments;
  // The variant worn (-1: none chosen yet) and the last one a draw gave (-1: none yet); a
  // re-dressed NPC keeps its variant, the next draw goes on from the last.
  INT mChosenVariant = -1;
  INT mLastRandomVariant = -1;
  // Set by content: the on-demand level with this appearance's assets, kept loaded by its spawners.
  FGloamNPCAssetPackageRecord mAssetPackage;

  UBOOL IsEnabled() const { return (mOptions & SKINOPT_Enabled) != 0; }
  UBOOL CarriesObject() const { return (mCarryFlags & SKINCARRY_CarriesObject) != 0; }
  UBOOL HasNoHeels() const { return (mFootFlags & SKINFOOT_NoHeel) != 0; }
};

// What every animation definition is; resolved by name beside the skinning definition.
class UGloamNPCAnimationDefinitionBase : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamNPCAnimationDefinitionBase, UObject, 0, GloamGame)
};

// The NPC's animation data, handed with the skinning definition to the skinning builder.
class UGloamNPCAnimationDefinition : public UGloamNPCAnimationDefinitionBase {
  DECLARE_CLASS(UGloamNPCAnimationDefinition, UGloamNPCAnimationDefinitionBase, 0, GloamGame)

public:
  // The animations of the NPC's animation table, by entry (null: none); the NPC plays copies.
  TArray<UGloamCustomAction*> mAnimationTable;
};
