// The matinee that plays a verozada where the hero and the NPC happen to be: it builds its base
// from a reference actor, checks that the scene's box is free (searching a nearby free placement
// when allowed), draws one of its camera variations by weight, places every group actor relative
// to the base (blending the hero and the NPC there) and reports the whole to the verozada manager;
// when nothing fits it fires "Doesn't Fit" instead of playing.
#pragma once

#include "BlendedValues.h"
#include "UnInterp.h"

class AActor;
class AGloamPawn_Hero;
class AGloamPawn_NPC;
class UAnimSequence;

// One camera variation: the camera group it plays and the space that group's moves take.
struct FGloamVerozadaVariation {
  FName mGroup;
  INT mVariationKind = 0;
  INT mWeight = 0;
  BITFIELD bPicked : 1 = 0;
  FVector mHalfExtent;
  NOT_REFLECTED FMatrix mCentre = FMatrix::Identity;
};
DECLARE_STRUCT(FGloamVerozadaVariation)

class UGloamSeqAct_VerozadaMatinee : public USeqAct_Interp {
  DECLARE_CLASS(UGloamSeqAct_VerozadaMatinee, USeqAct_Interp, 0, GloamGame)

public:
  enum : DWORD {
    VZM_LocationFromNpc = 0x1,
    VZM_RotationFromNpc = 0x2,
    VZM_MayMove = 0x4,
    VZM_RemoveStartTransform = 0x8,
    VZM_SnapToFloor = 0x10,
    VZM_FitAnimBounds = 0x20,
    VZM_KeepVariation = 0x40,
    VZM_MarkCinematic = 0x80,
    VZM_PlayAnyway = 0x100,
    VZM_NpcEndingSent = 0x200,
  };
  // The matinee data's mark while a verozada holds it.
  static constexpr DWORD InterpDataHeldByVerozada = 0x800;

  FVector mDefaultHalfExtent;
  FVector mFitMargin;
  // Degrees.
  FLOAT mFitMaxYaw = 0.f;
  TArray<FGloamVerozadaVariation> mVariations;
  DWORD mVerozadaFlags = 0;
  FLOAT mBlendTime = 0.f;
  INT mCurrentVariation = -1;
  FBlendedVector mHeroLocationBlend;
  FBlendedRotator mHeroRotationBlend;
  // The hero the location blend moves.
  AGloamPawn_Hero* mBlendedHero = nullptr;
  AActor* mVerozadaNpc = nullptr;
  UAnimSequence* mNpcAnimation = nullptr;
  FName mNpcAnimName;
  FBlendedVector mNpcLocationBlend;
  FBlendedRotator mNpcRotationBlend;

  UGloamSeqAct_VerozadaMatinee();

  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void DeActivated() override;
  void TermInterp() override;
  // The editor changed the groups: variations of groups no longer there go.
  virtual void PruneVariations();
  // A camera group becomes (or is again) a variation of weight 1.
  virtual void RegisterVariation(UInterpGroup* _Group);

  // -1 for none, 0 for one, else the smallest box (the first on ties).
  INT ChooseInitialVariation() const;
  // By weight: -1 when the weights give no draw.
  INT DrawVariation() const;
  // The first animation, of the AI groups' animation tracks, that the actor's mesh has.
  UAnimSequence* FindActorAnimation(AActor* _Actor) const;
  void GatherPlacementIgnoreList(TArray<AActor*>& _Out) const;

private:
  void PlaceVerozada();
  void PlayVariation(INT _Variation, const FVector& _Base, const FRotator& _Rotation, const FMatrix& _Placement);
};
