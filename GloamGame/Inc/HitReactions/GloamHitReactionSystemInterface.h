// The hit-reaction interface: how hits (arrows, blasts, blows) are delivered to what reacts to them,
// and how a hit's sender asks whether something reacts to a kind of hit or element at all.
#pragma once

#include "GloamSurfaceTypes.h"
#include "UnArray.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnVector.h"

class AActor;
class UPhysicalMaterial;
class UPrimitiveComponent;

// Bits of FGloamHitDescription::mHitFlags.
inline constexpr DWORD HITFLAG_HeadHit = 1u << 0;
// A melee blow the hero's block can stop.
inline constexpr DWORD HITFLAG_Blockable = 1u << 1;
inline constexpr DWORD HITFLAG_InstantKill = 1u << 3;
inline constexpr DWORD HITFLAG_Contact = 0x40000;
inline constexpr DWORD HITFLAG_NonLethal = 1u << 20;
// Bits of FGloamHitDescription::mReactionFlags.
inline constexpr DWORD HITREACTION_AlwaysHurt = 1u << 1;
// Set by the target that blocked the hit.
inline constexpr DWORD HITREACTION_Blocked = 1u << 0;
// Bits of FGloamHitDescription::mDisplayFlags.
inline constexpr BYTE HITDISPLAY_NoIndicator = 1u << 0;
// Values of a hit's kind word (the third word of its damage): it comes from a direction; burning;
// exempt from burning.
inline constexpr DWORD HITKIND_Directional = 1u << 0;
inline constexpr DWORD HITKIND_DirectionalB = 1u << 10;
inline constexpr DWORD HITKIND_BurnA = 1u << 3;
inline constexpr DWORD HITKIND_BurnB = 1u << 9;
inline constexpr DWORD HITKIND_BurnExempt = 1u << 4;

// A set of hit types (the script enum EHitType): bit n stands for type n.
struct FGloamHitTypeSet {
  DWORD Bits = 0;

  FGloamHitTypeSet() = default;
  constexpr explicit FGloamHitTypeSet(DWORD _Bits) : Bits(_Bits) {}
  UBOOL IsEmpty() const { return Bits == 0; }
  UBOOL HasType(INT _Type) const { return _Type >= 0 && _Type < 32 && ((Bits >> _Type) & 1u) != 0; }
  bool operator==(const FGloamHitTypeSet&) const = default;
};
DECLARE_STRUCT(FGloamHitTypeSet)

// What a hit does: its damage, a factor carried with it (a secondary gauge takes damage times
// factor) and its hit types.
struct FGloamHitTypeSource {
  FLOAT Damage = 0.f;
  FLOAT DamageFactor = 0.f;
  FGloamHitTypeSet Hits;
};
DECLARE_STRUCT(FGloamHitTypeSource)

// One hit as it is delivered. Senders build it zeroed and set what they know; receivers copy what
// they keep.
struct FGloamHitDescription {
  // What hit (the arrow, the volume, the blast's owner); none for a level script's hurt.
  UObject* Source = nullptr;
  // The weapon or item that dealt it, or the kind of hit by name ("OutOfWorld",
  // "Consumables_TrapArrow", "Cloud_Element"); None when the sender has none.
  FName WeaponId;
  FGloamHitTypeSource HitTypeSource;
  // What was struck: the component (its owner is the victim), its material and bone.
  UPrimitiveComponent* HitComponent = nullptr;
  UPhysicalMaterial* PhysMaterial = nullptr;
  FName BoneName;
  NOT_REFLECTED DWORD Reserved[2] = {0, 0};
  FVector HitLocation;
  // The struck surface's normal at HitLocation.
  FVector HitNormal;
  // The way the hit travelled (its negation is the side it came from), and how hard it pushes.
  FVector HitDirection;
  FLOAT Impulse = 0.f;
  // How far a blast reaches; 0 for other hits.
  FLOAT Radius = 0.f;
  // Handed to the receiver's reaction; a receiver may put its chosen reaction's value in its copy.
  FLOAT ReactionValue = 0.f;
  BITFIELD bTraceFlag : 1 = 0;
  // The receiver's zone that was struck, for senders that aim at zones (0: the receiver finds it).
  INT HitZone = 0;
  // The impact row of the struck surface's type (a projectile's hit; zero for the others).
  FSurfaceEffectRow SurfaceEntry;
  // A projectile's hit: the sound data of its impact.
  UObject* SoundData = nullptr;
  // The surface-dependent effect the receiver plays for the struck material (none: no effect).
  UObject* ImpactEffects = nullptr;
  // Goes into the AI event an NPC raises for the hit.
  BITFIELD bAIEventFlag : 1 = 0;
  BITFIELD bLethal : 1 = 0;

  // Who the hit is from.
  AActor* mInstigator = nullptr;
  // Told of the hit once the target reacted (an IGloamHitReactionListener); none for no one.
  UObject* mReactionListener = nullptr;
  // HITFLAG_... bits.
  DWORD mHitFlags = 0;
  DWORD mReactionFlags = 0;
  // HITDISPLAY_... bits: how the target shows the hit.
  BYTE mDisplayFlags = 0;
  // Where it came from as the NPC's reactions class it (0: not classed yet) and how long the NPC's
  // reaction holds (0: its own time).
  BYTE mDirectionClass = 0;
  FLOAT mHoldTime = 0.f;
  // A projectile's impact value.
  DWORD mImpactValue = 0;
  // Written by the target for its own reaction: bit 0, the boss has adapted to the hit's trick.
  NOT_REFLECTED DWORD mTargetMarks = 0;

  FLOAT GetDamage() const { return HitTypeSource.Damage; }
  void SetDamage(FLOAT _Damage) { HitTypeSource.Damage = _Damage; }
  DWORD GetHitTypes() const { return HitTypeSource.Hits.Bits; }
  void SetHitTypes(DWORD _HitTypes) { HitTypeSource.Hits.Bits = _HitTypes; }
  // Appends every object the hit references (nulls included).
  void AddReferencedObjects(TArray<UObject*>& _Out) const;
};
DECLARE_STRUCT(FGloamHitDescription)

// Values of the script enum "EHitType": the bit numbers of a hit-type set.
enum EHitType : BYTE {
  HT_Directional = 0,
  HT_Melee = 1,
  HT_Projectile = 2,
  HT_Fire = 3,
  HT_FireExempt = 4,
  HT_Explosion = 5,
  HT_Fall = 6,
  HT_Water = 7,
  HT_Gas = 8,
  HT_FireSpread = 9,
  HT_DirectionalPush = 10,
  // A smart object's contacts: touched by the hero, by an NPC, by another smart object; its
  // impact with the world.
  HT_HeroContact = 18,
  HT_NPCContact = 19,
  HT_SmartObjectContact = 20,
  HT_WorldImpact = 21,
};
DECLARE_ENUM(EHitType)

class UGloamHitReactionSystemInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamHitReactionSystemInterface, UInterface, GloamGame, IGloamHitReactionSystemInterface)
};

class IGloamHitReactionSystemInterface {
  DECLARE_NATIVE_INTERFACE(IGloamHitReactionSystemInterface, UGloamHitReactionSystemInterface)

  // The object that implements the interface.
  virtual UObject* GetHitReactionObject() = 0;
  // Senders ignore the result; the receiver copies what it keeps of the hit.
  virtual UBOOL OnHitReceived(const FGloamHitDescription& /*_Hit*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::OnHitReceived, return FALSE;)
  // Whether it reacts to at least one type of the set (of the block's set), or to the one type.
  virtual UBOOL IsReactingToHitType(const FGloamHitTypeSet& /*_Types*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToHitType, return FALSE;)
  virtual UBOOL IsReactingToHitType(const FGloamHitTypeSource& /*_Source*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToHitType, return FALSE;)
  virtual UBOOL IsReactingToHitType(EHitType /*_Type*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToHitType, return FALSE;)
  virtual UBOOL IsReactingToElementType(BYTE /*_ElementType*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToElementType, return FALSE;)
};

// What a hit's sender is told once the target reacted.
class UGloamHitReactionListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamHitReactionListenerInterface, UInterface, GloamGame, IGloamHitReactionListener)
};

class IGloamHitReactionListener {
  DECLARE_NATIVE_INTERFACE(IGloamHitReactionListener, UGloamHitReactionListenerInterface)

  virtual void OnHitReaction(UObject* _Source, const FVector& _Location, const FVector& _Direction, FName _BoneName,
                             AActor* _Instigator) = 0;
};
