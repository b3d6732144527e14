// The base of the hero's 3C components (dash, default locomotion, marksman, ...): each knows its
// hero, the hero's player controller and the hero's 3C component manager.
#pragma once

#include "UnComponent.h"

class AController;
class AGloamPawn_Hero;
class AGloamPlayerController;
class UGloam3CComponentManager;

class UGloam3CComponentBase : public UActorComponent {
  DECLARE_CLASS(UGloam3CComponentBase, UActorComponent, CLASS_Config, GloamGame)

public:
  AGloamPlayerController* PlayerController = nullptr;
  AGloamPawn_Hero* HeroPawn = nullptr;
  UGloam3CComponentManager* Manager = nullptr;

  // The controlling player controller; null for none (or a controller of another kind).
  virtual void OnChangeController(AController* _Controller);
  // Whether the component is in action.
  virtual UBOOL IsBusy() { return FALSE; }
  virtual void Start3C() {}
  virtual void Stop3C() {}
  // The controller, the living hero and the manager all there and none being destroyed.
  UBOOL AreLinksValid() const;

protected:
  // The hero and its manager, from the owner.
  void Attach() override;
};
