// The interaction object of a giver conversation: it owns the conversation's state machine and
// answers what the conversation asks of the world around the giver (time, story progress, the
// hero, the game's objectives and UI), and starts the giver's audio descriptors.
#pragma once

#include "GameStateMachineBase.h"
#include "UnArray.h"
#include "UnName.h"

class AGSOQuestGiver;
class AGloamPawn_Hero;
class UGloamBarkRequestBase;
class UGloamSmartObjectSystemComponent;
struct FGloamBarkParams;
class UGSOComponentInstanceDescriptor;
class UGSOComponentInstanceAudioDescriptor;
class UGloamInventorySystem;
class UGloamObjectiveManager;
class UGloamUIComponentManager;

class FGiverInteraction {
public:
  FGiverInteraction() = default;
  virtual ~FGiverInteraction() = default;
  FGiverInteraction(const FGiverInteraction&) = delete;
  FGiverInteraction& operator=(const FGiverInteraction&) = delete;

  // The menu registration: on while a giver menu is open.
  void SetMenuOpen(UBOOL _bOpen) { mbMenuOpen = _bOpen; }
  UBOOL IsMenuOpen() const { return mbMenuOpen; }
  // Whether the "Cinematics" action map is on during a fence purchase.
  virtual UBOOL AllowsCinematicsDuringPurchase() const { return TRUE; }
  // Starts the giver's audio descriptor of the id; its length in seconds, or -1 when the giver
  // has none of that id.
  FLOAT StartAudioDescriptor(FName _Id);

  // World seconds, from the current world (0 without one).
  virtual FLOAT GetWorldTimeSeconds() const;
  // The story's progress, from the current game.
  virtual INT GetProgressIndex() const;
  // The world's current soft revisit: the number of its highest set bit (0 when none is set).
  virtual INT GetSoftRevisitId() const;
  // The giver's bark of the parameters, submitted with the giver as requester and listener; null
  // when none was made or it was refused.
  virtual UGloamBarkRequestBase* RequestGiverBark(FGloamBarkParams& _Params);
  virtual UGloamObjectiveManager* GetObjectiveManager() const;
  virtual UGloamUIComponentManager* GetUIComponentManager() const;
  // The game's extra inventory a station may offer beside its shop; none so far.
  virtual UGloamInventorySystem* GetExtraInventory() const { return nullptr; }

  FGameStateMachine mMachine;
  // The hero in the conversation, the giver and its smart-object component.
  AGloamPawn_Hero* mHero = nullptr;
  AGSOQuestGiver* mGiver = nullptr;
  UGloamSmartObjectSystemComponent* SmartObjectComponent = nullptr;
  // The giver's component instances, where its audio descriptors are.
  TArray<UGSOComponentInstanceDescriptor*> mComponentInstances;

protected:
  // Plays the descriptor's sounds (the sound engine's integration).
  virtual void PlayAudioDescriptor(UGSOComponentInstanceAudioDescriptor* /*_Descriptor*/) {}

private:
  UBOOL mbMenuOpen = FALSE;
};
