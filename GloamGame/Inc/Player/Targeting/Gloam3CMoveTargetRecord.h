// The target a 3C move is working on, as the 3C controller's checkpoint writes and reads it.
#pragma once

#include "CoreTypes.h"
#include "UnName.h"
#include "UnVector.h"

class FArchive;
class UObject;

struct F3CMoveTargetRecord {
  UObject* mObject = nullptr;
  FVector mLocation;
  // Bit 0 is archived; the other bits belong to the move and stay as they are on reading.
  DWORD mFlags = 0;
  FLOAT mValuesA[4] = {0.f, 0.f, 0.f, 0.f};
  FName mNameA;
  FLOAT mValue = 0.f;
  FName mNameB;
  FLOAT mValuesB[4] = {0.f, 0.f, 0.f, 0.f};
  FName mNameC;
  FLOAT mValuesC[2] = {0.f, 0.f};
  BYTE mByte = 0;
  // Bit 0 is archived, as in mFlags.
  DWORD mFlagsB = 0;

  friend FArchive& operator<<(FArchive& _Ar, F3CMoveTargetRecord& _Record);
};
