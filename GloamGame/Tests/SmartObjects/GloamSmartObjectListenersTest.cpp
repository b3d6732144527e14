// The smart-object listeners: the pawn registrations of the audio-cue and action-request
// listeners, what their delegates carry (and hand back), and which result callback an answer fires.
#include "GloamSmartObjectListeners.h"

#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "WorldLifeTestSupport.h"

#include <string>
#include <vector>

// The handlers behaviour-tree nodes and level-script actions bind, as a log of calls.
class USOListenersTestHandler : public UObject {
  DECLARE_CLASS(USOListenersTestHandler, UObject, 0, SOListenersTest)

public:
  // The log keeps the order of the calls, so comparing the whole vector checks both which handlers
  // ran and that nothing else did.
  std::vector<std::string> mCalls;
  // Holds the context of the latest cue, ended or cancelled call; the three result handlers leave
  // it alone.
  UGSOBehaviorTreeInstance* mInstance = nullptr;
  UGSOBehaviorExecutionStack* mStack = nullptr;
  // The cue is taken by reference, which is what lets the handler's changes travel back to the
  // caller.
  SCRIPT_NATIVE(void, HeardCue,
                (AGloamPawn_NPC * _Source, FGloamNPCAudioCue& _Cue, UObject* _Value, UGSOBehaviorTreeInstance* _Instance,
                 UGSOBehaviorExecutionStack* _Stack))
  SCRIPT_NATIVE(void, Ended, (UObject * _Request, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack))
  SCRIPT_NATIVE(void, Cancelled, (UObject * _Request, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack))
  SCRIPT_NATIVE(void, Started, (AActor * _SmartObject, FGloamSORequestResult _Result))
  SCRIPT_NATIVE(void, Failed, (AActor * _SmartObject, FGloamSORequestResult _Result))
  SCRIPT_NATIVE(void, Completed, (AActor * _SmartObject, FGloamSORequestResult _Result))
};
// The tests bind these functions by name, for example FName(TEXT("HeardCue")), so a handler has to
// be listed here under the name it is bound with.
IMPLEMENT_CLASS(USOListenersTestHandler) {
  NATIVE(HeardCue);
  NATIVE(Ended);
  NATIVE(Cancelled);
  NATIVE(Started);
  NATIVE(Failed);
  NATIVE(Completed);
}
void USOListenersTestHandler::HeardCue(AGloamPawn_NPC*, FGloamNPCAudioCue& _Cue, UObject*, UGSOBehaviorTreeInstance* _Instance,
                                       UGSOBehaviorExecutionStack* _Stack) {
  // The kind is logged before it is overwritten, so a cue of kind 4 appears as "cue 4" although it
  // leaves with kind 9.
  mCalls.push_back("cue " + std::to_string(_Cue.mKind));
  mInstance = _Instance;
  mStack = _Stack;
  // Kind and radius are changed and the flags left alone, so the caller can check that written
  // fields come back and the untouched one keeps its value.
  _Cue.mKind = 9;
  _Cue.mRadius = 5.f;
}
void USOListenersTestHandler::Ended(UObject*, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  mCalls.push_back("ended");
  mInstance = _Instance;
  mStack = _Stack;
}
void USOListenersTestHandler::Cancelled(UObject*, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  mCalls.push_back("cancelled");
  mInstance = _Instance;
  mStack = _Stack;
}
// The ticket number goes into the text, so a ticket of 7 gives "started 7" and the log also shows
// that the result was carried through.
void USOListenersTestHandler::Started(AActor*, FGloamSORequestResult _Result) {
  mCalls.push_back("started " + std::to_string(_Result.mTicket));
}
void USOListenersTestHandler::Failed(AActor*, FGloamSORequestResult _Result) {
  mCalls.push_back("failed " + std::to_string(_Result.mTicket));
}
void USOListenersTestHandler::Completed(AActor*, FGloamSORequestResult _Result) {
  mCalls.push_back("completed " + std::to_string(_Result.mTicket));
}

namespace {

// Starts a game with two NPC pawns and one handler. The second pawn and second behaviour-tree
// instance let a test tell a kept registration from a replaced one.
class SmartObjectListenersTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    // The base class has to be set up before the game is started and the pawns spawned. A failed
    // assertion in here keeps gtest from running the test body.
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("SOListenersTest"), [](FNativePackageContents& P) { P.Class<USOListenersTestHandler>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    First = SpawnNPC(FVector(300, 0, 100));
    Second = SpawnNPC(FVector(600, 0, 100));
    ASSERT_TRUE(First && Second);
    Handler = ConstructObject<USOListenersTestHandler>(Game);
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(Game);
    OtherInstance = ConstructObject<UGSOBehaviorTreeInstance>(Game);
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(Game);
  }
  AGloamPawn_NPC* SpawnNPC(const FVector& _At) {
    // The cast gives null if the spawn fails or yields another class, which SetUp's assertion on
    // both pawns catches.
    return Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  }

  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* First = nullptr;
  AGloamPawn_NPC* Second = nullptr;
  USOListenersTestHandler* Handler = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorTreeInstance* OtherInstance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
};

TEST_F(SmartObjectListenersTest, AnAudioCueListenerStaysWithItsFirstPawnAndHandsItsContextWithEachCue) {
  auto* Listener = ConstructObject<UGloamSOAudioCueListener>(Game);
  Listener->__OnSOAudioCue__Delegate.Bind(Handler, FName(TEXT("HeardCue")));
  Listener->Register(First, Instance, nullptr);
  // The second call names another pawn, instance and stack. Only the context is taken over: the
  // partner listener stays in the first pawn's list and the second pawn's list stays empty.
  Listener->Register(Second, OtherInstance, Stack);
  UGloamPawn_AudioCueListener* PawnListener = Listener->mPawnListener;
  ASSERT_NE(PawnListener, nullptr);
  EXPECT_EQ(First->mAudioCueListeners.FindItemIndex(PawnListener), 0);
  EXPECT_EQ(Second->mAudioCueListeners.Num(), 0);

  // The first pawn's cue reaches the handler with the second call's context.
  FGloamNPCAudioCue Cue;
  Cue.mFlags = 1;
  Cue.mKind = 4;
  First->NotifyAudioCue(Cue, nullptr);
  EXPECT_EQ(Handler->mCalls, (std::vector<std::string>{"cue 4"}));
  EXPECT_EQ(Handler->mInstance, OtherInstance);
  EXPECT_EQ(Handler->mStack, Stack);
  // The second pawn has no listener, so the log stays at the one entry from before.
  Second->NotifyAudioCue(Cue, nullptr);
  EXPECT_EQ(Handler->mCalls.size(), 1u);

  // What the handler writes into the cue comes back into the caller's record.
  Listener->OnAudioCue(First, Cue, nullptr);
  EXPECT_EQ(Cue.mKind, 9);
  EXPECT_EQ(Cue.mRadius, 5.f);
  EXPECT_EQ(Cue.mFlags, 1u);

  // Unregistered, it keeps its partner, which a new Register hands to no pawn.
  Listener->Unregister(First);
  EXPECT_EQ(First->mAudioCueListeners.Num(), 0);
  EXPECT_EQ(Listener->mInstance, nullptr);
  EXPECT_EQ(Listener->mStack, nullptr);
  EXPECT_EQ(Listener->mPawnListener, PawnListener);
  Listener->Register(Second, Instance, Stack);
  EXPECT_EQ(Listener->mPawnListener, PawnListener);
  EXPECT_EQ(First->mAudioCueListeners.Num(), 0);
  EXPECT_EQ(Second->mAudioCueListeners.Num(), 0);
  // The new context is stored even though neither pawn has the partner in its list.
  EXPECT_EQ(Listener->mInstance, Instance);
}

TEST_F(SmartObjectListenersTest, AnActionRequestListenerHearsTheEndsOfItsPawnsRequests) {
  auto* Listener = ConstructObject<UGloamSOAIActionRequestListener>(Game);
  Listener->__OnNPCRequestedActionEnded__Delegate.Bind(Handler, FName(TEXT("Ended")));
  Listener->__OnNPCRequestedActionCancelled__Delegate.Bind(Handler, FName(TEXT("Cancelled")));
  Listener->Register(First, Instance, Stack);
  ASSERT_NE(Listener->mPawnListener, nullptr);
  ASSERT_EQ(First->mRequestedActionListeners.Num(), 1);

  // The handler is passed as the request merely because a UObject is needed; its functions ignore
  // that argument.
  First->NotifyRequestedActionEnded(Handler);
  First->NotifyRequestedActionCancelled(Handler);
  EXPECT_EQ(Handler->mCalls, (std::vector<std::string>{"ended", "cancelled"}));
  EXPECT_EQ(Handler->mInstance, Instance);
  EXPECT_EQ(Handler->mStack, Stack);

  // Every occurrence leaves the pawn's list; the rest stay.
  auto* Bystander = ConstructObject<UGloamPawnActionRequestListener>(Game);
  First->AddActionRequestListener(Bystander);
  // The pawn's list now holds the partner, the bystander and the partner again, so Unregister has
  // to remove the first and last entries and leave the middle one.
  First->AddActionRequestListener(Listener->mPawnListener);
  Listener->Unregister(First);
  ASSERT_EQ(First->mRequestedActionListeners.Num(), 1);
  EXPECT_EQ(First->mRequestedActionListeners(0), Bystander);
  EXPECT_EQ(Listener->mInstance, nullptr);
  First->NotifyRequestedActionEnded(Handler);
  EXPECT_EQ(Handler->mCalls.size(), 2u);
}

TEST_F(SmartObjectListenersTest, AResultReachesTheCallbackOfItsCodeAndStatus) {
  auto* Listener = ConstructObject<UGloamSmartObjectResultListener>(Game);
  Listener->__OnInteractionStarted__Delegate.Bind(Handler, FName(TEXT("Started")));
  Listener->__OnInteractionFailed__Delegate.Bind(Handler, FName(TEXT("Failed")));
  Listener->__OnInteractionCompleted__Delegate.Bind(Handler, FName(TEXT("Completed")));
  auto* Internal = ConstructObject<UGloamSmartObjectInternalResultListener>(Game);
  // Bound to the same handler as the listener above. The {0, 0} row still expects a single
  // "started 7", so the internal listener must not fire this delegate from NotifyResult.
  Internal->__OnInteractionStarted__Delegate.Bind(Handler, FName(TEXT("Started")));

  // With code 0 the status decides: 0 starts, 4 fails. Codes 1 and 2 complete, the latter even
  // with status 4. Codes 3 and 5 call nothing, which a null Call stands for.
  struct FCase {
    BYTE Code, Status;
    const char* Call;
  } const Cases[] = {{0, 0, "started 7"}, {0, 4, "failed 7"}, {1, 0, "completed 7"}, {2, 4, "completed 7"}, {3, 0, nullptr},
                     {5, 0, nullptr}};
  const FGloamSmartObjectEvent Event;
  for (const FCase& Case : Cases) {
    Handler->mCalls.clear();
    FGloamSORequestResult Result;
    Result.InitRequestResult(Case.Code, Case.Status, nullptr, 7, 0);
    Listener->NotifyResult(nullptr, Event, Result);
    Internal->NotifyResult(nullptr, Event, Result);
    // The null test comes first because a std::string cannot be built from a null pointer; such a
    // row expects an empty log.
    const std::vector<std::string> Expected = Case.Call ? std::vector<std::string>{Case.Call} : std::vector<std::string>{};
    // The casts make the stream print numbers, since a BYTE would be written as a character.
    EXPECT_EQ(Handler->mCalls, Expected) << (INT)Case.Code << " " << (INT)Case.Status;
  }
}

}  // namespace
