// The game's half of a door's path object: the navigation layer calls it while an NPC's bot comes
// to the door, waits before it, crosses it and leaves it. It decides when the NPC opens the door
// (an interaction with the smart object), when the bot may go through, where the bot steers, and
// how an interrupted crossing is cleaned up.
#pragma once

#include "Data/GSOPropertyHandle.h"
#include "KyPathObjects.h"
#include "UnMath.h"

class AGloamPawn_NPC;
class AGloamSmartObject;
class FGloamSOPathObject;
class UGSOInteractionSlotTicket;
class UGloamSOPathObjectComponent;

// The NPC's flag bits (mAIFlags) the crossing sets: held at the door, opening it, and the
// navigation bit it clears while it crosses.
enum : DWORD {
  NPCAI_DoorCrossing = 1u << 14,
  NPCAI_DoorNavigation = 1u << 25,
  NPCAI_DoorInteraction = 1u << 28,
};

// The interaction method NPCs open doors with.
inline constexpr BYTE GloamDoorOpenInteraction = 2;

class FGloamSOPathObjectBehavior : public Ky::PathObjectBehavior {
public:
  FGloamSOPathObjectBehavior(UGloamSOPathObjectComponent* _Component, AGloamSmartObject* _SmartObject,
                             FGloamSOPathObject& _Owner);

  void Abort(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;
  void SetTarget(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;
  void StartCrossing(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;
  bool Wait(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;
  bool CanCross(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;
  void Enter(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;
  bool IsCrossed(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;
  void Blocked(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;
  void Finished(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;
  bool Cancelled(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override;

  // Where the bot leaves the door: once the straight way out is free and its path goes on beyond
  // the door, the point of the next leg half a metre from the bot; else the exit itself.
  Ky::Vec3 ComputeExitTarget(Ky::Bot& _Bot, const Ky::PathObjectUse& _Use) const;
  // The door's state; a missing binding reads false.
  UBOOL IsDoorOpened() const;
  UBOOL IsDoorClosing() const;
  UBOOL IsDoorOpening() const;
  // "OpenFront" on the front side of the door's plane, else "OpenBack".
  FName ChooseSide(const FVector& _Location) const;
  UGSOInteractionSlotTicket* GetInteraction() const { return mInteraction; }

  // The line check over the navigation mesh that crossings use: half the bot's width across, half
  // its height (its width when it has none) up, every terrain kind but the two highest.
  static bool CanGoStraight(Ky::Bot& _Bot, const Ky::Vec3& _From, const Ky::Vec3& _To);

private:
  AGloamPawn_NPC* GetLiveNpc(Ky::Bot& _Bot) const;
  // The bot's NPC off the door: its interaction dropped from the component, its user state reset.
  void ReleaseInteraction(AGloamPawn_NPC* _Npc);
  // The door's opening speed on every animated mesh of the smart object.
  void SetDoorAnimationVariables(AGloamPawn_NPC* _Npc) const;
  // The NPC's interaction with the door could not start: a hero peeking through it is interrupted.
  void InterruptPeekingHero() const;

  UGloamSOPathObjectComponent* mComponent;
  AGloamSmartObject* mSmartObject;
  FGloamSOPathObject& mOwner;
  FGSOPropertyHandle mOpenedBinding;
  FGSOPropertyHandle mClosingBinding;
  FGSOPropertyHandle mOpeningBinding;
  UGSOInteractionSlotTicket* mInteraction = nullptr;
  FVector mCrossingTarget;
};
