// A hanging cloth (a banner, a sheet, a curtain): a skeletal mesh whose cloth the kit simulates.
// Hits make it billow (a blast pushes it from where it went off, an arrow along its flight) and the
// wind at its element probe (at a bone, or at the mesh's centre) reaches its cloth.
#pragma once

#include "Behaviors/GloamBehaviorHsm.h"
#include "GloamElements.h"
#include "GloamHitReactionSystemInterface.h"
#include "UnSkeletalMeshActor.h"

class AGloamCurtains;
class AGloamPawn_Hero;
class FGameStateMachine;
class UGloamElementProbeComponent;

// The hit types cloth answers: a blast and a directional hit (an arrow).
inline constexpr BYTE CLOTH_BlastHitType = 17;
inline constexpr BYTE CLOTH_DirectionalHitType = HT_Directional;
inline constexpr FLOAT CLOTH_DirectionalRadius = 10.f;

class AGloamClothActor : public ASkeletalMeshActor,
                         public IGloamHitReactionSystemInterface,
                         public IGloamElementProbeListener {
  DECLARE_CLASS(AGloamClothActor, ASkeletalMeshActor, CLASS_Config, GloamGame)

public:
  UGloamElementProbeComponent* ElementProbeComponent = nullptr;
  // Where the wind is probed; none: at the mesh's centre.
  FName ProbeBoneName;

  AGloamClothActor();

  void PostBeginPlay() override;
  void CheckForErrors() override;

  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSet& _Types) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSource& _Source) override;
  UBOOL IsReactingToHitType(EHitType _Type) override;
  UBOOL IsReactingToElementType(BYTE /*_ElementType*/) override { return FALSE; }

  // The wind at the probe changed.
  void OnProbeVectorChange(INT _Probe, const FVector& _Old, const FVector& _New) override;

private:
  UBOOL HasProbeBone() const;
};

inline constexpr const TCHAR* CURTAINS_StateMachineName = TEXT("Curtains HSM");
// The curtain mesh's and the hero mesh's parameters, and the reach targets of the hands.
inline constexpr const TCHAR* CURTAINS_OpenRatioParameter = TEXT("Curtains_fOpenRatio");
inline constexpr const TCHAR* CURTAINS_ActiveParameter = TEXT("Curtains_bActive");
inline constexpr const TCHAR* CURTAINS_MirrorParameter = TEXT("Curtains_bMirror");
inline constexpr const TCHAR* CURTAINS_LeftTopBone = TEXT("Bone-L-Top");
inline constexpr const TCHAR* CURTAINS_RightTopBone = TEXT("Bone-R-Top");

class UGloamCurtainsSettings : public UObject {
  DECLARE_CLASS(UGloamCurtainsSettings, UObject, CLASS_Config, GloamGame)

public:
  // Units: around the curtain, the offset of the hero's opening ratio, each edge from the centre
  // along the curtain's right, and inside which the hands reach the corners fully.
  FLOAT mRadius = 0.f;
  FLOAT mOpenOffset = 0.f;
  // Degrees: the largest facing error that still lets the hero pass.
  FLOAT mMaxAngle = 0.f;
  FLOAT mHalfWidth = 0.f;
  // Seconds, in and out.
  FLOAT mClothBlendTime = 0.f;
  FLOAT mReachRadius = 0.f;
};

// What the curtain's states share.
struct FGloamCurtainsContext : public FHsmContext {
  AGloamCurtains* mCurtains = nullptr;
  AGloamPawn_Hero* mHero = nullptr;
  // Squared horizontal distance from the hero to the curtain line; negative when the curtain is
  // not in front of him.
  FLOAT mHeroDistance = 0.f;
  FRotator mRestRotation;
  INT mMirrored = 0;
  INT mBlocked = 0;

  static const void* StaticContextKind() {
    static const BYTE Kind = 0;
    return &Kind;
  }
  const void* GetContextKind() const override { return StaticContextKind(); }
  UBOOL IsContextKind(const void* _Kind) const override { return _Kind == StaticContextKind(); }
};

// A curtain the hero pushes through: its cloth blends in while a pawn is near, its mesh opens by
// the nearest pawn's distance, and a hero walking through facing the gap reaches for its top
// corners ("Curtains HSM").
class AGloamCurtains : public AGloamClothActor {
  DECLARE_CLASS(AGloamCurtains, AGloamClothActor, CLASS_Config, GloamGame)

public:
  // Whose touching list says who is at the curtain.
  AActor* mTrigger = nullptr;
  // The machine is built only with settings.
  UGloamCurtainsSettings* mSettings = nullptr;
  NOT_REFLECTED FGameStateMachine* mStateMachine = nullptr;
  NOT_REFLECTED FGloamCurtainsContext* mContext = nullptr;

  // The machine, once there are settings and a hero: the hero is brought in after the level's
  // actors begin play, so a curtain without one takes him at its first tick that has him.
  void PostBeginPlay() override;
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // Stops the machine without its exits.
  void BeginDestroy() override;

  void InitializeCurtains();
  // The facing error (degrees; 0 when the hero faces the gap) and the squared horizontal distance
  // from the hero to the curtain line, negated when the curtain is not in front of him.
  static void CurtainAngleAndDistance(const FGloamCurtainsContext& _Context, FLOAT& _OutAngle, FLOAT& _OutDistance);

private:
  NOT_REFLECTED UBOOL mbInitialized = FALSE;
};
