// The base of the waypoint actions that animate their NPC: a list of animations it hands to a
// custom animation behaviour.
#pragma once

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Navigation/WaypointAction.h"
#include "UnArray.h"
#include "UnString.h"

class AGloamPawn_NPC;
class UActionPathExecutionContext;
class UGloamAIBehaviorCustomAnimation;

// One animation of an action's list: the list the custom animation behaviour plays.
using FWaypointAnimationEntry = FGloamCustomAnimationEntry;

// The animations an animating action hands to a custom animation behaviour.
class UWaypointAction_AnimationBase : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_AnimationBase, UWaypointAction, CLASS_Abstract, GloamGame)

public:
  // Bits of AnimationFlags handed to the behaviour.
  enum : DWORD { ANIMFLAG_LoopList = 1u << 0, ANIMFLAG_KeepMindsetOne = 1u << 1, ANIMFLAG_Bit2 = 1u << 2 };

  TArray<FWaypointAnimationEntry> Animations;
  DWORD AnimationFlags = 0;

  // A behaviour set up to play the entries (the action's own list when null) on the NPC; null
  // without an NPC, owner waypoint or NPC definition.
  UGloamAIBehaviorCustomAnimation* CreateAnimationBehaviour(UActionPathExecutionContext* _Context, AGloamPawn_NPC* _NPC,
                                                            UBOOL _bUseDefinitionDefaults,
                                                            const TArray<FWaypointAnimationEntry>* _Entries);

  // "<animation> x<repeats> " per entry; "None" without entries.
  FString GetDescription() const override;
  // The first entry's animation's stop kind; 0 without entries.
  INT GetStopKind(UActionPathExecutionContext* _Context) override;
};
