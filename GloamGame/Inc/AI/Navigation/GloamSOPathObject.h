// A smart-object door's path object in one navigation database: its "SmartObject" description,
// its two-way connection through the door, its two gate records and the crossing that hands the
// door's turns to the door's path-object component while bots approach, pass and leave.
#pragma once

#include "CoreTypes.h"
#include "UnMath.h"
#include "UnString.h"

#include <memory>

class AActor;
class APawn;
class UGloamSOPathObjectComponent;
namespace Ky {
class Bot;
class PathObject;
class PathObjectConnection;
class PathObjectControl;
class PathObjectInfo;
class World;
}  // namespace Ky

// The kind name of the description.
extern const char* const GloamSmartObjectPathObjectKind;

// Where a bot crosses the door (navigation space): position, crossing direction, side, up, and
// the gate's width 2W, depth 0.1 W and height H.
struct FGloamSOGateRecord {
  FVector Position;
  FVector Direction;
  FVector Side;
  FVector Up;
  FLOAT Width = 0.f;
  FLOAT Depth = 0.f;
  FLOAT Height = 0.f;
};

class FGloamSOPathObject {
public:
  // _Start and _End in navigation space; _bTwoWay the connection runs both ways; _Entry the
  // database's entry for the door (none on this navigation layer).
  FGloamSOPathObject(UGloamSOPathObjectComponent* _Component, const FString& _DatabaseName, FLOAT _SizeValue,
                     const FVector& _Start, const FVector& _End, FLOAT _Height, FLOAT _HalfWidth, AActor* _Door,
                     UBOOL _bTwoWay, INT _Id, void* _Entry);
  ~FGloamSOPathObject();
  FGloamSOPathObject(const FGloamSOPathObject&) = delete;
  FGloamSOPathObject& operator=(const FGloamSOPathObject&) = delete;

  // Adds it to the navigation world's path objects; FALSE when the world refuses it.
  UBOOL Register(Ky::World& _World);
  void Unregister();
  UBOOL IsRegistered() const;

  UBOOL IsOpen() const { return mbOpen; }
  void SetOpen(UBOOL _bOpen) { mbOpen = _bOpen ? 1 : 0; }
  // After the open flag changed: bots held at a closed door look again.
  void Refresh();
  // Per frame: pawns that no longer cross or wait here let go of their turn.
  void Update(FLOAT _DeltaSeconds);

  INT GetId() const { return mId; }
  UGloamSOPathObjectComponent* GetComponent() const { return mComponent; }
  AActor* GetDoor() const { return mDoor; }
  Ky::PathObject* GetPathObject() const { return mPathObject.get(); }
  Ky::PathObjectInfo* GetInfo() const { return mInfo.get(); }
  Ky::PathObjectConnection* GetConnection() const { return mConnection.get(); }
  const FGloamSOGateRecord& GetGate(INT _Index) const { return mGates[_Index ? 1 : 0]; }
  // The pawn a bot drives; null for a bot of no pawn.
  static APawn* GetBotPawn(Ky::Bot& _Bot);

private:
  UGloamSOPathObjectComponent* mComponent;
  AActor* mDoor;
  INT mId;
  void* mEntry;
  UBOOL mbOpen = TRUE;
  FGloamSOGateRecord mGates[2];
  std::unique_ptr<Ky::PathObjectInfo> mInfo;
  std::unique_ptr<Ky::PathObjectConnection> mConnection;
  std::unique_ptr<Ky::PathObjectControl> mControl;
  std::unique_ptr<Ky::PathObject> mPathObject;
};
