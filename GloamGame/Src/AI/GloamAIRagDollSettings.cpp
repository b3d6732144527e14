/*
 * Maps skeleton bones to ragdoll regions and back through one fixed table, whose row index is the
 * region number. GetBoneRegion searches the rows for a name and GetRegionBones reads one row out,
 * so an edit to a row changes both directions together.
 */
#include "GloamAIRagDollSettings.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamRagdollRegionSettings, GloamGame) {
  PROPERTY(mImpulseScale, CPF_Edit);
  PROPERTY(mUpImpulse, CPF_Edit);
  PROPERTY(mSpinScale, CPF_Edit);
  PROPERTY_INT(mRegionFlags, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIRagDollSettings) {
  CONFIG(Engine);
  PROPERTY(mRegions, CPF_Edit);
}

namespace {

// The bones of each region, in region order; single-bone regions leave the second empty.
const TCHAR* const GRegionBones[GLOAMRAGDOLL_NumRegions][2] = {
    {TEXT("Bone-L-Foot"), TEXT("Bone-R-Foot")},
    {TEXT("Bone-L-Thigh"), TEXT("Bone-R-Thigh")},
    {TEXT("Bone-L-Calf"), TEXT("Bone-R-Calf")},
    {TEXT("Bone-Spine"), nullptr},
    {TEXT("Bone-Spine1"), nullptr},
    {TEXT("Bone-Spine2"), nullptr},
    {TEXT("Bone-L-Clavicle"), TEXT("Bone-R-Clavicle")},
    {TEXT("Bone-L-UpperArm"), TEXT("Bone-R-UpperArm")},
    {TEXT("Bone-L-ForeArm"), TEXT("Bone-R-ForeArm")},
    {TEXT("Bone-L-Hand"), TEXT("Bone-R-Hand")},
    {TEXT("Bone-Neck"), nullptr},
    {TEXT("Bone-Head"), nullptr},
};

}  // namespace

// Region 0 is also the foot row, so the result alone does not tell a foot from an unlisted bone:
// "Bone-Head" gives 11, while "Bone-L-Foot" and an unknown name both give 0.
INT UGloamAIRagDollSettings::GetBoneRegion(FName _Bone) {
  if (_Bone == NAME_None) return 0;
  for (INT Region = 0; Region < GLOAMRAGDOLL_NumRegions; ++Region) {
    for (const TCHAR* Bone : GRegionBones[Region]) {
      if (Bone && _Bone == FName(Bone)) return Region;
    }
  }
  return 0;
}

INT UGloamAIRagDollSettings::GetRegionBones(INT _Region, FName (&_OutBones)[2]) {
  // Both slots are reset before the range check, so a bad region leaves no stale names behind.
  // Region 3 fills slot 0 and returns 1; region 0 fills both and returns 2.
  _OutBones[0] = _OutBones[1] = NAME_None;
  if (_Region < 0 || _Region >= GLOAMRAGDOLL_NumRegions) return 0;
  INT Count = 0;
  for (const TCHAR* Bone : GRegionBones[_Region]) {
    if (Bone) _OutBones[Count++] = FName(Bone);
  }
  return Count;
}
