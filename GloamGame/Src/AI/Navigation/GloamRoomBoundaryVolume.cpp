#include "Navigation/GloamRoomBoundaryVolume.h"

#include "Navigation/GloamBoundaryPathObject.h"

#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapsePathObjects.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnStringConv.h"
#include "UnWorld.h"

namespace {
// How far beyond the box along its forward axis each end lies, and how high above the floor it is
// set (engine units).
constexpr FLOAT EndReach = 100.f;
constexpr FLOAT EndLift = 50.f;

// The world's navigation world, when it has one with its kit world.
UKynapseWorld* NavigationOf(UWorld* _World) {
  UKynapseWorld* Navigation = _World ? GetCurrentKynapseWorld(_World) : nullptr;
  return Navigation && Navigation->GetKitWorld() ? Navigation : nullptr;
}
}  // namespace

// -- The component -------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamRoomBoundaryVolumeComponent) { CONFIG(Engine); }

void UGloamRoomBoundaryVolumeComponent::Attach() {
  Super::Attach();
  AActor* Volume = GetOwner();
  UKynapseWorld* Navigation = Volume ? NavigationOf(GetWorld()) : nullptr;
  if (!Navigation) return;
  Ky::World* KitWorld = Navigation->GetKitWorld();
  const FBox Box = GetKynapseActorBox(Volume);
  const FVector Size = Box.Max - Box.Min;
  const FVector Along = Volume->Rotation.Vector() * (Size.X + EndReach);
  FVector Ends[2] = {Volume->Location + Along, Volume->Location - Along};
  for (FVector& End : Ends) {
    FCheckResult Hit;
    const FVector Down = End - FVector(0.f, 0.f, Size.Z);
    if (!GetWorld()->SingleLineCheck(Hit, Volume, Down, End, TRACE_AllBlocking))
      End = Hit.Location + FVector(0.f, 0.f, EndLift);
  }
  const FVector Start = KyEngineToKit(Ends[0]);
  const FVector End = KyEngineToKit(Ends[1]);
  const FLOAT Width = 0.01f * Max(Size.X, Size.Y);
  const FLOAT Height = 0.01f * Size.Z;
  for (UKynapsePathdataFamily* Family : Navigation->PathdataFamilies) {
    if (!Family) continue;
    const FString Name = Family->GetName();
    if (!KitWorld->GetDatabaseManager().FindDatabase(TCHAR_TO_ANSI(*Name))) continue;
    auto* PathObject = new GloamBoundaryPathObject(Name, Family->Height, Start, End, Height, Width, Volume, TRUE,
                                                   Ky::TakePathObjectId());
    mPathObjects.AddItem(PathObject);
    PathObject->Register(*KitWorld);
  }
}

void UGloamRoomBoundaryVolumeComponent::Detach() {
  Super::Detach();
  // Without navigation data the list stays as it is; its objects are freed with the component.
  if (!NavigationOf(GetWorld())) return;
  DestroyPathObjects();
}

void UGloamRoomBoundaryVolumeComponent::DestroyPathObjects() {
  for (GloamBoundaryPathObject* PathObject : mPathObjects) delete PathObject;
  mPathObjects.Empty();
}

void UGloamRoomBoundaryVolumeComponent::BeginDestroy() {
  // The navigation world must not keep path objects of a component that is gone.
  DestroyPathObjects();
  Super::BeginDestroy();
}

// -- The volume ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(AGloamRoomBoundaryVolume) {
  CONFIG(Engine);
  PROPERTY(mBoundaryComponent, CPF_EditConst);
}

AGloamRoomBoundaryVolume::AGloamRoomBoundaryVolume() {
  mBoundaryComponent = CreateComponent<UGloamRoomBoundaryVolumeComponent>(TEXT("BoundaryComponent0"));
  Components.AddItem(mBoundaryComponent);
}

void AGloamRoomBoundaryVolume::PostBeginPlay() { Super::PostBeginPlay(); }
