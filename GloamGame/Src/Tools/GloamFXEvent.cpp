#include "GloamFXEvent.h"

#include "UnClassBuilder.h"
#include "UnSet.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamFXDecal) {
  PROPERTY(mDirection);
  PROPERTY(mIntensity);
  PROPERTY(mName);
  PROPERTY(mMaterial);
  PROPERTY(mValues);
  PROPERTY(mDecalInt);
  PROPERTY_BOOL(mbFlag);
}

IMPLEMENT_CLASS(UGloamFXAudioEvent) {
  PROPERTY(mValue);
  PROPERTY(mSounds);
}

IMPLEMENT_CLASS(AGloamFXEvent) {
  PROPERTY(mTemplate);
  PROPERTY_BOOL(mbStarted, CPF_Transient);
  PROPERTY(mInstigatorClass, CPF_Transient);
  PROPERTY(mDecal, CPF_Transient);
  PROPERTY(mAudio, CPF_Transient);
}

UGloamFXDecal* AGloamFXEvent::GetDecal() {
  if (!mDecal) mDecal = ConstructObject<UGloamFXDecal>(this);
  return mDecal;
}

UGloamFXAudioEvent* AGloamFXEvent::GetAudio() {
  if (!mAudio) mAudio = ConstructObject<UGloamFXAudioEvent>(this);
  return mAudio;
}

void AGloamFXEvent::Start() {
  mbStarted = 1;
  // A component may end the event from its start: walk a copy.
  const TArray<UActorComponent*> Current = Components;
  for (UActorComponent* Component : Current) {
    if (UGloamFXComponentBase* Piece = Cast<UGloamFXComponentBase>(Component)) Piece->Start();
  }
}

AGloamFXEvent* AGloamFXEvent::SpawnFXEvent(UWorld* _World, UObject* _Template, const FVector& _Location,
                                           const FRotator& _Rotation, AActor* _Owner) {
  if (!_World || !_Template) return nullptr;
  AGloamFXEvent* Event = _World->SpawnActor<AGloamFXEvent>(_Location, _Rotation, NAME_None, _Owner, TRUE);
  if (Event) Event->mTemplate = _Template;
  return Event;
}

IMPLEMENT_CLASS(UGloamFXComponentBase) {}

IMPLEMENT_CLASS(UGloamFXElementInteraction) {
  CONFIG(Engine);
  PROPERTY_INT(mElementMask, CPF_Edit);
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY(mRadius, CPF_Edit);
  PROPERTY(mRemainingTime, CPF_Transient);
}

namespace {

// +1 (or -1) for each element bit of the mask.
FGloamElementChange MakeElementChange(DWORD _Mask, SWORD _Delta) {
  FGloamElementChange Change;
  for (INT Bit = 0; Bit < ELEMENT_AMOUNT_COUNT; ++Bit) {
    if (_Mask & (1u << Bit)) Change.Counters[Bit] = _Delta;
  }
  return Change;
}

// The grid's twelve neighbours, in the order the flood visits them.
const INT FloodOffsets[12][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}, {-1, 1, 0}, {1, -1, 0},
                                 {0, 0, 1},  {0, -1, 1}, {1, -1, 1}, {0, 0, -1}, {0, 1, -1}, {-1, 1, -1}};

// A cell as one key: 21 bits a coordinate, more than any level spans.
QWORD CellKey(const FGloamElementCellCoords& _Cell) {
  return ((QWORD)(_Cell.I & 0x1FFFFF) << 42) | ((QWORD)(_Cell.J & 0x1FFFFF) << 21) | (QWORD)(_Cell.K & 0x1FFFFF);
}

}  // namespace

void UGloamFXElementInteraction::Start() {
  // A second start would count the held cells twice and a single stop could never undo it.
  Stop();
  using Manager = UGloamElementInteractionManager;
  const AActor* Actor = GetOwner();
  const FVector Origin = Actor ? Actor->Location : FVector();
  const FVector Facing = Actor ? Actor->Rotation.Vector() : FVector(1.f, 0.f, 0.f);

  // The seed: the first free cell at the owner or just behind it; without one, the owner's own
  // cell, and geometry is not looked at (the effect sits inside it).
  FGloamElementCellCoords Seed;
  FVector Centre;
  UBOOL bTestBlocking = FALSE;
  for (INT Step = 0; Step < 3 && !bTestBlocking; ++Step) {
    bTestBlocking = Manager::SnapToElementGrid(Origin - Facing * (Manager::CellExtent * 0.5f * (FLOAT)Step), Centre, Seed);
  }
  if (!bTestBlocking) {
    Manager::WorldToCell(Origin, Seed.I, Seed.J, Seed.K);
    Centre = Manager::CellToWorld(Seed.I, Seed.J, Seed.K);
  }

  const INT Steps = (INT)std::nearbyint(mRadius * 0.5f * (1.f / Manager::CellSpacing) * 2.f + 0.5f);
  const INT Rings = Steps > 0 ? Steps / 2 : 0;
  const FLOAT Reach = (FLOAT)Rings * Manager::CellSpacing;
  const FLOAT MaxDistanceSquared = Reach * Reach + 1.f;

  TSet<QWORD> Visited;
  Visited.Add(CellKey(Seed));
  mCells.AddItem(Seed);
  INT PassBegin = 0;
  for (INT Pass = 0; Pass <= Rings; ++Pass) {
    const INT PassEnd = mCells.Num();
    for (INT Index = PassBegin; Index < PassEnd; ++Index) {
      const FGloamElementCellCoords From = mCells[Index];
      for (const INT* Offset : FloodOffsets) {
        const FGloamElementCellCoords To{From.I + Offset[0], From.J + Offset[1], From.K + Offset[2]};
        UBOOL bSeen = FALSE;
        Visited.Add(CellKey(To), &bSeen);
        if (bSeen) continue;
        const FVector Point = Manager::CellToWorld(To.I, To.J, To.K);
        if ((Point - Centre).SizeSquared() > MaxDistanceSquared) continue;
        if (bTestBlocking && Manager::IsPointBlocked(Point, Manager::CellRadius)) continue;
        mCells.AddItem(To);
      }
    }
    PassBegin = PassEnd;
  }

  if (Manager* Grid = Manager::GetCurrent()) Grid->QueueChange(mCells, MakeElementChange(mElementMask, 1));
  mRemainingTime = mDuration;
}

void UGloamFXElementInteraction::Stop() {
  if (mCells.Num() == 0) return;
  if (UGloamElementInteractionManager* Grid = UGloamElementInteractionManager::GetCurrent()) {
    Grid->QueueChange(mCells, MakeElementChange(mElementMask, -1));
  }
  mCells.Empty();
}

void UGloamFXElementInteraction::Tick(FLOAT _DeltaSeconds) {
  mRemainingTime -= _DeltaSeconds;
  if (IsFinished()) Stop();
}

void UGloamFXElementInteraction::Detach() {
  if (!IsDetachingToReattach()) Stop();
  Super::Detach();
}

void UGloamFXElementInteraction::BeginDestroy() {
  Stop();
  Super::BeginDestroy();
}
