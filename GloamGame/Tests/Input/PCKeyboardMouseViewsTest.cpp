// The mouse-facing half of the keyboard-and-mouse input: the virtual stick over the game window,
// the quick-save and quick-load keys and what blocks them, the journal map's mouse, the drag of a
// turnable view, and the flush of the bound keys.
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamMapViewer.h"
#include "GloamPawn.h"
#include "GloamPlatformSaveService.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamUIComponentManager.h"
#include "GloamUIVideoManager.h"
#include "Menus/GloamUIMenu.h"
#include "UnWorldInfo.h"
#include "Menus/GloamUIMenuScreen.h"
#include "PCInputTestSupport.h"
#include "PdGameWindow.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnViewport.h"
#include "WinWindow.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The port's game window, as the test places it.
class FTestGameWindow : public PdGameWindowQueries {
public:
  // The members are read afresh on each query, so a test can take the focus away or resize the HUD
  // between two frames without installing the window again.
  HWND Window{};
  bool bFocused = true;
  PdHudRect Hud;
  HWND GetWindowHandle() override { return Window; }
  bool IsWindowFocused() override { return bFocused; }
  PdHudRect GetWideHudRect() override { return Hud; }
};

// A 1920 x 1080 game window at (100, 50), focused, with a level in play.
class PCCursorTest : public FPCInputTest {
protected:
  void SetUp() override {
    FPCInputTest::SetUp();
    GameWindow.Window = CreateWindowEx(0, "Gloam", "Gloam", 0, 100, 50, 1920, 1080, HWND{}, nullptr, nullptr, nullptr);
    GameWindow.Hud.Width = 1920;
    GameWindow.Hud.Height = 1080;
    // The window queries and the level are in place before MakeInput, so whatever the input asks
    // while it is being made meets the test's window. The queries installed before are kept,
    // because GameWindow is a member and must not stay installed once the fixture is gone.
    Previous = SetPdGameWindowQueries(&GameWindow);
    Level = std::make_unique<FTestLevelBuilder>(TEXT("PCCursorMap"));
    MakeInput();
  }
  void TearDown() override {
    // The manager goes first, while the level and the window still exist. The base TearDown calls
    // DestroyManager again, which returns at once because Manager is already null.
    DestroyManager();
    Level.reset();
    SetPdGameWindowQueries(Previous);
    ResetWindows();
    FPCInputTest::TearDown();
  }
  // The cursor in the window's client coordinates.
  POINT ClientCursor() const {
    POINT Cursor;
    GetCursorPos(&Cursor);
    // 100 and 50 are the window's position given to CreateWindowEx in SetUp, and PutCursor adds
    // the same two numbers. All three places have to change together.
    Cursor.x -= 100;
    Cursor.y -= 50;
    return Cursor;
  }
  void PutCursor(INT _X, INT _Y) { SetCursorPos(100 + _X, 50 + _Y); }

  FTestGameWindow GameWindow;
  PdGameWindowQueries* Previous = nullptr;
  std::unique_ptr<FTestLevelBuilder> Level;
};

TEST_F(PCCursorTest, TheVirtualStickCentresTheCursorAndHoldsItWithinAThirdOfTheSmallerSide) {
  // Changing the mode is what centres the cursor, with no frame run yet: half of 1920 x 1080 is
  // (960, 540).
  Input->SetCursorMode(PCCURSOR_VirtualStick);
  EXPECT_EQ(ClientCursor().x, 960);
  EXPECT_EQ(ClientCursor().y, 540);
  EXPECT_EQ(Input->GetStickCentre().X, 960.f);

  // Past the radius of 360: pulled back onto it, full up.
  PutCursor(960, 0);
  // The radius is 1080 / 3 = 360. The cursor is 540 above the centre, so it is brought back along
  // the same line to y = 540 - 360 = 180. Screen y grows downwards while the stick's Y grows
  // upwards, hence +1.
  Input->UpdateFrame(1.f / 60.f);
  EXPECT_EQ(ClientCursor().x, 960);
  EXPECT_EQ(ClientCursor().y, 180);
  EXPECT_FLOAT_EQ(Input->GetStickOutput().X, 0.f);
  EXPECT_FLOAT_EQ(Input->GetStickOutput().Y, 1.f);
  EXPECT_FLOAT_EQ(Value(TEXT("InteractLeftStickY")), 1.f);

  // Exactly at the radius: not moved, a stick of length 1.
  PutCursor(600, 540);
  // 960 - 600 = 360, exactly the radius. The limit itself is allowed, so the cursor stays where it
  // is.
  Input->UpdateFrame(1.f / 60.f);
  EXPECT_EQ(ClientCursor().x, 600);
  EXPECT_FLOAT_EQ(Input->GetStickOutput().X, -1.f);
  EXPECT_FLOAT_EQ(Input->GetStickOutput().Y, 0.f);

  // Half way down and right: (0.5, -0.5), and the value is clamped with the keys' share.
  PutCursor(1140, 720);
  // The offset is (180, 180) from the centre, and 180 / 360 = 0.5 on each axis, with Y negated
  // because the cursor is below the centre.
  Input->UpdateFrame(1.f / 60.f);
  EXPECT_FLOAT_EQ(Input->GetStickOutput().X, 0.5f);
  EXPECT_FLOAT_EQ(Input->GetStickOutput().Y, -0.5f);
  // 0.8 + 0.5 = 1.3, which is clamped to 1.
  FLOAT Sum = 0.8f;
  Input->GetInputValue(Sum, FName(TEXT("InteractLeftStickX")));
  EXPECT_FLOAT_EQ(Sum, 1.f);
}

TEST_F(PCCursorTest, TheStickKeepsItsValueOutsideItsModeAndWithoutTheFocus) {
  Input->SetCursorMode(PCCURSOR_VirtualStick);
  PutCursor(960, 0);
  GameWindow.bFocused = false;
  // Focus is checked before the cursor is touched. Without it the cursor is neither read nor
  // pulled back, so the player can move it freely over other windows, and the output stays at the
  // 0 it had on entering the mode.
  Input->UpdateFrame(1.f / 60.f);
  EXPECT_EQ(ClientCursor().y, 0) << "not focused: the stick does not run";
  EXPECT_FLOAT_EQ(Input->GetStickOutput().Y, 0.f);
  GameWindow.bFocused = true;
  Input->UpdateFrame(1.f / 60.f);
  EXPECT_FLOAT_EQ(Input->GetStickOutput().Y, 1.f);
  Input->SetCursorMode(PCCURSOR_Ordinary);
  // (960, 900) is 360 below the centre, where a running stick would read -1. The output staying at
  // 1 shows that leaving the mode stops the updates without resetting the last value.
  PutCursor(960, 900);
  Input->UpdateFrame(1.f / 60.f);
  EXPECT_FLOAT_EQ(Input->GetStickOutput().Y, 1.f);
  EXPECT_EQ(ClientCursor().y, 900);
}

TEST_F(PCCursorTest, AWindowWithoutAreaHasNoStick) {
  // A side of 0 makes the radius 0 as well, which leaves nothing to divide the cursor's offset by.
  // The output has to be a plain 0 in that case, not an infinite or undefined number.
  MoveWindow(GameWindow.Window, 100, 50, 0, 0, false);
  Input->SetCursorMode(PCCURSOR_VirtualStick);
  PutCursor(30, 40);
  Input->UpdateFrame(1.f / 60.f);
  EXPECT_EQ(Input->GetStickOutput().X, 0.f);
  EXPECT_EQ(Input->GetStickOutput().Y, 0.f);
}

// The journal map under the mouse: a map view in the journal's mode whose conversion is the
// viewport point itself (scale 1, 720 lines of HUD), the mouse at the viewport position the test
// sets.
class PCMapViewTest : public PCCursorTest {
protected:
  void SetUp() override {
    PCCursorTest::SetUp();
    GameWindow.Hud.Width = 1280;
    GameWindow.Hud.Height = 720;
    Map = ConstructObject<UGloamMapViewer>();
    Map->AddToRoot();
    // The view is put into the journal's mode by hand, since no journal screen is opened here to
    // do it.
    Map->mMode = GLOAMMAP_Journal;
    Engine = ConstructObject<UGloamEngine>();
    Engine->AddToRoot();
    Viewport = std::make_unique<FViewport>(nullptr);
    // The engine only borrows this pointer; the fixture owns the viewport. TearDown must therefore
    // clear the engine's pointer before it resets the viewport.
    Engine->GameViewportFrame = Viewport.get();
    GEngine = Engine;
  }
  void TearDown() override {
    // The global is cleared first so that nothing reaches the engine while it is taken apart. The
    // engine and the map leave the root before the base TearDown, whose DestroyManager collects
    // garbage.
    GEngine = nullptr;
    Engine->GameViewportFrame = nullptr;
    Engine->RemoveFromRoot();
    Map->RemoveFromRoot();
    Viewport.reset();
    PCCursorTest::TearDown();
  }
  // Runs one frame of the map view and returns the zoom speed left over for the next one. The
  // mouse is handled before EndFrame because the tick ends the just-pressed and just-released
  // states; a key pressed before this call is thus new in this frame and merely held in the next.
  FLOAT Frame(INT _X, INT _Y, FLOAT _DeltaSeconds = 0.1f) {
    Viewport->SetMousePosition(_X, _Y);
    const FLOAT Speed = Input->UpdateMapViewMouse(Map, _DeltaSeconds);
    EndFrame(_DeltaSeconds);
    return Speed;
  }
  UGloamMapViewer* Map = nullptr;
  UGloamEngine* Engine = nullptr;
  std::unique_ptr<FViewport> Viewport;
};

TEST_F(PCMapViewTest, DraggingWithTheLeftButtonMovesTheMapWithTheCursor) {
  Map->mPan = FVector2D(50.f, 50.f);
  Frame(100, 100);
  EXPECT_EQ(Input->GetMapDragPosition().X, 50.f) << "button up: the view's own position";
  Press(TEXT("LeftMouseButton"));
  // The frame of the press fixes where the drag starts: the cursor at (100, 100) and the view at
  // (50, 50). Nothing has moved yet, so this frame yields only the click.
  Frame(100, 100);
  EXPECT_TRUE(Input->GetMapClick());
  // The click's target: the view's position less the cursor's map point plus the centre's.
  EXPECT_EQ(Input->GetMapClickTarget().X, 50.f - 100.f + 640.f);
  EXPECT_EQ(Input->GetMapClickTarget().Y, 50.f - 100.f + 360.f);
  // The cursor has moved by (30, -10) since the press, so the drag position is (50 + 30, 50 - 10)
  // = (80, 40). The click lasted one frame only, which is also why selecting an icon reads 0
  // below.
  Frame(130, 90);
  EXPECT_FALSE(Input->GetMapClick());
  EXPECT_EQ(Input->GetMapDragPosition().X, 80.f);
  EXPECT_EQ(Input->GetMapDragPosition().Y, 40.f);
  Input->SetCursorMode(PCCURSOR_Map);
  EXPECT_EQ(Value(TEXT("Map_PanX")), 80.f);
  EXPECT_EQ(Value(TEXT("Map_SelectIconUnderCursor")), 0.f);
  Release(TEXT("LeftMouseButton"));
  Frame(130, 90);
  EXPECT_FALSE(Input->GetMapClick()) << "unchanged while up";
  // The position falls back to 50 because the drag is never written into the view's mPan here; the
  // input only offers it as a value for the view to take.
  EXPECT_EQ(Input->GetMapDragPosition().X, 50.f);
}

TEST_F(PCMapViewTest, AFullTurnAroundTheCentreTurnsTheMapAFullTurn) {
  Map->mRotation = 30.f;
  Press(TEXT("RightMouseButton"));
  // The angle at the press is the reference. It is 0 degrees here, so the later rotations are
  // simply 30 plus the cursor's angle.
  Frame(740, 360);  // right of the centre (640, 360): 0 degrees
  EXPECT_NEAR(Input->GetMapRotation(), 30.f, 1e-4f);
  // Around the centre in eighths of a turn: the cursor's angle reads -180..180, so past half way
  // the rotation reads a whole turn less, and after the whole turn it is where it began.
  for (INT Step = 1; Step <= 8; ++Step) {
    const FLOAT Radians = Step * (PI / 4.f);
    // Rounding to whole pixels does not spoil the angles: on the diagonals both offsets round to
    // 71, which is still exactly 45 degrees, so the narrow tolerance below holds.
    Frame(640 + (INT)std::lround(100.f * std::cos(Radians)), 360 + (INT)std::lround(100.f * std::sin(Radians)));
    // Step 4 reads 180 and gives 210. Step 5 is 225 degrees, read as -135, and gives -105. Step 8
    // reads 0 and gives 30 again.
    const FLOAT CursorAngle = Step <= 4 ? Step * 45.f : Step * 45.f - 360.f;
    EXPECT_NEAR(Input->GetMapRotation(), 30.f + CursorAngle, 1e-3f) << Step;
  }
  Release(TEXT("RightMouseButton"));
  Frame(740, 360);
  EXPECT_EQ(Input->GetMapRotation(), 30.f) << "button up: the view's own rotation";
}

TEST_F(PCMapViewTest, TheWheelAddsZoomSpeedWhichFallsToSeventyOnePercentAFrame) {
  // The press and the release both come before the frame, and the notch still counts, because the
  // press is remembered until the tick.
  Press(TEXT("MouseScrollUp"));
  Release(TEXT("MouseScrollUp"));
  // The output is the speed used in this frame, 0.5, and the return value is what remains after
  // the fall, 0.5 x 0.71 = 0.355. The next frame starts from that 0.355 and leaves about 0.252.
  EXPECT_FLOAT_EQ(Frame(0, 0, 0.1f), 0.5f * 0.71f);
  EXPECT_FLOAT_EQ(Input->GetMapZoomOutput(), 0.5f);
  EXPECT_FLOAT_EQ(Frame(0, 0, 0.1f), 0.5f * 0.71f * 0.71f);
  EXPECT_FLOAT_EQ(Input->GetMapZoomOutput(), 0.5f * 0.71f);
  // Both in one frame cancel.
  Press(TEXT("MouseScrollUp"));
  Press(TEXT("MouseScrollDown"));
  const FLOAT Before = 0.5f * 0.71f * 0.71f;
  // Up and down add and subtract the same amount, so only the fall is left: about 0.252 x 0.71 =
  // 0.179.
  EXPECT_FLOAT_EQ(Frame(0, 0, 0.1f), Before * 0.71f);
}

TEST_F(PCMapViewTest, AScreenThatAllowsDraggingGetsThreeTimesTheCursorsMovementUpPositive) {
  UGloamUIMenuScreen* Screen = ConstructObject<UGloamUIMenuScreen>();
  Viewport->SetMousePosition(100, 100);
  // A first call with the button up gives the input a cursor position to measure the next movement
  // from.
  Input->UpdateDragRate(Screen, 0.1f);
  Press(TEXT("LeftMouseButton"));
  Viewport->SetMousePosition(110, 90);
  Input->UpdateDragRate(Screen, 0.1f);
  EXPECT_FALSE(Input->IsDragging()) << "the screen does not allow it";
  EXPECT_EQ(Input->GetDragRate().X, 0.f);
  Screen->mbAllowsDragging = 1;
  Viewport->SetMousePosition(120, 95);
  // The movement is measured from (110, 90), not from (100, 100): the cursor is followed even
  // while dragging is refused, so allowing it causes no jump. That gives 10 x 3 = 30 across, and 5
  // downwards x 3 = -15, as up is positive.
  Input->UpdateDragRate(Screen, 0.1f);
  EXPECT_TRUE(Input->IsDragging());
  EXPECT_EQ(Input->GetDragRate().X, 30.f);
  EXPECT_EQ(Input->GetDragRate().Y, -15.f);
  Input->SetCursorMode(PCCURSOR_MeshView);
  EXPECT_EQ(Value(TEXT("MeshRotateX")), 30.f);
  EXPECT_EQ(Value(TEXT("MeshRotateHold")), 1.f);
}

}  // namespace

// A game controller that keeps every console command it is given, handled or not.
class ATestCommandRecordingController : public AGloamPlayerController {
  DECLARE_CLASS(ATestCommandRecordingController, AGloamPlayerController, 0, PCQuickSaveTest)

public:
  NOT_REFLECTED std::vector<std::string> Commands;
  FString ConsoleCommand(const FString& _Command, UBOOL _bWriteToLog = TRUE) override {
    // The command is noted before it is passed on, so the list does not depend on what the base
    // controller does with it.
    Commands.push_back(*_Command);
    return Super::ConsoleCommand(_Command, _bWriteToLog);
  }
};
IMPLEMENT_CLASS(ATestCommandRecordingController) {}

namespace {

// A running game: the game's engine object with a local player whose controller has a game pawn, a
// running game info with its UI in free play.
class PCQuickSaveTest : public FPCInputTest {
protected:
  void SetUp() override {
    FPCInputTest::SetUp();
    // The recording controller's class has to be registered before the pawn is spawned with it
    // further down.
    UObject::StaticRegisterNativePackage(TEXT("PCQuickSaveTest"),
                                         [](FNativePackageContents& P) { P.Class<ATestCommandRecordingController>(); });
    Level = std::make_unique<FTestLevelBuilder>(TEXT("PCQuickSaveMap"));
    Game = Level->Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    // Started as the world's game.
    Level->GetWorldInfo()->Game = Game;
    Game->Init();
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    UI = Game->UIComponentManager;
    UI->SetUIState(UIState_Game);
    Pawn = Cast<AGloamPawn>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 50.f, NAME_None, AGloamPawn::StaticClass(),
                                             ATestCommandRecordingController::StaticClass()));
    ASSERT_TRUE(Pawn);
    Controller = Cast<ATestCommandRecordingController>(Pawn->Controller);
    ASSERT_TRUE(Controller);
    // A signed-in player whose storage takes saves.
    SaveService.SetActiveUser(0);
    SetGloamSaveService(&SaveService);
    Engine = ConstructObject<UGloamEngine>();
    Engine->AddToRoot();
    Engine->SetupSaveSlots();
    // The current slot has to be the one HaveInstantSave marks, slot 0, or F9 would find no save
    // to load.
    Engine->mCurrentSaveSlot = 0;
    Engine->GameViewport = ConstructObject<UGameViewportClient>(Engine);
    ULocalPlayer* Player = ConstructObject<ULocalPlayer>(Engine->GameViewport);
    Player->Actor = Controller;
    // The keys count as blocked without a local player, so the viewport needs one whose Actor is
    // the recording controller; that is also how the commands end up in its list.
    Engine->GameViewport->GamePlayers.AddItem(Player);
    GEngine = Engine;
    MakeInput();

    Subscriber = ConstructObject<UBroadcastSubscriber>();
    Subscriber->AddToRoot();
    Receiver = ConstructObject<UBroadcastFunctorReceiver>(Subscriber);
    // The receiver appends the channel of each message it gets to Recorded through a raw pointer
    // to that member. It must be unbound before the fixture goes away, which is why TearDown
    // starts with it.
    Receiver->Bind(
        Subscriber, [](const FBroadcastMessage* _Message, void* _Heard) {
          static_cast<std::vector<INT>*>(_Heard)->push_back(_Message->Channel);
        },
        &Recorded, TRUE);
    Subscriber->Subscribe(BROADCAST_GameMenuEvents);
  }
  void TearDown() override {
    Receiver->Unbind();
    Subscriber->RemoveFromRoot();
    // The manager is destroyed while the engine, the save service and the level are still in
    // place; only then are the globals cleared and their objects let go.
    DestroyManager();
    GEngine = nullptr;
    SetGloamSaveService(nullptr);
    Engine->RemoveFromRoot();
    Level.reset();
    FPCInputTest::TearDown();
  }
  // The keys pressed, then the frame's work.
  std::vector<std::string> Frame(std::initializer_list<const TCHAR*> _Keys) {
    Controller->Commands.clear();
    for (const TCHAR* Key : _Keys) Press(Key);
    EndFrame();
    for (const TCHAR* Key : _Keys) Release(Key);
    EndFrame();
    return Controller->Commands;
  }
  // Only marks the slot's entry as present; no save is written. That is enough for F9 to issue its
  // command.
  void HaveInstantSave() { Engine->GetSaveSlotEntry(0, SaveKind_Instant)->bPresent = 1; }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  UGloamUIComponentManager* UI = nullptr;
  AGloamPawn* Pawn = nullptr;
  ATestCommandRecordingController* Controller = nullptr;
  UGloamEngine* Engine = nullptr;
  FGloamPlatformSaveService SaveService;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  std::vector<INT> Recorded;
};

using Commands = std::vector<std::string>;

TEST_F(PCQuickSaveTest, F5SavesAndF9LoadsTheInstantSaveAndTheGameMenuHearsOfIt) {
  EXPECT_EQ(Frame({TEXT("F5")}), Commands{"quicksave"});
  EXPECT_EQ(Frame({TEXT("F9")}), Commands{}) << "no instant save to load";
  HaveInstantSave();
  EXPECT_EQ(Frame({TEXT("F9")}), Commands{"LoadInstant"});
  // Three frames have run but only two messages were heard, one for the save and one for the load:
  // the F9 refused for want of a save announces nothing.
  EXPECT_EQ(Recorded, (std::vector<INT>{0x06040001, 0x06040003}));
  // Both keys in one frame: only the save.
  EXPECT_EQ(Frame({TEXT("F5"), TEXT("F9")}), Commands{"quicksave"});
  // Held, the key saves once.
  Press(TEXT("F5"));
  // This tick uses up the press. The list is then cleared, so a command found after the second
  // tick could only come from the key being held.
  EndFrame();
  Controller->Commands.clear();
  EndFrame();
  EXPECT_TRUE(Controller->Commands.empty());
}

TEST_F(PCQuickSaveTest, MenusVideosAndInteractionsBlockTheKeys) {
  // Without a save to load, F9 would give no command in any case, and the cases that expect it to
  // work would fail.
  HaveInstantSave();
  auto* Video = Cast<UGloamUIVideoManager>(UI->RegisterComponent(UGloamUIVideoManager::StaticClass(), GLOAMUI_VideoManager));
  ASSERT_TRUE(Video);
  Video->Init();
  auto* Menu = Cast<UGloamUIMenuLevelComponent>(UI->RegisterComponent(UGloamUIMenuLevelComponent::StaticClass(), GLOAMUI_GameMenu));
  auto* Mine = Level->Spawn<AGloamSmartObject>(FVector(200, 0, 0));
  auto* Use = ConstructObject<UGloamSmartObjectUse>(Pawn);
  // Each case makes one change to a state of free play. The lambdas capture by reference and run
  // inside this function, so they act on the same video, menu and smart object throughout.
  struct FCase {
    const char* What;
    std::function<void()> Set;
    UBOOL bBlocked;
  } const Cases[] = {
      {"free play", [] {}, FALSE},
      {"a menu's UI state", [&] { UI->UIState = UIState_Menu; }, TRUE},
      {"a video playing", [&] { Video->StateMachine->mCurrentState = VIDEOSTATE_Playing; }, TRUE},
      {"a video finished", [&] { Video->StateMachine->mCurrentState = VIDEOSTATE_Finished; }, FALSE},
      {"the game menu open", [&] {
         Menu->Menu = ConstructObject<UGloamUIMenu>(Menu);
         // An open menu needs both flags. The loading case below sets only the first, and the keys
         // keep working until the content is there.
         Menu->mbMenuAttached = Menu->mbMenuContentLoaded = 1;
       }, TRUE},
      {"the game menu still loading", [&] {
         Menu->Menu = ConstructObject<UGloamUIMenu>(Menu);
         Menu->mbMenuAttached = 1;
       }, FALSE},
      {"an interaction with a mine", [&] {
         Mine->mTypeName = FName(TEXT("GSOMine"));
         Pawn->mInteractingSmartObject = Mine;
       }, FALSE},
      {"an interaction with a door", [&] {
         Mine->mTypeName = FName(TEXT("GSODoor"));
         Pawn->mInteractingSmartObject = Mine;
       }, TRUE},
      {"an interaction with an untyped object", [&] {
         // An empty type name is treated like the door, not like the mine: the exemption goes by
         // name, so an object without one blocks.
         Mine->mTypeName = FName();
         Pawn->mInteractingSmartObject = Mine;
       }, TRUE},
      {"a use in state 4", [&] {
         Use->mState = 4;
         Pawn->mSmartObjectUse = Use;
       }, FALSE},
      {"a use in state 2", [&] {
         Use->mState = 2;
         Pawn->mSmartObjectUse = Use;
       }, TRUE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The cases share their objects, so every state a case can set is put back first; otherwise a
    // blocking case would carry over into those after it.
    UI->UIState = UIState_Game;
    Video->StateMachine->mCurrentState = VIDEOSTATE_None;
    Menu->Menu = nullptr;
    Menu->mbMenuAttached = Menu->mbMenuContentLoaded = 0;
    Pawn->mInteractingSmartObject = nullptr;
    Pawn->mSmartObjectUse = nullptr;
    Case.Set();
    // The rule is checked directly and then through both keys, so a key that stopped asking it
    // would show up. The conditional turns the UBOOL into a bool to match empty().
    EXPECT_EQ(IsQuickSaveLoadBlocked(), Case.bBlocked);
    EXPECT_EQ(Frame({TEXT("F5")}).empty(), Case.bBlocked ? true : false);
    EXPECT_EQ(Frame({TEXT("F9")}).empty(), Case.bBlocked ? true : false);
  }
}

TEST_F(PCQuickSaveTest, AFlushForgetsEveryBoundKeyHeld) {
  Press(TEXT("W"));
  Press(TEXT("LeftMouseButton"));
  Press(TEXT("Q"));  // bound to TakeDown
  // The tick turns the three new presses into held keys, so the flush is tested on keys that have
  // been down for more than a frame.
  EndFrame();
  EXPECT_TRUE(Input->IsActionDown(PCACTION_MoveForward));
  // The flush is asked of the player's controller, not of the input object, so the way from the
  // one to the other is tested too.
  Controller->FlushPlayerInput();
  EXPECT_FALSE(Input->IsActionDown(PCACTION_MoveForward));
  EXPECT_FALSE(Input->IsActionDown(PCACTION_Bow));
  EXPECT_EQ(Value(TEXT("TakedownOnTimer")), 0.f);
  // The release that follows is no release: the key was forgotten.
  Release(TEXT("W"));
  EXPECT_FALSE(Input->IsActionReleased(PCACTION_MoveForward));
}

}  // namespace
