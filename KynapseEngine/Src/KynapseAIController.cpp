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

IMPLEMENT_CLASS(UKynapseActorFactoryAI) {
  CONFIG(Editor);
  PROPERTY(PathdataFamily, CPF_Edit);
  PROPERTY(ModifierSetting, CPF_Edit);
  PROPERTY(BotData, CPF_Edit);
  PROPERTY(BotTeam, CPF_Edit);
}

UKynapseBotHandle* FindKynapseBotHandle(const AActor* _Actor) {
  UKynapseBotHandle* Handle = nullptr;
  for (UActorComponent* Component : _Actor ? _Actor->Components : TArray<UActorComponent*>()) {
    if (UKynapseBotHandle* Found = Cast<UKynapseBotHandle>(Component)) Handle = Found;
  }
  return Handle;
}

// -- Controller -----------------------------------------------------------------------------------

KynapseBot* AKynapseAIController::GetBot() const {
  if (!mBot || !Pawn || Pawn->IsPendingKillActor()) return nullptr;
  const UKynapseBotHandle* Handle = FindKynapseBotHandle(Pawn);
  return Handle && Handle->GetBot() == mBot ? mBot : nullptr;
}

void AKynapseAIController::Possess(APawn* _Pawn, UBOOL _bVehicleTransition) {
  Super::Possess(_Pawn, _bVehicleTransition);
  const UKynapseBotHandle* Handle = Pawn == _Pawn ? FindKynapseBotHandle(Pawn) : nullptr;
  mBot = Handle ? Handle->GetBot() : nullptr;
}

void AKynapseAIController::UnPossess() {
  if (mbFollowingBot) StopMovement();
  mbFollowingBot = FALSE;
  mBot = nullptr;
  Super::UnPossess();
}

void AKynapseAIController::UpdateAI(FLOAT _DeltaSeconds) {
  KynapseBot* Bot = GetBot();
  const Ky::Channel* Target = Bot && Bot->GetCurrentAgent() ? Bot->GetBody().GetOutput(Ky::BodyOutput::TargetPoint) : nullptr;
  if (Target && Target->bActive) {
    // The kit plans and follows the path; the pawn walks to where it aims, one point at a time.
    MoveToward(nullptr, KyKitToEngine(FVector(Target->Vector.X, Target->Vector.Y, Target->Vector.Z)));
    mbFollowingBot = TRUE;
  } else if (mbFollowingBot) {
    // The agent is gone: the pawn stops where it is instead of walking on to the last point.
    StopMovement();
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
