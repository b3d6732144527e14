// What the world tick asks of the game's smart-object tick manager: the running game info holds one
// (GetSmartObjectTickManager, GameTick.h), which ticks the smart objects around the engine's tick
// groups. The operations are in the interface's slot order.
#pragma once

#include "UnInterface.h"
#include "UnTick.h"

class USmartObjectTickManagerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(USmartObjectTickManagerInterface, UInterface, Engine, ISmartObjectTickManagerInterface)
};

class AActor;

class ISmartObjectTickManagerInterface {
  DECLARE_NATIVE_INTERFACE(ISmartObjectTickManagerInterface, USmartObjectTickManagerInterface)

  // Once a frame before the tick groups, while actors tick.
  virtual void Update() PURE_VIRTUAL(SmartObjectTickManagerInterface::Update, ;)
  // After the engine's normal actor pass of each of the groups 0 to 2.
  virtual void TickActor(ETickingGroup /*_TickGroup*/, ELevelTick /*_TickType*/, FLOAT /*_DeltaSeconds*/)
      PURE_VIRTUAL(SmartObjectTickManagerInterface::TickActor, ;)
  // After the engine's priority pass of each of the groups 0 to 2.
  virtual void TickPriorityActor(ETickingGroup /*_TickGroup*/, ELevelTick /*_TickType*/, FLOAT /*_DeltaSeconds*/)
      PURE_VIRTUAL(SmartObjectTickManagerInterface::TickPriorityActor, ;)
  // Once a frame after the components' update, also while paused.
  virtual void UpdateComponents() PURE_VIRTUAL(SmartObjectTickManagerInterface::UpdateComponents, ;)
  virtual void SetIsTickable(AActor* /*_Actor*/, UBOOL /*_bTickable*/)
      PURE_VIRTUAL(SmartObjectTickManagerInterface::SetIsTickable, ;)
  // Priority 0 ticks in the normal pass, any other in the priority pass.
  virtual void SetTickPriority(AActor* /*_Actor*/, BYTE /*_Priority*/)
      PURE_VIRTUAL(SmartObjectTickManagerInterface::SetTickPriority, ;)
};
