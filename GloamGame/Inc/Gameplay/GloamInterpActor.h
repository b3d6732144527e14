// A level's moving mesh that reacts to hits: a hit of a type its hit reaction takes fires its
// level-script hit events and reaches the game rules.
#pragma once

#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "UnStaticMeshComponent.h"

class UGloamHitReactionSystemComponent;

class AGloamInterpActor : public AInterpActor, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(AGloamInterpActor, AInterpActor, CLASS_Placeable, GloamGame)

public:
  // The hit types it reacts to (none: none).
  UGloamHitReactionSystemComponent* mHitReaction = nullptr;

  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSet& _Types) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSource& _Source) override;
  UBOOL IsReactingToHitType(EHitType _Type) override;
  UBOOL IsReactingToElementType(BYTE /*_ElementType*/) override { return FALSE; }
  // A driven step with bCheckPawnOverlap pushes the pawns it now overlaps out of its way.
  void InterpolationMoved() override;
};
