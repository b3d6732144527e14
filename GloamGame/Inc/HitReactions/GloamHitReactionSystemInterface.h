// The hit-reaction interface: how hits (arrows, blasts, blows) are delivered to what reacts to them,
// and how a hit's sender asks whether something reacts to a kind of hit or element at all.
#pragma once

#include "UnArray.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnVector.h"

class AActor;
struct FSurfaceEffectRow;
class UPhysicalMaterial;
class UPrimitiveComponent;

// Bits of FGloamHitRecord::mHitFlags.
inline constexpr DWORD HITFLAG_HeadHit = 1u << 0;
// A melee blow the hero's block can stop.
inline constexpr DWORD HITFLAG_Blockable = 1u << 1;
inline constexpr DWORD HITFLAG_InstantKill = 1u << 3;
inline constexpr DWORD HITFLAG_Contact = 0x40000;
inline constexpr DWORD HITFLAG_NonLethal = 1u << 20;
// Bits of FGloamHitRecord::mReactionFlags.
inline constexpr DWORD HITREACTION_AlwaysHurt = 1u << 1;
// Set by the target that blocked the hit.
inline constexpr DWORD HITREACTION_Blocked = 1u << 0;
// Bits of FGloamHitRecord::mDisplayFlags.
inline constexpr BYTE HITDISPLAY_NoIndicator = 1u << 0;
// Values of a hit's kind word (the third word of its damage): it comes from a direction; burning;
// exempt from burning.
inline constexpr DWORD HITKIND_Directional = 1u << 0;
inline constexpr DWORD HITKIND_DirectionalB = 1u << 10;
inline constexpr DWORD HITKIND_BurnA = 1u << 3;
inline constexpr DWORD HITKIND_BurnB = 1u << 9;
inline constexpr DWORD HITKIND_BurnExempt = 1u << 4;

// What a hit does, as the target's damage computation reads it: three words (a damage value, a
// multiplier and a flag word before the target's settings weigh them).
struct FGloamHitDamage {
  DWORD mWords[3] = {0, 0, 0};
};
DECLARE_STRUCT(FGloamHitDamage)

// One hit as it is delivered (also known as the hit description).
struct FGloamHitRecord {
  // What hit (the arrow, the blast): the hit source; and who it is from.
  UObject* mSource = nullptr;
  AActor* mInstigator = nullptr;
  // The weapon or item that dealt it, or the kind of hit by name ("OutOfWorld",
  // "Consumables_TrapArrow", "Cloud_Element"); None when the sender has none.
  FName mWeaponId;
  FVector mLocation;
  // The struck surface's normal at mLocation.
  FVector mNormal;
  // The direction it pushes in, and how hard.
  FVector mDirection;
  FLOAT mStrength = 0.f;
  // How far a blast reaches; 0 for other hits.
  FLOAT mRadius = 0.f;
  FName mBoneName;
  // Told of the hit once the target reacted (an IGloamHitReactionListener); none for no one.
  UObject* mReactionListener = nullptr;
  // HITFLAG_... bits.
  DWORD mHitFlags = 0;
  DWORD mReactionFlags = 0;
  FGloamHitDamage mDamage;
  // What was struck: the component (its owner is the victim), its body and its material.
  UPrimitiveComponent* mStruckComponent = nullptr;
  FName mStruckBody;
  UPhysicalMaterial* mPhysicalMaterial = nullptr;
  // The surface-dependent event the hit leaves on the struck material (none: no effect).
  UObject* mSurfaceEventSource = nullptr;
  // HITDISPLAY_... bits: how the target shows the hit.
  BYTE mDisplayFlags = 0;
  // Where it came from as the NPC's reactions class it (0: not classed yet), an option byte (bit 0
  // goes to the override it causes) and how long the NPC's reaction holds (0: its own time).
  BYTE mDirectionClass = 0;
  BYTE mHitOptions = 0;
  FLOAT mHoldTime = 0.f;
  // The body zone struck, for senders that aim at zones rather than bones (0: none given).
  BYTE mBodyZone = 0;
  // A projectile's hit: the sound data of its impact, its impact value, and the surface-effect row
  // it chose (its own copy: valid only while the hit is being received).
  UObject* mSoundData = nullptr;
  DWORD mImpactValue = 0;
  NOT_REFLECTED const FSurfaceEffectRow* mSurfaceRow = nullptr;
  // Written by the target for its own reaction: bit 0, the boss has adapted to the hit's trick.
  NOT_REFLECTED DWORD mTargetMarks = 0;

  // The damage word as a float, and the hit-type bit set ("EHitType" bits: the kind word).
  FLOAT GetDamage() const;
  void SetDamage(FLOAT _Damage);
  DWORD GetHitTypes() const { return mDamage.mWords[2]; }
  void SetHitTypes(DWORD _HitTypes) { mDamage.mWords[2] = _HitTypes; }
  // Appends every object the hit references (nulls included).
  void AddReferencedObjects(TArray<UObject*>& _Out) const;
};
DECLARE_STRUCT(FGloamHitRecord)
using FGloamHitDescription = FGloamHitRecord;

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
  // The handling's result (what it means is the target's); _A and _B are the sender's words.
  virtual UBOOL OnHitReceived(const FGloamHitRecord& /*_Hit*/, INT /*_A*/ = 0, INT /*_B*/ = 0)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::OnHitReceived, return FALSE;)
  // Whether it reacts to a kind of hit, given by its number, its name or its class.
  virtual UBOOL IsReactingToHitType(BYTE /*_HitType*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToHitType, return FALSE;)
  virtual UBOOL IsReactingToHitType(FName /*_HitTypeName*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToHitType, return FALSE;)
  virtual UBOOL IsReactingToHitType(UClass* /*_HitTypeClass*/)
      PURE_VIRTUAL(IGloamHitReactionSystemInterface::IsReactingToHitType, return FALSE;)
  // The same for a hit type given by its bits (the type word, or the third word of a type record).
  virtual UBOOL IsReactingToHitTypeBits(DWORD /*_TypeBits*/) { return FALSE; }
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
