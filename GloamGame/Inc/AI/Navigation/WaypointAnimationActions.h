// The waypoint actions that animate their NPC: the base with its list of animations handed to a
// custom animation behaviour, a random pick among several lists, a one-shot animation event and
// the loading of an extra animation set.
#pragma once

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Navigation/WaypointAction.h"
#include "UnArray.h"
#include "UnString.h"

class AGloamPawn_NPC;
class UActionPathExecutionContext;
class UAnimSet;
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

  // Gives the behaviour the action's loop and finish-on-time-out flags and the play-once flag, and
  // hands it out through the step.
  void HandOverAnimationBehaviour(UGloamAIBehaviorCustomAnimation* _Behavior, UBOOL _bPlayOnce,
                                  FWaypointActionStep& _OutStep) const;

  // "<animation> x<repeats> " per entry; "None" without entries.
  FString GetDescription() const override;
  // The first entry's animation's stop kind; 0 without entries.
  INT GetStopKind(UActionPathExecutionContext* _Context) override;
};

// One list a random animation action may pick.
struct FWaypointAnimationChoice {
  TArray<FWaypointAnimationEntry> Animations;
};
DECLARE_STRUCT(FWaypointAnimationChoice)

// Plays one of several animation lists, never the same one twice in a row for one routine run.
class UWaypointAction_PlayRandomAnim : public UWaypointAction_AnimationBase {
  DECLARE_CLASS(UWaypointAction_PlayRandomAnim, UWaypointAction_AnimationBase, 0, GloamGame)

public:
  TArray<FWaypointAnimationChoice> Choices;

  // Hands the chosen list's behaviour over and runs; finished at once when nothing can play.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  UBOOL StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) override;
  // That of the choice last made for the context, when it has entries.
  INT GetStopKind(UActionPathExecutionContext* _Context) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};

// Sends its NPC one animation event and finishes.
class UWaypointAction_TriggerAnimEvent : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_TriggerAnimEvent, UWaypointAction, 0, GloamGame)

public:
  // Kinds that send nothing.
  enum : BYTE { ANIMEVENT_None = 0, ANIMEVENT_Invalid = 15 };
  // The kind whose flag also stops the NPC, and the stop kind it asks for.
  enum : BYTE { ANIMEVENT_Stop = 9 };
  enum : INT { STOPKIND_AnimEvent = 3 };
  enum : DWORD { EVENTFLAG_Flag = 1u << 0 };

  BYTE EventKind = ANIMEVENT_None;
  FLOAT EventValue = 0.f;
  DWORD EventFlags = 0;

  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  UBOOL StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};

// Loads an extra animation set on its NPC, or lets the one it loaded go. An NPC holds one such
// set at a time.
class UWaypointAction_LoadExtraAnimSet : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_LoadExtraAnimSet, UWaypointAction, 0, GloamGame)

public:
  enum : BYTE { LOADFLAG_Load = 1u << 0 };

  UAnimSet* AnimSet = nullptr;
  BYTE LoadFlags = 0;

  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};
