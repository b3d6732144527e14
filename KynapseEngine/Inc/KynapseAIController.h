// The controller of navigation-driven NPCs, through which level-script actions reach a pawn's bot,
// and the editor's factory that places such a pawn with its bot configured and created.
#pragma once

#include "UnActorFactoryAI.h"
#include "UnController.h"
#include "UnHook.h"

class AActor;
class KynapseBot;
class UKynapseBotHandle;
class UKynapseModifierSetting;
class UKynapsePathdataFamily;
class FNativePackageContents;

class AKynapseAIController : public AAIController {
  DECLARE_CLASS(AKynapseAIController, AAIController, CLASS_Config, KynapseEngine)

public:
  // The bot of its pawn's bot handle; null when the pawn has no working bot.
  NOT_REFLECTED KynapseBot* mBot = nullptr;

  // mBot while the pawn's bot handle still owns it: a bot destroyed with its handle or pawn is
  // never handed out.
  KynapseBot* GetBot() const;

  // Possessing a pawn takes its bot; letting go forgets it.
  void Possess(APawn* _Pawn, UBOOL _bVehicleTransition = FALSE) override;
  void UnPossess() override;
  // While an agent drives its bot, the pawn walks at the velocity the bot's path following asks
  // for, facing where it goes.
  void UpdateAI(FLOAT _DeltaSeconds) override;

  // The game moves its own pawns (engine units per second; zero stops the pawn): TRUE when it took
  // the pawn. Others are accelerated that way.
  static TMulticastHook<bool(APawn*, const FVector&)> OnMovePawn;

private:
  // Through the game's mover when it takes the pawn.
  void MovePawn(const FVector& _Velocity);
  NOT_REFLECTED UBOOL mbFollowingBot = FALSE;
};

class UKynapseActorFactoryAI : public UActorFactoryAI {
  DECLARE_CLASS(UKynapseActorFactoryAI, UActorFactoryAI, CLASS_Config, KynapseEngine)

public:
  // Copied into the placed pawn's bot handle before its bot is created.
  UKynapsePathdataFamily* PathdataFamily = nullptr;
  UKynapseModifierSetting* ModifierSetting = nullptr;
  UObject* BotData = nullptr;
  AActor* BotTeam = nullptr;

  // The engine's AI pawn, whose bot is then configured and created; every missing piece ends the
  // configuration quietly and the pawn is still returned.
  AActor* CreateActor(const FVector* _Location, const FRotator* _Rotation, const UObject* _ActorFactoryData) override;
};

// The pawn's last bot handle; null without one.
UKynapseBotHandle* FindKynapseBotHandle(const AActor* _Actor);

void RegisterKynapseAIControllerNatives(FNativePackageContents& P);
