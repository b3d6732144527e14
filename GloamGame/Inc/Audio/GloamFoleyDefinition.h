// What a character's movements sound like: one sound event per foley type. The animations name
// only the type, so one animation sounds right on every character that plays it.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class AGloamPawn;
class UAkEvent;

// The movements animations give a sound to; the names lose their "FOLT_" in the editor.
enum EFoleyType : BYTE {
  FOLT_Generic = 0,
  FOLT_ClothLight = 1,
  FOLT_ClothHeavy = 2,
  FOLT_Gear = 3,
  FOLT_Crouch = 4,
  FOLT_Stand = 5,
  FOLT_Jump = 6,
  FOLT_Land = 7,
  FOLT_Grab = 8,
  FOLT_Climb = 9,
  FOLT_Turn = 10,
  FOLT_BodyFall = 11,
};
DECLARE_ENUM(EFoleyType)

class UGloamFoleyDefinition : public UObject {
  DECLARE_CLASS(UGloamFoleyDefinition, UObject, 0, GloamGame)

public:
  // By foley type, fourteen at most; a type past the end or with none is silent.
  TArray<UAkEvent*> mFoleyEvents;

  // The audio manager's foley post: on the pawn's emitter of that name (none: its default one), or
  // on the fixed 2D object when no pawn is given; nothing without the game's audio device.
  virtual void PlayFoley(BYTE _FoleyType, AGloamPawn* _Pawn, FName _EmitterId) const;
};
