// An NPC's ragdoll tuning: for each of the twelve body regions, how a hit there pushes and spins
// the body, and whether the region takes a share of a whole-body push.
#pragma once

#include "UnName.h"
#include "UnObject.h"

enum : INT { GLOAMRAGDOLL_NumRegions = 12 };

struct FGloamRagdollRegionSettings {
  // Scales the hit direction.
  FLOAT mImpulseScale = 0.f;
  // Scales the world's up vector.
  FLOAT mUpImpulse = 0.f;
  // Scales the yaw spin.
  FLOAT mSpinScale = 0.f;
  // Bit 0: the region takes a share of a region impulse.
  DWORD mRegionFlags = 0;
};
DECLARE_STRUCT(FGloamRagdollRegionSettings)

class UGloamAIRagDollSettings : public UObject {
  DECLARE_CLASS(UGloamAIRagDollSettings, UObject, CLASS_Config, GloamGame)

public:
  enum : DWORD { REGIONFLAG_SharesImpulse = 1u << 0 };

  // In region order: feet, thighs, calves, spine, spine 1, spine 2, clavicles, upper arms,
  // forearms, hands, neck, head.
  FGloamRagdollRegionSettings mRegions[GLOAMRAGDOLL_NumRegions];

  // The region of a bone; a bone of no region counts as the feet (0).
  static INT GetBoneRegion(FName _Bone);
  // The region's bones (one or a left and right pair) into _OutBones; their count (0 past the table).
  static INT GetRegionBones(INT _Region, FName (&_OutBones)[2]);
};
