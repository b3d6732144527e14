/*
 * Runs sequence actions that give AI bots an order: go to a place, flee, hide, follow or wander.
 * The base action carries the life cycle. Activation resets its state and reads the variable
 * links, an update with a pending impulse walks the targets and tries to install an agent holder
 * on each bot it finds, and deactivation takes the holders off again. The concrete actions differ
 * in the values they pass to the shared installer and, for go-to, in an extra end condition. Bots
 * and mAgents are filled and emptied together, so one index means the same bot in both.
 */
#include "KynapseSeqActs.h"

#include "KyAgents.h"
#include "KyBot.h"
#include "KynapseAIController.h"
#include "KynapseAgents.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnPawn.h"
#include "UnSequenceVariables.h"

namespace {

// What the kit's flee and follow agents start from: a property the designer leaves at its "not
// set" value hands these, so an order behaves the same whatever the kit layer defaults to.
constexpr FLOAT KitFleeDangerDistance = 50.f;
// The distances here are already in kit units and reach the agent as they stand, while a
// designer's value is converted from engine units first.
constexpr FLOAT KitFleeSearchDistance = 50.f;
constexpr FLOAT KitFleeRecomputePeriod = 1.f;
constexpr FLOAT KitFollowDistance = 1.f;
constexpr FLOAT KitFollowTolerance = 1.f;
constexpr FLOAT KitFollowStopFactor = 1.5f;
constexpr FLOAT KitFollowResumeFactor = 2.f;
constexpr FLOAT KitFollowRecomputePeriod = 5.f;

Ky::Vec3 KitLocation(const AActor* _Actor) { return ToKyVec3(KyEngineToKit(_Actor->Location)); }

// Danger points at the actors' locations and danger bodies of the actors' navigation bodies (the
// bot's own body is no danger to it).
void AddDangers(Ky::TraversalAgent& _Agent, KynapseBot& _Bot, const TArray<AActor*>& _Points,
                const TArray<AActor*>& _Bodies, FLOAT _PointRadius) {
  for (AActor* Point : _Points) {
    // The agent gets bare coordinates, so an actor that moves after the order leaves its danger
    // point behind.
    if (Point && !Point->IsPendingKillActor()) _Agent.AddDanger(KitLocation(Point), _PointRadius);
  }
  for (AActor* Source : _Bodies) {
    // A source that is null, being destroyed or without a navigation body is skipped. The body
    // itself is handed over, not a position.
    const Ky::Body* Body = Source && !Source->IsPendingKillActor() ? GetKynapseBodyOfActor(Source) : nullptr;
    if (Body && Body != &_Bot.GetBody()) _Agent.AddDangerBody(Body, 0.f);
  }
}

}  // namespace

// -- Base -------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UKynapseSeqAct) {
  CONFIG(Engine);
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(TimeLeft, CPF_Transient);
  PROPERTY(Bots, CPF_Transient);
  PROPERTY(Speed, CPF_Edit);
}

UKynapseSeqAct::UKynapseSeqAct() {
  // The action talks to its targets' bots itself; no script handler is looked for.
  bCallHandler = 0;
}

void UKynapseSeqAct::Activated() { OnActionActivated(); }

// Derived actions extend UpdateAction rather than this method. The base UpdateAction ends in
// Super::UpdateOp, past this override; calling UpdateOp there would recurse without end.
UBOOL UKynapseSeqAct::UpdateOp(FLOAT _DeltaTime) { return UpdateAction(_DeltaTime); }

void UKynapseSeqAct::DeActivated() {
  OnActionDeactivated();
  Super::DeActivated();
}

// Overrides call this first and then gather their linked actors. That happens before the first
// update creates agents, so CreateAgentForBot can rely on the gathered values.
void UKynapseSeqAct::OnActionActivated() {
  TimeLeft = Duration;
  Bots.Empty();
  mAgents.Empty();
}

UBOOL UKynapseSeqAct::UpdateAction(FLOAT _DeltaTime) {
  // Agents start while the impulse that activated the action is still pending; a later one starts
  // them on targets that have none from this action yet.
  for (const FSeqOpInputLink& Input : InputLinks) {
    if (Input.bHasImpulse) {
      RunLatentActivation();
      break;
    }
  }
  // Counted down after a possible activation above, because RunLatentActivation clears bAborted
  // and would undo an expiry set earlier. With Duration 2 and steps of 0.5 the fourth update
  // brings TimeLeft to 0 and aborts; a Duration of 0 aborts at the first update.
  TimeLeft -= _DeltaTime;
  if (TimeLeft <= 0.f) bAborted = 1;
  return Super::UpdateOp(_DeltaTime);
}

void UKynapseSeqAct::RunLatentActivation() {
  bAborted = 0;
  // The loop walks a copy, so a change to Targets while orders are handed out cannot disturb it.
  const TArray<UObject*> Current = Targets;
  for (UObject* Target : Current) {
    if (!Target || Target->IsPendingKill()) continue;
    // A pawn passes the order to its controller, which holds the way to its bot.
    APawn* Pawn = Cast<APawn>(Target);
    HandleActionTarget(Pawn && Pawn->Controller ? static_cast<UObject*>(Pawn->Controller) : Target);
  }
  // With no latent actor there is nothing to wait for, so the action ends at once instead of
  // running out its Duration.
  if (LatentActors.Num() == 0) bAborted = 1;
}

// Registers the target as a latent actor and, if it is a controller with a bot, gives that bot an
// agent and records it. An actor without a bot still counts as latent, so it keeps the action from
// aborting for lack of targets.
void UKynapseSeqAct::HandleActionTarget(UObject* _Target) {
  if (AActor* Actor = Cast<AActor>(_Target)) AddLatentActor(Actor);
  AKynapseAIController* Controller = Cast<AKynapseAIController>(_Target);
  KynapseBot* Bot = Controller ? Controller->GetBot() : nullptr;
  if (!Bot) return;
  // A pawn and its controller can both be targets, and a later impulse walks all targets again.
  // Without this check the same bot would get a second agent that replaces the first.
  for (INT Index = 0; Index < Bots.Num(); ++Index) {
    if (GetLiveBot(Index) == Bot) return;
  }
  if (!CreateAgentForBot(Bot)) return;
  Bots.AddItem(Controller);
  FActionAgent Record;
  Record.Bot = Bot;
  // CreateAgentForBot has just made its holder the bot's current one. The pointer is kept so that
  // deactivation can tell this holder from one installed by a later order.
  Record.Holder = Bot->GetCurrentAgent();
  mAgents.AddItem(Record);
}

// Takes back what this action gave its bots. Bots that have gone are passed over, and a holder
// that another order put in place is left running.
void UKynapseSeqAct::OnActionDeactivated() {
  for (INT Index = 0; Index < Bots.Num(); ++Index) {
    KynapseBot* Bot = GetLiveBot(Index);
    if (!Bot) continue;
    // The last update runs with no time passing, while the current holder is still installed.
    Bot->Update(0.f);
    // Only the holder this action made: another order may have replaced it since.
    FKynapseAgentHolder* Holder = GetActionAgent(Index);
    if (!Holder) continue;
    Holder->StopAgent();
    delete Holder;
    Bot->SetCurrentAgent(nullptr);
    // The requested speed sits on the brain and outlasts the deleted holder, so it is reset here,
    // but only if this action has a Speed of its own.
    if (Ky::Brain* Brain = Speed > 0.f ? Bot->GetBrain() : nullptr) Brain->SetRequestedSpeed(0.f);
  }
  Bots.Empty();
  mAgents.Empty();
}

// The base action has no agent to offer; FALSE makes HandleActionTarget leave the bot unrecorded.
UBOOL UKynapseSeqAct::CreateAgentForBot(KynapseBot* /*_Bot*/) { return FALSE; }

// Creates a holder of the given type, lets the caller configure it and makes it the bot's current
// one. The bot refers to the holder from then on, and whoever replaces or ends the order must stop
// and delete it.
template <class THolder, class FConfigure>
UBOOL UKynapseSeqAct::InstallAgent(KynapseBot* _Bot, FConfigure&& _Configure) {
  if (!_Bot) return FALSE;
  THolder* Holder = new THolder;
  // The new agent is created before the old one is touched, so a bot that cannot take the new
  // order keeps its present one.
  if (!Holder->CreateAgent(_Bot)) {
    delete Holder;
    return FALSE;
  }
  // The holder it replaces would stay bound to the bot with nobody to stop or delete it.
  if (FKynapseAgentHolder* Previous = _Bot->GetCurrentAgent()) {
    _Bot->SetCurrentAgent(nullptr);
    Previous->StopAgent();
    delete Previous;
  }
  // Runs only after CreateAgent has succeeded, so the callbacks may use the holder's agent without
  // a null check.
  _Configure(*Holder);
  _Bot->SetCurrentAgent(Holder);
  return TRUE;
}

// Returns the bot at an index only while its controller lives and still has the bot recorded at
// the start. A controller that has since got another bot yields null, so the old order is not
// applied to the new bot.
KynapseBot* UKynapseSeqAct::GetLiveBot(INT _Index) const {
  if (!Bots.IsValidIndex(_Index) || !mAgents.IsValidIndex(_Index)) return nullptr;
  const AKynapseAIController* Controller = Bots[_Index];
  KynapseBot* Bot = Controller && !Controller->IsPendingKillActor() ? Controller->GetBot() : nullptr;
  return Bot && Bot == mAgents[_Index].Bot ? Bot : nullptr;
}

// The recorded holder may have been deleted by a later order, so its pointer is only compared
// until it proves to be the bot's current one.
FKynapseAgentHolder* UKynapseSeqAct::GetActionAgent(INT _Index) const {
  const KynapseBot* Bot = GetLiveBot(_Index);
  return Bot && Bot->GetCurrentAgent() == mAgents[_Index].Holder ? mAgents[_Index].Holder : nullptr;
}

// Appends the actors of every variable link whose description equals _Desc, in link order. Objects
// that are not actors drop out, but actors being destroyed stay in, so users of the list must test
// for that.
void UKynapseSeqAct::GetLinkedActors(const TCHAR* _Desc, TArray<AActor*>& _OutActors) const {
  TArray<UObject*> Objects;
  for (const FSeqVarLink& Link : VariableLinks) {
    if (!Link.LinkDesc.Equals(_Desc)) continue;
    for (USequenceVariable* Variable : Link.LinkedVariables) {
      // A variable can hold several objects; the first index without a reference ends its list.
      for (INT Index = 0; UObject** Ref = Variable ? Variable->GetObjectRef(Index) : nullptr; ++Index) Objects.AddItem(*Ref);
    }
  }
  for (UObject* Object : Objects) {
    if (AActor* Actor = Cast<AActor>(Object)) _OutActors.AddItem(Actor);
  }
}

// -- Go to ------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UKynapseSeqAct_AIGoTo) {
  CONFIG(Engine);
  PROPERTY(DestinationActor, CPF_Edit);
  PROPERTY(Destination, CPF_Edit);
}

UKynapseSeqAct_AIGoTo::UKynapseSeqAct_AIGoTo() {
  // The description is the key GetLinkedActors searches by, so the text here and in
  // OnActionActivated must stay identical, letter for letter.
  AddVariableLink(TEXT("Destintation"), USeqVar_Object::StaticClass());
}

void UKynapseSeqAct_AIGoTo::OnActionActivated() {
  Super::OnActionActivated();
  DestinationActor = nullptr;
  TArray<AActor*> Actors;
  GetLinkedActors(TEXT("Destintation"), Actors);
  // The last linked actor wins: with A and B linked, the bots go to B. With none linked,
  // DestinationActor stays null and Destination is used.
  if (Actors.Num() > 0) DestinationActor = Actors.Last();
}

UBOOL UKynapseSeqAct_AIGoTo::UpdateAction(FLOAT _DeltaTime) {
  UBOOL bAllArrived = TRUE;
  for (INT Index = 0; Index < Bots.Num() && bAllArrived; ++Index) {
    // A bot that has gone has no brain to wait for.
    const KynapseBot* Bot = GetLiveBot(Index);
    const Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
    if (Brain && !Brain->IsGoalReached()) bAllArrived = FALSE;
  }
  // This must come before the base update. On the first update Bots is still empty, which counts
  // as all arrived, and the activation run in the base then clears bAborted. Set afterwards, it
  // would end the action before any bot moved.
  if (bAllArrived) bAborted = 1;
  return Super::UpdateAction(_DeltaTime);
}

UBOOL UKynapseSeqAct_AIGoTo::CreateAgentForBot(KynapseBot* _Bot) {
  return InstallAgent<FKynapseGoToAgentHolder>(_Bot, [this](FKynapseGoToAgentHolder& _Holder) {
    // The location is read once, when the bot gets its agent, so bots do not chase an actor that
    // moves later.
    const FVector Point = DestinationActor && !DestinationActor->IsPendingKillActor() ? DestinationActor->Location : Destination;
    _Holder.SetDestination(ToKyVec3(KyEngineToKit(Point)));
    if (Speed > 0.f) _Holder.GetGoToAgent()->SetSpeed(KyEngineToKitLength(Speed));
  });
}

// -- Flee -------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UKynapseSeqAct_AIFlee) {
  CONFIG(Engine);
  PROPERTY(DangerousPoints, CPF_Edit);
  PROPERTY(DangerousBodies, CPF_Edit);
  PROPERTY(FleeRecomputePeriod, CPF_Edit);
  PROPERTY_BOOL(bCheckDangerVisible, CPF_Edit);
  PROPERTY(DangerDistance, CPF_Edit);
  PROPERTY(FleeSearchDistance, CPF_Edit);
}

UKynapseSeqAct_AIFlee::UKynapseSeqAct_AIFlee() {
  AddVariableLink(TEXT("Dangerous Point"), USeqVar_Object::StaticClass());
  AddVariableLink(TEXT("Dangerous Bodies"), USeqVar_Object::StaticClass());
}

void UKynapseSeqAct_AIFlee::OnActionActivated() {
  Super::OnActionActivated();
  // The agents' danger points are the actors linked now, as the bodies are.
  DangerousPoints.Empty();
  DangerousBodies.Empty();
  GetLinkedActors(TEXT("Dangerous Point"), DangerousPoints);
  GetLinkedActors(TEXT("Dangerous Bodies"), DangerousBodies);
}

UBOOL UKynapseSeqAct_AIFlee::CreateAgentForBot(KynapseBot* _Bot) {
  return InstallAgent<FKynapseFleeAgentHolder>(_Bot, [this, _Bot](FKynapseFleeAgentHolder& _Holder) {
    Ky::FleeAgent& Agent = *_Holder.GetFleeAgent();
    // Points get the largest float as their radius here, while the hide action passes 0 to the
    // same helper.
    AddDangers(Agent, *_Bot, DangerousPoints, DangerousBodies, Ky::LargestFloat);
    // Zero or a negative value means "not set" for the period and both distances, and each falls
    // back on its own.
    Agent.RecomputePeriod = FleeRecomputePeriod > 0.f ? FleeRecomputePeriod : KitFleeRecomputePeriod;
    Agent.bCheckVisible = bCheckDangerVisible != 0;
    Agent.DangerDistance = DangerDistance > 0.f ? KyEngineToKitLength(DangerDistance) : KitFleeDangerDistance;
    Agent.SearchDistance = FleeSearchDistance > 0.f ? KyEngineToKitLength(FleeSearchDistance) : KitFleeSearchDistance;
    if (Ky::Brain* Brain = Speed > 0.f ? _Bot->GetBrain() : nullptr) Brain->SetRequestedSpeed(KyEngineToKitLength(Speed));
  });
}

// -- Hide -------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UKynapseSeqAct_AIHide) {
  CONFIG(Engine);
  PROPERTY(DangerousPoints, CPF_Edit);
  PROPERTY(DangerousBodies, CPF_Edit);
}

UKynapseSeqAct_AIHide::UKynapseSeqAct_AIHide() {
  AddVariableLink(TEXT("Dangerous Point"), USeqVar_Object::StaticClass());
  AddVariableLink(TEXT("Dangerous Bodies"), USeqVar_Object::StaticClass());
}

void UKynapseSeqAct_AIHide::OnActionActivated() {
  Super::OnActionActivated();
  // The agents' danger points are the actors linked now, as the bodies are.
  DangerousPoints.Empty();
  DangerousBodies.Empty();
  GetLinkedActors(TEXT("Dangerous Point"), DangerousPoints);
  GetLinkedActors(TEXT("Dangerous Bodies"), DangerousBodies);
}

UBOOL UKynapseSeqAct_AIHide::CreateAgentForBot(KynapseBot* _Bot) {
  return InstallAgent<FKynapseHideAgentHolder>(_Bot, [this, _Bot](FKynapseHideAgentHolder& _Holder) {
    // The actors were gathered at activation, but their locations are read now, so a bot joining
    // on a later impulse gets the positions of that moment.
    AddDangers(*_Holder.GetHideAgent(), *_Bot, DangerousPoints, DangerousBodies, 0.f);
    if (Ky::Brain* Brain = Speed > 0.f ? _Bot->GetBrain() : nullptr) Brain->SetRequestedSpeed(KyEngineToKitLength(Speed));
  });
}

// -- Follow -----------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UKynapseSeqAct_AIFollow) {
  CONFIG(Engine);
  PROPERTY(FollowTarget, CPF_Edit);
  PROPERTY(FollowDistance, CPF_Edit);
  PROPERTY(FollowAngle, CPF_Edit);
  PROPERTY(TargetMoveTolerance, CPF_Edit);
  PROPERTY(StopFactor, CPF_Edit);
  PROPERTY(ResumeFactor, CPF_Edit);
  PROPERTY(FollowRecomputePeriod, CPF_Edit);
}

UKynapseSeqAct_AIFollow::UKynapseSeqAct_AIFollow() {
  AddVariableLink(TEXT("Follow Target"), USeqVar_Object::StaticClass());
}

void UKynapseSeqAct_AIFollow::OnActionActivated() {
  Super::OnActionActivated();
  FollowTarget = nullptr;
  TArray<AActor*> Actors;
  GetLinkedActors(TEXT("Follow Target"), Actors);
  // Here the first linked actor wins, unlike the go-to action, which takes the last.
  if (Actors.Num() > 0) FollowTarget = Actors[0];
}

UBOOL UKynapseSeqAct_AIFollow::CreateAgentForBot(KynapseBot* _Bot) {
  return InstallAgent<FKynapseFollowAgentHolder>(_Bot, [this, _Bot](FKynapseFollowAgentHolder& _Holder) {
    Ky::FollowAgent& Agent = *_Holder.GetFollowAgent();
    // Without a living target that has a navigation body the agent is still installed, just with
    // no target set.
    if (const Ky::Body* Body = FollowTarget && !FollowTarget->IsPendingKillActor() ? GetKynapseBodyOfActor(FollowTarget) : nullptr)
      Agent.SetTarget(Body);
    // The kit keeps its own distance for 0.
    Agent.SetFollowDistance(FollowDistance > 0.f ? KyEngineToKitLength(FollowDistance) : KitFollowDistance);
    // The kit layer turns from the target's back; designers count from its front (180: behind).
    Agent.FollowAngle = FollowAngle - 180.f;
    Agent.Tolerance = TargetMoveTolerance > 0.f ? KyEngineToKitLength(TargetMoveTolerance) : KitFollowTolerance;
    // The two factors count only as a pair: StopFactor 3 with ResumeFactor 0 gives the kit's 1.5
    // and 2, not 3 and 2.
    const UBOOL bFactors = StopFactor > 0.f && ResumeFactor > 0.f;
    Agent.StopFactor = bFactors ? StopFactor : KitFollowStopFactor;
    // Resume never falls below stop: 3 and 2 become 3 and 3.
    Agent.ResumeFactor = bFactors ? Max(StopFactor, ResumeFactor) : KitFollowResumeFactor;
    Agent.RecomputePeriod = FollowRecomputePeriod > 0.f ? FollowRecomputePeriod : KitFollowRecomputePeriod;
    if (Ky::Brain* Brain = Speed > 0.f ? _Bot->GetBrain() : nullptr) Brain->SetRequestedSpeed(KyEngineToKitLength(Speed));
  });
}

// -- Wander -----------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UKynapseSeqAct_AIWander) { CONFIG(Engine); }

// There is nothing to configure and no goal to reach, so the order lasts until Duration runs out
// or the action is ended otherwise.
UBOOL UKynapseSeqAct_AIWander::CreateAgentForBot(KynapseBot* _Bot) {
  return InstallAgent<FKynapseWanderAgentHolder>(_Bot, [](FKynapseWanderAgentHolder&) {});
}

// The base class is entered ahead of the actions derived from it. A new action needs its line here
// as well as its class block.
void RegisterKynapseSeqActsNatives(FNativePackageContents& P) {
  P.Class<UKynapseSeqAct>();
  P.Class<UKynapseSeqAct_AIGoTo>();
  P.Class<UKynapseSeqAct_AIFlee>();
  P.Class<UKynapseSeqAct_AIHide>();
  P.Class<UKynapseSeqAct_AIFollow>();
  P.Class<UKynapseSeqAct_AIWander>();
}
