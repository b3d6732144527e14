// What a critter is: its body, its sounds, how fast it grows nervous and afraid, how strongly it
// takes each kind of stimulus, how it grades them and what it sees with. Designers edit one per
// kind of dog, bird or camera; the critter copies what it needs when it applies it.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UAkEvent;
class UAnimSet;
class UAnimTree;
class UDistributionFloat;
class UGloamAIReactionRuleSet;
class UGloamAISensorConfig;
class UParticleSystem;
class UPhysicsAsset;
class USkeletalMesh;

// One row of a critter's stimulus-strength table: the stimulus types it answers and the strength by
// distance.
struct FGloamAICritterStimulusStrength {
  TArray<BYTE> mStimulusTypes;
  UDistributionFloat* mCurve = nullptr;
};
DECLARE_STRUCT(FGloamAICritterStimulusStrength)

// How a critter's two triggers fill, and how strongly stimuli reach it.
class UGloamAICritterAlertSettings : public UObject {
  DECLARE_CLASS(UGloamAICritterAlertSettings, UObject, 0, GloamGame)

public:
  FLOAT mNervousUpperThreshold = 0.7f;
  FLOAT mNervousRate = 0.f;
  FLOAT mFearUpperThreshold = 0.7f;
  FLOAT mFearRate = 0.f;
  TArray<FGloamAICritterStimulusStrength> mStimulusStrengths;

  // The first row listing the type decides; null when none does.
  const FGloamAICritterStimulusStrength* FindStrengthRow(BYTE _Type) const;
};

// The critter's three sounds.
class UGloamAICritterSounds : public UObject {
  DECLARE_CLASS(UGloamAICritterSounds, UObject, 0, GloamGame)

public:
  UAkEvent* mCalmSound = nullptr;
  UAkEvent* mNervousSound = nullptr;
  UAkEvent* mDeathSound = nullptr;
};

class UGloamAICritterDefinition : public UObject {
  DECLARE_CLASS(UGloamAICritterDefinition, UObject, CLASS_Config, GloamGame)

public:
  // 1 and 2 are the kinds the AI tells apart; 3 has no element probe.
  enum : BYTE { CRITTERKIND_Harmless = 2, CRITTERKIND_NoProbe = 3 };
  BYTE meCritterKind = 0;
  USkeletalMesh* mSkeletalMesh = nullptr;
  UAnimSet* mAnimSet = nullptr;
  UPhysicsAsset* mPhysicsAsset = nullptr;
  UAnimTree* mAnimTree = nullptr;
  UParticleSystem* mDeathEffectTemplate = nullptr;
  UGloamAICritterSounds* mSounds = nullptr;
  UGloamAICritterAlertSettings* mAlertSettings = nullptr;
  UGloamAIReactionRuleSet* mReactionRules = nullptr;
  UGloamAISensorConfig* mPerception = nullptr;
};
