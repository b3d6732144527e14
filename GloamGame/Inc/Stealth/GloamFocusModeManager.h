// The pawns the focus mode shows. While a pawn is registered, the material instances of its mesh
// take the focus settings' highlight intensity and colour for its AI container.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class AActor;
class APawn;
class UGloamFocusModeSettings;

class UGloamFocusModeManager : public UObject {
  DECLARE_CLASS(UGloamFocusModeManager, UObject, 0, GloamGame)

public:
  // None: the settings' class defaults.
  UGloamFocusModeSettings* mSettings = nullptr;
  TArray<APawn*> mPawns;

  UBOOL IsFocusModePawn(const APawn* _Pawn) const;
  const UGloamFocusModeSettings* GetSettings() const;
  // Writes the intensity and colour of the container into every material instance of the pawn's mesh.
  void ApplyHighlight(APawn* _Pawn, BYTE _ContainerID) const;
};

// Registers (on) or unregisters the pawn; nothing without a manager or a pawn.
void RegisterFocusModePawn(UGloamFocusModeManager* _Manager, UBOOL _bRegister, APawn* _Pawn);

// Focus vision's highlight of an actor: the "FocusHighlight" (1 on, 0 off) and
// "FocusHighlightIntensity" parameters of its meshes' material instances; an NPC pawn also keeps it
// in its highlight flags.
void SetActorFocusHighlight(AActor* _Actor, UBOOL _bOn, FLOAT _Intensity);
