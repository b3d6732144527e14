// Navigation rooms: the room actors a map's navigation is split into, each with an id whose top
// byte names its area and whose next byte names its sub-area, and the objects linked to it by
// identifier; and the process's table of area and sub-area names.
#pragma once

#include "UnActor.h"
#include "UnArray.h"
#include "UnGuid.h"
#include "UnString.h"

class AGloamKynapseRoom : public AActor {
  DECLARE_CLASS(AGloamKynapseRoom, AActor, CLASS_Placeable, GloamGame)

public:
  DWORD mRoomId = 0;
  // The objects linked to the room, by their persistent identifiers.
  TArray<FGuid> mLinkedObjects;
};

// The room table's names: the area of a room id (its top 8 bits) and its sub-area (the top 8 bits,
// then the next 8). Empty for an id the table does not name.
FString GetNavRoomAreaName(DWORD _RoomId);
FString GetNavRoomSubAreaName(DWORD _RoomId);
void SetNavRoomAreaName(BYTE _Area, const FString& _Name);
void SetNavRoomSubAreaName(BYTE _Area, BYTE _SubArea, const FString& _Name);
void ClearNavRoomNames();
