// The pawn-state variables of the NPC's animation tree and the foot IK switches.
#include "GloamPawn_NPC.h"
#include "UnAnimBlackboard.h"

namespace {

DWORD KeyOf(const TCHAR* _Name) { return GetAnimInputKey(FName(_Name)); }

}  // namespace

void AGloamPawn_NPC::UpdateAnimTreeVariables() {
  FAnimBlackboard* Table = GetAnimationInputBlackboard();
  if (!Table) return;
  // Looked up by name each frame: the pawn's variables have no bound handles.
  Table->SetInt(KeyOf(TEXT("Base_eStance")), mStance);
  Table->SetBool(KeyOf(TEXT("Base_bAdditiveAnimTreeOn")), (mAdditiveTreeWord & 0x1) != 0);
  Table->SetFloat(KeyOf(TEXT("Base_fAimPitch")), mAimPitchOffset);
  Table->SetFloat(KeyOf(TEXT("Base_fAimYaw")), mAimYawOffset);
  Table->SetInt(KeyOf(TEXT("LeftArmLayer_eState")), mLayerStates[NPCLAYER_LeftArm]);
  Table->SetInt(KeyOf(TEXT("NoiseLayer_eState")), mLayerStates[NPCLAYER_Noise]);
  Table->SetInt(KeyOf(TEXT("RightArmLayer_eState")), mLayerStates[NPCLAYER_RightArm]);
  Table->SetInt(KeyOf(TEXT("SpineLayer_eState")), mLayerStates[NPCLAYER_Spine]);
  Table->SetInt(KeyOf(TEXT("UpperBodyLayer_eState")), mLayerStates[NPCLAYER_UpperBody]);
  Table->SetInt(KeyOf(TEXT("BodyPosition")), mBodyPosition);
  Table->SetBool(KeyOf(TEXT("Base_bEnableLightSource")), (mNPCFlags & NPCFLAG_LightSourceEnabled) != 0);
  Table->SetBool(KeyOf(TEXT("bLeftHandHoldingLight")), mHeldObject != nullptr);
  Table->SetBool(KeyOf(TEXT("bPointingFinger_Turn")), (mNPCFlags & NPCFLAG_PointingFingerTurn) != 0);
  Table->SetBool(KeyOf(TEXT("bPointingFinger_Point")), (mNPCFlags & NPCFLAG_PointingFingerPoint) != 0);
  Table->SetFloat(KeyOf(TEXT("PointingFinger_fPitchAngle")), mPointingPitch);
  Table->SetBool(KeyOf(TEXT("bDelayed")), (mNPCFlags2 & NPCFLAGS2_AnimDelayed) != 0);
}

void AGloamPawn_NPC::DisableFootIK() {
  if (FAnimBlackboard* Table = GetAnimationInputBlackboard()) {
    Table->SetBool(KeyOf(TEXT("FootIKLocking")), FALSE);
    Table->SetBool(KeyOf(TEXT("FootIKActivation")), FALSE);
  }
}

void AGloamPawn_NPC::EnableFootIK() {
  if (FAnimBlackboard* Table = GetAnimationInputBlackboard()) {
    Table->SetBool(KeyOf(TEXT("FootIKLocking")), TRUE);
    Table->SetBool(KeyOf(TEXT("FootIKActivation")), TRUE);
  }
}
