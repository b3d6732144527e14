// What the hero's targeting hands around: a smart object's targeting hotspot as the object
// describes it, and the record of one target (smart-object hotspot, NPC or actor) as targeting
// builds it and the moves, the hands and the player input read it.
#pragma once

#include "CoreTypes.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnObjBase.h"
#include "UnString.h"
#include "UnVector.h"

class AActor;
class IGloamSmartObjectInterface;
class UPrimitiveComponent;

// Bits of FGloamTargetingHotspot::mFlags: kept out of interaction targeting; bit 0 is also what
// the bow needs, bit 1 what the hotspot-point query needs.
inline constexpr DWORD HOTSPOTFLAG_Bow = 1u << 0;
inline constexpr DWORD HOTSPOTFLAG_Point = 1u << 1;

struct FGloamTargetingHotspot {
  FLOAT mRadius = 0.f;
  FName mName;
  FVector mCentre;
  FVector mFacing = FVector(1.f, 0.f, 0.f);
  DWORD mFlags = 0;
  FName mGroupName;
  // Handed to IsTargetingHotspotEnabled.
  FName mEnableKey;
  // Degrees; 360 or more: no limit.
  FLOAT mHorizontalArc = 360.f;
  FLOAT mVerticalArc = 360.f;
  FName mOverrideName;
};
DECLARE_STRUCT(FGloamTargetingHotspot)

// Bits of FGloam3CActionData::mFlags and mHandFlags.
inline constexpr DWORD ACTIONDATA_Attached = 1u << 0;
inline constexpr DWORD ACTIONDATA_RightHand = 1u << 0;

struct FGloam3CActionData {
  AActor* mTargetActor = nullptr;
  UPrimitiveComponent* mTargetMesh = nullptr;
  TScriptInterface<IGloamSmartObjectInterface> mInterface;
  FVector mLocation;
  DWORD mFlags = 0;
  INT mBoneIndex = -1;
  FVector mAttachPoint;
  FName mHotspotName;
  INT mHotspotIndex = -1;
  FName mGroupName;
  FVector mAimPoint;
  FLOAT mRadius = 0.f;
  // The prompt the smart object shows for this target (none: the default one) and its texts.
  FName mContextualActionName;
  FString mTexts[5];
  FName mDisplayName;
  // Squared distance from the cone origin.
  FLOAT mDistance = 0.f;
  // The squared cone cosine while gathering, the score once chosen.
  FLOAT mScore = 0.f;
  BYTE mVisibility = 0;
  DWORD mHandFlags = 0;

  // Same actor, mesh, interface, group, hotspot name and index.
  UBOOL IsSameTarget(const FGloam3CActionData& _Other) const;
  // Actor, mesh and interface forgotten, no group or hotspot.
  void ClearTarget();
  // The actor is in play and the mesh exists, is not being destroyed and is attached.
  UBOOL IsTargetLive() const;
  // The actor is in play and the interface's object exists and is not being destroyed.
  UBOOL IsTargetInterfaceLive() const;
  UBOOL IsValidTarget() const { return IsTargetLive() && IsTargetInterfaceLive(); }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const;
};
