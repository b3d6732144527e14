// How an NPC looks and moves: its skinning definition (body, movement values, voice, hand items)
// and its animation definition. The set-up and the spawning read what is here; the skinning
// builder's variants come with the builder.
#pragma once

#include "UnObject.h"

class UGloamNPCDefinition;
class USkeletalMesh;

class UGloamNPCSkinningDefinition : public UObject {
  DECLARE_CLASS(UGloamNPCSkinningDefinition, UObject, 0, GloamGame)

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

  UBOOL IsEnabled() const { return (mOptions & SKINOPT_Enabled) != 0; }
  UBOOL CarriesObject() const { return (mCarryFlags & SKINCARRY_CarriesObject) != 0; }
  UBOOL HasNoHeels() const { return (mFootFlags & SKINFOOT_NoHeel) != 0; }
};

// The NPC's animation data, handed with the skinning definition to the skinning builder.
class UGloamNPCAnimationDefinition : public UObject {
  DECLARE_CLASS(UGloamNPCAnimationDefinition, UObject, 0, GloamGame)
};
