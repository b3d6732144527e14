// The hit types an actor reacts to, and the notice of a hit it took that goes to the rest of the game.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnComponent.h"

class UGloamHitReactionSystemComponent : public UActorComponent {
  DECLARE_CLASS(UGloamHitReactionSystemComponent, UActorComponent, 0, GloamGame)

public:
  // Empty until the owner's set-up fills it.
  FGloamHitTypeSet ReactingHitTypes;

  ~UGloamHitReactionSystemComponent() override;

  void AddReactingHitTypes(const FGloamHitTypeSet& _Types) { ReactingHitTypes.Bits |= _Types.Bits; }
  void ClearReactingHitTypes() { ReactingHitTypes = FGloamHitTypeSet(); }
  // The block with only the types reacted to; damage and factor pass as they are.
  FGloamHitTypeSource FilterHitTypeSource(const FGloamHitTypeSource& _Source) const;

  UBOOL IsReactingToHitType(const FGloamHitTypeSet& _Types) const { return (_Types.Bits & ReactingHitTypes.Bits) != 0; }
  UBOOL IsReactingToHitType(EHitType _Type) const { return ReactingHitTypes.HasType(_Type); }
};

// The hit-received message (the hit, then the two values) on the running game's hit publisher, while
// anyone listens. The hit is read during the call only. The component is not used.
void NotifyHitToGameRules(UGloamHitReactionSystemComponent* _Component, const FGloamHitDescription* _Hit, FLOAT _First,
                          FLOAT _Second);
