/*
 * Lets a navigation bot's kit steer its pawn, and falls back to the base controller's AI when no
 * agent is running. Possess or the factory caches the bot in mBot, and each UpdateAI asks GetBot
 * whether that pointer still holds. While it does and the body's velocity output is active, that
 * output becomes the pawn's acceleration and facing. mbFollowingBot remembers that the kit drove
 * the pawn, so that the pawn gets one stop when the kit lets go.
 */
#include "KynapseAIController.h"

#include "KyBot.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseModifiers.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(AKynapseAIController) { CONFIG(Game); }

TMulticastHook<bool(APawn*, const FVector&)> AKynapseAIController::OnMovePawn;

IMPLEMENT_CLASS(UKynapseActorFactoryAI) {
  CONFIG(Editor);
  PROPERTY(PathdataFamily, CPF_Edit);
  PROPERTY(ModifierSetting, CPF_Edit);
  PROPERTY(BotData, CPF_Edit);
  PROPERTY(BotTeam, CPF_Edit);
}

// With several handles on the actor the last one in the list wins; null for a null actor or one
// without a handle.
UKynapseBotHandle* FindKynapseBotHandle(const AActor* _Actor) {
  UKynapseBotHandle* Handle = nullptr;
  if (!_Actor) return nullptr;
  // Over the actor's own list: a conditional with an empty list would copy it on every call.
  for (UActorComponent* Component : _Actor->Components) {
    if (UKynapseBotHandle* Found = Cast<UKynapseBotHandle>(Component)) Handle = Found;
  }
  return Handle;
}

// -- Controller -----------------------------------------------------------------------------------

KynapseBot* AKynapseAIController::GetBot() const {
  // The cached pointer is only compared with what the pawn's handle holds now, never followed, so
  // a bot that has gone gives null.
  if (!mBot || !Pawn || Pawn->IsPendingKillActor()) return nullptr;
  const UKynapseBotHandle* Handle = FindKynapseBotHandle(Pawn);
  return Handle && Handle->GetBot() == mBot ? mBot : nullptr;
}

void AKynapseAIController::Possess(APawn* _Pawn, UBOOL _bVehicleTransition) {
  Super::Possess(_Pawn, _bVehicleTransition);
  // If the base class did not end up with this pawn, no bot is taken.
  const UKynapseBotHandle* Handle = Pawn == _Pawn ? FindKynapseBotHandle(Pawn) : nullptr;
  mBot = Handle ? Handle->GetBot() : nullptr;
}

void AKynapseAIController::UnPossess() {
  // The stop comes before the base class's part because MovePawn needs Pawn still set.
  if (mbFollowingBot && Pawn) MovePawn(FVector());
  mbFollowingBot = FALSE;
  mBot = nullptr;
  Super::UnPossess();
}

// Pawn must not be null here; the callers check it.
void AKynapseAIController::MovePawn(const FVector& _Velocity) {
  if (OnMovePawn.BroadcastUntilHandled(Pawn, _Velocity)) return;
  FVector Direction = _Velocity;
  if (Pawn->Physics == PHYS_Walking) Direction.Z = 0.f;
  // Only the direction of the velocity counts: (300, 400, 0) becomes (0.6, 0.8, 0) times
  // AccelRate.
  Pawn->Acceleration = Direction.IsNearlyZero() ? FVector() : Direction.SafeNormal() * Pawn->AccelRate;
}

void AKynapseAIController::UpdateAI(FLOAT _DeltaSeconds) {
  KynapseBot* Bot = GetBot();
  const Ky::Channel* Velocity = Bot && Bot->GetCurrentAgent() ? Bot->GetBody().GetOutput(Ky::BodyOutput::Velocity) : nullptr;
  if (Velocity && Velocity->bActive) {
    // The kit plans, follows the path and steers; the pawn only walks as told.
    const FVector EngineVelocity = KyKitToEngine(FVector(Velocity->Vector.X, Velocity->Vector.Y, Velocity->Vector.Z));
    MovePawn(EngineVelocity);
    // The kit turns a biped on the spot before it walks: the pawn faces the front the kit gives.
    const Ky::Channel* Front = Bot->GetBody().GetOutput(Ky::BodyOutput::Front);
    const FVector Facing = Front ? KyKitToEngineDirection(FVector(Front->Vector.X, Front->Vector.Y, 0.f)) : FVector();
    if (!Facing.IsNearlyZero()) {
      // A focus actor would take precedence over the focal point.
      Focus = nullptr;
      FocalPoint = Pawn->GetPawnViewLocation() + Facing * 100.f;
    }
    mbFollowingBot = TRUE;
    return;
  }
  if (mbFollowingBot && Pawn) {
    // The agent is gone: the pawn stops where it is.
    MovePawn(FVector());
    mbFollowingBot = FALSE;
  }
  Super::UpdateAI(_DeltaSeconds);
}

// -- Factory --------------------------------------------------------------------------------------

AActor* UKynapseActorFactoryAI::CreateActor(const FVector* _Location, const FRotator* _Rotation,
                                            const UObject* _ActorFactoryData) {
  AActor* Actor = Super::CreateActor(_Location, _Rotation, _ActorFactoryData);
  APawn* Pawn = Cast<APawn>(Actor);
  if (!Pawn) return Actor;
  UKynapseBotHandle* Handle = FindKynapseBotHandle(Pawn);
  AKynapseAIController* Controller = Cast<AKynapseAIController>(Pawn->Controller);
  if (!Handle || !Controller) return Pawn;
  Controller->mBot = Handle->GetBot();
  if (!Controller->mBot) return Pawn;
  // The handle must have its settings before InitializeBot runs; when that fails, the controller
  // lets the bot go.
  Handle->PathdataFamily = PathdataFamily;
  Handle->ModifierSetting = ModifierSetting;
  Handle->BotData = BotData;
  Handle->BotTeam = BotTeam;
  if (Handle->InitializeBot() == 0) Controller->mBot = nullptr;
  return Pawn;
}

void RegisterKynapseAIControllerNatives(FNativePackageContents& P) {
  P.Class<AKynapseAIController>();
  P.Class<UKynapseActorFactoryAI>();
}
