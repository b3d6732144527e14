// Custom actions by kind and their listeners, custom animation node requests written into the
// mesh's input blackboard, and animation notifies routed to their listeners.
#include "AnimNotifyEvents.h"
#include "GloamCustomAction.h"
#include "GloamPawn.h"
#include "TestLevelBuilder.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Writes down what it is told, in order.
class UTestPawnListener : public UObject {
  // The package name here has to match the one SetUp registers, and the same goes for the other
  // two test classes.
  DECLARE_CLASS(UTestPawnListener, UObject, 0, PawnCustomActionEventsTest)

public:
  // One log is shared by all listeners and by the notify class, so the order of calls between them
  // can be checked. Being static it outlives a test, and SetUp empties it.
  static std::vector<std::string> Log;
  std::string mName;
  // Writes a line such as "first started Wave". A null object is written as "none", which the
  // refusal in the first test relies on.
  void Note(const char* _What, UObject* _Object) {
    Log.push_back(mName + " " + _What + " " + (_Object ? *_Object->GetName() : "none"));
  }
  SCRIPT_NATIVE(void, OnCustomActionStarted, (UGloamCustomAction * _Action))
  SCRIPT_NATIVE(void, OnCustomActionEnded, (UGloamCustomAction * _Action))
  SCRIPT_NATIVE(void, OnCustomActionWillNotPlay, (UGloamCustomAction * _Action))
  SCRIPT_NATIVE(void, OnCustomAnimEnd, (FName _AnimName, INT _NodeIndex, INT _Loops))
  SCRIPT_NATIVE(void, OnAnimationEvent, (FName _EventName, UAnimNotify_AnimationEvent* _Notify))
};
std::vector<std::string> UTestPawnListener::Log;
void UTestPawnListener::OnCustomActionStarted(UGloamCustomAction* _Action) { Note("started", _Action); }
void UTestPawnListener::OnCustomActionEnded(UGloamCustomAction* _Action) { Note("ended", _Action); }
void UTestPawnListener::OnCustomActionWillNotPlay(UGloamCustomAction* _Action) { Note("refused", _Action); }
// The node index and the loop count are left out of the log, so the tests check just the
// animation's name.
void UTestPawnListener::OnCustomAnimEnd(FName _AnimName, INT, INT) {
  Log.push_back(mName + " anim end " + *_AnimName.ToString());
}
void UTestPawnListener::OnAnimationEvent(FName _EventName, UAnimNotify_AnimationEvent*) {
  Log.push_back(mName + " event " + *_EventName.ToString());
}
// The handlers override nothing of UObject's, so they are registered here by name. A handler added
// above needs its line here as well.
IMPLEMENT_CLASS(UTestPawnListener) {
  NATIVE(OnCustomActionStarted);
  NATIVE(OnCustomActionEnded);
  NATIVE(OnCustomActionWillNotPlay);
  NATIVE(OnCustomAnimEnd);
  NATIVE(OnAnimationEvent);
}

// An action that starts when allowed and reports its end to its pawn when stopped.
class UTestPawnAction : public UGloamCustomAction {
  DECLARE_CLASS(UTestPawnAction, UGloamCustomAction, 0, PawnCustomActionEventsTest)

public:
  UBOOL mbStarts = TRUE;
  // The result stands for whether the action agreed to play, so mbStarts set to FALSE makes a pawn
  // see a refusal.
  UBOOL Start(INT) override { return mbStarts; }
  // Tells the pawn that the action is over, as the pawn hears of the end through this call. An
  // action without an owner stops silently.
  void Stop() override {
    if (Owner) Owner->OnCustomActionEnded(this);
  }
};
IMPLEMENT_CLASS(UTestPawnAction) { PROPERTY_BOOL(mbStarts); }

// A notify placed on a sequence: notes its name and where the step that fired it ended.
class UTestPawnNotify : public UAnimNotify {
  DECLARE_CLASS(UTestPawnNotify, UAnimNotify, 0, PawnCustomActionEventsTest)

public:
  void Notify(const FAnimNotifyEventRecord& _Record) override {
    char Text[64];
    // One decimal is enough for steps of 0.4 and hides the rounding of repeated float sums. The
    // text is cut off at the buffer's size if a name is too long.
    std::snprintf(Text, sizeof(Text), "%s at %.1f", *GetName(), _Record.CurrentTime);
    UTestPawnListener::Log.push_back(Text);
    // It reaches whoever owns the playing mesh.
    const auto* Mesh = Cast<UActorComponent>(_Record.MeshComponent);
    EXPECT_TRUE(Mesh && Mesh->GetOwner()) << Text;
  }
};
IMPLEMENT_CLASS(UTestPawnNotify) {}

namespace {

// Built on each call, so no name is created during static initialization.
FName FullBodyKey() { return FName(TEXT("CustomAnim_FullBody")); }
FName UpperBodyKey() { return FName(TEXT("CustomAnim_UpperBody")); }

class PawnCustomActionEventsTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AGloamPawn* Pawn = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;

  void SetUp() override {
    // The classes have to be registered before the first object of any of them is constructed.
    UObject::StaticRegisterNativePackage(TEXT("PawnCustomActionEventsTest"), [](FNativePackageContents& P) {
      P.Class<UTestPawnListener>();
      P.Class<UTestPawnAction>();
      P.Class<UTestPawnNotify>();
    });
    UTestPawnListener::Log.clear();
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn>(Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, NAME_None, AGloamPawn::StaticClass()));
    ASSERT_TRUE(Pawn);
    Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    Pawn->AttachComponent(Mesh);
    Pawn->Mesh = Mesh;
    // A key's position is the node kind it belongs to. The empty name in the middle keeps the
    // upper body's key in its place and gives the tests a node that has no key.
    Pawn->mCustomAnimNodeKeys.AddItem(FullBodyKey());
    Pawn->mCustomAnimNodeKeys.AddItem(FName());
    Pawn->mCustomAnimNodeKeys.AddItem(UpperBodyKey());
  }

  UTestPawnListener* Listener(const char* _Name) {
    UTestPawnListener* Made = ConstructObject<UTestPawnListener>(Level.GetPackage(), FName(_Name));
    Made->mName = _Name;
    return Made;
  }
  // The pawn is both outer and owner. The owner matters for the end of an action, because Stop
  // reports to it.
  UTestPawnAction* Action(const TCHAR* _Name, UBOOL _bStarts = TRUE) {
    UTestPawnAction* Made = ConstructObject<UTestPawnAction>(Pawn, FName(_Name));
    Made->mbStarts = _bStarts;
    Made->SetOwner(Pawn);
    return Made;
  }
  // The node's request block in the input blackboard (made as the node makes it).
  BYTE* RequestBlock(FName _Key) {
    // Finds the node's block or adds one of 96 bytes. That is room for the fields read in the
    // tests, the last being the state word at 92 to 95.
    FAnimBlackboard& Inputs = Mesh->AnimTree.GetInputs();
    return static_cast<BYTE*>(Inputs.GetData(Inputs.FindOrAdd(GetAnimInputKey(_Key), 96, nullptr)));
  }
  // Copies the bytes out, so a value can be read at any offset without regard to its alignment or
  // to the block's real type.
  template <class T> static T At(const BYTE* _Block, INT _Offset) {
    T Value;
    std::memcpy(&Value, _Block + _Offset, sizeof(T));
    return Value;
  }
};

TEST_F(PawnCustomActionEventsTest, ListenersHearStartsRefusalsAndEndsInOrder) {
  UTestPawnListener* First = Listener("first");
  UTestPawnListener* Second = Listener("second");
  Pawn->mCustomActionListeners.AddItem(First);
  // An empty entry between the two listeners has to be passed over without stopping the calls to
  // the second one.
  Pawn->mCustomActionListeners.AddItem(nullptr);
  Pawn->mCustomActionListeners.AddItem(Second);
  UTestPawnAction* Wave = Action(TEXT("Wave"));
  UTestPawnAction* Balk = Action(TEXT("Balk"), FALSE);
  // The index is the action's kind, so 7 and 8 are the numbers to play them by.
  Pawn->mCustomActions[7] = Wave;
  Pawn->mCustomActions[8] = Balk;

  EXPECT_TRUE(Pawn->PlayCustomActionByKind(7));
  // Starting the running action again tells the listeners of a second start, with no end in
  // between.
  EXPECT_TRUE(Pawn->PlayCustomAction(Wave)) << "playing the running action again";
  EXPECT_EQ(Pawn->GetCurrentCustomActionKind(), 7);
  // The running action is asked to stop (and reports its end), then the new one refuses.
  EXPECT_FALSE(Pawn->PlayCustomActionByKind(8));
  // The old action has ended before the new one refuses, so neither is current afterwards. That is
  // also why the refusal is logged with "none".
  EXPECT_EQ(Pawn->mCurrentCustomAction, nullptr);
  // Ending an action that does not run still tells everyone.
  EXPECT_FALSE(Pawn->OnCustomActionEnded(Balk));
  EXPECT_EQ(UTestPawnListener::Log,
            (std::vector<std::string>{"first started Wave", "second started Wave", "first started Wave",
                                      "second started Wave", "first ended Wave", "second ended Wave",
                                      "first refused none", "second refused none", "first ended Balk",
                                      "second ended Balk"}));
}

TEST_F(PawnCustomActionEventsTest, KindsOutsideOneTo140HaveNoActionAndStopOnlyTheRunningOne) {
  UTestPawnAction* Wave = Action(TEXT("Wave"));
  Pawn->mCustomActions[140] = Wave;
  // 140 is the last valid kind. Kind 1 is in range but has no action set, while 0, 141, -1 and 255
  // fall outside and must give null instead of reading past the array.
  struct FCase {
    INT Kind;
    UBOOL bHas;
  } const Cases[] = {{0, FALSE}, {1, FALSE}, {140, TRUE}, {141, FALSE}, {-1, FALSE}, {255, FALSE}};
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Pawn->GetCustomAction(Case.Kind) != nullptr, Case.bHas) << Case.Kind;
  }
  EXPECT_EQ(Pawn->GetCustomActionKind(Wave), 140);
  // 0 doubles as the answer for no action, which fits with kind 0 having none.
  EXPECT_EQ(Pawn->GetCustomActionKind(nullptr), 0);
  EXPECT_FALSE(Pawn->PlayCustomActionByKind(0));
  // The action exists but isn't running, so the stop reports FALSE. The same call returns TRUE
  // below once the action plays.
  EXPECT_FALSE(Pawn->StopCustomActionByKind(140)) << "not running";
  EXPECT_FALSE(Pawn->StopCurrentCustomAction());
  ASSERT_TRUE(Pawn->PlayCustomActionByKind(140));
  EXPECT_TRUE(Pawn->StopCustomActionByKind(140));
  EXPECT_EQ(Pawn->mCurrentCustomAction, nullptr);
}

TEST_F(PawnCustomActionEventsTest, TemplatesBecomeThePawnsOwnActionsAtTheStartOfPlay) {
  UTestPawnAction* Template = ConstructObject<UTestPawnAction>(Level.GetPackage(), FName(TEXT("KneelTemplate")));
  Pawn->mCustomActionTemplates[12] = Template;
  // Makes an object for each filled template slot, with the pawn as its outer and owner. The
  // template is just remembered by the new action and stays untouched by play.
  Pawn->CreateCustomActions();
  UGloamCustomAction* Made = Pawn->GetCustomAction(12);
  ASSERT_TRUE(Made);
  EXPECT_NE(Made, Template);
  EXPECT_EQ(Made->GetOuter(), Pawn);
  EXPECT_EQ(Made->Template, Template);
  EXPECT_EQ(Made->Owner, Pawn);
  // A slot without a template stays empty.
  EXPECT_EQ(Pawn->GetCustomAction(11), nullptr);
}

TEST_F(PawnCustomActionEventsTest, ARequestIsWrittenIntoItsNodesBlockAndAStopAsksForABlendOut) {
  BYTE* Block = RequestBlock(FullBodyKey());
  ASSERT_TRUE(Block);
  // Marks everywhere but the state word, which the node keeps.
  std::memset(Block, 0xEE, 92);
  std::memset(Block + 92, 0, 4);
  FCustomActionAnim Request;
  Request.AnimName = FName(TEXT("Wave"));
  Request.Node = CANODE_FullBody;
  Request.Value1 = 0.25f;
  Request.Value2 = 0.5f;
  Request.Value3 = 0.f;
  Request.AnimFlags = CUSTOMANIM_Loop | CUSTOMANIM_PawnFlag;
  ASSERT_TRUE(Pawn->PlayCustomAnimNode(Request));
  // The request's fields are checked by their byte offsets: the name at 4, then the three values
  // at 12, 16 and 20.
  EXPECT_EQ(At<FName>(Block, 4), FName(TEXT("Wave")));
  EXPECT_EQ(At<FLOAT>(Block, 12), 0.25f);
  EXPECT_EQ(At<FLOAT>(Block, 16), 0.5f);
  EXPECT_EQ(At<FLOAT>(Block, 20), 0.f);
  EXPECT_EQ(At<DWORD>(Block, 24), 0u);
  // Masked to two bits because the rest of the word may still hold marks. The mark 0xEE ends in
  // binary 10, so bit 0, the pawn's flag, is the one that has to be turned on here.
  EXPECT_EQ(At<DWORD>(Block, 32) & 0x3u, 0x3u) << "pending, with the pawn's flag";
  // A looping request sets the mode bytes 84 to 86 to 2. The next group starts at 87 and has to
  // keep its mark.
  for (INT Byte = 84; Byte < 87; ++Byte) EXPECT_EQ(Block[Byte], 2) << Byte;
  EXPECT_EQ(Block[87], 0xEE) << "the other mode bytes are left";
  EXPECT_EQ(At<DWORD>(Block, 92), 0x51u) << "requested (bits 0 and 6) with the first modes (bit 4)";

  Pawn->StopCustomAnimNode(Request);
  // The stop takes its blend-out from the request's Value3 and writes it at offset 36, raising 0
  // to a small positive time.
  EXPECT_EQ(At<FLOAT>(Block, 36), 0.001f) << "a blend-out of 0 becomes 0.001";
  // Bit 1 of the state word is the stop request, added to what is already there.
  EXPECT_TRUE(At<DWORD>(Block, 92) & 0x2u);

  // Without the loop flag: the other modes, zeroed, and bit 5; the node's flag cleared.
  BYTE* Upper = RequestBlock(UpperBodyKey());
  std::memset(Upper, 0xEE, 92);
  std::memset(Upper + 92, 0, 4);
  Request.Node = CANODE_UpperBody;
  Request.AnimFlags = 0;
  Request.Value3 = 0.3f;
  ASSERT_TRUE(Pawn->PlayCustomAnimNode(Request));
  EXPECT_EQ(At<DWORD>(Upper, 32) & 0x3u, 0x2u);
  // Without looping, bytes 87 to 89 are zeroed and the first group keeps its marks, the reverse of
  // the case above.
  for (INT Byte = 87; Byte < 90; ++Byte) EXPECT_EQ(Upper[Byte], 0) << Byte;
  EXPECT_EQ(Upper[84], 0xEE);
  // 0x61 is bits 0, 5 and 6. Compared with 0x51 above, bit 5 takes the place of bit 4.
  EXPECT_EQ(At<DWORD>(Upper, 92), 0x61u);
  Pawn->StopCustomAnimNode(Request);
  // A blend-out above zero is passed on unchanged.
  EXPECT_EQ(At<FLOAT>(Upper, 36), 0.3f);
}

TEST_F(PawnCustomActionEventsTest, RequestsWithoutAnAnimationAKeyOrABlockWriteNothing) {
  FCustomActionAnim Request;
  Request.AnimName = FName(TEXT("Wave"));
  struct FCase {
    const char* Name;
    BYTE Node;
    UBOOL bNone;
  } const Cases[] = {{"no block yet", CANODE_FullBody, FALSE},
                     {"a node without a key", CANODE_Overlay, FALSE},
                     {"a kind past the keys", CANODE_Props, FALSE},
                     {"no animation", CANODE_UpperBody, TRUE}};
  // Only the upper body's block is made. The full body case therefore fails for want of a block,
  // and the last case for want of a name alone.
  RequestBlock(UpperBodyKey());
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Request.Node = Case.Node;
    Request.AnimName = Case.bNone ? FName() : FName(TEXT("Wave"));
    EXPECT_FALSE(Pawn->PlayCustomAnimNode(Request));
  }
  // Done last, as without a mesh no request can get through and the other cases would prove
  // nothing.
  Pawn->Mesh = nullptr;
  Request.AnimName = FName(TEXT("Wave"));
  EXPECT_FALSE(Pawn->PlayCustomAnimNode(Request)) << "no mesh, no blackboard";
  EXPECT_EQ(Pawn->GetAnimationInputBlackboard(), nullptr);
}

TEST_F(PawnCustomActionEventsTest, AnAnimationEndOfACustomNodeReachesItsListenersAndEveryEventTheEventListeners) {
  UTestPawnListener* Ends = Listener("ends");
  UTestPawnListener* Events = Listener("events");
  Pawn->AddCustomAnimEndListener(Ends);
  Pawn->AddAnimationEventListener(Events);
  Pawn->AddAnimationEventListener(Events);
  // Two additions and one removal leave the listener with a single entry, so each event appears
  // once in the log below.
  Pawn->RemoveAnimationEventListener(Events);
  // The upper body node publishes that it plays "Kneel".
  FAnimBlackboard& Outputs = Mesh->AnimTree.GetOutputs();
  // The node's output block is 24 bytes, with the name of the playing animation at offset 16. The
  // test fills it in by hand in place of a running node.
  BYTE* Published = static_cast<BYTE*>(Outputs.GetData(Outputs.FindOrAdd(GetAnimInputKey(UpperBodyKey()), 24, nullptr)));
  const FName Kneel(TEXT("Kneel"));
  std::memcpy(Published + 16, &Kneel, sizeof(FName));

  UAnimSet* Set = ConstructObject<UAnimSet>(Level.GetPackage());
  UAnimSequence* KneelSequence = Set->AddSequence(Kneel);
  UAnimSequence* Other = Set->AddSequence(FName(TEXT("Walk")));
  UAnimNotify_OnAnimEndEvent* End = ConstructObject<UAnimNotify_OnAnimEndEvent>(Level.GetPackage());
  UAnimNotify_AnimationEvent* Plain = ConstructObject<UAnimNotify_AnimationEvent>(Level.GetPackage());
  FAnimNotifyEventRecord Record;
  Record.MeshComponent = Mesh;
  Record.EventName = FName(TEXT("OnAnimEnd"));
  Record.Sequence = KneelSequence;
  Pawn->OnAnimationEvent(Record, End);
  // "Walk" is not what the upper body node says it plays, so this end reaches the event listener
  // but not the one for custom animation ends.
  Record.Sequence = Other;
  Pawn->OnAnimationEvent(Record, End);
  Record.Sequence = KneelSequence;
  Record.EventName = FName(TEXT("Footstep"));
  // The sequence matches again but the notify is a plain event, so no animation end is told. Three
  // events thus give four lines, the first of them giving two.
  Pawn->OnAnimationEvent(Record, Plain);
  EXPECT_EQ(UTestPawnListener::Log,
            (std::vector<std::string>{"ends anim end Kneel", "events event OnAnimEnd", "events event OnAnimEnd",
                                      "events event Footstep"}));
}

TEST_F(PawnCustomActionEventsTest, ACustomAnimationFiresItsSequencesNotifiesOnceAsItPassesThem) {
  // "Draw" (1 s) carries notifies at its middle and at its very end; "Idle" (1 s, looped) one
  // early on, which each pass fires again.
  UAnimSet* Set = ConstructObject<UAnimSet>(Level.GetPackage());
  // Adds a sequence of one second to the set. Each notify is constructed inside its sequence and
  // named after the text expected in the log.
  auto AddSequence = [&](const TCHAR* _Name, std::initializer_list<std::pair<FLOAT, const TCHAR*>> _Notifies) {
    UAnimSequence* Sequence = Set->AddSequence(FName(_Name));
    Sequence->SequenceLength = 1.f;
    for (const auto& [Time, Name] : _Notifies) {
      FAnimNotifyEvent Event;
      Event.Time = Time;
      Event.Notify = ConstructObject<UTestPawnNotify>(Sequence, FName(Name));
      Sequence->Notifies.AddItem(Event);
    }
  };
  AddSequence(TEXT("Draw"), {{0.5f, TEXT("Middle")}, {1.f, TEXT("End")}});
  AddSequence(TEXT("Idle"), {{0.1f, TEXT("Early")}});
  // The mesh finds sequences by name through its sets, so the set has to be attached before an
  // action plays from it.
  Mesh->AnimSets.AddItem(Set);
  UTestPawnListener* Actions = Listener("actions");
  Pawn->mCustomActionListeners.AddItem(Actions);

  // Draw stands at 0.4, then at 0.8 past its middle, then is held at its end of 1.0. Idle passes
  // 0.1 in its first step, wraps from 0.8 to 0.2 in the third and passes it again, then does so
  // once more on reaching 0.4 in the sixth.
  const struct {
    const TCHAR* mAnim;
    DWORD mFlags;
    INT mSteps;
    std::vector<std::string> mHeard;
  } Cases[] = {
      // At 0.4 s a step: the middle once, the end in the step that reaches it, then the action ends.
      {TEXT("Draw"), 0, 4, {"actions started Draw", "Middle at 0.8", "End at 1.0", "actions ended Draw"}},
      // A loop goes on from its start in the step that passes its end.
      {TEXT("Idle"), CUSTOMANIM_Loop, 6, {"actions started Idle", "Early at 0.4", "Early at 0.2", "Early at 0.4"}},
  };
  for (const auto& Case : Cases) {
    UTestPawnListener::Log.clear();
    // The game's own action class is used, so its own code has to start, advance and end the
    // animation. It is named after the animation, which is why the log says "started Draw".
    UGloamCustomAction* Action = ConstructObject<UGloamCustomAction>(Pawn, FName(Case.mAnim));
    Action->SetOwner(Pawn);
    FCustomActionAnim Anim;
    Anim.AnimName = FName(Case.mAnim);
    Anim.AnimFlags = Case.mFlags;
    Action->Anims.AddItem(Anim);
    ASSERT_TRUE(Pawn->PlayCustomAction(Action)) << *FString(Case.mAnim);
    // The pawn is ticked directly in fixed steps, so the times in the log depend on nothing but
    // the step count.
    for (INT Step = 0; Step < Case.mSteps; ++Step) Pawn->TickSpecial(0.4f);
    EXPECT_EQ(UTestPawnListener::Log, Case.mHeard) << *FString(Case.mAnim);
    // A loop doesn't end by itself, so it is stopped here. This comes after the comparison, and
    // the log is cleared before the next case, so the extra end isn't counted.
    Pawn->StopCustomAction(Action);
  }
}

}  // namespace
