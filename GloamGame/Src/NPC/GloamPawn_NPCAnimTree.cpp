// The pawn-state variables of the NPC's animation tree and the foot IK switches.
#include "GloamPawn_NPC.h"
#include "UnAnimBlackboard.h"

namespace {

// Goes from text through FName to the blackboard key. GetAnimInputKey also gives
// ReleaseCustomAnimSets its key, so both address entries in the same way.
DWORD KeyOf(const TCHAR* _Name) { return GetAnimInputKey(FName(_Name)); }

// The variables' keys, made once: a name's key never changes once given, and building the names
// from text every frame was a good part of a guard's frame.
struct FPawnTreeKeys {
  // The text decides the key, so a changed spelling addresses a different entry. A new variable
  // needs a key here and a write in UpdateAnimTreeVariables or in the foot IK switches.
  const DWORD Base_eStance = KeyOf(TEXT("Base_eStance"));
  const DWORD Base_bAdditiveAnimTreeOn = KeyOf(TEXT("Base_bAdditiveAnimTreeOn"));
  const DWORD Base_fAimPitch = KeyOf(TEXT("Base_fAimPitch"));
  const DWORD Base_fAimYaw = KeyOf(TEXT("Base_fAimYaw"));
  const DWORD LeftArmLayer_eState = KeyOf(TEXT("LeftArmLayer_eState"));
  const DWORD NoiseLayer_eState = KeyOf(TEXT("NoiseLayer_eState"));
  const DWORD RightArmLayer_eState = KeyOf(TEXT("RightArmLayer_eState"));
  const DWORD SpineLayer_eState = KeyOf(TEXT("SpineLayer_eState"));
  const DWORD UpperBodyLayer_eState = KeyOf(TEXT("UpperBodyLayer_eState"));
  const DWORD BodyPosition = KeyOf(TEXT("BodyPosition"));
  const DWORD Base_bEnableLightSource = KeyOf(TEXT("Base_bEnableLightSource"));
  const DWORD bLeftHandHoldingLight = KeyOf(TEXT("bLeftHandHoldingLight"));
  const DWORD bPointingFinger_Turn = KeyOf(TEXT("bPointingFinger_Turn"));
  const DWORD bPointingFinger_Point = KeyOf(TEXT("bPointingFinger_Point"));
  const DWORD PointingFinger_fPitchAngle = KeyOf(TEXT("PointingFinger_fPitchAngle"));
  const DWORD bDelayed = KeyOf(TEXT("bDelayed"));
  const DWORD FootIKLocking = KeyOf(TEXT("FootIKLocking"));
  const DWORD FootIKActivation = KeyOf(TEXT("FootIKActivation"));
};

const FPawnTreeKeys& Keys() {
  // A function-local static is built on the first call, not at program start, so no FName is made
  // before the pawn code first asks for a key.
  static const FPawnTreeKeys Made;
  return Made;
}

}  // namespace

// Copies the pawn's current state into the input blackboard and changes nothing on the pawn. The
// two foot IK entries are not written here, so what EnableFootIK or DisableFootIK last set is not
// overwritten by this update.
void AGloamPawn_NPC::UpdateAnimTreeVariables() {
  FAnimBlackboard* Table = GetAnimationInputBlackboard();
  if (!Table) return;
  // By key each frame: the pawn's variables have no bound handles.
  const FPawnTreeKeys& Key = Keys();
  Table->SetInt(Key.Base_eStance, mStance);
  // Only the lowest bit counts: a word of 6 writes false, 7 writes true.
  Table->SetBool(Key.Base_bAdditiveAnimTreeOn, (mAdditiveTreeWord & 0x1) != 0);
  Table->SetFloat(Key.Base_fAimPitch, mAimPitchOffset);
  Table->SetFloat(Key.Base_fAimYaw, mAimYawOffset);
  // Key and layer index are paired by hand in these five lines; a mismatched pair would still
  // compile and drive the wrong layer.
  Table->SetInt(Key.LeftArmLayer_eState, mLayerStates[NPCLAYER_LeftArm]);
  Table->SetInt(Key.NoiseLayer_eState, mLayerStates[NPCLAYER_Noise]);
  Table->SetInt(Key.RightArmLayer_eState, mLayerStates[NPCLAYER_RightArm]);
  Table->SetInt(Key.SpineLayer_eState, mLayerStates[NPCLAYER_Spine]);
  Table->SetInt(Key.UpperBodyLayer_eState, mLayerStates[NPCLAYER_UpperBody]);
  Table->SetInt(Key.BodyPosition, mBodyPosition);
  Table->SetBool(Key.Base_bEnableLightSource, (mNPCFlags & NPCFLAG_LightSourceEnabled) != 0);
  // Whatever mHeldObject points to sets this, with no test of its kind.
  Table->SetBool(Key.bLeftHandHoldingLight, mHeldObject != nullptr);
  Table->SetBool(Key.bPointingFinger_Turn, (mNPCFlags & NPCFLAG_PointingFingerTurn) != 0);
  Table->SetBool(Key.bPointingFinger_Point, (mNPCFlags & NPCFLAG_PointingFingerPoint) != 0);
  Table->SetFloat(Key.PointingFinger_fPitchAngle, mPointingPitch);
  Table->SetBool(Key.bDelayed, (mNPCFlags2 & NPCFLAGS2_AnimDelayed) != 0);
}

// Clears locking and activation together. Without an input blackboard the call does nothing, and
// the request is not kept for later.
void AGloamPawn_NPC::DisableFootIK() {
  if (FAnimBlackboard* Table = GetAnimationInputBlackboard()) {
    Table->SetBool(Keys().FootIKLocking, FALSE);
    Table->SetBool(Keys().FootIKActivation, FALSE);
  }
}

// The counterpart of DisableFootIK, writing the same two entries; calling it twice leaves the same
// values.
void AGloamPawn_NPC::EnableFootIK() {
  if (FAnimBlackboard* Table = GetAnimationInputBlackboard()) {
    Table->SetBool(Keys().FootIKLocking, TRUE);
    Table->SetBool(Keys().FootIKActivation, TRUE);
  }
}
