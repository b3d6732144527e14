#include "Navigation/GloamSOPathObject.h"

#include "Navigation/GloamSOPathObjectComponent.h"
#include "KyBot.h"
#include "KyPathObjects.h"
#include "KyTriangles.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "UnPawn.h"
#include "UnStringConv.h"

const char* const GloamSmartObjectPathObjectKind = "SmartObject";

namespace {

// The line check towards the exit: every terrain kind but the two highest.
constexpr DWORD ExitLineTerrainMask = 0x3FFFFFFFu;
// How far ahead of the bot the walk out of the door aims, along the path's next leg (metres).
constexpr FLOAT ExitTargetDistance = 0.5f;

Ky::Vec3 ToKy(const FVector& _Vector) { return Ky::Vec3(_Vector.X, _Vector.Y, _Vector.Z); }

// The bot's crossing of the door, told to the component: a bot taking its turn queues its pawn,
// passes only when the door is open and the component lets it, and leaves the queue at the end.
class FGloamSODoorCrossing : public Ky::DoorControl {
public:
  explicit FGloamSODoorCrossing(FGloamSOPathObject& _Owner) : Owner(_Owner) {}

  void Start(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override {
    Ky::DoorControl::Start(_Bot, _Use);
    Queue(FGloamSOPathObject::GetBotPawn(_Bot));
  }
  bool Approach(Ky::Bot& _Bot, Ky::PathObjectUse& _Use, float) override {
    if (IsNear(_Bot, _Use.Entry, Ky::PathObjectControl::GetTakeOverDistance())) return true;
    DriveAlongFloor(_Bot, _Use.Entry);
    return false;
  }
  bool CanCross(Ky::Bot& _Bot, const Ky::PathObjectUse&) override {
    APawn* Pawn = FGloamSOPathObject::GetBotPawn(_Bot);
    UGloamSOPathObjectComponent* Component = Owner.GetComponent();
    if (!Pawn || !Component) return Owner.IsOpen() != 0;
    if (Component->IsUser(Pawn)) return true;
    if (!Owner.IsOpen()) return false;
    return Component->OnPawnTraverse(Pawn, TRUE) != SOPATHSIDE_None;
  }
  void Wait(Ky::Bot& _Bot, Ky::PathObjectUse& _Use, float _DeltaSeconds) override {
    // A pawn let go of meanwhile (dropped, or the queue emptied) queues again.
    Queue(FGloamSOPathObject::GetBotPawn(_Bot));
    Ky::DoorControl::Wait(_Bot, _Use, _DeltaSeconds);
  }
  // Through once past the exit (along the passage, horizontally) or within 0.1 m of the crossing
  // target: the turn is not given up while the pawn still stands in the doorway.
  bool Cross(Ky::Bot& _Bot, Ky::PathObjectUse& _Use, float) override {
    const Ky::Vec3& Position = _Bot.GetBody().Position;
    const Ky::Vec3 Target = GetExitTarget(_Bot, _Use);
    const Ky::Vec3 FromExit(Position.X - _Use.Exit.X, Position.Y - _Use.Exit.Y, 0.f);
    const Ky::Vec3 Back(_Use.Entry.X - _Use.Exit.X, _Use.Entry.Y - _Use.Exit.Y, 0.f);
    if (FromExit.X * Back.X + FromExit.Y * Back.Y <= 0.f || (Target - Position).SizeSquared2D() < 0.010000001f)
      return false;
    DriveAlongFloor(_Bot, Target);
    return true;
  }
  void End(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override {
    APawn* Pawn = FGloamSOPathObject::GetBotPawn(_Bot);
    if (UGloamSOPathObjectComponent* Component = Owner.GetComponent(); Component && Pawn)
      Component->OnPawnTraverse(Pawn, FALSE);
    Ky::DoorControl::End(_Bot, _Use);
  }

private:
  // Where the crossing walks the bot: once the way to the exit is free and the path goes on beyond
  // it, the point of the path's next leg half a metre from the bot, so that the bot walks on along
  // its way and a pawn standing by the exit point cannot hold it short of that point for good.
  static Ky::Vec3 GetExitTarget(Ky::Bot& _Bot, const Ky::PathObjectUse& _Use) {
    const Ky::Brain* Brain = _Bot.GetBrain();
    const Ky::World* World = _Bot.GetWorld();
    if (!Brain || !World) return _Use.Exit;
    const Ky::Path& Path = Brain->GetPath();
    INT Next = -1;
    for (const Ky::PathObjectStep& Step : Path.PathObjectSteps) {
      if (Step.Object == _Use.Object && Step.Link == _Use.Link) Next = Step.NodeIndex + 2;
    }
    if (Next < 0 || Next >= Path.GetNodeCount()) return _Use.Exit;
    const Ky::Body& Own = _Bot.GetBody();
    const FLOAT Reach = Own.Width * 0.5f;
    const FLOAT Vertical = (Own.Height != 0.f ? Own.Height : Own.Width) * 0.5f;
    if (!World->CanGoStraightLine(Own.Position, _Use.Exit, Reach, Vertical, nullptr, nullptr, nullptr, -1,
                                  Ky::LineFilter{ExitLineTerrainMask, 2.f}, 1.f))
      return _Use.Exit;
    // The leg from the exit to the next node met by the circle of 0.5 m round the bot (horizontally):
    // the meeting point nearer the exit that lies on the leg.
    const Ky::Vec3& From = _Use.Exit;
    const Ky::Vec3 Leg = Path.Nodes[Next] - From;
    const Ky::Vec3 Offset = From - Own.Position;
    const FLOAT A = Leg.X * Leg.X + Leg.Y * Leg.Y;
    const FLOAT B = 2.f * (Offset.X * Leg.X + Offset.Y * Leg.Y);
    const FLOAT C = Offset.X * Offset.X + Offset.Y * Offset.Y - ExitTargetDistance * ExitTargetDistance;
    const FLOAT Discriminant = B * B - 4.f * A * C;
    if (A <= 0.f || Discriminant < 0.f) return _Use.Exit;
    const FLOAT Root = appSqrt(Discriminant);
    const FLOAT Near = (-B - Root) / (2.f * A);
    const FLOAT Along = Clamp(Near >= 0.f ? Near : (-B + Root) / (2.f * A), 0.f, 1.f);
    return From + Leg * Along;
  }

  // The entry and exit lie on the floor, the body's position a pawn's half height above it: aimed
  // at them as they are, the walk's horizontal speed would shrink with the distance left, until the
  // mover dropped the steps as too small and the bot stood short of the exit for good.
  static void DriveAlongFloor(Ky::Bot& _Bot, const Ky::Vec3& _Point) {
    DriveTowards(_Bot, Ky::Vec3(_Point.X, _Point.Y, _Bot.GetBody().Position.Z));
  }

  void Queue(APawn* _Pawn) {
    UGloamSOPathObjectComponent* Component = Owner.GetComponent();
    if (_Pawn && Component && !Component->IsUser(_Pawn) && !Component->IsWaiting(_Pawn)) Component->AddPawn(_Pawn);
  }

  FGloamSOPathObject& Owner;
};

// A horizontal direction normalised; left as it is when it has no length.
FVector SafeNormal2D(const FVector& _Vector) {
  const FLOAT Size = _Vector.Size();
  return Size > 0.f ? _Vector / Size : _Vector;
}

}  // namespace

FGloamSOPathObject::FGloamSOPathObject(UGloamSOPathObjectComponent* _Component, const FString& _DatabaseName,
                                       FLOAT _SizeValue, const FVector& _Start, const FVector& _End, FLOAT _Height,
                                       FLOAT _HalfWidth, AActor* _Door, UBOOL _bTwoWay, INT _Id, void* _Entry)
    : mComponent(_Component), mDoor(_Door), mId(_Id), mEntry(_Entry) {
  // The gates: beside the passage's middle, one half-width along it each way.
  const FVector Middle = (_Start + _End) * 0.5f;
  const FVector Across = _Start - _End;
  const FVector Side = SafeNormal2D(FVector(Across.Y, -Across.X, 0.f)) * _HalfWidth;
  const FVector Along = SafeNormal2D(_End - _Start);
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

  mInfo = std::make_unique<Ky::PathObjectInfo>();
  mInfo->Id = _Id;
  mInfo->Kind = GloamSmartObjectPathObjectKind;
  mInfo->FamilyName = TCHAR_TO_ANSI(*_DatabaseName);
  mInfo->FamilyHeight = _SizeValue;
  mConnection.reset(Ky::PathObjectConnection::CreateTwoVertex(ToKy(_Start), ToKy(_End), _bTwoWay != 0, _HalfWidth,
                                                              _Height));
  mConnection->bHasCrossing = true;
  mConnection->Crossing = {ToKy(Middle - Side), ToKy(Middle + Side)};
  mControl = std::make_unique<FGloamSODoorCrossing>(*this);
  mPathObject = std::make_unique<Ky::PathObject>(mInfo.get(), mConnection.get(), mControl.get());
  mPathObject->UserRecord = this;
}

FGloamSOPathObject::~FGloamSOPathObject() { Unregister(); }

UBOOL FGloamSOPathObject::Register(Ky::World& _World) {
  auto* Service = _World.FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject);
  return Service && Service->AddPathObject(mPathObject.get()) == Ky::Ok;
}

void FGloamSOPathObject::Unregister() {
  // A navigation world torn down first has let go of it already.
  Ky::World* World = mPathObject ? mPathObject->GetWorld() : nullptr;
  if (!World) return;
  if (auto* Service = World->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject))
    Service->RemovePathObject(mPathObject.get());
}

UBOOL FGloamSOPathObject::IsRegistered() const { return mPathObject && mPathObject->GetWorld() != nullptr; }

// The crossing reads the open flag every frame: nothing is kept that a change would outdate.
void FGloamSOPathObject::Refresh() {}

void FGloamSOPathObject::Update(FLOAT) {}

APawn* FGloamSOPathObject::GetBotPawn(Ky::Bot& _Bot) {
  auto* Bot = dynamic_cast<KynapseBot*>(&_Bot);
  return Bot ? Bot->Pawn : nullptr;
}
