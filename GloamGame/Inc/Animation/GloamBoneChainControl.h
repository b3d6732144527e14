// The offset a skeletal control of the player character spreads along a chain of bones: each
// chain bone moves by its share of the offset, and its two companion bones move with it and turn
// about it as the chain bends.
#pragma once

#include "UnArray.h"
#include "UnMath.h"

class USkeletalMeshComponent;

struct FGloamBoneChainControl {
  // Its transforms in component space are the ones moved.
  USkeletalMeshComponent* Component = nullptr;
  INT RootBone = 0;
  INT ChainLength = 0;
  // ChainLength entries each.
  TArray<INT> ChainBones;
  TArray<INT> CompanionBonesA;
  TArray<INT> CompanionBonesB;
};

// Off at start: the shares grow with the square of the element's place instead of linearly.
extern UBOOL GBoneChainQuadraticWeights;

// Element i of N takes (i + 1) / N of the world offset (its square with the switch on); only the
// bones' translations are written. Nothing for a chain shorter than one or without a component.
void ApplyChainOffset(FGloamBoneChainControl& _Control, const FVector& _Offset);
