// What the game asks of an NPC through its interface: what an operation the pawn does not give
// answers, the states that follow the override state and the news of its changes, the takedown
// types and loot slots outside their ranges, and the boss's takedown.
#include "WorldLifeTestSupport.h"

#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnActionRequest.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSmartObject.h"
#include "MetricRecorderTestSupport.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnWorldInfo.h"

#include <string>
#include <vector>

// Hears the override-state changes of a pawn.
class UNPCInterfaceTestHandler : public UObject {
  DECLARE_CLASS(UNPCInterfaceTestHandler, UObject, 0, NPCInterfaceTest)

public:
  std::vector<std::string> mHeard;
  // The listener's delegate finds this function by the name "StateChanged", so renaming it here
  // means changing the name in the Bind call too.
  SCRIPT_NATIVE(void, StateChanged, (AGloamPawn_NPC * _NPC, BYTE _Previous, BYTE _New))
};
IMPLEMENT_CLASS(UNPCInterfaceTestHandler) { NATIVE(StateChanged); }
// One entry reads "<pawn name> <previous> <new>", for example "... 0 2". A null pawn is written as
// "none", and std::to_string prints the bytes as numbers, not as characters.
void UNPCInterfaceTestHandler::StateChanged(AGloamPawn_NPC* _NPC, BYTE _Previous, BYTE _New) {
  mHeard.push_back((_NPC ? std::string(*_NPC->GetName()) : std::string("none")) + " " + std::to_string(_Previous) + " " +
                   std::to_string(_New));
}

namespace {

class NPCInterfaceTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The package stays registered between tests, so only the first SetUp registers it.
    if (!UObject::IsNativePackageRegistered(TEXT("NPCInterfaceTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("NPCInterfaceTest"), [](FNativePackageContents& P) {
        P.Class<UNPCInterfaceTestHandler>();
      });
    }
    UTestMetricRecorder::Register();
    ASSERT_NE(StartGame(), nullptr);
    NPC = Spawn<AGloamPawn_NPC>(FVector(0.f, 0.f, 100.f));
    ASSERT_NE(NPC, nullptr);
  }
  // The cast gives null when the spawn fails or yields another class, so callers assert on the
  // result.
  template <class T> T* Spawn(const FVector& _Where) {
    return Cast<T>(Level->SpawnPawn(_Where, 30.f, 80.f, NAME_None, T::StaticClass(), AController::StaticClass()));
  }
  // The last error report, cleared for the next one.
  static std::string TakeErrorReport() {
    std::string Report = GErrorHist;
    GErrorHist[0] = 0;
    return Report;
  }
  static std::string NotImplemented(const char* _Operation) {
    return std::string("Pure virtual not implemented (") + _Operation + ")";
  }

  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCInterfaceTest, AnOperationThePawnDoesNotGiveReportsItselfAndAnswersTheNeutralValue) {
  FScopedLogCapture Log;
  // Starting the game may have left text in the buffer, and the first comparison below needs it
  // empty.
  GErrorHist[0] = 0;
  AGloamPawn_NPCInterface* Pawn = NPC;
  // Reached at the abstract level, as a pawn kind that gives none of them would reach them.
  EXPECT_EQ(Pawn->AGloamPawn_NPCInterface::GetOverrideState(), 17);
  EXPECT_EQ(TakeErrorReport(), NotImplemented("AGloamPawn_NPCInterface::GetOverrideState"));
  // The neutral value depends on the operation: 17 for the override state, 255 for these two byte
  // types, and zero, null, NAME_None, FALSE or the identity matrix further down.
  EXPECT_EQ(Pawn->AGloamPawn_NPCInterface::GetNPCSkinningDefinitionType(), 255);
  EXPECT_EQ(TakeErrorReport(), NotImplemented("AGloamPawn_NPCInterface::GetNPCSkinningDefinitionType"));
  EXPECT_EQ(Pawn->AGloamPawn_NPCInterface::GetTakedownState(), 255);
  EXPECT_EQ(TakeErrorReport(), NotImplemented("AGloamPawn_NPCInterface::GetTakedownState"));
  EXPECT_EQ(Pawn->AGloamPawn_NPCInterface::GetVisionRaycastFlags(), 0u);
  EXPECT_EQ(TakeErrorReport(), NotImplemented("AGloamPawn_NPCInterface::GetVisionRaycastFlags"));
  EXPECT_EQ(Pawn->AGloamPawn_NPCInterface::GetHeadBonePosition(), FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(TakeErrorReport(), NotImplemented("AGloamPawn_NPCInterface::GetHeadBonePosition"));
  EXPECT_EQ(Pawn->AGloamPawn_NPCInterface::GetTSensorMatrix(), FMatrix::Identity);
  EXPECT_EQ(TakeErrorReport(), NotImplemented("AGloamPawn_NPCInterface::GetTSensorMatrix"));
  EXPECT_FALSE(Pawn->AGloamPawn_NPCInterface::IsDead());
  EXPECT_EQ(TakeErrorReport(), NotImplemented("AGloamPawn_NPCInterface::IsDead"));
  EXPECT_EQ(Pawn->AGloamPawn_NPCInterface::GetTakedownKismetEventName(0), NAME_None);
  EXPECT_EQ(TakeErrorReport(), NotImplemented("AGloamPawn_NPCInterface::GetTakedownKismetEventName"));
  EXPECT_EQ(Pawn->AGloamPawn_NPCInterface::GetLootInstance(0), nullptr);
  EXPECT_EQ(TakeErrorReport(), NotImplemented("AGloamPawn_NPCInterface::GetLootInstance"));

  // The NPC starts its requests itself: the executor's start is the one it leaves out.
  IGloamPawnActionRequestExecutor* Executor = InterfaceCast<IGloamPawnActionRequestExecutor>(NPC);
  ASSERT_NE(Executor, nullptr);
  EXPECT_EQ(Executor->GetActionRequestExecutorObject(), NPC);
  auto* Request = ConstructObject<UGloamPawnActionRequest>(NPC);
  // Called through the executor interface, the start only reports itself, and the report names the
  // executor's U class rather than the interface.
  Executor->StartActionRequest(Request);
  EXPECT_EQ(TakeErrorReport(), NotImplemented("UGloamPawnActionRequestExecutor::StartActionRequest"));
  // Neither count can be negative, so a sum of 0 means that the request was neither queued nor
  // started.
  EXPECT_EQ(NPC->mQueuedActionRequests.Num() + NPC->mActiveActionRequests.Num(), 0);
  // The request is left unfinished as well: whoever waits for it gets no completion from this
  // call.
  EXPECT_EQ(Request->mFinished, 0);
}

TEST_F(NPCInterfaceTest, DeadCrippledAndLockableFollowTheOverrideStateAndDeadAndCrippledNeverHoldTogether) {
  // The field is written directly, not through SetOverrideState, so no listener or metric is
  // involved. Dead answers to 6 alone and crippled to 1 alone, which is why they can never hold
  // together. State 4 and everything from 6 to 31 is not lockable.
  for (INT State = 0; State < 32; ++State) {
    NPC->mOverrideState = (BYTE)State;
    EXPECT_EQ(NPC->IsDead(), State == 6) << State;
    EXPECT_EQ(NPC->IsCrippled(), State == 1) << State;
    EXPECT_EQ(NPC->IsLockable(), State == 0 || State == 2 || State == 3 || State == 5) << State;
  }
  // A dead NPC lies even with its lying-down flag clear.
  NPC->mLyingState = 0;
  // State 0 with the flag clear is the control case: the lying answer two lines down can then come
  // only from the dead state.
  NPC->mOverrideState = 0;
  EXPECT_FALSE(NPC->IsLying());
  NPC->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  EXPECT_TRUE(NPC->IsLying());
}

TEST_F(NPCInterfaceTest, AnOverrideStateChangeIsHeardWithPawnPreviousAndNewStateAndRecordedAsAMetric) {
  auto* Handler = ConstructObject<UNPCInterfaceTestHandler>(NPC);
  auto* Listener = ConstructObject<UGloamPawn_NPCStateChangedListener>(NPC);
  // The delegate is bound by object and function name, so the handler must have a native function
  // of exactly this name.
  Listener->__OnOverrideStateChanged__Delegate.Bind(Handler, FName(TEXT("StateChanged")));
  NPC->AddStateChangedListener(Listener);
  auto* Recorder = ConstructObject<UTestMetricRecorder>(NPC);
  NPC->mMetricRecorder = Recorder;
  const std::string Name = *NPC->GetName();

  // The world clock is set by hand, so that the stored time shows which of the calls took effect.
  NPC->GetWorldInfo()->TimeSeconds = 4.f;
  NPC->SetOverrideState(2);
  NPC->GetWorldInfo()->TimeSeconds = 7.f;
  // Setting state 2 again at time 7 changes nothing: the previous state stays 0 and the time stays
  // 4. Otherwise the previous state would become 2 and the real one would be lost.
  NPC->SetOverrideState(2);
  EXPECT_EQ(NPC->mPreviousOverrideState, 0) << "the same state keeps the previous one";
  EXPECT_FLOAT_EQ(NPC->mOverrideStateTime, 4.f);
  NPC->SetOverrideState(6);
  EXPECT_EQ(NPC->mPreviousOverrideState, 2);
  EXPECT_FLOAT_EQ(NPC->mOverrideStateTime, 7.f);
  // Three calls but two entries, since the repeated state is not announced.
  EXPECT_EQ(Handler->mHeard, (std::vector<std::string>{Name + " 0 2", Name + " 2 6"}));
  EXPECT_EQ(Recorder->mSaved, (std::vector<std::string>{"NPCOverrideStateChanged NPC=" + Name + " PreviousState=0 NewState=2",
                                                        "NPCOverrideStateChanged NPC=" + Name + " PreviousState=2 NewState=6"}));

  // A recorder that is not recording records nothing; the listeners still hear.
  Recorder->mbOn = FALSE;
  NPC->SetOverrideState(0);
  EXPECT_EQ(Recorder->mSaved.size(), 2u);
  EXPECT_EQ(Handler->mHeard.back(), Name + " 6 0");
}

TEST_F(NPCInterfaceTest, TakedownTypesAboveFiveAndLootSlotsOutsideZeroToSixAnswerNone) {
  NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
  auto* Data = ConstructObject<UGloamNPCDataSet>(NPC);
  NPC->mNPCDefinition->mDefaultData = Data;
  // A table longer than the types: its extra entries name no takedown.
  for (INT Type = 0; Type < 8; ++Type) Data->mTakedownEvents.AddItem(FName(*FString::Printf(TEXT("TD_%d"), Type)));
  EXPECT_EQ(NPC->GetTakedownKismetEventName(5), FName(TEXT("TD_5")));
  // Type 5 has an event name, yet its configuration is not valid: the data set holds nothing but
  // event names, so the name alone is not enough.
  EXPECT_FALSE(NPC->IsTakedownConfigValid(5));
  // Types 6 and 7 do have entries in the table of eight, TD_6 and TD_7, so a check against the
  // table's length would let them through. 255 lies past the table too.
  for (BYTE Type : {6, 7, 255}) {
    EXPECT_EQ(NPC->GetTakedownKismetEventName(Type), NAME_None) << (INT)Type;
    EXPECT_FALSE(NPC->IsTakedownConfigValid(Type)) << (INT)Type;
  }

  // Through the interface, a slot outside the seven touches nothing next to them.
  AActor* First = Level->Spawn<AGloamSmartObject>(NPC->Location);
  AActor* Last = Level->Spawn<AGloamSmartObject>(NPC->Location);
  ASSERT_TRUE(First && Last);
  // The first and last slots are filled because they lie next to -1 and 7, where a wrong bounds
  // check would do its damage.
  NPC->mCarriedItems[0] = First;
  NPC->mCarriedItems[6] = Last;
  NPC->mCarriedItemSockets[6] = FName(TEXT("Belt"));
  AGloamPawn_NPCInterface* Pawn = NPC;
  for (INT Slot : {-1, 7, -100}) {
    EXPECT_EQ(Pawn->GetLootInstance(Slot), nullptr) << Slot;
    EXPECT_EQ(Pawn->GetLootSocketName(Slot), NAME_None) << Slot;
    // A slot out of range is ignored. The checks after the loop show that neither border item was
    // destroyed or cleared.
    Pawn->DestroyLoot(Slot);
  }
  EXPECT_EQ(NPC->mCarriedItems[0], First);
  EXPECT_EQ(NPC->mCarriedItems[6], Last);
  EXPECT_FALSE(First->IsPendingKillActor() || Last->IsPendingKillActor());
  EXPECT_EQ(Pawn->GetLootSocketName(6), FName(TEXT("Belt")));
  // The same call with a valid slot clears the entry and destroys the actor. Without this, a
  // DestroyLoot that did nothing would pass the loop above.
  Pawn->DestroyLoot(6);
  EXPECT_EQ(NPC->mCarriedItems[6], nullptr);
  // Either mark counts as destroyed.
  EXPECT_TRUE(Last->IsPendingKillActor() || Last->bDeleteMe);
}

TEST_F(NPCInterfaceTest, TheBossNeverTakesTheSimpleTakedownEvenWhenTheTakedownCodeAsksByScript) {
  auto* Boss = Spawn<AGloamPawn_RVK>(FVector(400.f, 0.f, 100.f));
  ASSERT_NE(Boss, nullptr);
  // Both pawns get the same setting, so the different answers can come only from the boss's class.
  Boss->mUseSimpleTakedown = 1;
  NPC->mUseSimpleTakedown = 1;
  EXPECT_TRUE(NPC->ShouldUseSimpleTakedown());
  EXPECT_FALSE(Boss->ShouldUseSimpleTakedown());
  // The casts give both list entries one type, which a braced list in a range-based for needs.
  for (AGloamPawn_NPC* Pawn : {static_cast<AGloamPawn_NPC*>(NPC), static_cast<AGloamPawn_NPC*>(Boss)}) {
    // Looked up by name and run through ProcessEvent, the call has to reach the boss's own answer
    // just as the C++ call above does.
    UFunction* Function = Pawn->FindFunction(FName(TEXT("ShouldUseSimpleTakedown")));
    ASSERT_NE(Function, nullptr);
    // The parameter block holds only the return value, since the function takes no arguments. It
    // starts as FALSE, so the NPC's TRUE must have been written by the call.
    struct {
      UBOOL ReturnValue;
    } Parms{FALSE};
    Pawn->ProcessEvent(Function, &Parms);
    EXPECT_EQ(Parms.ReturnValue, Pawn == NPC) << *Pawn->GetName();
  }
}

}  // namespace
