// Fire that burns a static mesh piece by piece. The fire is held per vertex of the mesh's most
// detailed level: a burning vertex heats up, lights its neighbours across the triangle edges at a
// fixed speed, burns down over a set time and goes out. Each frame the component paints the mesh's
// per-instance vertex colours, moves and dims its lights, drives the fire sound, spawns flames on
// the burning triangles, gives off smoke and tells the element interaction manager which grid
// cells burn. Water-like elements put cells out, fire-like ones light them. It saves 2 bits a
// vertex.
#pragma once

#include "GloamElements.h"
#include "UnColor.h"
#include "UnComponent.h"
#include "UnScript.h"

class AGloamLocalizedCloud;
class UCurve;
class UGloamAudioComponent;
class ULightComponent;
class UParticleSystem;
class UParticleSystemComponent;
class UStaticMeshComponent;
class UStaticMesh;

// One triangle's grid cell, the world point its smoke rises from, and its flags.
struct FGloamFireCell {
  INT mCellX = 0;
  INT mCellY = 0;
  INT mCellZ = 0;
  FVector mSmokePoint;
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGloamFireCell)

enum : DWORD {
  FIRECELL_SmokePointValid = 0x1,
  // The manager has been told the triangle burns.
  FIRECELL_ReportedBurning = 0x2,
};

// One vertex's fire: heat (the distance the fire has travelled from it; 0 not burning), burnt
// (1 burnt out) and the propagation time before which spreading may not light it.
struct FGloamFireVertexState {
  FLOAT mHeat = 0.f;
  FLOAT mBurnt = 0.f;
  FLOAT mThreshold = 0.f;
};

class UGloamFirePropagationComponent : public UActorComponent, public IGloamElementReactor {
  DECLARE_CLASS(UGloamFirePropagationComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  // A newly lit vertex's heat, and the threshold that keeps spreading out (after water).
  static constexpr FLOAT IgnitionHeat = 0.0001f;
  static constexpr FLOAT BlockedThreshold = 3.4e38f;
  // The sound parameter of the fire's intensity.
  static constexpr DWORD IntensityParameterId = 3777828177u;

  UStaticMeshComponent* mStaticMeshComponent = nullptr;
  UParticleSystemComponent* mParticleSystemComponent = nullptr;
  TArray<ULightComponent*> mLights;
  UGloamAudioComponent* mAudioComponent = nullptr;
  TArray<UGloamFirePropagationComponent*> mLinkedComponents;
  FLOAT mPropagationSpeed = 0.f;
  FLOAT mIntensityRampTime = 0.f;
  FLOAT mBurnDuration = 0.f;
  UCurve* mFlickerCurve = nullptr;
  FVector mCellOffset;
  BITFIELD mbRegisterWhenBurning : 1 = 0;
  BITFIELD mbHideWhenBurnt : 1 = 0;
  BITFIELD mbOutputIgnition : 1 = 0;
  BITFIELD mbPropagate : 1 = 1;
  BITFIELD mbReactToElements : 1 = 1;
  BITFIELD mbUseElementMasks : 1 = 0;
  BITFIELD mbLightsOnPlane : 1 = 0;
  BITFIELD mbUseDefaultFireSounds : 1 = 0;
  BITFIELD mbBurning : 1 = 0;
  BITFIELD mbSoundPlaying : 1 = 0;
  DWORD mIgniteElements = 0;
  DWORD mReactElements = 0;
  NOT_REFLECTED FGloamElementState mIgniteDescription;
  NOT_REFLECTED FGloamElementState mExtinguishDescription;
  BYTE mFireKind = 0;
  FLOAT mTimeBase = 0.f;
  FLOAT mSmokeRate = 0.f;
  AGloamLocalizedCloud* mSmokeCloud = nullptr;
  FName mSmokeType;
  FLOAT mSmokeFloatParam = 0.f;
  INT mSmokeIntParam = 0;
  FVector mSmokeOffset;
  UCurve* mSmokeIntensityCurve = nullptr;
  FLOAT mLightBrightness = 0.f;
  FVector mLightOffset;
  UParticleSystem* mParticleTemplate = nullptr;
  FLOAT mParticleSpawnScale = 1.f;
  FLOAT mAudioIntensityScale = 1.f;
  TArray<FVector> mIgnitionPoints;
  FLOAT mBurntFraction = 0.f;
  FLOAT mNotifiedBurntFraction = 0.f;
  FLOAT mIntensity = 0.f;
  FVector mFireCentre;
  TArray<FGloamFireCell> mCells;
  NOT_REFLECTED TArray<FGloamFireVertexState> mVertexStates;
  NOT_REFLECTED TArray<FLOAT> mSpawnAccumulators;

  SCRIPT_NATIVE(void, CreateFirePropagationComponentPersistentRecord, (TArray<BYTE> & _Record))
  SCRIPT_NATIVE(void, ApplyFirePropagationComponentPersistentRecord, (TArray<BYTE> & _Record))

  // Seconds of the high-resolution clock since start-up, offset so that it keeps its precision.
  static FLOAT GetPropagationClock();

  void IgniteAll();
  // _Point in mesh space.
  void IgniteNearestVertex(const FVector& _Point);
  void IgniteCell(const FGloamElementCellCoords& _Cell);
  void IgniteAtPoint(const FGloamElementCellCoords& _Cell);
  // The element mask of a cell near it changed (the element interaction manager tells it).
  void ReactToElement(const FGloamElementCellCoords& _Cell, const FVector& _Point, const FGloamElementState& _Element) override;
  UBOOL IsReactingToElement(const FGloamElementState& _Element) const;
  void SetBurning(UBOOL _bBurning, UBOOL _bNotify);
  void ResetFire(UBOOL _bClearStates);
  void BindComponents();
  // The ignite and extinguish descriptions from the two masks.
  void DeriveElementDescriptions();
  // The editor's preparation: each triangle's grid cell and smoke point, and the cells shared with
  // the linked components (editor only).
  void PrepareForEditor();
  UBOOL IsFullyBurnt() const { return mBurntFraction >= 1.f; }
  UBOOL HasMesh() const { return mStaticMeshComponent != nullptr; }

  void PostLoad() override;
  // After an editor import.
  void PostEditImport();
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  void BeginPlay() override;
  void Tick(FLOAT _DeltaSeconds) override;
  void BeginDestroy() override;
  // The owner went (its Destroyed reaches its components).
  void OnOwnerDestroyed();

  // What one tick computes per triangle, for tests and the benchmark: a random point on the
  // triangle weighted towards its burning corners (mesh space).
  FVector RandomFirePoint(INT _Triangle) const;

protected:
  void UpdateTransform() override;

private:
  // What each tick weighs the bound mesh's triangles with, which only changes with the mesh's fire
  // data: their centroids and areas side by side (x, y, z, area: a tick reads them for every
  // triangle, and the mesh's records are larger), and the sum of the areas in triangle order. Made
  // for that mesh and triangle count at the first tick after binding (every tick in the editor,
  // which rebuilds fire data in place).
  NOT_REFLECTED const UStaticMesh* mWeighingMesh = nullptr;
  NOT_REFLECTED INT mWeighingTriangles = INDEX_NONE;
  NOT_REFLECTED FLOAT mAreaSum = 0.f;
  NOT_REFLECTED TArray<FLOAT> mCentroidsAndAreas;
  // The sum of the areas; _OutCentroidsAndAreas gets the four floats a triangle.
  FLOAT GetWeighing(const UStaticMesh* _Mesh, INT _NumTriangles, const FLOAT*& _OutCentroidsAndAreas);

  // A mesh that burnt wholly leaves play (hidden, out of collision); a record that gives it fire
  // again brings it back with the collision it had.
  NOT_REFLECTED UBOOL mbMeshOutOfPlay = FALSE;
  NOT_REFLECTED BYTE mMeshCollision = 0;
  void TakeMeshOutOfPlay();
  void BringMeshBack();

  void UpdateFireAudio();
  void UpdateFireLights(FLOAT _Intensity, const FVector& _Point);
  void NotifyBurnEvent(INT _Output);
  void RestoreFromColours();
  void PaintUniformColour();
  void ClampBurnDuration();
  // Marks (1) every vertex in the rings of the corners of triangles whose cell now holds an
  // element that puts fire out; _Wet holds one byte per vertex, zeroed. FALSE when none is.
  UBOOL MarkWetVertices(BYTE* _Wet) const;
  UBOOL PassesIgniteTest(const FGloamElementState& _Element) const;
  UBOOL PassesExtinguishTest(const FGloamElementState& _Element) const;
  FLOAT GetVertexIntensity(INT _Vertex, FLOAT _Full) const;
  void QueueFireChange(const FGloamFireCell& _Cell, INT _Delta) const;
  AActor* GetFireOwner() const;
  void SendColours(const FColor* _Colours, INT _Count);
};
