// An AI event: something an NPC should react to, addressed to it. Its creator constructs it,
// initialises it and hands it on; stimuli (GloamAIEventStimulus.h) and overrides
// (GloamAIEventOverride.h) add their own fields.
#pragma once

#include "UnObject.h"
#include "UnVector.h"

class AActor;
class AGloamCritterBase;
class AGloamNPCLite;
class AGloamPawn_NPC;
class APawn;

// "EAIEventType" values are fixed by the script packages; these are the ones native code names.
inline constexpr BYTE AISTIMULUS_NPCLiteNoise = 5;
inline constexpr BYTE AISTIMULUS_HeroShout = 6;
// What the NPC pawn's own senses and body send.
inline constexpr BYTE AISTIMULUS_CritterSeen = 27;
inline constexpr BYTE AISTIMULUS_HeroSeenSenseMode = 29;
inline constexpr BYTE AISTIMULUS_HeroSeen = 31;
inline constexpr BYTE AISTIMULUS_HeroSeenActive = 32;
inline constexpr BYTE AISTIMULUS_BurnableSeen = 33;
inline constexpr BYTE AISTIMULUS_DoorSeen = 34;
inline constexpr BYTE AISTIMULUS_UnsecuredObjectSeen = 35;
inline constexpr BYTE AISTIMULUS_HeroBump = 38;
inline constexpr BYTE AISTIMULUS_BodyReport = 50;
inline constexpr BYTE AISTIMULUS_DeferredNotice = 55;
inline constexpr BYTE AIOVERRIDE_ImpactFar = 59;
inline constexpr BYTE AIOVERRIDE_NPCPushed = 61;
inline constexpr BYTE AIOVERRIDE_ImpactMiddle = 62;
inline constexpr BYTE AIOVERRIDE_ImpactNear = 67;
inline constexpr BYTE AIOVERRIDE_EnvPointVariant = 68;
// Held by the verozada that plays with it.
inline constexpr BYTE AIOVERRIDE_Verozada = 69;
inline constexpr BYTE AIOVERRIDE_ImpactClosest = 70;
inline constexpr BYTE AIOVERRIDE_Fall = 71;
inline constexpr BYTE AIOVERRIDE_ArrowBlocked = 75;

// The event types the behaviours react to alike: 8 to 10 and 13 to 18; the second set adds 28, 30
// and 47.
constexpr UBOOL IsEventTypeSetA(BYTE _Type) { return (_Type >= 8 && _Type <= 10) || (_Type >= 13 && _Type <= 18); }
constexpr UBOOL IsEventTypeSetB(BYTE _Type) {
  return IsEventTypeSetA(_Type) || _Type == 28 || _Type == 30 || _Type == 47;
}

class UGloamAIEvent : public UObject {
  DECLARE_CLASS(UGloamAIEvent, UObject, 0, GloamGame)

public:
  // What happened (an "EAIEventType" value).
  BYTE mType = 0;
  // The actor that caused it.
  AActor* mSource = nullptr;
  // A creator's value, not read here.
  INT mDetail = 0;
  // How strongly the receiver perceives it.
  FLOAT mStrength = 0.f;
  // The NPC it is addressed to: an NPC pawn, an NPC-lite actor or a critter.
  AActor* mReceiver = nullptr;
  // A creator's value of the source (the disturbance value of a heard sound).
  INT mValue = 0;
  // The source's navigation room and position, and the creator's second position (for a pawn:
  // where its room was last determined).
  INT mRoomID = 0;
  FVector mLocation;
  FVector mSecondLocation;
  // -1 from initialisation; some creators store a value afterwards.
  INT mIndex = 0;

  // The same initialisation for each kind of receiver.
  virtual void InitEvent(AGloamPawn_NPC* _Receiver, BYTE _Type, const FVector& _Location,
                         const FVector& _SecondLocation, INT _RoomID);
  virtual void InitEvent(AGloamNPCLite* _Receiver, BYTE _Type, const FVector& _Location,
                         const FVector& _SecondLocation, INT _RoomID);
  virtual void InitEvent(AGloamCritterBase* _Receiver, BYTE _Type, const FVector& _Location,
                         const FVector& _SecondLocation, INT _RoomID);
  // Back to an unaddressed event of the type.
  virtual void ResetEvent(BYTE _Type);
  // Every value an event class declares back to its class default, as a new event holds them:
  // a sender that reuses an event no one keeps starts from there.
  void ResetToDefaults();

  void SetReceiver(APawn* _Pawn);

protected:
  void InitEventFor(AActor* _Receiver, BYTE _Type, const FVector& _Location, const FVector& _SecondLocation,
                    INT _RoomID);
};
