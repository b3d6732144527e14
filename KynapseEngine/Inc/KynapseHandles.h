// A pawn's part in navigation: a body handle makes it an obstacle the kit knows (a kit body), a bot
// handle makes it a bot that plans and follows paths (KynapseBot, which carries its own body), and
// a team component gathers bodies into a kit team. Handles make their kit object when attached
// and destroy it when detached for good or destroyed; bodies and bots follow their pawn every
// frame (TickNavigation).
#pragma once

#include "UnActor.h"
#include "UnComponent.h"
#include "UnInterface.h"

class AActor;
class APawn;
class KynapseBot;
class UKynapseModifierSetting;
class UKynapsePathdataFamily;
class UKynapseTeamComponent;
class FNativePackageContents;

namespace Ky {
class Body;
class Object;
class Team;
class World;
}  // namespace Ky

class UKynapseHandle : public UActorComponent {
  DECLARE_CLASS(UKynapseHandle, UActorComponent, CLASS_Abstract, KynapseEngine)

public:
  // The kit object it owns (body or bot); null while none exists.
  NOT_REFLECTED Ky::Object* mKynapseObject = nullptr;

  virtual void CreateKynapseObject() {}
  virtual void DestroyKynapseObject() {}

  void BeginDestroy() override;

protected:
  void Attach() override;
  void Detach() override;
};

class UKynapseBodyHandle : public UKynapseHandle {
  DECLARE_CLASS(UKynapseBodyHandle, UKynapseHandle, 0, KynapseEngine)

public:
  void CreateKynapseObject() override;
  void DestroyKynapseObject() override;
  Ky::Body* GetBody() const;
};

class UKynapseBotHandle : public UKynapseHandle {
  DECLARE_CLASS(UKynapseBotHandle, UKynapseHandle, 0, KynapseEngine)

public:
  BITFIELD bBotCreated : 1 = 0;
  // A bot that exists for the kit only and does not follow its pawn.
  BITFIELD bDummy : 1 = 0;
  // The family whose database the bot navigates on.
  UKynapsePathdataFamily* PathdataFamily = nullptr;
  UKynapseModifierSetting* ModifierSetting = nullptr;
  // Handed to the bot as is (the game's navigation code reads it).
  UObject* BotData = nullptr;
  // When set, told of the bot once it is initialised, and the bot waits for play to begin.
  UObject* BotCreatedListener = nullptr;
  // When set, an actor whose team component's kit team the bot's body joins.
  AActor* BotTeam = nullptr;
  // The path object the bot is crossing (0 none, 3 ladder, 5 boarding a lift, 6 riding a lift,
  // 8 waiting at a door, 11 jumping).
  INT PathObjectState = 0;

  void CreateKynapseObject() override;
  void DestroyKynapseObject() override;
  void BeginPlay() override;
  // 1 when the bot was initialised in the kit world, 0 otherwise (a refused bot is destroyed).
  INT InitializeBot();
  void SetHandleDummy(UBOOL _bDummy);
  KynapseBot* GetBot() const;
};

// Told when a bot handle's bot has been initialised.
class UKynapseBotCreatedListener : public UInterface {
  DECLARE_INTERFACE_CLASS(UKynapseBotCreatedListener, UInterface, KynapseEngine, IKynapseBotCreatedListener)
};

class IKynapseBotCreatedListener {
  DECLARE_NATIVE_INTERFACE(IKynapseBotCreatedListener, UKynapseBotCreatedListener)

  virtual void OnKynapseBotCreated(KynapseBot* _Bot) = 0;
};

// Gathers the bodies of its members (pawns, or controllers standing for theirs) into a kit team.
class UKynapseTeamComponent : public UActorComponent {
  DECLARE_CLASS(UKynapseTeamComponent, UActorComponent, 0, KynapseEngine)

public:
  TArray<UObject*> Members;
  NOT_REFLECTED Ky::Team* mKynapseTeam = nullptr;

  void BeginPlay() override;
  void BeginDestroy() override;

protected:
  void Detach() override;
};

// A team: a bot handle's BotTeam names one.
class AKynapseTeam : public AActor {
  DECLARE_CLASS(AKynapseTeam, AActor, CLASS_Placeable, KynapseEngine)

public:
  UKynapseTeamComponent* TeamComponent = nullptr;
};

// The navigation body of an actor: a controller stands for its pawn; of the pawn's last bot handle
// and last body handle, the bot's body when the bot exists, else the body handle's; else none.
Ky::Body* GetKynapseBodyOfActor(UObject* _Actor);

// The actor's collision cylinder (a pawn's own, else its collision component's; zero without one).
void GetKyCollisionCylinder(const AActor* _Actor, FLOAT& _OutRadius, FLOAT& _OutHalfHeight);

// A stand-alone body's pose from its actor: position, and the front and orientation from the
// actor's velocity, else its rotation.
void UpdateKitBodyPose(Ky::Body& _Body, AActor* _Owner);

// Before a kit world is cleared (map change, the navigation world's teardown): every handle with
// a body or bot in it drops that, every team component its team, so that none is destroyed twice.
void DropKynapseHandleObjects(Ky::World* _KitWorld);

// The handles, the team classes and the bot-created listener.
void RegisterKynapseHandlesNatives(FNativePackageContents& P);
