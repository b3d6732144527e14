// A hanging cloth (a banner, a sheet, a curtain): a skeletal mesh whose cloth the kit simulates.
// Hits make it billow (a blast pushes it from where it went off, an arrow along its flight) and the
// wind at its element probe (at a bone, or at the mesh's centre) reaches its cloth.
#pragma once

#include "GloamElements.h"
#include "GloamHitReactionSystemInterface.h"
#include "UnSkeletalMeshActor.h"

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

// A cloth actor that also opens and closes (its opening is its own class's).
class AGloamCurtains : public AGloamClothActor {
  DECLARE_CLASS(AGloamCurtains, AGloamClothActor, CLASS_Config, GloamGame)
};
