// The hero's 3C component manager: the "3C" machine it builds and ticks, the door every event
// goes through, the controller's speeds and checkpoint, and its teardown.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamActionRequest.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "TestLevelBuilder.h"
#include "UnArchiveMemory.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"

#include <gtest/gtest.h>

#include <vector>

// Sees every hero event and every machine event; consumes them when asked.
class UTest3CManagerHandler : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UTest3CManagerHandler, UObject, 0, Hero3CManagerTest)

public:
  std::vector<F3CEventTag> Seen;
  INT StateEvents = 0;
  UBOOL bConsume = FALSE;
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    Seen.push_back(_Event.GetType());
    return bConsume;
  }
  UBOOL Handle3CStateEvent(const FGameStateEvent&) override {
    ++StateEvents;
    return bConsume;
  }
};
IMPLEMENT_CLASS(UTest3CManagerHandler) { IMPLEMENTS(IGloam3CEventHandler); }

// Always takes a buffered action; takes the requested action only when told to.
class UTestBufferHandler : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UTestBufferHandler, UObject, 0, Hero3CManagerTest)

public:
  UBOOL bAcceptAction = FALSE;
  UBOOL Handle3CEvent(Gloam3CEvent&) override { return FALSE; }
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override {
    if (GameStateEventCast<FGloam3CBufferedActionEvent>(_Event)) return TRUE;
    return GameStateEventCast<FGloam3CInputActionEvent>(_Event) && bAcceptAction;
  }
};
IMPLEMENT_CLASS(UTestBufferHandler) { IMPLEMENTS(IGloam3CEventHandler); }

namespace {

struct FTestPingEvent : public Gloam3CEvent {
  DECLARE_3C_EVENT_KIND(FTestPingEvent, Gloam3CEvent)
};

// A move holding an object, to be reported to the collector.
class FTestHoldingMove : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override {
    static const BYTE Tag = 0;
    return &Tag;
  }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override { _Objects.AddItem(Held); }
  UBOOL LoadCheckpoint(FArchive& Ar) override {
    INT Value = 0;
    Ar << Value;
    return Value == 42;
  }
  void SaveCheckpoint(FArchive& Ar) override {
    INT Value = 42;
    Ar << Value;
  }
  UObject* Held = nullptr;
};

class Hero3CManagerTest : public testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("Hero3CManagerTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("Hero3CManagerTest"),
                                           [](FNativePackageContents& P) {
                                             P.Class<UTest3CManagerHandler>();
                                             P.Class<UTestBufferHandler>();
                                           });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager);
    ASSERT_TRUE(Manager->StateMachine) << "built when the hero registers";
  }

  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  FGloam3CRootState* Root() const { return static_cast<FGloam3CRootState*>(Manager->StateMachine->GetRootState()); }

  FTestLevelBuilder Level{TEXT("Hero3CManagerMap")};
  AGloamPawn_Hero* Hero = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
};

TEST_F(Hero3CManagerTest, TheFirstTickOpensTheDefaultMovementStateUnderTheRoot) {
  EXPECT_EQ(Manager->StateMachine->GetRootState()->GetStateTypeId(), FGloam3CRootState::StaticStateTypeId());
  Manager->Tick3C(1.f / 30.f);
  EXPECT_TRUE(InState(FGloam3CDefaultMoveState::StaticStateTypeId()));
  EXPECT_EQ(Manager->StateMachine->GetNumStates(), 2);
}

TEST_F(Hero3CManagerTest, EveryHandlerSeesAnEventAnotherConsumedAndAShutdownReachesOnlyTheMachine) {
  UTest3CManagerHandler* First = ConstructObject<UTest3CManagerHandler>();
  UTest3CManagerHandler* Second = ConstructObject<UTest3CManagerHandler>();
  First->bConsume = TRUE;
  Manager->AddEventHandler(First);
  Manager->AddEventHandler(Second);

  FTestPingEvent Ping(Hero);
  EXPECT_TRUE(Manager->HandleEvent(Ping));
  ASSERT_EQ(Second->Seen.size(), 1u) << "the second handler still sees what the first consumed";
  EXPECT_EQ(Second->Seen[0], FTestPingEvent::StaticType());

  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Unknown_Action")))) << "consumed by the first handler";
  EXPECT_EQ(Second->StateEvents, 1);
  First->bConsume = FALSE;
  EXPECT_FALSE(Manager->RequestAction(FName(TEXT("Unknown_Action")))) << "nobody takes it";

  FGloam3CShutdownEvent Shutdown(Hero);
  Manager->HandleEvent(Shutdown);
  EXPECT_EQ(First->Seen.size(), 1u);
  EXPECT_EQ(Second->Seen.size(), 1u);

  FGloam3CMapChangeEvent MapChange(Hero);
  EXPECT_TRUE(Manager->HandleEvent(MapChange)) << "the root swallows a map change";
}

TEST_F(Hero3CManagerTest, PassiveAskedWithAChildReplacesTheRunningMoveOnce) {
  Manager->Tick3C(1.f / 30.f);
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Passive"))));
  EXPECT_TRUE(Root()->bPassiveRequested);
  Manager->Tick3C(1.f / 30.f);
  EXPECT_TRUE(InState(FGloam3CPassiveState::StaticStateTypeId()));
  EXPECT_FALSE(InState(FGloam3CDefaultMoveState::StaticStateTypeId())) << "the running move is exited";
  EXPECT_FALSE(Root()->bPassiveRequested);

  Manager->StateMachine->PopStates(1, TRUE);
  Manager->Tick3C(1.f / 30.f);
  EXPECT_TRUE(InState(FGloam3CDefaultMoveState::StaticStateTypeId())) << "a one-shot request";
}

TEST_F(Hero3CManagerTest, TheBowHoldIsDroppedOnceBowHoldIsNoLongerRequested) {
  Manager->Controller->bBowHold = TRUE;
  Manager->Tick3C(1.f / 30.f);
  EXPECT_FALSE(Manager->Controller->bBowHold);
}

TEST_F(Hero3CManagerTest, TheMaximumSpeedIsTheMoveSpeedLoweredToEachCapOfZeroOrMore) {
  struct FCase {
    FLOAT Speed, CapA, CapB, Expected;
  } Cases[] = {
      {600.f, -1.f, -1.f, 600.f}, {600.f, 300.f, -1.f, 300.f}, {600.f, -1.f, 0.f, 0.f},
      {600.f, 700.f, 400.f, 400.f}, {600.f, 200.f, 400.f, 200.f},
  };
  FGloam3CController Controller(nullptr);
  for (const FCase& Case : Cases) {
    Controller.MaxSpeed = Case.Speed;
    Controller.SpeedCaps[0] = Case.CapA;
    Controller.SpeedCaps[1] = Case.CapB;
    EXPECT_FLOAT_EQ(Controller.GetEffectiveMaxSpeed(), Case.Expected) << Case.CapA << " " << Case.CapB;
  }
}

TEST_F(Hero3CManagerTest, AControllerCheckpointResumesOnlyWhenItReadsBackWhole) {
  Manager->Controller->AddMove(new FTestHoldingMove(Hero, Manager->Controller));
  Manager->Controller->CurrentMoveKind = 14;
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Manager->SaveControllerCheckpoint(Writer);

  TArray<BYTE> Short = Bytes;
  Short.Remove(Short.Num() - 1, 1);
  FMemoryReader ShortReader(Short);
  EXPECT_FALSE(Manager->LoadControllerCheckpoint(ShortReader));
  EXPECT_FALSE(Manager->Controller->bResumingFromCheckpoint);
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);

  FMemoryReader Reader(Bytes);
  EXPECT_TRUE(Manager->LoadControllerCheckpoint(Reader));
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 14);
  Manager->Restart3CMachine(TRUE);
  EXPECT_FALSE(Manager->Controller->bResumingFromCheckpoint) << "a restart resets the controller";
  Manager->Controller->bResumingFromCheckpoint = TRUE;
  Manager->Tick3C(1.f / 30.f);
  EXPECT_TRUE(InState(FGloam3CDefaultMoveState::StaticStateTypeId())) << "the resume hands over at once";
  EXPECT_FALSE(Manager->Controller->bResumingFromCheckpoint);
}

TEST_F(Hero3CManagerTest, TheMovesObjectsAreReportedAndTeardownIsSafeTwiceOrWithoutAMachine) {
  FTestHoldingMove* Move = new FTestHoldingMove(Hero, Manager->Controller);
  Move->Held = ConstructObject<UTest3CManagerHandler>();
  Manager->Controller->AddMove(Move);
  TArray<UObject*> Objects;
  Manager->GatherReferencedObjects(Objects);
  EXPECT_TRUE(Objects.ContainsItem(Move->Held));

  UTest3CManagerHandler* Handler = ConstructObject<UTest3CManagerHandler>();
  Manager->AddEventHandler(Handler);
  Manager->ConditionalBeginDestroy();
  EXPECT_FALSE(Manager->StateMachine);
  EXPECT_FALSE(Manager->Controller);
  EXPECT_TRUE(Handler->Seen.empty()) << "the shutdown is not offered to the handlers";
  Manager->Tick3C(1.f / 30.f);
  EXPECT_FALSE(Manager->RequestAction(FName(TEXT("Passive"))));

  UGloam3CComponentManager* Empty = ConstructObject<UGloam3CComponentManager>();
  Empty->ConditionalBeginDestroy();
  EXPECT_FALSE(Empty->StateMachine);
}

}  // namespace

namespace {

TEST_F(Hero3CManagerTest, TheControllerOwnsTheActionTableWhileItHasAHeroAndReleasesItOnLettingGo) {
  AGloamPlayerController* PC = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(PC);
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  const INT Registered = Registry.Num();
  ASSERT_GT(Registered, 0);
  PC->InitActionRequestDelegates();
  EXPECT_EQ(Registry.Num(), Registered) << "registering again replaces the entries";
  INT Owned = 0;
  for (const FActionRequestDelegate* Entry : Registry.GetEntries()) Owned += Entry->Owner == PC;
  EXPECT_GT(Owned, 0);

  Registry.AvailableActionRequests.AddItem(Registry.GetEntries()(0));
  Registry.DeferredActionRequests.AddItem(Registry.GetEntries()(0));
  PC->UnPossess();
  EXPECT_EQ(Registry.AvailableActionRequests.Num(), 0);
  EXPECT_EQ(Registry.DeferredActionRequests.Num(), 0);
  for (const FActionRequestDelegate* Entry : Registry.GetEntries()) EXPECT_NE(Entry->Owner, PC);
}

}  // namespace

namespace {

INT GBufferedExecuted = 0;
UBOOL BufferedAvailable(UObject*, FName) { return TRUE; }
void BufferedExecuted(UObject*, FName) { ++GBufferedExecuted; }

TEST_F(Hero3CManagerTest, ABufferedActionTakenButNotExecutedStaysBufferedAndOneExecutedIsDropped) {
  AGloamPlayerController* PC = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(PC);
  Hero->Health = 100;
  const FName Action(TEXT("Test_BufferedAction"));
  FActionRequestRegistry::Get().Register(Action, PC, &BufferedAvailable, &ActionRequestPriorityOne, &BufferedExecuted,
                                         NAME_None);
  UGloamPlayerInput* Input = ConstructObject<UGloamPlayerInput>(PC);
  UTestBufferHandler* Handler = ConstructObject<UTestBufferHandler>();
  Manager->AddEventHandler(Handler);
  struct FCase {
    UBOOL bAccept;
    FName BufferedAfter;
    INT Executed;
  } Cases[] = {{FALSE, Action, 0}, {TRUE, NAME_None, 1}};
  for (const FCase& Case : Cases) {
    GBufferedExecuted = 0;
    Handler->bAcceptAction = Case.bAccept;
    Manager->Controller->BufferedAction = Action;
    // Only while resuming may an action nobody gathered be retried.
    Manager->Controller->bResumingFromCheckpoint = TRUE;
    Input->InternalPlayerInput(1.f / 30.f);
    EXPECT_EQ(Manager->Controller->BufferedAction, Case.BufferedAfter) << Case.bAccept;
    EXPECT_EQ(GBufferedExecuted, Case.Executed);
    if (Case.bAccept) {
      EXPECT_EQ(Manager->Controller->LastExecutedAction, Action);
    }
  }
  FActionRequestRegistry::Get().ReleaseOwner(PC);
}

}  // namespace
