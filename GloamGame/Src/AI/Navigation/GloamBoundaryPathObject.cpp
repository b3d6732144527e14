/*
 * Describes a straight two-point link between navigation areas and hands it to the world's path
 * object service. The constructor fills the info and connection records, Register offers the
 * object to the service, and the destructor takes it back.
 */
#include "Navigation/GloamBoundaryPathObject.h"

#include "KyWorld.h"
#include "UnStringConv.h"

const char* const GloamBoundaryPathObjectKind = "Boundary";

namespace {
Ky::Vec3 ToKy(const FVector& _Vector) { return Ky::Vec3(_Vector.X, _Vector.Y, _Vector.Z); }
}  // namespace

// The base is constructed before the members whose addresses it receives, so the records are
// filled in the body, after they exist.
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
  // Link 0 to 1 is always there; the way back from 1 to 0 exists just for two-way objects.
  if (_bTwoWay) mConnection.Links.push_back({1, 0});
  mConnection.HalfWidth = _Width;
  mConnection.Height = _Height;
  UserRecord = this;
}

GloamBoundaryPathObject::~GloamBoundaryPathObject() { Unregister(); }

// Fails both when the world has no path object service and when the service refuses the object.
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
