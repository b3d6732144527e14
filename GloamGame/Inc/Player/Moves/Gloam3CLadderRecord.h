// A ladder as the guidance hands it to the ladder move: the ladder object, its two end points and
// the side it is climbed from. The move copies it whole; only the fields it names are its own.
#pragma once

#include "CoreTypes.h"
#include "UnMath.h"

class UObject;

// How the hero gets onto a ladder (written to "Ladder_iEntryType").
enum EGloamLadderEntryType : INT { LADDERENTRY_Ground = 0, LADDERENTRY_Roof = 1, LADDERENTRY_Claw = 2 };

struct FGloamLadderRecord {
  BYTE Kind = 0;
  UObject* Ladder = nullptr;
  INT Id = 0;
  DWORD bFlag : 1 = 0;
  FVector Bottom;
  FVector Top;
  // Points away from the ladder, toward the side the hero climbs on.
  FVector Normal;
  INT Segment = 0;
  // Non-null: a valid ladder.
  UObject* Element = nullptr;
  INT ElementIndex = 0;
  FLOAT Value = 0.f;
  DWORD bExtra : 1 = 0;
  WORD Words[2] = {0, 0};
  FLOAT Values[3] = {0.f, 0.f, 0.f};
  INT EntryType = LADDERENTRY_Ground;

  UBOOL IsValid() const { return Element != nullptr; }
  void Clear() { *this = FGloamLadderRecord(); }
  // Of the two points, the higher one is the top.
  FVector GetTop() const { return Top.Z >= Bottom.Z ? Top : Bottom; }
  FVector GetBottom() const { return Top.Z >= Bottom.Z ? Bottom : Top; }
  // The same ladder segment: kind, object, the two words and the id agree.
  UBOOL IsSameSegment(const FGloamLadderRecord& _Other) const {
    return Kind == _Other.Kind && Ladder == _Other.Ladder && Words[0] == _Other.Words[0] && Words[1] == _Other.Words[1] &&
           Id == _Other.Id;
  }
};
