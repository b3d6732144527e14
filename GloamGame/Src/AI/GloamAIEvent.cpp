/*
 * Fills the fields that AI events share. The typed InitEvent overloads forward to InitEventFor, so
 * a change to the common setup belongs there. Source, detail, strength and value are not written
 * by it, so an event object used again keeps its old ones unless ResetToDefaults runs first.
 */
#include "GloamAIEvent.h"

#include "GloamCritterBase.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnObjectDefaults.h"

IMPLEMENT_CLASS(UGloamAIEvent) {
  PROPERTY(mType);
  PROPERTY(mSource);
  PROPERTY(mDetail);
  PROPERTY(mStrength);
  PROPERTY(mReceiver);
  PROPERTY(mValue);
  PROPERTY(mRoomID);
  PROPERTY(mLocation);
  PROPERTY(mSecondLocation);
  PROPERTY(mIndex);
}

void UGloamAIEvent::InitEventFor(AActor* _Receiver, BYTE _Type, const FVector& _Location,
                                 const FVector& _SecondLocation, INT _RoomID) {
  mReceiver = _Receiver;
  mType = _Type;
  mLocation = _Location;
  mSecondLocation = _SecondLocation;
  // Overwrites whatever index a reused event still held.
  mIndex = -1;
  mRoomID = _RoomID;
}

void UGloamAIEvent::InitEvent(AGloamPawn_NPC* _Receiver, BYTE _Type, const FVector& _Location,
                              const FVector& _SecondLocation, INT _RoomID) {
  InitEventFor(_Receiver, _Type, _Location, _SecondLocation, _RoomID);
}

void UGloamAIEvent::InitEvent(AGloamNPCLite* _Receiver, BYTE _Type, const FVector& _Location,
                              const FVector& _SecondLocation, INT _RoomID) {
  InitEventFor(_Receiver, _Type, _Location, _SecondLocation, _RoomID);
}

void UGloamAIEvent::InitEvent(AGloamCritterBase* _Receiver, BYTE _Type, const FVector& _Location,
                              const FVector& _SecondLocation, INT _RoomID) {
  InitEventFor(_Receiver, _Type, _Location, _SecondLocation, _RoomID);
}

// A light reset: the locations, room and index of the last use stay as they were, and the event
// has no receiver until SetReceiver or a manager's StampReceiver gives it one.
void UGloamAIEvent::ResetEvent(BYTE _Type) {
  mReceiver = nullptr;
  mType = _Type;
}

void UGloamAIEvent::ResetToDefaults() { ResetPropertiesToDefaults(this, UGloamAIEvent::StaticClass()); }

void UGloamAIEvent::SetReceiver(APawn* _Pawn) { mReceiver = _Pawn; }
