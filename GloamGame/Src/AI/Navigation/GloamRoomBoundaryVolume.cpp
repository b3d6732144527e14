#include "Navigation/GloamRoomBoundaryVolume.h"

#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapsePathObjects.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnStringConv.h"
#include "UnWorld.h"

const char* const GloamBoundaryPathObjectKind = "Boundary";

namespace {
Ky::Vec3 ToKy(const FVector& _Vector) { return Ky::Vec3(_Vector.X, _Vector.Y, _Vector.Z); }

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

// -- The path object -----------------------------------------------------------------------------

GloamBoundaryPathObject::GloamBoundaryPathObject(const FString& _DatabaseName, FLOAT _DatabaseValue,
                                                 const FVector& _Start, const FVector& _End, FLOAT _Height,
                                                 FLOAT _Width, AActor* _Owner, UBOOL _bTwoWay, INT _Id)
    : Ky::PathObject(&mInfo, &mConnection, &mControl), mControl(Ky::PathObjectControlKind::Plain), mOwner(_Owner) {
  mInfo.Id = _Id;
  mInfo.Kind = GloamBoundaryPathObjectKind;
  mInfo.FamilyName = TCHAR_TO_ANSI(*_DatabaseName);
  mInfo.FamilyHeight = _DatabaseValue;
  mConnection.Vertices = {ToKy(_Start), ToKy(_End)};
  mConnection.Links.push_back({0, 1});
  if (_bTwoWay) mConnection.Links.push_back({1, 0});
  mConnection.HalfWidth = _Width;
  mConnection.Height = _Height;
  UserRecord = this;
}

GloamBoundaryPathObject::~GloamBoundaryPathObject() { Unregister(); }

UBOOL GloamBoundaryPathObject::Register(Ky::World& _World) {
  auto* Service = _World.FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject);
  return Service && Service->AddPathObject(this) == Ky::Ok;
}

void GloamBoundaryPathObject::Unregister() {
  // A navigation world torn down first has let go of it already.
  Ky::World* World = GetWorld();
  if (!World) return;
  if (auto* Service = World->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject))
    Service->RemovePathObject(this);
}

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
