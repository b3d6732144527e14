// A level volume that puts one element into every grid cell it covers (water in a pool, a gas in
// a room) and hears back the element state of its cells; the level-script actions that switch its
// element and set the wind of wind volumes.
#pragma once

#include "GloamElements.h"
#include "UnSequence.h"
#include "UnVolume.h"

// Bits of AGloamElementInteractionVolume::mVolumeFlags.
enum : DWORD {
  // The cell list overflowed: the volume registers nothing.
  ELEMENTVOLUME_Overflowed = 0x1,
  // It keeps no cell list; the manager measures its bounds instead.
  ELEMENTVOLUME_NoCellList = 0x2,
  ELEMENTVOLUME_Enabled = 0x4,
  ELEMENTVOLUME_ShowInEditor = 0x8,
  ELEMENTVOLUME_RegisteredEnabled = 0x10,
  // Bits 5 to 8: registered with element kind 0 to 3.
  ELEMENTVOLUME_RegisteredKind0 = 0x20,
};

inline constexpr BYTE ELEMENTKIND_None = 4;

class AGloamElementInteractionVolume : public AVolume {
  DECLARE_CLASS(AGloamElementInteractionVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  // The counter each element kind raises in its cells.
  static constexpr INT KindCounters[4] = {5, 7, 9, 10};

  // Lines meet it (guards' sight lines look for the kinds that hide what lies behind).
  AGloamElementInteractionVolume();

  // The spacing of the sample points that find the covered cells; at least 1.
  FLOAT mCellStep = 22.5f;
  INT mMaxCells = 512;
  DWORD mVolumeFlags = ELEMENTVOLUME_Enabled;
  // "ElementalVolumeType": 0 to 3, or 4 for none.
  BYTE mElementKind = 0;
  SCRIPT_DELEGATE(void, OnElementChange, (FGloamElementState _Old, FGloamElementState _New))
  NOT_REFLECTED TArray<FGloamElementCellCoords> mCells;
  FGloamElementState mLastState;
  UObject* mEditorSprite = nullptr;

  UBOOL HasCellList() const { return (mVolumeFlags & (ELEMENTVOLUME_Overflowed | ELEMENTVOLUME_NoCellList)) == 0; }
  UBOOL IsEnabled() const { return (mVolumeFlags & ELEMENTVOLUME_Enabled) != 0; }
  // With a cell list: the enabled bit, then the registration follows.
  void SetEnabled(UBOOL _bEnabled);
  // With a cell list the registration follows; without one the manager measures the bounds again.
  void SetElementKind(BYTE _Kind);
  void SetOnElementChange(UObject* _Object, FName _Function);
  // Brings the manager's counters and the callback in step with the enabled bit and the kind.
  void UpdateRegistration();
  // Samples the box for the cells the volume covers (the editor's preparation).
  void UpdateCoveredCells();
  // The manager's callback at the volume's cells.
  SCRIPT_NATIVE(void, OnEIVolumeProbeChange, (FGloamElementState _State, INT _Probe))

  // Samples its cells when it has none yet, then registers.
  void PrepareAndRegister();
  void PostBeginPlay() override;
  void PostScriptDestroyed() override;
  void BeginDestroy() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

private:
  // Spawned by PopulateLevel from the level's content, before the level is placed whole.
  UBOOL IsBeingPlacedFromContent() const;
  void Withdraw();
};

// Placed volumes prepare their cells once their level's content is placed whole.
void RegisterPlacedElementVolumes();

// Switches the element of every targeted element interaction volume.
class UGloamSeqAct_SetElementalVolume : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetElementalVolume, USequenceAction, 0, GloamGame)

public:
  BYTE mElementKind = 0;
  void Activated() override;
};

// Sets the wind of every targeted wind volume.
class UGloamSeqAct_SetWindVelocity : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetWindVelocity, USequenceAction, 0, GloamGame)

public:
  FVector mWindVelocity;
  FVector mWindEffect;
  void Activated() override;
};
