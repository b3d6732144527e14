// What the hero's melee moves share: the melee settings, the melee move request (entry 21) that
// carries a fight's state between the attack, block and combat idle states, the target selection
// and the blackjack's expansion.
#pragma once

#include "3C/Gloam3CController.h"
#include "GloamSurfaceTypes.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnPostProcessSettings.h"

class AActor;
class AGloamPawn_Hero;
class AGloamPawn_NPC;
class UGloamAimConeSettings;
class UGloamHeroSettings;
class UGloamSurfaceDependentEvent;
class USkeletalMeshComponent;

// The hit a swing delivers, as its sender describes it: the damage first, then the multiplier and
// the hit-type bits the targets' filters read.
struct FGloamMeleeHitTemplate {
  FLOAT Damage = 0.f;
  FLOAT Multiplier = 1.f;
  DWORD TypeBits = 0;
};
DECLARE_STRUCT(FGloamMeleeHitTemplate)

class UGloam3CSettings_MeleeCombat : public UObject {
  DECLARE_CLASS(UGloam3CSettings_MeleeCombat, UObject, CLASS_Config, GloamGame)

public:
  // The cone probe's view cone: its pitch offset and its width as a fraction of the view.
  UGloamAimConeSettings* ConeTargeting = nullptr;
  // The blade sweep's radius without a target, and the straight view trace's length.
  FLOAT SweepRadius = 20.f;
  // The blade sweep's radius against the target, and the cone probe's range.
  FLOAT TargetSweepRadius = 40.f;
  FName BladeTipBoneName;
  UGloamSurfaceDependentEvent* SurfaceImpactTable = nullptr;
  FLOAT TargetConeFovScale = 0.5f;
  FLOAT TargetSearchRadius = 250.f;
  // The classes a target may be of; empty: none.
  TArray<UClass*> TargetClasses;
  FLOAT LungeStopDistance = 80.f;
  // Lunge durations: side swings (attack types 0 and 1), every other swing.
  FLOAT LungeTimeSide = 0.2f;
  FLOAT LungeTimeOther = 0.3f;
  // Degrees per second that time the lunge's turn and the face-target turn.
  FLOAT LungeTurnRate = 720.f;
  FLOAT FaceTargetTurnRate = 360.f;
  FGloamMeleeHitTemplate MeleeHit;
  FLOAT MinChargeTime = 0.5f;
  // Degrees either side of the hero's facing within which an attacker's hit is blocked.
  FLOAT BlockHalfAngle = 60.f;
  UObject* GuardedHitEffect = nullptr;
  // Used in place of the surface table's entry when an NPC is struck.
  FSurfaceEffectRow NpcImpact;
  FLOAT HitColorBlendInTime = 0.05f;
  FLOAT HitColorBlendOutTime = 0.2f;
  // Added to 512.
  BYTE HitColorPriority = 0;
  FGloamPostProcessColorCorrectionParams HitColorCorrectionA;
  FGloamPostProcessColorCorrectionParams HitColorCorrectionB;
  // No freeze frame when the three times sum to zero or less.
  FLOAT FreezeBlendInTime = 0.f;
  FLOAT FreezeBlendOutTime = 0.f;
  FLOAT FreezeHoldTime = 0.f;
  FLOAT FreezeTimeDilation = 0.1f;

  // The sum the freeze frame is played on.
  FLOAT GetFreezeTotalTime() const { return FreezeBlendInTime + FreezeBlendOutTime + FreezeHoldTime; }
};

// The hero settings' melee tuning, else the class defaults.
const UGloam3CSettings_MeleeCombat* GetMeleeCombatSettings(const UGloamHeroSettings* _HeroSettings);

// The bones the line-of-sight test tries, in order.
inline constexpr INT GLOAM_MeleeSightBoneCount = 3;
extern const TCHAR* const GGloamMeleeSightBones[GLOAM_MeleeSightBoneCount];

// Entry 21: the state of a fight, the context of the attack's nested states. Nothing of it is
// saved: a fight never comes back from a checkpoint.
class FGloamMeleeMoveRequest : public FGloam3CMove {
public:
  enum : DWORD {
    MF_HitResolved = 0x1,
    MF_BufferOpen = 0x2,
    MF_LinkReached = 0x4,
    MF_ComboQueued = 0x8,
    MF_ChargeQueued = 0x10,
    MF_CombatMode = 0x20,
    MF_CombatStance = 0x40,
    MF_ExpandBlackjack = 0x80,
    MF_AttackRequested = 0x100,
    MF_BlockRequested = 0x200,
    MF_ParryWindow = 0x400,
    MF_HitGuarded = 0x800,
    MF_FirstSwing = 0x1000,
    MF_AllFlags = 0x1FFF,
  };
  enum : INT {
    ATTACK_SideA = 0,
    ATTACK_SideB = 1,
    ATTACK_ComboA = 2,
    ATTACK_ComboB = 3,
    ATTACK_Charged = 4,
    ATTACK_None = 6,
  };
  enum : INT { HITWINDOW_Closed = 0, HITWINDOW_Open = 1, HITWINDOW_Ended = 2 };

  FGloamMeleeMoveRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);
  const void* GetTypeTag() const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  // The target goes; so do the flags of a fight, so that a fresh start is out of combat.
  void Reset() override;

  // Chooses Target and TargetBone among the guidance's candidates; TRUE when one was found.
  UBOOL SelectMeleeTarget();
  // The first of the sight bones of the NPC that a line from the camera reaches unblocked (the hero
  // and the NPC ignored), written to _OutBone only on success.
  UBOOL HasLineOfSightToTarget(INT& _OutBone, AGloamPawn_NPC* _NPC) const;
  // The blackjack's mesh (held item 1) when it is a skeletal mesh.
  USkeletalMeshComponent* GetBlackjackMesh() const;
  // The blade tip in the world; the zero vector without the mesh or the bone.
  FVector GetBladeTipLocation();

  UBOOL HasFlag(DWORD _Flag) const { return (MeleeFlags & _Flag) != 0; }
  void SetFlag(DWORD _Flag) { MeleeFlags |= _Flag; }
  void ClearFlag(DWORD _Flag) { MeleeFlags &= ~_Flag; }

  INT AttackType = ATTACK_None;
  FLOAT ChargeTime = 0.f;
  INT BladeTipBone = INDEX_NONE;
  INT HitWindow = HITWINDOW_Closed;
  FLOAT SavedTimeDilation = 1.f;
  AGloamPawn_NPC* Target = nullptr;
  INT TargetBone = INDEX_NONE;
  DWORD MeleeFlags = 0;

private:
  void ResolveBladeTipBone();
};

// The melee request of the hero's controller (null without one).
FGloamMeleeMoveRequest* GetMeleeMoveRequest(const AGloamPawn_Hero* _Hero);
// Sets the blackjack's "Blackjack_eExpansionState" to 1 (expanded) or 0 (closed); nothing without
// a blackjack mesh.
void SetBlackjackExpansion(AGloamPawn_Hero* _Hero, UBOOL _bExpanded);

// Whether the hero is in combat, as the game info's combat sub-manager reports.
UBOOL IsHeroInCombat(const AGloamPawn_Hero* _Hero);

// The melee states the rest of the game asks about.
UBOOL IsHeroInMeleeAttackState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInMeleeChargeState(const AGloamPawn_Hero* _Hero);
// The block state is found through its route (none registered: FALSE).
UBOOL IsHeroInMeleeBlockState(const AGloamPawn_Hero* _Hero);

// The player camera's location and view direction (the hero's eye and facing without a camera),
// and its field of view in degrees (90 without one).
void GetMeleeView(const AGloamPawn_Hero* _Hero, FVector& _OutLocation, FVector& _OutDirection);
FLOAT GetMeleeViewFOV(const AGloamPawn_Hero* _Hero);
// A vector flattened to the horizontal plane at unit length; the zero vector when too short to say.
FVector GetMeleeFlatDirection(const FVector& _Vector);

// The trace mask of the melee's sight lines and view traces (the game's blocking-and-world query).
DWORD GetMeleeTraceFlags();
