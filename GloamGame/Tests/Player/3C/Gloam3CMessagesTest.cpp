// The 3C messages that interaction nodes send the hero: the name lists that open and close input
// actions of the innermost state, and the action data that re-targets the hero's lock to an NPC.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CMessages.h"
#include "3C/GloamDashComponent.h"
#include "3C/GloamLockToNPCComponent.h"
#include "3C/GloamMoveState.h"
#include "GameStateMachineBase.h"
#include "GloamPawn_NPC.h"
#include "HeroAimTestSupport.h"
#include "Moves/Gloam3CLockToNPC.h"

#include <gtest/gtest.h>

namespace {

// Checks the messages at three depths: their type tests and casts, the editing of a plain name
// list, and delivery to a live hero. Name messages share a group type, so one handler can take
// both adding and removing and tell them apart afterwards. Sent to a hero, they change the
// accepted inputs of the innermost state only, whereas action data reaches the lock component,
// which stores the target and starts the approach.
FName MsgName(const TCHAR* _Name) { return FName(_Name); }

TEST(Gloam3CMessagesTest, EachMessageAnswersToItsOwnKindAndTheNameListsToTheirGroup) {
  const F3CAddNamesMessage Add({TEXT("A")});
  const F3CRemoveNamesMessage Remove({TEXT("A")});
  const F3CActionDataMessage Data;
  const void* Group = F3CNamesMessage::StaticEventType();
  // Adding and removing both answer to the group but not to each other; action data answers to
  // neither.
  struct FCase {
    const F3CMessage* Message;
    UBOOL bAdd, bRemove, bGroup, bData;
  } const Cases[] = {
      {&Add, TRUE, FALSE, TRUE, FALSE},
      {&Remove, FALSE, TRUE, TRUE, FALSE},
      {&Data, FALSE, FALSE, FALSE, TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.bAdd ? "add" : Case.bRemove ? "remove" : "data");
    EXPECT_EQ(Case.Message->IsA(F3CAddNamesMessage::StaticEventType()), Case.bAdd);
    EXPECT_EQ(Case.Message->IsA(F3CRemoveNamesMessage::StaticEventType()), Case.bRemove);
    EXPECT_EQ(Case.Message->IsA(Group), Case.bGroup);
    EXPECT_EQ(Case.Message->IsA(F3CActionDataMessage::StaticEventType()), Case.bData);
    EXPECT_EQ(Case.Message->mFlags, (DWORD)FGameStateEvent::FLAG_InnermostFirst) << "offered to the innermost state first";
  }
  // A cast to the group returns the same object, while a cast to the sibling type gives null.
  EXPECT_EQ(Cast3CMessage<F3CNamesMessage>(Remove), &Remove);
  EXPECT_EQ(Cast3CMessage<F3CAddNamesMessage>(Remove), nullptr);
  TArray<FName> Names;
  EXPECT_EQ(Cast3CMessage<F3CNamesMessage>(FGloam3CInputFilterRequest(Names)), nullptr) << "another kind of event";
}

TEST(Gloam3CMessagesTest, AddingAppendsAndRemovingTakesEveryOccurrence) {
  TArray<FName> List;
  for (const TCHAR* Name : {TEXT("Cancel"), TEXT("Interact"), TEXT("Dash")}) List.AddItem(MsgName(Name));
  EXPECT_TRUE(Apply3CNamesMessage(List, F3CAddNamesMessage({TEXT("Interact"), TEXT("InteractThrow")})));
  TArray<FName> Expected;
  for (const TCHAR* Name : {TEXT("Cancel"), TEXT("Interact"), TEXT("Dash"), TEXT("Interact"), TEXT("InteractThrow")}) Expected.AddItem(MsgName(Name));
  EXPECT_EQ(List, Expected) << "appended after what is there, twice if asked";
  // The list holds five names here. Removing takes both Interact entries and leaves three in their
  // old order, and the message still counts as handled although Missing is not in the list.
  EXPECT_TRUE(Apply3CNamesMessage(List, F3CRemoveNamesMessage({TEXT("Interact"), TEXT("Missing")})));
  Expected.Empty();
  for (const TCHAR* Name : {TEXT("Cancel"), TEXT("Dash"), TEXT("InteractThrow")}) Expected.AddItem(MsgName(Name));
  EXPECT_EQ(List, Expected) << "both occurrences go; a missing name changes nothing";
  // A message of another kind is refused and must leave the list as it was.
  EXPECT_FALSE(Apply3CNamesMessage(List, F3CActionDataMessage()));
  EXPECT_EQ(List, Expected);
}

// GoogleTest does not allow TEST and TEST_F under one suite name, so the tests that need a hero
// have a suite of their own.
class Gloam3CMessagesHeroTest : public FHeroAimFixture {};

// The hero's machine in play: only its innermost state's inputs change.
TEST_F(Gloam3CMessagesHeroTest, TheHerosInnermostStateTakesTheNameLists) {
  FGameStateMachine* Machine = Hero->m3CComponentManager ? Hero->m3CComponentManager->StateMachine : nullptr;
  ASSERT_TRUE(Machine);
  Hero->m3CComponentManager->Tick3C(0.f);
  // The innermost state of the machine and of any nested machines.
  auto Innermost = [&]() -> FGloam3CState* {
    FGameState* Top = Machine->GetTopState();
    // Descends while the top state holds a machine of its own. A composite whose nested machine is
    // empty counts as innermost itself, and a null top ends the loop and is caught by the
    // assertion after the call.
    while (auto* Composite = dynamic_cast<FGameCompositeState*>(Top)) {
      FGameState* Nested = Composite->GetSubMachine().GetTopState();
      if (!Nested) break;
      Top = Nested;
    }
    return static_cast<FGloam3CState*>(Top);
  };
  FGloam3CState* State = Innermost();
  ASSERT_TRUE(State);
  auto* Root = static_cast<FGloam3CState*>(Machine->GetRootState());
  // This is a copy, not a reference, so the later comparison sees any change to the root's list.
  const TArray<FName> RootBefore = Root->AcceptedInputs;
  const INT Before = State->AcceptedInputs.Num();

  EXPECT_TRUE(Send3CAddNames(Hero, {TEXT("InteractThrow"), TEXT("InteractThrow")}));
  EXPECT_EQ(State->AcceptedInputs.Num(), Before + 2);
  EXPECT_EQ(State->AcceptedInputs.Last(), MsgName(TEXT("InteractThrow")));
  ASSERT_NE(Root, State) << "the hero's machine has states above its root";
  EXPECT_EQ(Root->AcceptedInputs, RootBefore) << "the states below hear nothing";
  EXPECT_TRUE(Send3CRemoveNames(Hero, {TEXT("InteractThrow")}));
  // One name in the message clears both copies added above. The count returns to Before only
  // because the state did not accept InteractThrow to begin with; otherwise that entry would go
  // too.
  EXPECT_EQ(State->AcceptedInputs.Num(), Before);
  EXPECT_FALSE(State->AcceptedInputs.ContainsItem(MsgName(TEXT("InteractThrow"))));
  EXPECT_FALSE(Send3CAddNames(nullptr, {TEXT("InteractThrow")})) << "no hero, nothing sent";
}

TEST_F(Gloam3CMessagesHeroTest, ActionDataBecomesTheLocksRecordAndStartsTheLock) {
  AGloamPawn_NPC* NPC =
      Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(NPC);
  Hero->SetLocation(FVector(-200, 0, 90));
  UGloamLockToNPCComponent* Lock = Hero->mLockToNPCComponent;
  ASSERT_TRUE(Lock);
  EXPECT_TRUE(Hero->m3CComponentManager->mEventHandlers.ContainsItem(Lock)) << "the hero's start lets the lock hear messages";
  Lock->OnChangeController(Player);
  Lock->BeginPlay();
  // The pointer is taken before the message is sent, so the checks below also show that the lock
  // fills its existing record in place and does not swap in a new one.
  FGloamLockToNPCMoveData* Record = Lock->mLockRecord;
  ASSERT_TRUE(Record);
  FGloam3CActionData Target;
  Target.mTargetActor = NPC;
  Target.mHotspotName = MsgName(TEXT("Pocket"));
  const FVector Offset(-40.f, 10.f, 0.f);

  EXPECT_TRUE(Send3CActionData(Hero, Target, Offset));
  EXPECT_EQ(Record->mTarget.mTargetActor, NPC);
  EXPECT_EQ(Record->mTarget.mHotspotName, MsgName(TEXT("Pocket")));
  EXPECT_EQ(Record->mLockPoint, Offset);
  EXPECT_EQ(Lock->mNPC, NPC);
  // The one offset ends up in two places, the record's lock point and the component's anchor, and
  // both must agree.
  EXPECT_EQ(Lock->mAnchorOffset, Offset);
  EXPECT_TRUE(Lock->mLockFlags & LOCKFLAG_Approaching) << "a new target starts the entry";
  // The lock uses the hero's dash for its approach, so the dash is already active when the send
  // returns, without a tick.
  EXPECT_TRUE(Hero->mDashComponent->mbActive);
}

}  // namespace
