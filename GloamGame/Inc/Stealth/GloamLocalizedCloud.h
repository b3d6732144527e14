// A localized cloud: all the gas of one kind of cloud settings in a level. Its gas lives on the
// lattices of its components, one component per connected island; the cloud steps them at a fixed
// rate, splits a component whose gas has come apart, merges components whose gas has met, and
// recycles the empty ones. Gas comes in through AddGas; guards' sight lines and the clouds' own
// lighting ask it how much gas lies along a segment (Opacity).
#pragma once

#include "UnActor.h"
#include "UnArray.h"

class UGloamLocalizedCloudComponent;
class UGloamLocalizedCloudParticle;

// How an opacity query walks a component: its own choice by the cost of each way, or always one.
enum EGloamCloudWalkMethod : BYTE {
  CLOUDWALK_Choose = 0,
  CLOUDWALK_TestEveryCell = 1,
  CLOUDWALK_March = 2,
};

class AGloamLocalizedCloud : public AActor {
  DECLARE_CLASS(AGloamLocalizedCloud, AActor, 0, GloamGame)

public:
  enum : DWORD {
    // Loaded gas cells keep only their container role.
    CLOUDSTEP_StartEmpty = 0x2,
    // A simulation step is due this frame.
    CLOUDSTEP_Due = 0x4,
  };
  // The spacing and probe size of the clouds the element-interaction manager serves.
  static constexpr FLOAT ManagerCellSize = 45.f;
  static constexpr FLOAT ManagerProbeSize = 30.f;
  // Guards' sight lines: blocked above this opacity, for gas of these element bits.
  static constexpr FLOAT SightStopOpacity = 0.1f;

  UGloamLocalizedCloudParticle* Settings = nullptr;
  // The settings' type names when the level was saved (the cells' types are indices into them).
  TArray<FName> SavedTypeNames;
  TArray<UGloamLocalizedCloudComponent*> CloudComponents;
  // Reset, detached components ready for reuse; those emptied or absorbed last frame.
  TArray<UGloamLocalizedCloudComponent*> FreeComponents;
  TArray<UGloamLocalizedCloudComponent*> RecycledComponents;
  // What every component it makes or attaches takes: its depth-priority group and whether it
  // casts a shadow.
  DWORD RenderDepthPriorityGroup = 1;
  DWORD RenderCastShadow = 0;
  // Seconds of simulation, summed in double precision so that its steps keep their cadence.
  DOUBLE ElapsedTime = 0.0;
  DWORD StepFlags = 0;
  // Age steps of this frame, one per cloud type.
  TArray<BYTE> AgeCounters;
  // How thick its gas is (elemental clouds grow it): its opacity scales with it.
  FLOAT Density = 1.f;
  // Its components redraw with the current density.
  void UpdateRenderState();

  UBOOL IsStepDue() const { return (StepFlags & CLOUDSTEP_Due) != 0; }
  // Gas of the type (an index of the settings, or 254 for clear air) at the point: the component
  // whose gas is there, else a new one started at the point. 0 when the cloud has no settings, the
  // type is not valid or the lattice cannot hold the point.
  INT AddGas(const FVector& _Point, INT _Type, FLOAT _Amount, FLOAT _Temperature, FLOAT _Lifetime);
  // The first component whose bounds and one of whose cluster boxes hold the point (strictly).
  UGloamLocalizedCloudComponent* FindComponentAt(const FVector& _Point) const;
  // Whether that component has a cell at the point's nearest lattice point.
  UBOOL HasCellAt(const FVector& _Point) const;
  // How much of a sight line from _Start to _End the gas hides (0 to 1): the walk stops once the
  // opacity reaches _StopOpacity, so answers above it are not exact. Only gas whose type shares a
  // bit with a non-zero _ElementMask counts.
  FLOAT Opacity(const FVector& _Start, const FVector& _End, FLOAT _StopOpacity, DWORD _ElementMask,
                BYTE _Method = CLOUDWALK_Choose) const;
  // The share of a light's rays that reach the cell through the gas that shadows light (1 outside
  // a running game).
  FLOAT GetLightTransmittance(const FVector& _LightPosition, const FVector& _CellPosition) const;

  // Split and merge of the components' islands (part of the tick).
  void SplitComponents();
  void MergeComponents();

  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // A cloud of the element-interaction manager's cell and probe sizes joins its list
  // (JoinGameManagers).
  void PostBeginPlay() override;
  void JoinGameManagers() override;
  void PostScriptDestroyed() override;
  void PreSave() override;
  void PostLoad() override;
  // The actor's map check, then its settings'.
  void CheckForErrors() override;

  // A component from the free pool, or a new one, initialised at the point and in the list.
  UGloamLocalizedCloudComponent* TakeComponent(const FVector& _Point);
  // Out of the list and onto the recycle list, detached.
  void RecycleComponent(UGloamLocalizedCloudComponent* _Component);
  // Takes the component out of all three lists (it is being destroyed).
  void ForgetComponent(UGloamLocalizedCloudComponent* _Component);
  // The type names as they stood when saved, mapped onto the settings' types; the cells follow.
  void RemapSavedTypes();
};
