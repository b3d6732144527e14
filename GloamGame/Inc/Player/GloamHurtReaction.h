// Hurt reactions: when the hero is hit, its hurt-reaction component picks a reaction from the
// damage type, the attacker's kind of attack and the hero's state, and plays it (a push away from
// the attacker, a blood spray, a post-process effect, a camera shake, a sound, an AI stimulus, a
// timed scale, and the animation variable that lets the hero's animation play the hurt). The
// reaction runs until its time is up and its animation has finished.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnComponent.h"
#include "UnMath.h"

class AActor;
class AGloamPawn_Hero;
class UAkEvent;
class UCameraShake;
class UGloamPostProcessEffectDesc;

enum : INT {
  HURTREACTION_NumIds = 14,
  HURTREACTION_NumColumns = 12,
  // No reaction.
  HURTREACTION_None = 14,
  // Not replaced while the hero's health holds its hurt.
  HURTREACTION_Held = 9,
  // The stimulus a hit that kills emits.
  HURTSTIMULUS_Death = 15,
};

// A hit as the hero's damage handling reports it.
struct FGloamHurtHit {
  AActor* DamageCauser = nullptr;
  DWORD DamageTypeBits = 0;
  FVector HitLocation;
  FVector HitDirection;
};

class UGloamHurtReactionParameters : public UObject {
  DECLARE_CLASS(UGloamHurtReactionParameters, UObject, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // Each message-bus message the reaction gets emits StimulusKind.
    HURTPARAM_StimulusOnMessage = 0x1,
    HURTPARAM_BlocksMovement = 0x2,
    HURTPARAM_AllowsInput = 0x4,
  };
  // World units (0 or less: no push) over PushTime seconds.
  FLOAT PushDistance = 0.f;
  FLOAT PushTime = 0.f;
  UCameraShake* CameraShake = nullptr;
  // 0: none.
  BYTE StimulusKind = 0;
  BYTE EndStimulusKind = 0;
  BYTE BloodSprayHitZone = 0;
  DWORD ParamFlags = 0;
  FLOAT ScaleValue = 1.f;
  FLOAT MinDuration = 0.f;
  UGloamPostProcessEffectDesc* PostProcessEffect = nullptr;
  UAkEvent* ReactionSound = nullptr;
};

struct FGloamHurtReactionRule {
  BYTE ReactionId = 0;
  // Every bit must be among the hit's damage types.
  DWORD DamageMask = 0;
  // 0: any attack.
  BYTE RequiredAttackKind = 0;
};
DECLARE_STRUCT(FGloamHurtReactionRule)

class UGloamHurtReactionsSettings : public UObject {
  DECLARE_CLASS(UGloamHurtReactionsSettings, UObject, CLASS_Config, GloamGame)

public:
  // Row by row: reaction id, then the hero's state column. Null entries play no parameters.
  UGloamHurtReactionParameters* ReactionTable[HURTREACTION_NumIds * HURTREACTION_NumColumns] = {};
  TArray<FGloamHurtReactionRule> ReactionRules;

  // Null outside the table.
  UGloamHurtReactionParameters* GetEntry(INT _Id, INT _Column) const;
  void SetEntry(INT _Id, INT _Column, UGloamHurtReactionParameters* _Params);
};

// The running reaction's state.
class UGloamHurtReaction : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UGloamHurtReaction, UObject, 0, GloamGame)

public:
  // Null when none runs.
  UGloamHurtReactionParameters* Params = nullptr;
  FLOAT TimeLeft = 0.f;
  FLOAT PushTimeLeft = 0.f;
  FVector PushVelocity;
  INT PostProcessHandle = -1;
  // Lasts until the health lets go of it.
  BITFIELD bNoTimeout : 1 = 0;

  UObject* GetReceiverObject() override { return this; }
  // With StimulusOnMessage, the hero emits the reaction's stimulus.
  void OnMessage(const FBroadcastMessage& _Message) override;
};

class UGloamHurtReactionComponent : public UActorComponent {
  DECLARE_CLASS(UGloamHurtReactionComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  UGloamHurtReactionsSettings* Settings = nullptr;
  UGloamHurtReaction* ActiveReaction = nullptr;
  BITFIELD bAnimPlaying : 1 = 0;
  BITFIELD bAnimPending : 1 = 0;
  // Set while a reaction runs (with the engine's game-state bit).
  BITFIELD bReactionRunning : 1 = 0;
  BYTE StateColumn = 0;

  // The hero's state column (1 to 11; 0 for none of the listed states).
  static INT GetHeroStateColumn(const AGloamPawn_Hero* _Hero);
  // The rules in order: a matching rule that needs the attack kind answers at once, one that does
  // not becomes the fallback; 14 when none matches.
  INT PickReactionId(const FGloamHurtHit& _Hit, BYTE _AttackKind) const;

  virtual void StartHurtReaction(const FGloamHurtHit& _Hit);
  virtual void AbortHurtReaction();
  virtual void OnHurtReactionAnimNotify(FName _NotifyName);
  void Tick(FLOAT _DeltaSeconds) override;

  UBOOL IsHurtReactionActive() const;
  UBOOL HurtReactionAllowsInput() const;
  UBOOL HurtReactionBlocksMovement() const;
  UBOOL IsHurtPushActive() const;
  FVector GetHurtPushVelocity() const;
  void ClearHurtAnimPending();
  void ClearHurtNoTimeout();
  void EndHurtReactionPush();

  AGloamPawn_Hero* GetHero() const;

protected:
  virtual void ApplyHurtReaction(const FGloamHurtHit& _Hit);
  virtual void StopHurtReaction();

private:
  UGloamHurtReaction* GetOrCreateReaction();
  void SetAnimVariable(INT _Value) const;
  void UpdateHurtReaction(FLOAT _DeltaSeconds);
};

// The engine's game-state bit set while a hurt reaction runs: word 9, bit 1.
inline constexpr INT HURT_ENGINE_FLAG_WORD = 9;
inline constexpr DWORD HURT_ENGINE_FLAG_BIT = 1;
