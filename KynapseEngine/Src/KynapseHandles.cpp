/*
 * Gives engine actors their counterparts in the navigation kit. A handle component creates its kit
 * body or bot when it attaches and owns it until it detaches for good or is destroyed, while a
 * team component has the kit world create a team and adds its members' bodies. A bot goes through
 * two steps, creation and then initialisation, and the second may wait for play to begin. Engine
 * units become metres on the way in. When a kit world is about to go, its bots, bodies and teams
 * are dropped here while the components live on.
 */
#include "KynapseHandles.h"

#include "KyBot.h"
#include "KyCore.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseModifiers.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnObject.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnStringConv.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// A body's width covers the diagonal of the collision cylinder's square (radius × 2√2).
constexpr FLOAT BodyWidthPerRadius = 2.828427f;
// Appended to the owner's name, so a dummy bot on Pawn_3 enters the kit as Pawn_3_dummy.
const TCHAR* const DummySuffix = TEXT("_dummy");

// A component without a world is judged by GWorld. With no world info at all the answer is false,
// so creation is not held back.
UBOOL IsNetClient(const UActorComponent* _Component) {
  const UWorld* World = _Component->GetWorld() ? _Component->GetWorld() : GWorld;
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  return Info && Info->NetMode == NM_Client;
}

// Mutes one kit report on this thread for its scope.
class FScopedReportMute {
public:
  // The flag is kept so that the destructor unmutes only what this constructor muted.
  FScopedReportMute(UBOOL _bMute, int _Number) : bMuted(_bMute), Number(_Number) {
    if (bMuted) Ky::ReportMute::MuteNumber(Number);
  }
  ~FScopedReportMute() {
    if (bMuted) Ky::ReportMute::UnmuteNumber(Number);
  }
  // A copy would run the destructor twice and unmute the report once too often.
  FScopedReportMute(const FScopedReportMute&) = delete;
  FScopedReportMute& operator=(const FScopedReportMute&) = delete;

private:
  UBOOL bMuted;
  int Number;
};

}  // namespace

// Both results are in engine units, and the height is the half height. A pawn without a cylinder
// component falls back to the actor's extent like any other actor.
void GetKyCollisionCylinder(const AActor* _Actor, FLOAT& _OutRadius, FLOAT& _OutHalfHeight) {
  const APawn* Pawn = Cast<APawn>(_Actor);
  if (const UCylinderComponent* Cylinder = Pawn ? Pawn->CylinderComponent : nullptr) {
    _OutRadius = Cylinder->CollisionRadius;
    _OutHalfHeight = Cylinder->CollisionHeight;
    return;
  }
  const FVector Extent = _Actor->GetCylinderExtent();
  _OutRadius = Extent.X;
  _OutHalfHeight = Extent.Z;
}

// -- Handles ------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UKynapseHandle) {}
IMPLEMENT_CLASS(UKynapseBodyHandle) {}
IMPLEMENT_CLASS(UKynapseBotHandle) {
  PROPERTY_BOOL(bBotCreated, CPF_Transient);
  PROPERTY_BOOL(bDummy, CPF_Edit);
  PROPERTY(PathdataFamily, CPF_Edit);
  PROPERTY(ModifierSetting, CPF_Edit);
  PROPERTY(BotData, CPF_Edit);
  PROPERTY(BotCreatedListener, CPF_Edit);
  PROPERTY(BotTeam, CPF_Edit);
  PROPERTY(PathObjectState, CPF_Transient);
}
IMPLEMENT_CLASS(UKynapseBotCreatedListener) {}
IMPLEMENT_CLASS(UKynapseTeamComponent) {
  PROPERTY(Members, CPF_Edit);
}
IMPLEMENT_CLASS(AKynapseTeam) {
  PROPERTY(TeamComponent, CPF_Edit);
}

// Runs on every reattach as well, so each CreateKynapseObject must do nothing when its object
// already exists.
void UKynapseHandle::Attach() {
  Super::Attach();
  CreateKynapseObject();
}

void UKynapseHandle::Detach() {
  // A reattach keeps the kit object, and with it the state the kit has gathered; the Attach that
  // follows finds it and creates nothing.
  if (!IsDetachingToReattach()) DestroyKynapseObject();
  Super::Detach();
}

// Covers a component destroyed without a final Detach. After one, the pointer is already null and
// nothing is left to delete.
void UKynapseHandle::BeginDestroy() {
  DestroyKynapseObject();
  Super::BeginDestroy();
}

Ky::Body* UKynapseBodyHandle::GetBody() const { return static_cast<Ky::Body*>(mKynapseObject); }

void UKynapseBodyHandle::CreateKynapseObject() {
  if (mKynapseObject || IsNetClient(this)) return;
  Ky::World* KitWorld = GetCurrentKitWorld();
  APawn* Pawn = Cast<APawn>(GetOwner());
  if (!KitWorld || !Pawn) return;
  Ky::Body* Body = new Ky::Body();
  // A negative result is a refusal. The body is then deleted at once and the pointer stays null,
  // so a later attach tries again.
  if (Body->Initialize(*KitWorld, TCHAR_TO_ANSI(*Pawn->GetName()), static_cast<UObject*>(Pawn)) < 0) {
    delete Body;
    return;
  }
  FLOAT Radius = 0.f, HalfHeight = 0.f;
  GetKyCollisionCylinder(Pawn, Radius, HalfHeight);
  // Engine units to metres: a radius of 34 gives 34 × 2.828427 × 0.01, about 0.96 wide. A zero
  // radius leaves the width the body was made with.
  if (Radius > 0.f) Body->Width = Radius * BodyWidthPerRadius * 0.01f;
  if (HalfHeight >= 0.f) Body->Height = HalfHeight * 2.f * 0.01f;
  Body->FollowedObject = static_cast<UObject*>(Pawn);
  UpdateKitBodyPose(*Body, Pawn);
  Body->Handle = this;
  mKynapseObject = Body;
}

void UKynapseBodyHandle::DestroyKynapseObject() {
  if (Ky::Body* Body = GetBody()) {
    // The body leaves the world and releases what it holds before its memory goes.
    Body->RemoveFromWorld();
    Body->Release();
    delete Body;
  }
  mKynapseObject = nullptr;
}

KynapseBot* UKynapseBotHandle::GetBot() const { return static_cast<KynapseBot*>(mKynapseObject); }

void UKynapseBotHandle::CreateKynapseObject() {
  if (bBotCreated || IsNetClient(this)) return;
  if (GetOwner()) {
    KynapseBot* Bot = new KynapseBot();
    Bot->Handle = this;
    mKynapseObject = Bot;
    // With a listener set, initialisation waits for BeginPlay. Without one it happens here, and a
    // refusal by the kit deletes the bot again, hence the second look at GetBot below.
    if (!BotCreatedListener) InitializeBot();
  }
  // Only a bot that exists counts as created: a handle without owner may try again on its next
  // attach, and nothing below touches a bot that is not there.
  if (!GetBot()) return;
  bBotCreated = 1;
  if (bDummy) GetBot()->SetDummy(TRUE);
}

void UKynapseBotHandle::BeginPlay() {
  Super::BeginPlay();
  if (BotCreatedListener) InitializeBot();
}

// Returns 1 on success. Missing settings, world or owner return 0 and leave the bot as it is,
// whereas a refusal by the kit returns 0 and destroys it.
INT UKynapseBotHandle::InitializeBot() {
  KynapseBot* Bot = GetBot();
  Ky::World* KitWorld = GetCurrentKitWorld();
  AActor* Owner = GetOwner();
  if (!Bot || !PathdataFamily || !ModifierSetting || !BotData || !KitWorld || !Owner) return 0;
  Bot->PathdataFamily = PathdataFamily;
  Bot->BotData = BotData;
  Bot->ModifierSetting = ModifierSetting;

  FString Name = Owner->GetName();
  if (bDummy) Name += DummySuffix;
  APawn* Pawn = Cast<APawn>(Owner);
  int Result;
  {
    // Only a dummy silences the duplicate name report, and only for the Initialize call; the
    // scope's end restores it.
    FScopedReportMute Mute(bDummy, Ky::ReportDuplicateBotName);
    Result = Bot->Initialize(*KitWorld, TCHAR_TO_ANSI(*Name), Pawn ? static_cast<UObject*>(Pawn) : nullptr);
  }
  if (Result < 0) {
    // Also clears bBotCreated, so the handle can start over on a later attach.
    DestroyKynapseObject();
    return 0;
  }
  debugf(NAME_Log, TEXT("KynapseBot %s initialised"), *Name);
  if (IKynapseBotCreatedListener* Listener = InterfaceCast<IKynapseBotCreatedListener>(BotCreatedListener))
    Listener->OnKynapseBotCreated(Bot);
  if (BotTeam) {
    UKynapseTeamComponent* TeamComponent = nullptr;
    // If the team actor carries several team components, the last one wins. The actor's own
    // TeamComponent field is read only when the list holds none.
    for (UActorComponent* Component : BotTeam->Components) {
      if (UKynapseTeamComponent* Found = Cast<UKynapseTeamComponent>(Component)) TeamComponent = Found;
    }
    if (AKynapseTeam* Team = Cast<AKynapseTeam>(BotTeam); !TeamComponent && Team) TeamComponent = Team->TeamComponent;
    // Joins only a team whose kit object exists already, which is made in the component's
    // BeginPlay.
    if (TeamComponent && TeamComponent->mKynapseTeam) TeamComponent->mKynapseTeam->AddBody(&Bot->GetBody());
  }
  return 1;
}

void UKynapseBotHandle::DestroyKynapseObject() {
  if (KynapseBot* Bot = GetBot()) {
    Bot->Detach();
    Bot->Release();
    delete Bot;
  }
  bBotCreated = 0;
  mKynapseObject = nullptr;
}

// Ignored until the bot is created. The flag is stored as well as passed on, so a bot created
// again later starts in the same state.
void UKynapseBotHandle::SetHandleDummy(UBOOL _bDummy) {
  if (!bBotCreated) return;
  bDummy = _bDummy ? 1 : 0;
  if (KynapseBot* Bot = GetBot()) Bot->SetDummy(_bDummy);
}

// -- Teams --------------------------------------------------------------------------------------

Ky::Body* GetKynapseBodyOfActor(UObject* _Actor) {
  // A controller stands for the pawn it drives; one without a pawn yields null.
  if (AController* Controller = Cast<AController>(_Actor)) _Actor = Controller->Pawn;
  APawn* Pawn = Cast<APawn>(_Actor);
  if (!Pawn) return nullptr;
  UKynapseBotHandle* BotHandle = nullptr;
  UKynapseBodyHandle* BodyHandle = nullptr;
  for (UActorComponent* Component : Pawn->Components) {
    if (UKynapseBotHandle* Bot = Cast<UKynapseBotHandle>(Component)) BotHandle = Bot;
    if (UKynapseBodyHandle* Body = Cast<UKynapseBodyHandle>(Component)) BodyHandle = Body;
  }
  // The bot's body comes first. A bot handle that has no bot falls through to the plain body
  // handle.
  if (KynapseBot* Bot = BotHandle ? BotHandle->GetBot() : nullptr) return &Bot->GetBody();
  return BodyHandle ? BodyHandle->GetBody() : nullptr;
}

void UKynapseTeamComponent::BeginPlay() {
  Super::BeginPlay();
  Ky::World* KitWorld = GetCurrentKitWorld();
  if (!KitWorld) return;
  mKynapseTeam = KitWorld->CreateTeam(TCHAR_TO_ANSI(*GetName()));
  if (!mKynapseTeam) return;
  // Members without a kit body at this moment are passed over and not tried again here.
  for (UObject* Member : Members) {
    if (Ky::Body* Body = GetKynapseBodyOfActor(Member)) mKynapseTeam->AddBody(Body);
  }
}

void UKynapseTeamComponent::Detach() {
  Super::Detach();
  if (IsDetachingToReattach() || !mKynapseTeam) return;
  // The team's own world removes it, not the current one, which may have changed since.
  mKynapseTeam->GetWorld().RemoveTeam(mKynapseTeam);
  mKynapseTeam = nullptr;
}

void UKynapseTeamComponent::BeginDestroy() {
  Super::BeginDestroy();
  Members.Empty();
}

// -- Per frame and map change ---------------------------------------------------------------------

void UpdateKitBodyPose(Ky::Body& _Body, AActor* _Owner) {
  if (!_Owner) return;
  _Body.Position = ToKyVec3(KyEngineToKit(_Owner->Location));
  _Body.SetFrontAndAngles(KyFrontOfActor(_Owner));
}

// Only objects of the given world go, so those of another loaded world survive. The components
// remain with null pointers, and bot handles with bBotCreated cleared, ready to create afresh.
void DropKynapseHandleObjects(Ky::World* KitWorld) {
  if (!KitWorld) return;
  for (TObjectIterator<UKynapseBotHandle> It; It; ++It) {
    if (KynapseBot* Bot = It->GetBot(); Bot && Bot->GetWorld() == KitWorld) It->DestroyKynapseObject();
  }
  for (TObjectIterator<UKynapseBodyHandle> It; It; ++It) {
    if (Ky::Body* Body = It->GetBody(); Body && Body->GetWorld() == KitWorld) It->DestroyKynapseObject();
  }
  for (TObjectIterator<UKynapseTeamComponent> It; It; ++It) {
    if (It->mKynapseTeam && &It->mKynapseTeam->GetWorld() == KitWorld) {
      KitWorld->RemoveTeam(It->mKynapseTeam);
      It->mKynapseTeam = nullptr;
    }
  }
}

void RegisterKynapseHandlesNatives(FNativePackageContents& P) {
  P.Class<UKynapseHandle>();
  P.Class<UKynapseBodyHandle>();
  P.Class<UKynapseBotHandle>();
  P.Class<UKynapseBotCreatedListener>();
  P.Class<UKynapseTeamComponent>();
  P.Class<AKynapseTeam>();
}
