/*
 * Makes a door or other smart object passable for navigation bots, and decides when a bot may cut
 * the corner at such a passage. The constructor builds gates, control space, description, behavior
 * and connection, then hands raw pointers to them to the kit's path object. Register adds that
 * object to a world's service and looks up its database; Unregister undoes both.
 * UpdateDoorConnection opens or closes the connection from the door's state. The corner-cut
 * component works on the bot's current path and reuses the behavior's straight-line test.
 */
#include "Navigation/GloamSOPathObject.h"

#include "GSODoor.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "Navigation/GloamSOPathObjectBehavior.h"
#include "Navigation/GloamSOPathObjectComponent.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KyDebugDraw.h"
#include "KyModifiers.h"
#include "KyPathObjects.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapsePathObjects.h"
#include "UnPawn.h"
#include "UnStringConv.h"

const char* const GloamSmartObjectPathObjectKind = "SmartObject";

namespace {

Ky::Vec3 ToKy(const FVector& _Vector) { return Ky::Vec3(_Vector.X, _Vector.Y, _Vector.Z); }

// A direction normalised; left as it is when it has no length.
FVector SOPathSafeNormal(const FVector& _Vector) {
  const FLOAT Size = _Vector.Size();
  return Size > 0.f ? _Vector / Size : _Vector;
}

// The game's path object: the base connection check, then whether the bot can walk straight on
// from where it stands to the node after its current one (the check's extra output); and the door's
// state as debug text above it.
class FGloamSOKyPathObject : public KynapsePathObjectBase {
public:
  FGloamSOKyPathObject(FGloamSOPathObject& _Owner, Ky::PathObjectInfo* _Description,
                       Ky::PathObjectConnection* _Connection, Ky::PathObjectControl* _Behavior,
                       Ky::ControlSpace* _ControlSpace)
      : KynapsePathObjectBase(_Description, _Connection, _Behavior, _ControlSpace), Owner(_Owner) {}

  bool CheckConnection(Ky::Bot& _Bot, int _Link, int* _Extra) override {
    if (!KynapsePathObjectBase::CheckConnection(_Bot, _Link, _Extra)) return false;
    const Ky::Brain* Brain = _Bot.GetBrain();
    if (!Brain) return true;
    const Ky::Path& Path = Brain->GetPath();
    const INT Next = Brain->GetCurrentNode() + 1;
    // A blocked line does not refuse the connection, it only leaves the extra output as the base
    // check set it. The range test covers a bot on its last node.
    if (Next >= 0 && Next < Path.GetNodeCount() &&
        FGloamSOPathObjectBehavior::CanGoStraight(_Bot, _Bot.GetBody().Position, Path.Nodes[std::size_t(Next)]) &&
        _Extra)
      *_Extra = 1;
    return true;
  }

  void DrawDebug(Ky::DebugDrawInterface& _Draw) const override {
    KynapsePathObjectBase::DrawDebug(_Draw);
    const AActor* Door = Owner.GetDoor();
    if (!Door) return;
    // The lift is added before the conversion, so it counts in engine units.
    const FVector Above = KyEngineToKit(Door->Location + FVector(0.f, 0.f, 50.f));
    _Draw.Text(ToKy(Above), TCHAR_TO_ANSI(*Owner.GetDebugText()), Ky::Color{255, 255, 255, 255});
  }

private:
  FGloamSOPathObject& Owner;
};

}  // namespace

// The points are copied into kit vectors without conversion, so they must already be in kit space.
// Nothing reaches a world until Register is called.
FGloamSOPathObject::FGloamSOPathObject(UGloamSOPathObjectComponent* _Component, const FString& _DatabaseName,
                                       const FString& _ObjectName, FLOAT _SizeValue, const FVector& _Start,
                                       const FVector& _End, FLOAT _Height, FLOAT _HalfWidth, AActor* _Door,
                                       UBOOL _bTwoWay, INT _Id, const FGloamSOPathObjectShape* _Shape)
    : mComponent(_Component), mDoor(_Door), mId(_Id) {
  // The gates: beside the passage's middle, one half-width along it each way.
  const FVector Middle = (_Start + _End) * 0.5f;
  const FVector Across = _Start - _End;
  // From (0, 0, 0) to (4, 0, 0) with half-width 1, Side is (0, 1, 0) and the gate centre (2, 0.9,
  // 0). With height 2 the gates then stand at (3, 0.9, 1) and (1, 0.9, 1). Coinciding ends leave
  // Side and Along zero, so both gates fall on one point.
  const FVector Side = SOPathSafeNormal(FVector(Across.Y, -Across.X, 0.f)) * _HalfWidth;
  const FVector Along = SOPathSafeNormal(_End - _Start);
  const FVector GateCentre = Middle + Side * 0.9f;
  const FVector Lift(0.f, 0.f, _Height * 0.5f);
  for (INT Index = 0; Index < 2; ++Index) {
    FGloamSOGateRecord& Gate = mGates[Index];
    Gate.Position = GateCentre + Along * (Index == 0 ? _HalfWidth : -_HalfWidth) + Lift;
    Gate.Direction = Along;
    Gate.Side = Side;
    Gate.Up = FVector(0.f, 0.f, 1.f);
    Gate.Width = 2.f * _HalfWidth;
    Gate.Depth = 0.1f * FVector(Side.X, Side.Y, 0.f).Size();
    Gate.Height = _Height;
  }

  // Any other actor gives null here, which leaves the opening handle unbound and the path object
  // without an owner.
  AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(_Door);
  if (SmartObject) SmartObject->FindProperty(mOpeningHandle, FName(NAME_mIsOpening), FName(NAME_AI));

  // The control space over the shape's first two points, lowered by half the database's size
  // setting, else over the passage's ends; its box spans the passage across.
  FVector SpaceStart = _Start, SpaceEnd = _End;
  // The shape moves only the two ends of the space; the box below still comes from the passage
  // itself.
  if (_Shape && _Shape->Points.Num() >= 2) {
    SpaceStart = _Shape->Points(0) - FVector(0.f, 0.f, _SizeValue * 0.5f);
    SpaceEnd = _Shape->Points(1) - FVector(0.f, 0.f, _SizeValue * 0.5f);
  }
  const FVector BoxA = Middle - Side, BoxB = Middle + Side;
  // Side can point toward negative axes, so the corners are sorted per axis to give a true minimum
  // and maximum.
  const FVector BoxMin(Min(BoxA.X, BoxB.X), Min(BoxA.Y, BoxB.Y), Min(BoxA.Z, BoxB.Z));
  const FVector BoxMax(Max(BoxA.X, BoxB.X), Max(BoxA.Y, BoxB.Y), Max(BoxA.Z, BoxB.Z));
  mControlSpace = std::make_unique<Ky::ControlSpace>();
  mControlSpace->Build(ToKy(SpaceStart), ToKy(SpaceEnd), ToKy(BoxMin), ToKy(BoxMax), _bTwoWay != 0, _Height, 2.f);

  mInfo = std::make_unique<Ky::PathObjectInfo>();
  mInfo->Id = _Id;
  mInfo->Kind = GloamSmartObjectPathObjectKind;
  mInfo->FamilyName = TCHAR_TO_ANSI(*_DatabaseName);
  mInfo->FamilyHeight = _SizeValue;
  mInfo->ObjectName = TCHAR_TO_ANSI(*_ObjectName);
  mInfo->ObjectHeight = _Height;

  // The behavior receives this object before it is fully built. That works because its constructor
  // only stores the reference and binds the door's properties.
  mBehavior = std::make_unique<FGloamSOPathObjectBehavior>(_Component, SmartObject, *this);
  mConnection.reset(Ky::PathObjectConnection::CreateTwoVertex(ToKy(_Start), ToKy(_End), _bTwoWay != 0, _HalfWidth,
                                                              _Height));
  mConnection->bHasCrossing = true;
  mConnection->Crossing = {ToKy(Middle - Side), ToKy(Middle + Side)};
  mPathObject = std::make_unique<FGloamSOKyPathObject>(*this, mInfo.get(), mConnection.get(), mBehavior.get(),
                                                       mControlSpace.get());
  // The path object points back here by raw address, so this object must stay where it is while
  // the path object is in use.
  mPathObject->UserRecord = this;
  mPathObject->Owner = SmartObject;

  if (_Shape) {
    // The shape's own connection points replace the passage's ends.
    if (_Shape->ConnectionPoints.Num() >= 2) {
      // The vertices are changed in place because the path object already holds the connection's
      // address; a new connection would leave that pointer dangling. With fewer than two points
      // the passage's ends stay.
      mConnection->Vertices.clear();
      for (const FVector& Point : _Shape->ConnectionPoints) mConnection->Vertices.push_back(ToKy(Point));
    }
    // A door with a back leaf: the way across it is known to the database too.
    AGSODoor* Door = Cast<AGSODoor>(_Door);
    if (Door && Door->GetMesh(FName(TEXT("DoorBack")))) {
      mExtraConnection = std::make_unique<Ky::PathObjectExtraConnection>();
      mExtraConnection->Start = ToKy(GateCentre);
      mExtraConnection->Direction = ToKy(Along);
      // A half-width of 1 gives a length of 4 and a depth of 0.1.
      mExtraConnection->Length = 4.f * _HalfWidth;
      mExtraConnection->Depth = 0.1f * _HalfWidth;
      mExtraConnection->Height = _Height;
    }
  }
}

// The body runs before the members are destroyed, so the service lets go of the path object while
// it still exists.
FGloamSOPathObject::~FGloamSOPathObject() { Unregister(); }

Ky::PathObject* FGloamSOPathObject::GetPathObject() const { return mPathObject.get(); }

// Fails only when the service is absent or refuses the object. A family name that matches no
// database still returns TRUE, with the handle left at -1.
UBOOL FGloamSOPathObject::Register(Ky::World& _World) {
  auto* Service = _World.FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject);
  if (!Service || Service->AddPathObject(mPathObject.get()) != Ky::Ok) return FALSE;
  const Ky::DatabaseManager& Databases = _World.GetDatabaseManager();
  mDatabaseHandle = -1;
  for (INT Index = 0; Index < INT(Databases.GetDatabaseCount()); ++Index) {
    const Ky::Database* Database = Databases.GetDatabase(Index);
    // The search runs to the end, so the last database of that name wins.
    if (Database && Ky::NamesEqual(Database->GetName().c_str(), mInfo->FamilyName.c_str())) mDatabaseHandle = Index;
  }
  if (mExtraConnection) mExtraConnection->DatabaseHandle = mDatabaseHandle;
  return TRUE;
}

void FGloamSOPathObject::Unregister() {
  // The handles are cleared before the world is looked for, so they are reset even when the object
  // is in no world.
  mDatabaseHandle = -1;
  if (mExtraConnection) mExtraConnection->DatabaseHandle = -1;
  // A navigation world torn down first has let go of it already.
  Ky::World* World = mPathObject ? mPathObject->GetWorld() : nullptr;
  if (!World) return;
  if (auto* Service = World->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject))
    Service->RemovePathObject(mPathObject.get());
}

// Read from the path object itself, so there is no separate flag to keep in step with the kit.
UBOOL FGloamSOPathObject::IsRegistered() const { return mPathObject && mPathObject->GetWorld() != nullptr; }

void FGloamSOPathObject::UpdateDoorConnection() {
  // A door without the binding never reads as opening: its connection stays closed.
  if (!IsGSOPropertyTrue(mOpeningHandle.GetValue())) {
    mConnection->Close();
    return;
  }
  auto* Door = Cast<AGSODoor>(mDoor);
  IGloamSmartObjectInteractant* Interactant = Door ? Door->GetCurrentInteractant() : nullptr;
  // The interactant is an interface, hence dynamic_cast to reach the pawn. Anyone but an NPC gives
  // null, and the connection then stays as it is.
  auto* Npc = dynamic_cast<AGloamPawn_NPC*>(Interactant);
  if (!Npc || mConnection->WaitingBots > 0) return;
  // A location exactly on the door's plane counts as side 0, the same split by which the
  // behavior's ChooseSide picks OpenFront.
  mConnection->OpenThrough(Door->GetPlaneDot(Npc->Location) >= 0.f ? 0 : 1);
}

FString FGloamSOPathObject::GetDebugText() const {
  // The moving states are asked first, so a door that reads as both opening and opened shows as
  // opening.
  if (mBehavior->IsDoorOpening()) return TEXT("Opening");
  if (mBehavior->IsDoorClosing()) return TEXT("Closing");
  return mBehavior->IsDoorOpened() ? TEXT("Opened") : TEXT("Closed");
}

APawn* FGloamSOPathObject::GetBotPawn(Ky::Bot& _Bot) {
  auto* Bot = dynamic_cast<KynapseBot*>(&_Bot);
  return Bot ? Bot->Pawn : nullptr;
}

// -- Corner cut -------------------------------------------------------------------------------------
namespace {

AGloamPawn_NPC* CornerCutNpc(Ky::Bot& _Bot) { return Cast<AGloamPawn_NPC>(FGloamSOPathObject::GetBotPawn(_Bot)); }

// The path object whose link starts at the node, null when none does.
const Ky::PathObjectStep* PathObjectStepAt(const Ky::Path& _Path, INT _Node) {
  for (const Ky::PathObjectStep& Step : _Path.PathObjectSteps) {
    // The result points into the path's own list and is good only while that list is unchanged.
    if (Step.NodeIndex == _Node && Step.Object) return &Step;
  }
  return nullptr;
}

// The brain's segment cost (plain length without a constraint).
bool CornerCutSegmentCost(const Ky::Brain& _Brain, const Ky::Vec3& _From, const Ky::Vec3& _To, float& _OutCost) {
  const Ky::Constraint* Constraint = _Brain.GetSearchConstraint();
  _OutCost = Constraint ? Constraint->GetCost(_From, _To, 0xFFFFFFFFu) : (_To - _From).Size();
  // A negative cost marks the segment as unusable, and CanCutCorner then refuses the cut.
  return _OutCost >= 0.f;
}


}  // namespace

void FGloamSOCornerCutComponent::OnAttach(Ky::Bot& _Bot) {
  mForcedAnswer = 0;
  AGloamPawn_NPC* Npc = CornerCutNpc(_Bot);
  // The room is read at attach time; -1 stands for a bot without an NPC.
  mRoomId = Npc ? Npc->GetCurrentRoomId() : -1;
}

// Tells whether the bot, at a node where a path object's link starts, may head for _Goal and go
// straight on to the next node from there. Path and flag tests come first, the line check and the
// segment costs last.
bool FGloamSOCornerCutComponent::CanCutCorner(Ky::Bot& _Bot, const Ky::Vec3& _Goal) const {
  // A forced answer skips every test below; OnAttach and a completed Update clear it.
  if (mForcedAnswer) return mbForcedValue;
  const Ky::Brain* Brain = _Bot.GetBrain();
  if (!Brain) return false;
  const Ky::Path& Path = Brain->GetPath();
  const INT Current = Brain->GetCurrentNode();
  if (!PathObjectStepAt(Path, Current)) return false;
  const AGloamPawn_NPC* Npc = CornerCutNpc(_Bot);
  const auto* Bot = dynamic_cast<KynapseBot*>(&_Bot);
  const Ky::GotoModifier* Goto = Bot ? Bot->GetVelocityObstaclesGoto() : nullptr;
  const bool bGotoActive = Goto && Goto->IsActive();
  const bool bDirectWayFree = !Npc || !(Npc->mAIFlags & AGloamPawn_NPC::NPCAI_DirectWayForced);
  // Refused only when both fail: no active goto, and an NPC whose direct way is forced. A bot
  // without an NPC passes.
  if (!bGotoActive && !bDirectWayFree) return false;
  // Two nodes must follow the current one: at node 3 the path needs at least 6. This also keeps
  // the access to the next node in range.
  if (Current + 2 >= Path.GetNodeCount()) return false;
  const INT Next = Current + 1;
  if (const Ky::PathObjectStep* NextStep = PathObjectStepAt(Path, Next)) {
    int Extra = 0;
    // A refused connection still passes when the check has set Extra, which is why Extra starts at
    // zero.
    if (!NextStep->Object->CheckConnection(_Bot, NextStep->Link, &Extra) && !Extra) return false;
  }
  const Ky::Vec3& NextNode = Path.Nodes[std::size_t(Next)];
  // Measured from the goal, not from where the bot stands now.
  if (!FGloamSOPathObjectBehavior::CanGoStraight(_Bot, _Goal, NextNode)) return false;
  const Ky::Vec3& Position = _Bot.GetBody().Position;
  float L1 = 0.f, L2 = 0.f, L3 = 0.f;
  if (!CornerCutSegmentCost(*Brain, _Goal, Position, L1) || !CornerCutSegmentCost(*Brain, _Goal, NextNode, L2) ||
      !CornerCutSegmentCost(*Brain, Position, NextNode, L3))
    return false;
  // With L1 = 1 and L3 = 4, an L2 of 5 passes and 5.5 is refused. Plain lengths meet this by the
  // triangle inequality, rounding aside, so the test matters mainly for a constraint's costs.
  return !(L2 > L3 + L1);
}

void FGloamSOCornerCutComponent::Update(Ky::Bot& _Bot, float) {
  const Ky::Brain* Brain = _Bot.GetBrain();
  if (!Brain) return;
  const Ky::Path& Path = Brain->GetPath();
  const INT Current = Brain->GetCurrentNode();
  // Checked before the node's flags are read. Returning here also keeps a forced answer for a
  // later update.
  if (Current < 0 || Current + 1 >= Path.GetNodeCount()) return;
  if (Path.GetNodeFlags(Current) & GloamPathNodeFlagPlaceNPC) {
    if (AGloamPawn_NPC* Npc = CornerCutNpc(_Bot)) {
      const Ky::Vec3& Position = _Bot.GetBody().Position;
      // On a flagged node the NPC is set directly onto its bot's position, converted back to
      // engine space.
      Npc->SetLocation(KyKitToEngine(FVector(Position.X, Position.Y, Position.Z)));
    }
  }
  mForcedAnswer = 0;
}

void RegisterGloamSOCornerCutComponent() {
  // Looking the name up first makes repeated calls harmless.
  if (Ky::ClassRegistry::Find(Ky::ClassKind::BotComponent, "GloamSOCornerCut")) return;
  Ky::ClassRegistry::Register(Ky::ClassKind::BotComponent, "GloamSOCornerCut",
                              []() -> Ky::Object* { return new FGloamSOCornerCutComponent; });
}
