// Level scripts written in a map's content, and the engine's standard actions they are made of:
// Delay, Log, Console Command, Attach To Event, and the player variable.
#include "KismetTestClasses.h"
#include "PawnTestSupport.h"

#include "UnContentRegistry.h"
#include "UnContentText.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnOutputDevice.h"
#include "UnSequenceActions.h"

#include <string>

namespace {

// A map package read from Text, loaded as a map is before its world is made.
class FContentMap {
public:
  // The native classes are registered first so that the text can name them, and the package is
  // defined before the parser fills it. LoadPackage then makes the objects that PopulateLevel
  // copies from. The checks are EXPECTs because gtest's ASSERTs return from the function and
  // cannot be used in a constructor.
  FContentMap(const TCHAR* InName, const std::string& Text) : Name(InName) {
    RegisterEngineTestNatives();
    RegisterKismetTestNatives();
    FContentPackage& Package = FContentRegistry::Get().DefinePackage(*Name);
    FString Error;
    EXPECT_TRUE(appParseContentText(Text.c_str(), *Name, Package, Error)) << *Error;
    EXPECT_TRUE(UObject::LoadPackage(nullptr, *Name, LOAD_None));
  }
  // Each test declares its map before its level builder, so the level is destroyed first and the
  // definition goes last.
  ~FContentMap() { FContentRegistry::Get().RemovePackageDefinition(*Name); }
  // A copy would remove the same definition a second time, possibly while the other object still
  // needs it.
  FContentMap(const FContentMap&) = delete;
  FContentMap& operator=(const FContentMap&) = delete;

  // The map text spells this name out in its full object paths, such as
  // KismetContentDelay.Main_Sequence.Wait, so the two must be changed together.
  FString Name;
};

// Compares whole lines: one that merely contains Text is not counted.
INT CountLines(const FScopedLogCapture& Log, const TCHAR* Text) {
  INT Count = 0;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) Count += Line.Text == Text ? 1 : 0;
  return Count;
}

TEST(KismetContentTest, ALevelLoadedDelayAndLogScriptLogsItsTextAndValueOnceAfterTheDelay) {
  // The chain is level loaded, then Wait, then Say. Say's variable link 4 takes an int, and its
  // value is put after the message, giving "Half a second 42".
  FContentMap Map(TEXT("KismetContentDelay"), R"(
object Sequence Main_Sequence
{
    object SeqEvent_LevelLoaded LevelLoaded
    {
        OutputLinks(0) = (Links=((LinkedOp=KismetContentDelay.Main_Sequence.Wait)))
    }
    object SeqAct_Delay Wait
    {
        Duration = 0.5
        OutputLinks(0) = (Links=((LinkedOp=KismetContentDelay.Main_Sequence.Say)))
    }
    object SeqAct_Log Say
    {
        LogMessage = "Half a second"
        VariableLinks(4) = (LinkedVariables=(KismetContentDelay.Main_Sequence.Count))
    }
    object SeqVar_Int Count
    {
        IntValue = 42
    }
}
)");
  {
    // The inner scope ends this level before the map is loaded a second time below.
    FTestLevelBuilder Level(*Map.Name);
    ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
    ASSERT_EQ(Level.GetLevel()->GameSequences.Num(), 1);
    USequence* Script = Level.GetLevel()->GameSequences[0];
    EXPECT_EQ(Script->GetOuter(), Level.GetLevel()) << "the level plays a copy";
    // The four are LevelLoaded, Wait, Say and Count.
    EXPECT_EQ(Script->SequenceObjects.Num(), 4);
    // The link's other members keep what the op's class gave them.
    USeqAct_Log* Say = Cast<USeqAct_Log>(UObject::StaticFindObjectFast(nullptr, Script, FName(TEXT("Say"))));
    ASSERT_TRUE(Say);
    EXPECT_EQ(Say->VariableLinks[4].LinkDesc, "Int");
    EXPECT_EQ(Say->VariableLinks[4].ExpectedType, USeqVar_Int::StaticClass());

    FScopedLogCapture Log;
    Level.BeginPlay();
    // Fourteen ticks of 1/30 s are about 0.47 s, just short of the 0.5 s delay. The next sixteen
    // bring the total to one second, time enough to log and to show that the line does not come
    // twice.
    Level.Tick(1.f / 30.f, 14);
    EXPECT_EQ(CountLines(Log, TEXT("Half a second 42")), 0) << *Log.GetText();
    Level.Tick(1.f / 30.f, 16);
    EXPECT_EQ(CountLines(Log, TEXT("Half a second 42")), 1) << *Log.GetText();
    for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) {
      if (Line.Text == TEXT("Half a second 42")) {
        EXPECT_EQ(Line.Event, NAME_ScriptLog);
      }
    }
  }

  // The map made again (after the collection that ends a map) starts from the script as written.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, *Map.Name, LOAD_None));
  FTestLevelBuilder Again(*Map.Name);
  ASSERT_TRUE(PopulateLevel(Again.GetWorld(), Again.GetLevel()));
  ASSERT_EQ(Again.GetLevel()->GameSequences.Num(), 1);
  USequence* Second = Again.GetLevel()->GameSequences[0];
  // Playing the first level must not have altered the content: the new copy has the same four
  // objects, and its delay runs from the beginning.
  EXPECT_EQ(Second->SequenceObjects.Num(), 4);
  FScopedLogCapture Log;
  Again.BeginPlay();
  Again.Tick(1.f / 30.f, 30);
  EXPECT_EQ(CountLines(Log, TEXT("Half a second 42")), 1) << *Log.GetText();
}

TEST(KismetContentTest, ConsoleCommandsRunThroughThePlayersControllerAndThePlayerVariableIsHisPawn) {
  // The map brings its own PlayerStart, without which the login below would fail. The command is
  // listed twice on purpose, so that a list that drops duplicates would be noticed.
  FContentMap Map(TEXT("KismetContentPlayer"), R"(
object PlayerStart Start
{
    Location = (X=0,Y=0,Z=100)
}
object Sequence Main_Sequence
{
    object SeqEvent_LevelLoaded LevelLoaded
    {
        OutputLinks(0) = (Links=((LinkedOp=KismetContentPlayer.Main_Sequence.Command)))
    }
    object SeqAct_ConsoleCommand Command
    {
        Commands = ("TestJump","TestJump")
        VariableLinks(0) = (LinkedVariables=(KismetContentPlayer.Main_Sequence.Player))
        OutputLinks(0) = (Links=((LinkedOp=KismetContentPlayer.Main_Sequence.Say)))
    }
    object SeqAct_Log Say
    {
        LogMessage = "Player"
        VariableLinks(3) = (LinkedVariables=(KismetContentPlayer.Main_Sequence.Player))
    }
    object SeqVar_Player Player {}
}
)");
  FTestLevelBuilder Level(*Map.Name);
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  // Has to come before the player is created, since the start he joins at is placed from the
  // content.
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  FString Error;
  ASSERT_TRUE(AGameInfo::SpawnGameInfo(Level.GetWorld(), TEXT("?Game=EngineTest.GameTestGameInfo"), Error)) << *Error;
  Level.BeginPlay();
  UGameViewportClient* Client = ConstructObject<UGameViewportClient>();
  // Nothing else here is sure to keep the client referenced, so it is rooted against garbage
  // collection until the end of the test.
  Client->AddToRoot();
  Client->Init(Error);
  ULocalPlayer* Player = Client->CreatePlayer(0, Error, TRUE);
  AGameTestPlayerController* PC = Player ? Cast<AGameTestPlayerController>(Player->Actor) : nullptr;
  ASSERT_TRUE(PC && PC->Pawn) << *Error;

  // The capture opens after the login, so the line counted below was logged during the two ticks,
  // when the player variable already had a pawn to give.
  FScopedLogCapture Log;
  Level.Tick(1.f / 30.f, 2);
  EXPECT_EQ(PC->Jumps, 2) << "each command once, through the pawn's controller";
  // The expected text is built from the pawn's name, so a variable that gave the controller
  // instead would fail.
  EXPECT_EQ(CountLines(Log, *(FString(TEXT("Player ")) + PC->Pawn->GetName())), 1) << *Log.GetText();
  Client->RemoveFromRoot();
}

TEST(KismetContentTest, AttachToEventHandsTheEventToThePlacedActorsAndTheirEventsReachTheScript) {
  // Beacon and Lamp each name both an actor and a variable. The path keeps them apart: the
  // variables lie inside Main_Sequence and point at the actors outside it.
  FContentMap Map(TEXT("KismetContentAttach"), R"(
object TestKismetActor Beacon
{
    Location = (X=0,Y=0,Z=100)
}
object TestKismetActor Lamp
{
    Location = (X=200,Y=0,Z=100)
}
object Sequence Main_Sequence
{
    object SeqEvent_LevelLoaded LevelLoaded
    {
        OutputLinks(0) = (Links=((LinkedOp=KismetContentAttach.Main_Sequence.Attach)))
    }
    object SeqAct_AttachToEvent Attach
    {
        VariableLinks(0) = (LinkedVariables=(KismetContentAttach.Main_Sequence.Beacon,KismetContentAttach.Main_Sequence.Lamp))
        EventLinks(0) = (LinkedEvents=(KismetContentAttach.Main_Sequence.Raised))
    }
    object SeqVar_Object Beacon
    {
        ObjValue = KismetContentAttach.Beacon
    }
    object SeqVar_Object Lamp
    {
        ObjValue = KismetContentAttach.Lamp
    }
    object SeqEvent_Test Raised
    {
        MaxTriggerCount = 0
        OutputLinks(0) = (Links=((LinkedOp=KismetContentAttach.Main_Sequence.Say)))
        VariableLinks(0) = (LinkedVariables=(KismetContentAttach.Main_Sequence.Who))
    }
    object SeqVar_Object Who {}
    object SeqAct_Log Say
    {
        LogMessage = "Raised by"
        VariableLinks(3) = (LinkedVariables=(KismetContentAttach.Main_Sequence.Who))
    }
}
)");
  FTestLevelBuilder Level(*Map.Name);
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  // Searching inside the level finds the placed copies. The content's own Beacon is looked up
  // further down by its full path.
  AActor* Beacon = Cast<AActor>(UObject::StaticFindObjectFast(nullptr, Level.GetLevel(), FName(TEXT("Beacon"))));
  AActor* Lamp = Cast<AActor>(UObject::StaticFindObjectFast(nullptr, Level.GetLevel(), FName(TEXT("Lamp"))));
  ASSERT_TRUE(Beacon && Lamp);
  Level.BeginPlay();
  EXPECT_EQ(Beacon->GeneratedEvents.Num(), 0) << "attached by the script, not before";
  // BeginPlay sets the script off, but the attach action runs only in this tick.
  Level.Tick();
  ASSERT_EQ(Beacon->GeneratedEvents.Num(), 1);
  ASSERT_EQ(Lamp->GeneratedEvents.Num(), 1);
  EXPECT_NE(Beacon->GeneratedEvents[0], Lamp->GeneratedEvents[0]) << "one event per actor";
  // Each actor needs an event of its own because an event has one Originator; a shared one could
  // not belong to both.
  EXPECT_EQ(Cast<USequenceEvent>(Beacon->GeneratedEvents[0])->Originator, Beacon);
  AActor* Template = FindObject<AActor>(nullptr, TEXT("KismetContentAttach.Beacon"));
  ASSERT_TRUE(Template);
  EXPECT_EQ(Template->GeneratedEvents.Num(), 0) << "the content's actor is only a template";

  FScopedLogCapture Log;
  EXPECT_TRUE(USequenceEvent::ActivateActorEvents(Lamp, USeqEvent_Test::StaticClass(), Lamp));
  // Both events lead to the same Who variable and the same log action, so each is played out with
  // a tick before the next is raised.
  Level.Tick();
  EXPECT_TRUE(USequenceEvent::ActivateActorEvents(Beacon, USeqEvent_Test::StaticClass(), Beacon));
  Level.Tick();
  EXPECT_EQ(CountLines(Log, TEXT("Raised by Lamp")), 1) << *Log.GetText();
  EXPECT_EQ(CountLines(Log, TEXT("Raised by Beacon")), 1) << *Log.GetText();
}

// Delay's inputs: Start, Stop, Pause.
class KismetDelayTest : public FKismetTest {
protected:
  // Each output goes to a counter of its own, so ActivateCount tells by which way the delay ended.
  // All links are made before play begins.
  KismetDelayTest() {
    Delay = Add<USeqAct_Delay>(TEXT("Delay"));
    Delay->Duration = 1.f;
    Finished = Add<USeqAct_TestAdd>(TEXT("Finished"));
    Aborted = Add<USeqAct_TestAdd>(TEXT("Aborted"));
    Delay->LinkOutput(0, Finished, 0);
    Delay->LinkOutput(1, Aborted, 0);
    Level.BeginPlay();
  }
  // Checks only that the input was accepted, which holds even for Stop on an idle delay. The
  // effect shows in later ticks.
  void Press(INT Input) { EXPECT_TRUE(Delay->ActivateInput(nullptr, Input)); }

  USeqAct_Delay* Delay = nullptr;
  USeqAct_TestAdd* Finished = nullptr;
  USeqAct_TestAdd* Aborted = nullptr;
};

TEST_F(KismetDelayTest, PauseHoldsTheTimeLeftAndStartWhileWaitingStartsAgain) {
  Press(0);
  Tick(15);
  Press(2);
  // Far longer than the wait itself, so a delay that kept running while paused would have finished
  // here.
  Tick(60);
  EXPECT_EQ(Finished->ActivateCount, 0) << "paused";
  Press(2);
  Tick(12);
  EXPECT_EQ(Finished->ActivateCount, 0);
  // A Start that merely went on would have 15 + 12 + 27 = 54 ticks behind it at the next check and
  // be finished. Starting afresh, the delay is still waiting after 27 ticks and done by 33.
  Press(0);
  Tick(27);
  EXPECT_EQ(Finished->ActivateCount, 0) << "started again: a whole second";
  Tick(6);
  EXPECT_EQ(Finished->ActivateCount, 1);
  EXPECT_EQ(Aborted->ActivateCount, 0);
}

TEST_F(KismetDelayTest, StopEndsAWaitThroughAbortedAndDoesNothingWhileIdle) {
  Press(1);
  Tick(40);
  EXPECT_EQ(Finished->ActivateCount + Aborted->ActivateCount, 0);
  Press(0);
  Tick(5);
  Press(1);
  // Long enough for the stopped wait to have run out, so a Finished count of 0 means that it was
  // truly ended and not just reported as aborted.
  Tick(40);
  EXPECT_EQ(Aborted->ActivateCount, 1);
  EXPECT_EQ(Finished->ActivateCount, 0);
  // A Duration variable linked to it sets the wait.
  USeqVar_Float* Seconds = Add<USeqVar_Float>(TEXT("Seconds"));
  Seconds->FloatValue = 0.2f;
  EXPECT_TRUE(Delay->LinkVariable(TEXT("Duration"), Seconds));
  Press(0);
  // Eight ticks cover the 0.2 s of the variable but not the one second set in the fixture, which
  // the test above shows to take more than 27. Finishing here proves that the linked value was
  // used.
  Tick(8);
  EXPECT_EQ(Finished->ActivateCount, 1);
}

}  // namespace
