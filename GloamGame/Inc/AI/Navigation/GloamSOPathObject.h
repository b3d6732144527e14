// A smart-object door's path-object assembly in one navigation database: its two gate records, its
// two-gate control space, its "SmartObject" description, the path object itself (its connection
// check and debug text) and the crossing behaviour that opens the door for NPCs; and the per-bot
// component that decides whether a bot may cut the corner in front of a path object.
#pragma once

#include "CoreTypes.h"
#include "Data/GSOPropertyHandle.h"
#include "KyBot.h"
#include "UnMath.h"
#include "UnString.h"

#include <memory>

class AActor;
class AGloamSmartObject;
class APawn;
class FGloamSOPathObjectBehavior;
class KynapsePathObjectBase;
class UGloamSOPathObjectComponent;
namespace Ky {
class Bot;
class ControlSpace;
class PathObject;
class PathObjectConnection;
class PathObjectExtraConnection;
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

// A smart object's own outline of its passage (navigation space): its first two points span the
// control space, its connection points become the path object's connections.
struct FGloamSOPathObjectShape {
  TArray<FVector> Points;
  TArray<FVector> ConnectionPoints;
};

class FGloamSOPathObject {
public:
  // _Start and _End in navigation space; _DatabaseName the database it belongs to, _ObjectName
  // the smart object's name; _SizeValue the database's size setting, which lowers a shape's points
  // by half of it; _bTwoWay the connection runs both ways.
  FGloamSOPathObject(UGloamSOPathObjectComponent* _Component, const FString& _DatabaseName,
                     const FString& _ObjectName, FLOAT _SizeValue, const FVector& _Start, const FVector& _End,
                     FLOAT _Height, FLOAT _HalfWidth, AActor* _Door, UBOOL _bTwoWay, INT _Id,
                     const FGloamSOPathObjectShape* _Shape = nullptr);
  ~FGloamSOPathObject();
  FGloamSOPathObject(const FGloamSOPathObject&) = delete;
  FGloamSOPathObject& operator=(const FGloamSOPathObject&) = delete;

  // Adds it to the navigation world's path objects and looks the extra connection data up in its
  // database; FALSE when the world refuses it.
  UBOOL Register(Ky::World& _World);
  void Unregister();
  UBOOL IsRegistered() const;

  // The component's own verdict on the door (locked, blocked): a bot waiting at a door that cannot
  // open for it gives up.
  UBOOL IsOpen() const { return mbOpen; }
  void SetOpen(UBOOL _bOpen) { mbOpen = _bOpen ? 1 : 0; }
  // The connection is closed while the door does not open, and opened through the gate on its NPC
  // interactant's side while it opens for him and no bot waits at it.
  void UpdateDoorConnection();
  // "Opening", "Closing", "Opened" or "Closed".
  FString GetDebugText() const;

  INT GetId() const { return mId; }
  UGloamSOPathObjectComponent* GetComponent() const { return mComponent; }
  AActor* GetDoor() const { return mDoor; }
  Ky::PathObject* GetPathObject() const;
  Ky::PathObjectInfo* GetInfo() const { return mInfo.get(); }
  Ky::PathObjectConnection* GetConnection() const { return mConnection.get(); }
  Ky::ControlSpace* GetControlSpace() const { return mControlSpace.get(); }
  Ky::PathObjectExtraConnection* GetExtraConnection() const { return mExtraConnection.get(); }
  FGloamSOPathObjectBehavior* GetBehavior() const { return mBehavior.get(); }
  const FGloamSOGateRecord& GetGate(INT _Index) const { return mGates[_Index ? 1 : 0]; }
  INT GetDatabaseHandle() const { return mDatabaseHandle; }
  const FGSOPropertyHandle& GetOpeningHandle() const { return mOpeningHandle; }
  // The pawn a bot drives; null for a bot of no pawn.
  static APawn* GetBotPawn(Ky::Bot& _Bot);

private:
  UGloamSOPathObjectComponent* mComponent;
  AActor* mDoor;
  INT mId;
  UBOOL mbOpen = TRUE;
  INT mDatabaseHandle = -1;
  FGloamSOGateRecord mGates[2];
  FGSOPropertyHandle mOpeningHandle;
  std::unique_ptr<Ky::PathObjectInfo> mInfo;
  std::unique_ptr<Ky::PathObjectConnection> mConnection;
  std::unique_ptr<Ky::ControlSpace> mControlSpace;
  std::unique_ptr<FGloamSOPathObjectBehavior> mBehavior;
  std::unique_ptr<Ky::PathObjectExtraConnection> mExtraConnection;
  std::unique_ptr<KynapsePathObjectBase> mPathObject;
};

// Whether a bot may cut the corner before the path object its path leads into: only when the way
// on stays open to it and the cut is no longer than the way round.
class FGloamSOCornerCutComponent : public Ky::BotComponent {
public:
  void OnAttach(Ky::Bot& _Bot) override;
  // After the bot's step: a node that asks for it puts the NPC at the bot, and any forced answer is
  // dropped once the bot is between two nodes of its path.
  void Update(Ky::Bot& _Bot, float _DeltaSeconds) override;
  // _Goal in navigation space.
  bool CanCutCorner(Ky::Bot& _Bot, const Ky::Vec3& _Goal) const;

  // Set by its users for the next query; 0 none.
  INT mForcedAnswer = 0;
  bool mbForcedValue = false;
  // The navigation room of the bot's NPC as it joined, -1 without an NPC.
  INT mRoomId = -1;
};
// Path nodes whose flag carries this bit put the NPC at its bot as the bot passes them.
inline constexpr DWORD GloamPathNodeFlagPlaceNPC = 1u << 20;

// Enters the corner-cut component in the kit's registry (once).
void RegisterGloamSOCornerCutComponent();
