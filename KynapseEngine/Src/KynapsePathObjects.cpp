/*
 * Turns door, jump, ladder and lift actors placed in a level into path objects of the navigation
 * kit, and steers bots across them. When play begins, an actor's component runs the matching build
 * function, which makes one record per non-null family: info, connection, control and the path
 * object joining them. The finished records are then registered with the kit's path object
 * service. From there on the kit calls the control classes, which move the bot and publish its
 * state. Records own what they point to until detachment or destruction unregisters and deletes
 * them.
 */
#include "KynapsePathObjects.h"

#include <cmath>

#include "KyBot.h"
#include "KyModifiers.h"
#include "KyPathObjects.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnStringConv.h"

const char* const KynapseDoorKind = "Door";
const char* const KynapseJumpKind = "KynapseJump";
const char* const KynapseLadderKind = "KynapseLadder";
const char* const KynapseLiftKind = "KynapseLift";

namespace {

Ky::Vec3 ToKit(const FVector& _Engine) { return ToKyVec3(KyEngineToKit(_Engine)); }

void SetState(Ky::Bot& _Bot, INT _State) {
  // A bot of another class fails the cast and is left unchanged, so the controls may call this for
  // whatever bot they are given.
  if (auto* Bot = dynamic_cast<KynapseBot*>(&_Bot)) Bot->SetPathObjectState(_State);
}

// Half the bot's height (its width when it has none), metres.
float HalfBotHeight(const Ky::Bot& _Bot) {
  const Ky::Body& Body = _Bot.GetBody();
  return (Body.Height > 0.f ? Body.Height : Body.Width) * 0.5f;
}

// -- Controls: the kit's kinds with the game's overrides -------------------------------------------
class KynapseDoorControl : public Ky::DoorControl {
public:
  explicit KynapseDoorControl(AKynapseDoor* _Door) : Door(_Door) {}

  // Reads the door's flag at each call, so a door opened while a bot waits is noticed on the next
  // call. A control without a door refuses the crossing.
  bool CanCross(Ky::Bot&, const Ky::PathObjectUse&) override { return Door && Door->bDoorOpen; }
  void Wait(Ky::Bot& _Bot, Ky::PathObjectUse& _Use, float) override {
    const Ky::Vec3 Toward = GetCrossingTarget(_Use) - _Bot.GetBody().Position;
    // The vertical part is dropped so the bot turns towards the far side without looking up or
    // down at a target on another height.
    HoldFacing(_Bot, Ky::Vec3(Toward.X, Toward.Y, 0.f));
    SetState(_Bot, KPOS_WaitingAtDoor);
  }
  bool Cross(Ky::Bot& _Bot, Ky::PathObjectUse& _Use, float _DeltaSeconds) override {
    // Wait may have left the bot marked as waiting, and crossing ends that.
    SetState(_Bot, KPOS_None);
    return Ky::DoorControl::Cross(_Bot, _Use, _DeltaSeconds);
  }
  void End(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override {
    // Cleared here as well as in Cross, so a use that ends during the wait does not leave the bot
    // marked as waiting.
    SetState(_Bot, KPOS_None);
    _Use.bWaiting = false;
  }

private:
  AKynapseDoor* Door;
};

// Jumps and climbs leave the state as they set it: the game or the next control resets it.
class KynapseJumpControl : public Ky::JumpControl {
public:
  void Start(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override {
    SetState(_Bot, KPOS_Jumping);
    Ky::JumpControl::Start(_Bot, _Use);
  }
};

class KynapseLadderControl : public Ky::LadderControl {
public:
  void Start(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override {
    SetState(_Bot, KPOS_ClimbingLadder);
    Ky::LadderControl::Start(_Bot, _Use);
  }
};

// Boards, rides and leaves a lift, with the progress kept in the use's Step: 0 is not boarded, 1
// moves onto the platform, 2 rides it, 3 walks to the exit. Steps go forward one at a time until
// End puts 0 back. Nothing about a bot is stored in the control itself, so one control can serve
// several uses.
class KynapseLiftControl : public Ky::LiftControl {
public:
  explicit KynapseLiftControl(AKynapseLiftExit* _Exit) : Exit(_Exit) {}

  bool CanEnter(Ky::Bot& _Bot, const Ky::PathObjectUse& _Use) override {
    // The entry has to be level with the bot within half its height: a bot 1.8 m tall may enter
    // with up to 0.9 m of difference. Step 0 rules out entering again during a ride.
    return _Use.Step == 0 && std::fabs(_Use.Entry.Z - _Bot.GetBody().Position.Z) <= HalfBotHeight(_Bot);
  }
  void Start(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override {
    _Use.Step = 1;
    SetState(_Bot, KPOS_BoardingLift);
  }
  bool Update(Ky::Bot& _Bot, Ky::PathObjectUse& _Use, float _DeltaSeconds) override {
    // The platform is looked up through the exit on each update, and a missing link gives the same
    // false as a finished ride.
    AActor* Platform = Exit && Exit->MyLiftCenter ? Exit->MyLiftCenter->MyLift : nullptr;
    if (!Platform) return false;
    const FBox Box = GetKynapseActorBox(Platform);
    const FVector Extent = Box.GetExtent();
    // The target is for the middle of the bot's body, hence the added half height. It is taken
    // from the platform's present location each time, so it moves with the lift.
    const Ky::Vec3 TopCentre = ToKit(Platform->Location + FVector(0.f, 0.f, Extent.Z)) +
                               Ky::Vec3(0.f, 0.f, HalfBotHeight(_Bot));
    // The bot moves at half its speed here: at 4 m/s and a 0.05 s update the step is 0.1 m.
    const float MaxStep = 0.5f * _DeltaSeconds * GetBotSpeed(_Bot);
    const Ky::Vec3& Position = _Bot.GetBody().Position;
    switch (_Use.Step) {
      case 1:
        DriveTowards(_Bot, TopCentre, MaxStep);
        // Boarded once the bot is near enough to the target, measured in three dimensions. A
        // smaller horizontal extent of 100 units gives a limit of 100 * 0.01 * 0.5 = 0.5 m.
        if ((TopCentre - Position).Size() < Min(Extent.X, Extent.Y) * 0.01f * 0.5f) _Use.Step = 2;
        return true;
      case 2:
        SetState(_Bot, KPOS_RidingLift);
        // Steering goes on during the ride, which keeps the bot on the moving platform.
        DriveTowards(_Bot, TopCentre, MaxStep);
        // The ride ends when the bot is within half its height of the exit's level, whether the
        // lift went up or down.
        if (std::fabs(_Use.Exit.Z - Position.Z) <= HalfBotHeight(_Bot)) _Use.Step = 3;
        return true;
      // Step 3 lands here. The state is cleared before the walk to the exit, so the bot no longer
      // counts as riding while it steps off.
      default:
        SetState(_Bot, KPOS_None);
        if (IsNear(_Bot, _Use.Exit, GetTakeOverDistance())) return false;
        DriveTowards(_Bot, _Use.Exit, MaxStep);
        return true;
    }
  }
  void End(Ky::Bot& _Bot, Ky::PathObjectUse& _Use) override {
    SetState(_Bot, KPOS_None);
    // CanEnter accepts nothing but step 0, so without this reset the same use could not board
    // again.
    _Use.Step = 0;
  }
  bool CanGo(Ky::Bot& _Bot, const Ky::Vec3&, const Ky::Vec3& _To) override {
    Ky::Brain* Brain = _Bot.GetBrain();
    auto* Modifier = Brain ? Brain->GetModifier<Ky::CanGoModifier>(Ky::ModifierRole::CanGo) : nullptr;
    // The check starts at the bot's current position rather than at the start point passed in, and
    // uses half the body width as radius. Without a brain or a modifier the way counts as free.
    return !Modifier || Modifier->CanGo(_Bot, _Bot.GetBody().Position, _To, _Bot.GetBody().Width * 0.5f);
  }

private:
  AKynapseLiftExit* Exit;
};

// -- Building ------------------------------------------------------------------------------------
UBOOL HasFamily(const TArray<UKynapsePathdataFamily*>& _Families) {
  // An array holding nothing but null entries counts as having no family.
  for (UKynapsePathdataFamily* Family : _Families) {
    if (Family) return TRUE;
  }
  return FALSE;
}

// Makes the info and the path object and stores them with the given connection and control in a
// new record, which takes ownership of all four. The returned reference points into the array and
// can go stale when the next record is added, so fill it in at once.
FKynapsePathObjectRecord& AddRecord(TArray<FKynapsePathObjectRecord>& _Records, const UKynapsePathdataFamily& _Family,
                                    const char* _Kind, Ky::PathObjectConnection* _Connection,
                                    Ky::PathObjectControl* _Control) {
  _Records.AddItem(FKynapsePathObjectRecord());
  FKynapsePathObjectRecord& Record = _Records.Last();
  Record.Info = new Ky::PathObjectInfo;
  Record.Info->Id = Ky::TakePathObjectId();
  Record.Info->Kind = _Kind;
  Record.Info->FamilyName = TCHAR_TO_ANSI(*_Family.GetName());
  Record.Info->FamilyHeight = _Family.Height;
  // The id is kept in the record as well, so it can be read without going through the info.
  Record.Id = Record.Info->Id;
  Record.Connection = _Connection;
  Record.Control = _Control;
  Record.PathObject = new Ky::PathObject(Record.Info, _Connection, _Control);
  return Record;
}

void BuildDoor(AKynapseDoor& _Door, TArray<FKynapsePathObjectRecord>& _Records) {
  AActor* Marked = _Door.MyDoor;
  if (!Marked) return;
  // The ends are shared by all families of the door, so they are placed for the widest one. The
  // radius never falls below 0.1 m.
  FLOAT Radius = 0.1f;
  for (UKynapsePathdataFamily* Family : _Door.NavFamilies) {
    if (Family) Radius = Max(Radius, Family->Radius);
  }
  // The radius is in metres and the reach in engine units: a radius of 0.4 puts each end 0.4 * 100
  // + 30 = 70 units from the door's location.
  const FLOAT Reach = Radius * 100.f + 30.f;
  const FVector Through = _Door.DoorDir.Vector().SafeNormal();
  const Ky::Vec3 A = ToKit(Marked->Location - Through * Reach);
  const Ky::Vec3 B = ToKit(Marked->Location + Through * Reach);
  const FVector Extent = GetKynapseActorBox(Marked).GetExtent();
  const float HalfWidth = Max(Extent.X, Extent.Y) * 0.01f * 0.5f;
  const float Height = Extent.Z * 0.01f;
  // The opening: across the line between the ends, through their middle.
  const Ky::Vec3 Middle = (A + B) * 0.5f;
  const Ky::Vec3 Along = Ky::Vec3(B.X - A.X, B.Y - A.Y, 0.f).GetNormalized();
  // Along turned by a quarter circle in the ground plane: (1, 0) becomes (0, 1). Height is left
  // out so the opening stays level even if the two ends are not.
  const Ky::Vec3 Side(-Along.Y, Along.X, 0.f);
  for (UKynapsePathdataFamily* Family : _Door.NavFamilies) {
    if (!Family) continue;
    // Each family gets its own connection and control although the geometry is the same, because
    // DestroyAll deletes them record by record. The connection works in both directions.
    Ky::PathObjectConnection* Connection = Ky::PathObjectConnection::CreateTwoVertex(A, B, true, HalfWidth, Height);
    Connection->bHasCrossing = true;
    Connection->Crossing = {Middle - Side * HalfWidth, Middle + Side * HalfWidth};
    AddRecord(_Records, *Family, KynapseDoorKind, Connection, new KynapseDoorControl(&_Door));
  }
}

void BuildJump(AKynapseJumpStart& _Start, TArray<FKynapsePathObjectRecord>& _Records) {
  if (!_Start.JumpEnd) return;
  const Ky::Vec3 From = ToKit(_Start.Location);
  const Ky::Vec3 To = ToKit(_Start.JumpEnd->Location);
  // The sign is dropped, so a jump up and a drop of 150 units both give 1.5 m. The same figure
  // goes to the connection and to the control.
  const float HeightDifference = std::fabs(_Start.Location.Z - _Start.JumpEnd->Location.Z) * 0.01f;
  for (UKynapsePathdataFamily* Family : _Start.NavFamilies) {
    if (!Family) continue;
    Ky::PathObjectConnection* Connection = Ky::PathObjectConnection::CreateTwoVertex(
        From, To, _Start.bTwoWay != 0, Family->Radius, Family->Height, HeightDifference);
    auto* Control = new KynapseJumpControl;
    Control->JumpHeight = HeightDifference;
    AddRecord(_Records, *Family, KynapseJumpKind, Connection, Control);
  }
}

void BuildLadder(AKynapseLadder& _Ladder, TArray<FKynapsePathObjectRecord>& _Records) {
  ALadder* OtherEnd = _Ladder.GetOtherEnd();
  if (!_Ladder.MyLadder || !OtherEnd) return;
  // The connection runs from the other end of the ladder to this actor.
  const Ky::Vec3 Start = ToKit(OtherEnd->Location);
  const Ky::Vec3 End = ToKit(_Ladder.Location);
  const Ky::Vec3 Direction = ToKyVec3(KyEngineToKitDirection(_Ladder.MyLadder->WallDir.Vector()));
  const FBox Volume = GetKynapseActorBox(_Ladder.MyLadder);
  const FVector Centre = Volume.GetCenter();
  // The climb line is vertical, through the centre of the ladder volume, from its lowest to its
  // highest point. The two ladder actors' locations are used separately, as start and end.
  const Ky::Vec3 Bottom = ToKit(FVector(Centre.X, Centre.Y, Volume.Min.Z));
  const Ky::Vec3 Top = ToKit(FVector(Centre.X, Centre.Y, Volume.Max.Z));
  for (UKynapsePathdataFamily* Family : _Ladder.NavFamilies) {
    if (!Family) continue;
    Ky::PathObjectConnection* Connection =
        Ky::PathObjectConnection::CreateLadder(Start, End, Bottom, Top, Direction, Family->Radius, Family->Height);
    FKynapsePathObjectRecord& Record = AddRecord(_Records, *Family, KynapseLadderKind, Connection, new KynapseLadderControl);
    // These vectors hold kit coordinates despite their engine type, so convert them before using
    // them in the level.
    Record.Bottom = FVector(Bottom.X, Bottom.Y, Bottom.Z);
    Record.Top = FVector(Top.X, Top.Y, Top.Z);
    // Read back from the connection rather than from Direction above, so the record matches what
    // the connection actually uses.
    Record.Direction = FVector(Connection->ClimbDirection.X, Connection->ClimbDirection.Y, Connection->ClimbDirection.Z);
    for (const Ky::PathObjectConnection::Segment& Entrance : Connection->Entrances) {
      // Entrances are stored flat, two points per segment: entrance 0 is at indices 0 and 1,
      // entrance 1 at 2 and 3.
      Record.Entrances.AddItem(FVector(Entrance.Start.X, Entrance.Start.Y, Entrance.Start.Z));
      Record.Entrances.AddItem(FVector(Entrance.End.X, Entrance.End.Y, Entrance.End.Z));
    }
  }
}

void BuildLift(AKynapseLiftExit& _Exit, TArray<FKynapsePathObjectRecord>& _Records) {
  ALiftCenter* Centre = _Exit.MyLiftCenter;
  AActor* Platform = Centre ? Centre->MyLift : nullptr;
  if (!Platform) return;
  const FBox Box = GetKynapseActorBox(Platform);
  for (UKynapsePathdataFamily* Family : _Exit.NavFamilies) {
    if (!Family) continue;
    // Grows the box sideways by the family's radius and leaves its height alone: a radius of 0.4 m
    // adds 40 units on each side.
    const FVector Widen(Family->Radius * 100.f, Family->Radius * 100.f, 0.f);
    // The second axis is mirrored on its way to the kit: the corners are sorted again there.
    const Ky::Vec3 CornerA = ToKit(Box.Min - Widen);
    const Ky::Vec3 CornerB = ToKit(Box.Max + Widen);
    // For example, a second-axis range of -100 to 300 units arrives as 1 and -3 metres, so the
    // minimum has to become -3 and the maximum 1.
    const Ky::Vec3 BoxMin(Min(CornerA.X, CornerB.X), Min(CornerA.Y, CornerB.Y), Min(CornerA.Z, CornerB.Z));
    const Ky::Vec3 BoxMax(Max(CornerA.X, CornerB.X), Max(CornerA.Y, CornerB.Y), Max(CornerA.Z, CornerB.Z));
    // The two levels come from the heights of the lift centre and the exit actor, not from the
    // platform's box.
    Ky::PathObjectConnection* Connection = Ky::PathObjectConnection::CreateLift(
        BoxMin, BoxMax, Centre->Location.Z * 0.01f, _Exit.Location.Z * 0.01f, Family->Radius, Family->Height);
    AddRecord(_Records, *Family, KynapseLiftKind, Connection, new KynapseLiftControl(&_Exit));
  }
}

// The common part of the components' begin play: nothing without the navigation world, the
// actor of the component's kind or a family; nothing again while records are held (a second
// begin play without detachment would add a second set).
template <class TActor, class TComponent>
void BeginPathObjects(TComponent& _Component, void (*_Build)(TActor&, TArray<FKynapsePathObjectRecord>&)) {
  if (_Component.mPathObjects.Records.Num()) return;
  TActor* Owner = Cast<TActor>(_Component.GetOwner());
  Ky::World* KitWorld = GetCurrentKitWorld(_Component.GetWorld());
  if (!Owner || !KitWorld || !HasFamily(Owner->NavFamilies)) return;
  // The build has to be complete before Register runs, because Register hands out the addresses of
  // the records and a growing array could move them.
  _Build(*Owner, _Component.mPathObjects.Records);
  _Component.mPathObjects.Register(*KitWorld);
}

}  // namespace

// Joins the bounds of the actor's attached primitive components. An actor without one gives a box
// of zero size at its location, and a null actor gives an invalid box, so callers can read an
// extent for whatever actor they pass.
FBox GetKynapseActorBox(const AActor* _Actor) {
  FBox Box(0);
  if (!_Actor) return Box;
  for (UActorComponent* Component : _Actor->Components) {
    const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
    if (Primitive && Primitive->IsAttached()) Box += Primitive->Bounds.GetBox();
  }
  if (!Box.IsValid) Box = FBox(_Actor->Location, _Actor->Location);
  return Box;
}

// -- Records -------------------------------------------------------------------------------------
void FKynapsePathObjectRecords::Register(Ky::World& _KitWorld) {
  // Without the service the path objects are still linked to their records and still owned by
  // them; they are just not added to the world.
  auto* Service = _KitWorld.FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject);
  for (FKynapsePathObjectRecord& Record : Records) {
    // The kit side finds its record through this pointer, so Records must not grow, shrink or be
    // reordered until DestroyAll.
    Record.PathObject->UserRecord = &Record;
    if (Service) Service->AddPathObject(Record.PathObject);
  }
}

void FKynapsePathObjectRecords::DestroyAll() {
  for (FKynapsePathObjectRecord& Record : Records) {
    if (Record.PathObject) {
      // A world rebuilt meanwhile let go of it already.
      if (Ky::World* KitWorld = Record.PathObject->GetWorld()) {
        // The service has to forget the path object before it is deleted, or it would keep a
        // dangling pointer.
        if (auto* Service = KitWorld->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject))
          Service->RemovePathObject(Record.PathObject);
      }
    }
    // The path object goes first because it was built from the other three pointers.
    delete Record.PathObject;
    delete Record.Connection;
    delete Record.Control;
    delete Record.Info;
  }
  // Emptying the array makes a second call do nothing, which matters because both Detach and
  // BeginDestroy call this. It also lets a later begin play build again.
  Records.Empty();
}

// -- Components ----------------------------------------------------------------------------------
#define KYNAPSE_PATH_OBJECT_COMPONENT(TComponent, TActor, Build)           \
  IMPLEMENT_CLASS(TComponent) { CONFIG(Engine); }                          \
  void TComponent::BeginPlay() {                                           \
    Super::BeginPlay();                                                    \
    BeginPathObjects<TActor>(*this, &Build);                               \
  }                                                                        \
  void TComponent::Detach() {                                              \
    if (!IsDetachingToReattach()) mPathObjects.DestroyAll();               \
    Super::Detach();                                                       \
  }                                                                        \
  void TComponent::BeginDestroy() {                                        \
    mPathObjects.DestroyAll();                                             \
    Super::BeginDestroy();                                                 \
  }

// Each line defines one component. Records are built at begin play, survive a detach that is part
// of a reattachment, and are destroyed at a real detach. BeginDestroy destroys them once more for
// a component that still holds some.
KYNAPSE_PATH_OBJECT_COMPONENT(UKynapseDoorPathObjectComponent, AKynapseDoor, BuildDoor)
KYNAPSE_PATH_OBJECT_COMPONENT(UKynapseJumpPathObjectComponent, AKynapseJumpStart, BuildJump)
KYNAPSE_PATH_OBJECT_COMPONENT(UKynapseLadderPathObjectComponent, AKynapseLadder, BuildLadder)
KYNAPSE_PATH_OBJECT_COMPONENT(UKynapseLiftPathObjectComponent, AKynapseLiftExit, BuildLift)

#undef KYNAPSE_PATH_OBJECT_COMPONENT

// -- Actors --------------------------------------------------------------------------------------
IMPLEMENT_CLASS(AKynapseDoor) {
  CONFIG(Engine);
  PROPERTY(DoorDir, CPF_Edit);
  PROPERTY(NavFamilies, CPF_Edit);
  PROPERTY(PathObjectComponent, CPF_EditConst);
  PROPERTY(DirectionArrow, CPF_EditConst);
}

AKynapseDoor::AKynapseDoor() {
  // The component is also added to Components, the list the engine attaches from; its begin play
  // is what builds the door's path objects.
  PathObjectComponent = CreateComponent<UKynapseDoorPathObjectComponent>(TEXT("PathObjectComponent0"));
  Components.AddItem(PathObjectComponent);
  DirectionArrow = CreateComponent<UArrowComponent>(TEXT("DirectionArrow0"));
  Components.AddItem(DirectionArrow);
}

void AKynapseDoor::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  // The arrow follows DoorDir when that property is edited. The name comparison ignores case, and
  // an actor without an arrow is passed over.
  if (_Event.Property && !appStricmp(*_Event.Property->GetName(), TEXT("DoorDir")) && DirectionArrow)
    DirectionArrow->SetRotation(DoorDir);
  Super::PostEditChangeProperty(_Event);
}

// Marks where a jump lands. It carries no families or component, since BuildJump works from the
// start actor and reads just this actor's location.
IMPLEMENT_CLASS(AKynapseJumpEnd) { CONFIG(Engine); }

IMPLEMENT_CLASS(AKynapseJumpStart) {
  CONFIG(Engine);
  // A start without an end builds no path object, even when families are set.
  PROPERTY(JumpEnd, CPF_Edit);
  PROPERTY_BOOL(bTwoWay, CPF_Edit);
  PROPERTY(NavFamilies, CPF_Edit);
  PROPERTY(PathObjectComponent, CPF_EditConst);
}

AKynapseJumpStart::AKynapseJumpStart() {
  PathObjectComponent = CreateComponent<UKynapseJumpPathObjectComponent>(TEXT("PathObjectComponent0"));
  Components.AddItem(PathObjectComponent);
}

IMPLEMENT_CLASS(AKynapseLadder) {
  CONFIG(Engine);
  PROPERTY(NavFamilies, CPF_Edit);
  PROPERTY(PathObjectComponent, CPF_EditConst);
}

AKynapseLadder::AKynapseLadder() {
  PathObjectComponent = CreateComponent<UKynapseLadderPathObjectComponent>(TEXT("PathObjectComponent0"));
  Components.AddItem(PathObjectComponent);
}

IMPLEMENT_CLASS(AKynapseLiftExit) {
  CONFIG(Engine);
  PROPERTY(NavFamilies, CPF_Edit);
  PROPERTY(PathObjectComponent, CPF_EditConst);
}

AKynapseLiftExit::AKynapseLiftExit() {
  PathObjectComponent = CreateComponent<UKynapseLiftPathObjectComponent>(TEXT("PathObjectComponent0"));
  Components.AddItem(PathObjectComponent);
}

// Lists each component and actor class implemented above, so a class added here needs its own line
// as well.
void RegisterKynapsePathObjectsNatives(FNativePackageContents& P) {
  P.Class<UKynapseDoorPathObjectComponent>();
  P.Class<UKynapseJumpPathObjectComponent>();
  P.Class<UKynapseLadderPathObjectComponent>();
  P.Class<UKynapseLiftPathObjectComponent>();
  P.Class<AKynapseDoor>();
  P.Class<AKynapseJumpEnd>();
  P.Class<AKynapseJumpStart>();
  P.Class<AKynapseLadder>();
  P.Class<AKynapseLiftExit>();
}
