// The AI controller's bot, the AI actor factory, and the level script's navigation orders on the
// bots of their targets.
#include <gtest/gtest.h>

#include "KyAgents.h"
#include "KyBot.h"
#include "KynapseAIController.h"
#include "KynapseAgents.h"
#include "KynapseNavigationFixture.h"
#include "KynapseSeqActs.h"
#include "UnClassBuilder.h"
#include "UnSequence.h"
#include "UnSequenceVariables.h"
#include "UnStringConv.h"
#include "UnTargetPoint.h"

namespace {

// A pawn that carries a bot handle from its archetype, as a placed NPC does.
class ATestBotPawn : public APawn {
  DECLARE_CLASS(ATestBotPawn, APawn, 0, KynapseSeqActTests)

public:
  UKynapseBotHandle* BotHandle = nullptr;
  ATestBotPawn() {
    BotHandle = CreateComponent<UKynapseBotHandle>(TEXT("BotHandle"));
    Components.AddItem(BotHandle);
  }
};
IMPLEMENT_CLASS(ATestBotPawn) { PROPERTY(BotHandle); }

// A holder another piece of the game installed; it says when it is deleted.
class FWatchedHolder : public FKynapseWanderAgentHolder {
public:
  explicit FWatchedHolder(UBOOL* _Deleted) : Deleted(_Deleted) {}
  // Writes through the pointer given at construction, so the flag must outlive the holder.
  ~FWatchedHolder() override { *Deleted = TRUE; }
  UBOOL* Deleted;
};

Ky::Vec3 KitOf(const FVector& _Engine) { return ToKyVec3(KyEngineToKit(_Engine)); }

class KynapseSeqActsTest : public KynapseNavigationFixture {
protected:
  // The base fixture goes first, since the setting and the sequence are built on what it prepares.
  // The native package must be registered before a test asks for ATestBotPawn's class.
  void SetUp() override {
    KynapseNavigationFixture::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("KynapseSeqActTests"), [](FNativePackageContents& P) { P.Class<ATestBotPawn>(); });
    Setting = MakeSetting();
    Sequence = ConstructObject<USequence>(Level.GetPackage());
  }

  // A pawn with a working bot, possessed by an AI controller (of ControllerClass).
  APawn* SpawnBotPawn(const FVector& _Location, const TCHAR* _Name, UClass* _ControllerClass = nullptr) {
    // The order matters: the handle gets its bot first and the controller takes the pawn last, so
    // that there is already a bot to reach when it possesses the pawn.
    APawn* Pawn = SpawnPawn(_Location, _Name);
    AddBotHandle(Pawn, Setting);
    AController* Controller = Cast<AController>(
        Level.Spawn(_ControllerClass ? _ControllerClass : AKynapseAIController::StaticClass(), _Location));
    Controller->Possess(Pawn);
    return Pawn;
  }
  // The pawn must carry a bot handle, because the result of the search is used unchecked.
  static KynapseBot* BotOf(APawn* _Pawn) { return FindKynapseBotHandle(_Pawn)->GetBot(); }
  // Gives null when the pawn's controller is of another class, such as the plain AAIController one
  // of the tests uses.
  static AKynapseAIController* ControllerOf(APawn* _Pawn) { return Cast<AKynapseAIController>(_Pawn->Controller); }

  USeqVar_Object* Var(UObject* _Value) {
    auto* Variable = ConstructObject<USeqVar_Object>(Sequence);
    Variable->ObjValue = _Value;
    return Variable;
  }
  // Links one object variable per target. The action's own Targets array is filled from them only
  // when Step activates it. The default of 20 seconds is far longer than the few short steps a
  // test makes, so an action does not run out of time unless the test arranges it.
  template <class T> T* MakeAction(std::initializer_list<UObject*> _Targets, FLOAT _Duration = 20.f) {
    T* Action = ConstructObject<T>(Sequence);
    Action->ParentSequence = Sequence;
    Action->Duration = _Duration;
    for (UObject* Target : _Targets) EXPECT_TRUE(Action->LinkVariable(TEXT("Target"), Var(Target)));
    return Action;
  }
  ATargetPoint* Point(const FVector& _Location) { return Level.Spawn<ATargetPoint>(_Location); }

  // One step of the engine's op loop for the action: an impulse on "In" (activating it when it is
  // idle), one update, and its end when done. TRUE when it finished this step.
  static UBOOL Step(USequenceOp* _Action, UBOOL _bImpulse, FLOAT _DeltaTime = 1.f / 30.f) {
    // The impulse stays set until after UpdateOp, so an action that is already active can notice a
    // second one. Activation is skipped in that case, and the linked variables are not read again.
    if (_bImpulse) _Action->InputLinks[0].bHasImpulse = 1;
    if (!_Action->bActive && _bImpulse) {
      _Action->bActive = 1;
      // Activated works on the values of the linked variables, so they have to be copied into the
      // action first.
      _Action->PopulateLinkedVariableValues();
      _Action->Activated();
    }
    // The update follows in the same step as the activation, which lets an action of zero duration
    // start and finish in one call.
    const UBOOL bDone = _Action->UpdateOp(_DeltaTime);
    _Action->InputLinks[0].bHasImpulse = 0;
    if (bDone) {
      _Action->bActive = 0;
      _Action->DeActivated();
    }
    return bDone;
  }

  UKynapseModifierSetting* Setting = nullptr;
  USequence* Sequence = nullptr;
};

// -- Controller and factory -----------------------------------------------------------------------

TEST_F(KynapseSeqActsTest, TheControllerReachesItsPawnsBotOnlyWhileTheHandleStillOwnsIt) {
  APawn* Pawn = SpawnBotPawn(FVector(0, 0, 80), TEXT("Walker"));
  AKynapseAIController* Controller = ControllerOf(Pawn);
  ASSERT_NE(BotOf(Pawn), nullptr);
  EXPECT_EQ(Controller->GetBot(), BotOf(Pawn));
  // Only the handle's side is destroyed here. The controller is not told, so GetBot has to check
  // with the handle rather than hand out what it remembers; UnPossess then clears the stored mBot
  // itself.
  FindKynapseBotHandle(Pawn)->DestroyKynapseObject();
  EXPECT_EQ(Controller->GetBot(), nullptr);
  Controller->UnPossess();
  EXPECT_EQ(Controller->mBot, nullptr);
}

TEST_F(KynapseSeqActsTest, TheFactoryConfiguresTheBotOrLeavesTheControllerWithout) {
  // A family for which no database is made, so a bot that asks for it cannot be created.
  UKynapsePathdataFamily* Unknown = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Unknown")));
  struct FCase {
    const TCHAR* Name;
    UClass* PawnClass;
    UKynapsePathdataFamily* Family;
    UBOOL bBot;
  };
  const FCase Cases[] = {
      {TEXT("with a handle"), ATestBotPawn::StaticClass(), Family, TRUE},
      {TEXT("without pathdata"), ATestBotPawn::StaticClass(), Unknown, FALSE},
      {TEXT("without a handle"), APawn::StaticClass(), Family, FALSE},
  };
  for (const FCase& Case : Cases) {
    UKynapseActorFactoryAI* Factory = ConstructObject<UKynapseActorFactoryAI>(Level.GetPackage());
    Factory->PawnClass = Case.PawnClass;
    Factory->ControllerClass = AKynapseAIController::StaticClass();
    Factory->PathdataFamily = Case.Family;
    Factory->ModifierSetting = Setting;
    Factory->BotData = BotData;
    // The pointer difference is the index of the case, so the pawns stand at x = 0, 200 and 400
    // and do not block one another's spawning.
    const FVector Location(FLOAT(200 * (&Case - Cases)), 500, 80);
    APawn* Pawn = Cast<APawn>(Factory->CreateActor(&Location, nullptr, nullptr));
    // Pawn and controller must come in all three cases; a missing bot is no reason for the factory
    // to fail.
    ASSERT_NE(Pawn, nullptr) << Case.Name;
    AKynapseAIController* Controller = ControllerOf(Pawn);
    ASSERT_NE(Controller, nullptr) << Case.Name;
    EXPECT_EQ(Controller->GetBot() != nullptr, Case.bBot) << Case.Name;
    // The handle keeps what the factory configured even where no bot came of it, as with the
    // unknown family. The pawn class without a handle skips these checks.
    if (UKynapseBotHandle* Handle = FindKynapseBotHandle(Pawn)) {
      EXPECT_EQ(Handle->PathdataFamily, Case.Family) << Case.Name;
      EXPECT_EQ(Handle->ModifierSetting, Setting) << Case.Name;
      EXPECT_EQ(Handle->BotData, BotData) << Case.Name;
      if (Case.bBot) {
        // The kit world knows the bot by its pawn's name, so the lookup must lead to the very bot
        // the handle owns.
        EXPECT_EQ(KitWorld()->FindBot(TCHAR_TO_ANSI(*Pawn->GetName())), Handle->GetBot()) << Case.Name;
      }
    }
  }
}

TEST_F(KynapseSeqActsTest, APlacedPawnWithAControllerClassIsPossessedAtBeginPlay) {
  APawn* Pawn = SpawnPawn(FVector(0, 0, 80), TEXT("Placed"));
  AddBotHandle(Pawn, Setting);
  // No controller is spawned by the test itself: PostBeginPlay has to make one of this class and
  // let it possess the pawn. The handle is added before that, as in SpawnBotPawn.
  Pawn->ControllerClass = AKynapseAIController::StaticClass();
  Pawn->PostBeginPlay();
  ASSERT_NE(ControllerOf(Pawn), nullptr);
  EXPECT_EQ(ControllerOf(Pawn)->GetBot(), BotOf(Pawn));
}

// -- Go to ----------------------------------------------------------------------------------------

TEST_F(KynapseSeqActsTest, GoToHeadsForTheLastActorLinkedToItsDestination) {
  APawn* Pawn = SpawnBotPawn(FVector(0, 0, 80), TEXT("Walker"));
  auto* Action = MakeAction<UKynapseSeqAct_AIGoTo>({Pawn});
  ATargetPoint* First = Point(FVector(300, 0, 0));
  ATargetPoint* Last = Point(FVector(-200, 400, 0));
  // Link names match whatever their case, so both spellings reach the same connector. The letters
  // themselves must stay exactly as the action declares them, or the link fails.
  EXPECT_TRUE(Action->LinkVariable(TEXT("destintation"), Var(First)));
  EXPECT_TRUE(Action->LinkVariable(TEXT("Destintation"), Var(Last)));
  // An object that is no actor is passed over.
  EXPECT_TRUE(Action->LinkVariable(TEXT("Destintation"), Var(Family)));
  // A linked actor takes precedence over this plain location: the agent's destination below is
  // Last's place, not (900, 900, 0).
  Action->Destination = FVector(900, 900, 0);
  EXPECT_FALSE(Step(Action, TRUE));
  EXPECT_EQ(Action->DestinationActor, Last);
  // The cast is unchecked and holds only because the go-to action was the last to install an agent
  // on this bot. The other tests that read an agent's settings rely on the same.
  auto* Holder = static_cast<FKynapseGoToAgentHolder*>(BotOf(Pawn)->GetCurrentAgent());
  ASSERT_NE(Holder, nullptr);
  EXPECT_EQ(Holder->GetGoToAgent()->GetDestination(), KitOf(Last->Location));
  ASSERT_EQ(Action->Bots.Num(), 1);
  EXPECT_EQ(Action->Bots[0], ControllerOf(Pawn));
}

TEST_F(KynapseSeqActsTest, ASecondImpulseGivesNoBotASecondAgentButStartsNewTargets) {
  APawn* Walker = SpawnBotPawn(FVector(0, 0, 80), TEXT("Walker"));
  APawn* Late = SpawnBotPawn(FVector(300, 300, 80), TEXT("Late"));
  auto* Action = MakeAction<UKynapseSeqAct_AIGoTo>({Walker});
  Action->Destination = FVector(500, 0, 0);
  Step(Action, TRUE);
  FKynapseAgentHolder* First = BotOf(Walker)->GetCurrentAgent();
  ASSERT_NE(First, nullptr);
  // Added straight to the array, because linking another variable would have no effect: Step reads
  // the links only when it activates the action, and this one is already active.
  Action->Targets.AddItem(Late);
  EXPECT_FALSE(Step(Action, TRUE));
  // The same pointer as before shows that the running agent was kept, not replaced by an equal
  // one.
  EXPECT_EQ(BotOf(Walker)->GetCurrentAgent(), First);
  EXPECT_NE(BotOf(Late)->GetCurrentAgent(), nullptr);
  EXPECT_EQ(Action->Bots.Num(), 2);
}

TEST_F(KynapseSeqActsTest, ZeroDurationStartsAndStopsTheAgentsInOneFrame) {
  APawn* Pawn = SpawnBotPawn(FVector(0, 0, 80), TEXT("Walker"));
  auto* Action = MakeAction<UKynapseSeqAct_AIGoTo>({Pawn}, 0.f);
  Action->Destination = FVector(500, 0, 0);
  // Activation, the start of the agent and its end all fall into this one step, so no current
  // agent and no entry in Bots may be left.
  EXPECT_TRUE(Step(Action, TRUE));
  EXPECT_EQ(BotOf(Pawn)->GetCurrentAgent(), nullptr);
  EXPECT_EQ(Action->Bots.Num(), 0);
  // The agent ran: the bot's last update took its destination as the goal.
  const Ky::Brain* Brain = BotOf(Pawn)->GetBrain();
  ASSERT_TRUE(Brain->HasDestination());
  // Compared on the ground plane only, since the brain may hold the goal at another height. In kit
  // units the goal is 5 along the first axis, from 500 engine units.
  EXPECT_LT((Brain->GetDestination() - KitOf(FVector(500, 0, 0))).Size2D(), 0.01f);
  EXPECT_TRUE(Action->OutputLinks[1].bHasImpulse);
}

TEST_F(KynapseSeqActsTest, GoToEndsOnceItsBotsGoalIsReachedBeforeItsTimeRunsOut) {
  APawn* Pawn = SpawnBotPawn(FVector(0, 0, 80), TEXT("Walker"));
  auto* Action = MakeAction<UKynapseSeqAct_AIGoTo>({Pawn});
  ATargetPoint* Goal = Point(FVector(400, 0, 80));
  Action->LinkVariable(TEXT("Destintation"), Var(Goal));
  Step(Action, TRUE);
  // The navigation tick updates the bot, and only after it can the brain judge its goal. The pawn
  // is still 400 units away, so the next step must not end the action.
  Navigation->TickNavigation(nullptr, 0.1f);
  EXPECT_FALSE(Step(Action, FALSE));
  EXPECT_FALSE(BotOf(Pawn)->GetBrain()->IsGoalReached());
  // The pawn gets there.
  Pawn->SetLocation(FVector(400, 0, 80));
  Navigation->TickNavigation(nullptr, 0.1f);
  ASSERT_TRUE(BotOf(Pawn)->GetBrain()->IsGoalReached());
  EXPECT_TRUE(Step(Action, FALSE));
  // Three steps of 1/30 second use up about 0.1 of the 20 seconds. With more than 19 left, it was
  // the goal that ended the action and not the clock.
  EXPECT_GT(Action->TimeLeft, 19.f);
  EXPECT_EQ(BotOf(Pawn)->GetCurrentAgent(), nullptr);
}

TEST_F(KynapseSeqActsTest, ABotWithoutAWayStandsInsteadOfHeadingForTheOrigin) {
  // A family whose database holds no data yet: every search fails.
  UKynapsePathdataFamily* Empty = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Empty")));
  // The database must exist or the bot could not be created at all, but nothing is loaded into it.
  ASSERT_NE(KitWorld()->GetDatabaseManager().CreateDatabase("Empty"), nullptr);
  APawn* Pawn = SpawnPawn(FVector(300, 300, 80), TEXT("Lost"));
  // Facing the origin, so that nothing but the missing way keeps it from walking there.
  Pawn->SetRotation(FRotator(0, -24576, 0));
  AddBotHandle(Pawn, Setting, nullptr, Empty);
  Level.Spawn<AKynapseAIController>(Pawn->Location)->Possess(Pawn);
  ASSERT_NE(BotOf(Pawn), nullptr);
  auto* Action = MakeAction<UKynapseSeqAct_AIGoTo>({Pawn});
  Action->Destination = FVector(500, 300, 80);
  Step(Action, TRUE);
  for (INT Frame = 0; Frame < 3; ++Frame) {
    // The tick lets the bot compute its outputs and UpdateAI then carries them over to the pawn,
    // in the order of a game frame. A zero velocity output must not be taken for a place to walk
    // to.
    Navigation->TickNavigation(nullptr, 0.1f);
    ControllerOf(Pawn)->UpdateAI(0.1f);
  }
  // Three ticks cover 0.3 seconds and still count one search: a failed one is not repeated on
  // every frame.
  EXPECT_EQ(BotOf(Pawn)->GetBrain()->GetSearchCount(), 1);
  EXPECT_EQ(BotOf(Pawn)->GetBody().GetOutput(Ky::BodyOutput::Velocity)->Vector, Ky::Vec3());
  EXPECT_TRUE(Pawn->Acceleration.IsZero());
}

// -- Agents of several orders ---------------------------------------------------------------------

TEST_F(KynapseSeqActsTest, AReplacedAgentIsDeletedAndAnActionEndsOnlyItsOwn) {
  APawn* Pawn = SpawnBotPawn(FVector(0, 0, 80), TEXT("Walker"));
  KynapseBot* Bot = BotOf(Pawn);
  UBOOL bDeleted = FALSE;
  auto* Earlier = new FWatchedHolder(&bDeleted);
  // The agent is created before the holder is handed over. From SetCurrentAgent on the bot owns
  // the holder and deletes it when another takes its place, so the test must not delete it.
  ASSERT_TRUE(Earlier->CreateAgent(Bot));
  Bot->SetCurrentAgent(Earlier);

  auto* GoTo = MakeAction<UKynapseSeqAct_AIGoTo>({Pawn});
  GoTo->Destination = FVector(500, 0, 0);
  Step(GoTo, TRUE);
  EXPECT_TRUE(bDeleted);
  auto* Wander = MakeAction<UKynapseSeqAct_AIWander>({Pawn});
  Step(Wander, TRUE);
  FKynapseAgentHolder* Wandering = Bot->GetCurrentAgent();
  ASSERT_NE(Wandering, nullptr);
  // The go-to still lists its controller, but the bot's current agent is no longer the one it
  // made, so it has none to answer with.
  EXPECT_EQ(GoTo->GetActionAgent(0), nullptr);
  // The go-to's time is over: the wander it did not make goes on.
  GoTo->Duration = 0.f;
  // Runs the action out of time without waiting. As it is still active and gets no impulse, Step
  // goes straight to the update that ends it.
  GoTo->TimeLeft = 0.f;
  EXPECT_TRUE(Step(GoTo, FALSE));
  EXPECT_EQ(Bot->GetCurrentAgent(), Wandering);
  Wander->TimeLeft = 0.f;
  EXPECT_TRUE(Step(Wander, FALSE));
  // The wander action made the current agent, so its end does remove it.
  EXPECT_EQ(Bot->GetCurrentAgent(), nullptr);
}

TEST_F(KynapseSeqActsTest, ABotThatIsGoneIsSkippedWhenTheActionEnds) {
  APawn* Pawn = SpawnBotPawn(FVector(0, 0, 80), TEXT("Walker"));
  APawn* Other = SpawnBotPawn(FVector(300, 0, 80), TEXT("Other"));
  auto* Action = MakeAction<UKynapseSeqAct_AIGoTo>({Pawn, Other}, 1.f);
  Action->Destination = FVector(500, 0, 0);
  Step(Action, TRUE);
  ASSERT_EQ(Action->Bots.Num(), 2);
  // The first bot goes with its agent; the action must not reach either again.
  FindKynapseBotHandle(Pawn)->DestroyKynapseObject();
  // A step of 2 seconds overruns the duration of 1, so the action ends now and goes through both
  // its bots, of which the first no longer exists.
  EXPECT_TRUE(Step(Action, FALSE, 2.f));
  EXPECT_EQ(BotOf(Other)->GetCurrentAgent(), nullptr);
}

TEST_F(KynapseSeqActsTest, OnlyTargetsWithAnAIControllerAndABotGetAnAgent) {
  // This pawn has a working bot, but its controller is the general AI controller, through which
  // the action cannot reach a bot.
  APawn* Plain = SpawnBotPawn(FVector(0, 0, 80), TEXT("Plain"), AAIController::StaticClass());
  APawn* Driven = SpawnBotPawn(FVector(300, 0, 80), TEXT("Driven"));
  APawn* Botless = SpawnBotPawn(FVector(-300, 0, 80), TEXT("Botless"));
  FindKynapseBotHandle(Botless)->DestroyKynapseObject();
  // Four targets, of which only Driven qualifies: Plain has the wrong controller, Botless has lost
  // its bot, and Family is no pawn at all. The first three have controllers, hence the three
  // latent actors below against a single entry in Bots.
  auto* Action = MakeAction<UKynapseSeqAct_AIWander>({Plain, Driven, Botless, Family});
  EXPECT_FALSE(Step(Action, TRUE));
  EXPECT_EQ(BotOf(Plain)->GetCurrentAgent(), nullptr);
  EXPECT_NE(BotOf(Driven)->GetCurrentAgent(), nullptr);
  ASSERT_EQ(Action->Bots.Num(), 1);
  // Every controller reached waits on the action, with or without an agent.
  EXPECT_EQ(Action->LatentActors.Num(), 3);
}

TEST_F(KynapseSeqActsTest, FleeHandsItsDangersAndDistancesInKitUnits) {
  APawn* Pawn = SpawnBotPawn(FVector(0, 0, 80), TEXT("Walker"));
  APawn* Guard = SpawnBotPawn(FVector(300, 0, 80), TEXT("Guard"));
  ATargetPoint* Fire = Point(FVector(-200, 100, 0));
  auto* Action = MakeAction<UKynapseSeqAct_AIFlee>({Pawn});
  Action->LinkVariable(TEXT("Dangerous Point"), Var(Fire));
  // An object that is no actor is passed over, so three links under this name leave two bodies in
  // the action.
  Action->LinkVariable(TEXT("Dangerous Bodies"), Var(Family));
  Action->LinkVariable(TEXT("Dangerous Bodies"), Var(Guard));
  Action->LinkVariable(TEXT("Dangerous Bodies"), Var(Pawn));
  // 100 engine units are one kit unit, so the agent must receive 3.
  Action->DangerDistance = 300.f;
  Action->bCheckDangerVisible = 0;
  Step(Action, TRUE);
  EXPECT_EQ(Action->DangerousPoints.Num(), 1);
  EXPECT_EQ(Action->DangerousBodies.Num(), 2);
  auto* Holder = static_cast<FKynapseFleeAgentHolder*>(BotOf(Pawn)->GetCurrentAgent());
  ASSERT_NE(Holder, nullptr);
  const Ky::FleeAgent& Agent = *Holder->GetFleeAgent();
  // Two dangers remain from one point and two bodies, because the fleeing bot's own body is
  // dropped only when the agent is set up. Points come before bodies in the list.
  ASSERT_EQ(Agent.GetDangers().size(), 2u);
  EXPECT_EQ(Agent.GetDangers()[0].Position, KitOf(Fire->Location));
  EXPECT_EQ(Agent.GetDangers()[0].Radius, Ky::LargestFloat);
  // The guard's body; the bot's own is none of its dangers.
  EXPECT_EQ(Agent.GetDangers()[1].Source, &BotOf(Guard)->GetBody());
  EXPECT_FLOAT_EQ(Agent.DangerDistance, 3.f);
  // The search distance and the recompute period are not set above, so these are the action's
  // defaults as they reach the agent.
  EXPECT_FLOAT_EQ(Agent.SearchDistance, 50.f);
  EXPECT_FLOAT_EQ(Agent.RecomputePeriod, 1.f);
  EXPECT_FALSE(Agent.bCheckVisible);
}

TEST_F(KynapseSeqActsTest, FollowTakesTheFirstTargetAndTheLargerFactorToResume) {
  APawn* Pawn = SpawnBotPawn(FVector(0, 0, 80), TEXT("Walker"));
  APawn* Leader = SpawnBotPawn(FVector(300, 0, 80), TEXT("Leader"));
  APawn* Second = SpawnBotPawn(FVector(-300, 0, 80), TEXT("Second"));
  auto* Action = MakeAction<UKynapseSeqAct_AIFollow>({Pawn});
  Action->LinkVariable(TEXT("Follow Target"), Var(Leader));
  // The first link wins here, unlike the go-to's destination, where the last one does.
  Action->LinkVariable(TEXT("Follow Target"), Var(Second));
  Action->StopFactor = 3.f;
  // Smaller than the stop factor of 3, so the agent gets the larger of the two, 3, as its resume
  // factor. A bot that resumed at a shorter distance than the one it stops at would have no clear
  // rule in between.
  Action->ResumeFactor = 2.f;
  Action->FollowDistance = 250.f;
  Step(Action, TRUE);
  EXPECT_EQ(Action->FollowTarget, Leader);
  auto* Holder = static_cast<FKynapseFollowAgentHolder*>(BotOf(Pawn)->GetCurrentAgent());
  ASSERT_NE(Holder, nullptr);
  const Ky::FollowAgent& Agent = *Holder->GetFollowAgent();
  EXPECT_EQ(Agent.GetTarget(), &BotOf(Leader)->GetBody());
  EXPECT_FLOAT_EQ(Agent.StopFactor, 3.f);
  EXPECT_FLOAT_EQ(Agent.ResumeFactor, 3.f);
  EXPECT_FLOAT_EQ(Agent.Tolerance, 1.f);
  EXPECT_FLOAT_EQ(Agent.RecomputePeriod, 5.f);
}

}  // namespace
