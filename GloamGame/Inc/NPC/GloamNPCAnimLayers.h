// The NPC's partial-body animation layers (hurt, noise, spine, upper body, left and right arm):
// one component per layer on the NPC pawn. Each ramps its blend weight, asks the layer's nodes to
// play, restart or stop, hears the NPC's kinded events and, each frame, publishes its weight and
// state into the mesh's animation variables.
#pragma once

#include "GloamNPCAnimComponent.h"
#include "UnComponent.h"
#include "UnObject.h"

class AGloamPawn_NPC;
class UAnimSequence;
class UParticleSystem;
class UParticleSystemComponent;

class UGloamNPCAnim_BaseLayerSettings : public UObject {
  DECLARE_CLASS(UGloamNPCAnim_BaseLayerSettings, UObject, CLASS_Config, GloamGame)

public:
  // Weight per second whenever a layer blends in or out.
  FLOAT fBlendSpeed = 0.f;
};

// A layer node's request record in the NPC's animation-node data (the tree's input table, keyed
// by the node's name); the tree answers in its output table with what the node plays.
struct FGloamLayerNodeRecord {
  enum : DWORD {
    LAYERNODE_PlayRequest = 1u << 0,
    LAYERNODE_Restart = 1u << 1,
    LAYERNODE_Loop = 1u << 2,
    LAYERNODE_StopAtEnd = 1u << 3,
  };
  DWORD mFlags = 0;
  // Bit 0 the value is taken, bit 2 a new value waits (the stance node's).
  DWORD mFlags2 = 0;
  FName mAnim;
  FLOAT mPlayRate = 1.f;
  FLOAT mBlendInTime = 0.f;
  FLOAT mBlendOutTime = 0.f;
  FLOAT mStartPosition = 0.f;
  INT mValue = 0;
};
struct FGloamLayerNodeState {
  // The animation the node plays; None while it plays none.
  FName mPlaying;
};
// The records of the node of that name; null without one (or one of another size).
FGloamLayerNodeRecord* FindLayerNodeRecord(AGloamPawn_NPC* _NPC, FName _Node);
const FGloamLayerNodeState* FindLayerNodeState(const AGloamPawn_NPC* _NPC, FName _Node);

class UGloamNPCAnim_BaseLayerController : public UActorComponent, public IGloamNPCKindedListener {
  DECLARE_CLASS(UGloamNPCAnim_BaseLayerController, UActorComponent, CLASS_Config, GloamGame)

public:
  // Values of LayerId.
  enum : BYTE { LAYER_None = 0, LAYER_MoveStart = 1, LAYER_Investigate = 2, LAYER_PlayAnim = 3 };

  TArray<UParticleSystemComponent*> ActiveEffects;
  BYTE LayerId = LAYER_None;
  FName NodeName;
  UGloamNPCAnim_BaseLayerSettings* Settings = nullptr;
  NOT_REFLECTED FGloamRampedValue Weight;
  AGloamPawn_NPC* NPC = nullptr;

  UGloamNPCAnim_BaseLayerController();

  // Subscribes to the class's event kinds; a layer that publishes variables ticks.
  void BeginPlay() override;
  void Tick(FLOAT _DeltaSeconds) override;
  virtual void InitNodeName() {}
  virtual void UpdateLayer(FLOAT _DeltaSeconds);
  virtual void OnNPCEvent(const FGloamNPCKindedEvent& /*_Event*/) {}
  virtual void ResetWeight() { Weight.SetNow(0.f); }
  virtual void OnAnimEnd(FName /*_NotifyName*/) {}
  virtual void StopIfLayer(BYTE _Id, UBOOL _bBlend);
  virtual void StartLayer(BYTE _Id);
  virtual void PlayAnim(UAnimSequence* _Anim, UBOOL _bLoop);
  virtual UParticleSystemComponent* SpawnEffectAtSocket(UParticleSystem* _Template, FName _Socket);
  virtual void Stop(UBOOL _bBlend);

  void OnKindedEvent(UGloamNPCAnimComponent* /*_Component*/, const FGloamNPCKindedEvent& _Event) override { OnNPCEvent(_Event); }
  // The event kinds the class listens to (none past the table's).
  virtual void GetListenedKinds(TArray<BYTE>& _Out) const { _Out.AddItem(1); }
  // Whether the class writes animation variables each frame.
  virtual UBOOL PublishesVariables() const { return FALSE; }
  // The layer's own anim-end notify name (None for the base classes).
  virtual FName GetAnimEndNotifyName() const { return FName(); }

protected:
  void Attach() override;
  void Detach() override;
  void BeginDestroy() override;
  // Off the hub it subscribed to.
  void Unsubscribe();
  void DetachEffect(UParticleSystemComponent* _Effect) const;
  NOT_REFLECTED UGloamNPCAnimComponent* mSubscribedHub = nullptr;
  // Writes into the mesh's variable table, adding a missing name with its type.
  void PublishFloat(FName _Name, FLOAT _Value) const;
  void PublishInt(FName _Name, INT _Value) const;
  // Sets the restart bit of a node's record, when the node has one.
  void RestartNode(FName _Node) const;
  // The anim-end of the arm, upper-body and spine layers: their own notify, or the end of what
  // their slot node plays.
  UBOOL IsOwnAnimEnd(FName _NotifyName, UBOOL _bSlotToo) const;
  FLOAT GetBlendSpeed() const { return Settings ? Settings->fBlendSpeed : 0.f; }
};

class UGloamNPCAnim_BaseArmLayerController : public UGloamNPCAnim_BaseLayerController {
  DECLARE_CLASS(UGloamNPCAnim_BaseArmLayerController, UGloamNPCAnim_BaseLayerController, CLASS_Config, GloamGame)

public:
  INT mArmIndex = -1;
  void BeginPlay() override;
  void Tick(FLOAT /*_DeltaSeconds*/) override {}
  void GetListenedKinds(TArray<BYTE>& _Out) const override;
};

class UGloamNPCAnim_LeftArmLayerController : public UGloamNPCAnim_BaseArmLayerController {
  DECLARE_CLASS(UGloamNPCAnim_LeftArmLayerController, UGloamNPCAnim_BaseArmLayerController, CLASS_Config, GloamGame)

public:
  void Tick(FLOAT _DeltaSeconds) override;
  void InitNodeName() override;
  void OnNPCEvent(const FGloamNPCKindedEvent& _Event) override;
  void OnAnimEnd(FName _NotifyName) override;
  void GetListenedKinds(TArray<BYTE>& _Out) const override;
  UBOOL PublishesVariables() const override { return TRUE; }
  FName GetAnimEndNotifyName() const override;
  // The left hand's block target for the hand IK: weight 1 and the hit point when the NPC's hand
  // IK is on and its upper arm to hand line meets the world; else 0.
  FLOAT GetHandBlockTarget(FVector& _OutLocation) const;
};

class UGloamNPCAnim_RightArmLayerController : public UGloamNPCAnim_BaseArmLayerController {
  DECLARE_CLASS(UGloamNPCAnim_RightArmLayerController, UGloamNPCAnim_BaseArmLayerController, CLASS_Config, GloamGame)

public:
  void Tick(FLOAT _DeltaSeconds) override;
  void InitNodeName() override;
  void OnAnimEnd(FName _NotifyName) override;
  UBOOL PublishesVariables() const override { return TRUE; }
  FName GetAnimEndNotifyName() const override;
};

class UGloamNPCAnim_HurtLayerController : public UGloamNPCAnim_BaseLayerController {
  DECLARE_CLASS(UGloamNPCAnim_HurtLayerController, UGloamNPCAnim_BaseLayerController, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_None = 0, STATE_Hurt = 1, STATE_Hit = 2 };
  UParticleSystem* HurtEffectTemplateA = nullptr;
  UParticleSystem* HurtEffectTemplateB = nullptr;
  UParticleSystem* HurtEffectTemplateC = nullptr;
  FName HurtEffectSocket1, HurtEffectSocket2, HurtEffectSocket3, HurtEffectSocket4, HurtEffectSocket5;
  INT eLocId = 0;
  INT eOrientation = 0;
  INT eState = STATE_None;

  void Tick(FLOAT _DeltaSeconds) override;
  void OnNPCEvent(const FGloamNPCKindedEvent& _Event) override;
  void OnAnimEnd(FName _NotifyName) override;
  void GetListenedKinds(TArray<BYTE>& _Out) const override;
  UBOOL PublishesVariables() const override { return TRUE; }
  FName GetAnimEndNotifyName() const override;
};

class UGloamNPCAnim_NoiseLayerController : public UGloamNPCAnim_BaseLayerController {
  DECLARE_CLASS(UGloamNPCAnim_NoiseLayerController, UGloamNPCAnim_BaseLayerController, CLASS_Config, GloamGame)

public:
  void Tick(FLOAT _DeltaSeconds) override;
  void OnAnimEnd(FName _NotifyName) override;
  UBOOL PublishesVariables() const override { return TRUE; }
  FName GetAnimEndNotifyName() const override;
};

class UGloamNPCAnim_UpperBodyLayerController : public UGloamNPCAnim_BaseLayerController {
  DECLARE_CLASS(UGloamNPCAnim_UpperBodyLayerController, UGloamNPCAnim_BaseLayerController, CLASS_Config, GloamGame)

public:
  void Tick(FLOAT _DeltaSeconds) override;
  void InitNodeName() override;
  void OnAnimEnd(FName _NotifyName) override;
  UBOOL PublishesVariables() const override { return TRUE; }
  FName GetAnimEndNotifyName() const override;
};

class UGloamNPCAnim_SpineLayerController : public UGloamNPCAnim_BaseLayerController {
  DECLARE_CLASS(UGloamNPCAnim_SpineLayerController, UGloamNPCAnim_BaseLayerController, CLASS_Config, GloamGame)

public:
  enum : INT { NumStances = 4 };
  enum : BYTE { STANCE_Active = 1u << 0, STANCE_Overridable = 1u << 1 };
  struct FStanceEntry {
    BYTE mLayerId = 0;
    BYTE mFlags = 0;
    FGloamRampedValue mWeight;
  };
  BYTE StanceTop = 0;
  NOT_REFLECTED FStanceEntry Stances[NumStances];
  FLOAT fSpineWeight = 0.f;

  void Tick(FLOAT _DeltaSeconds) override;
  void InitNodeName() override;
  // The stance stack keeps the weight.
  void ResetWeight() override {}
  void OnNPCEvent(const FGloamNPCKindedEvent& _Event) override;
  void OnAnimEnd(FName _NotifyName) override;
  void GetListenedKinds(TArray<BYTE>& _Out) const override;
  UBOOL PublishesVariables() const override { return TRUE; }
  FName GetAnimEndNotifyName() const override;

  // FALSE, changing nothing, for an index past the four entries.
  UBOOL PushStance(INT _Index, BYTE _Id, UBOOL _bOverridable, FLOAT _Weight);
  void PopStance();

private:
  // The layer starts when it is not on its way in or on, and the animation its id names is there.
  void StartCheck();
};

// The NPC's layer controller of that class, or null.
template <class T, class TActor> T* FindNPCLayerController(TActor* _NPC) {
  if (!_NPC) return nullptr;
  for (UActorComponent* Component : _NPC->Components) {
    if (T* Found = Cast<T>(Component)) return Found;
  }
  return nullptr;
}
