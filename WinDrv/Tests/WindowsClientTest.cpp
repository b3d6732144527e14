// The window driver's client over the headless user and test pads: polled keys with their repeat,
// the DirectInput mouse's buffered movement as "MouseX"/"MouseY" and wheel keys, pads as gamepad
// input, the last-input flag, the window's button messages, the accessibility shortcuts, the
// keyboard hook, and the client's console commands.
#include "DirectInput.h"
#include "PdGameWindow.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnCString.h"
#include "UnErrors.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnAkAudioDevice.h"
#include "UnCamera.h"
#include "UnControllerPlayer.h"
#include "UnForceFeedback.h"
#include "UnLocalPlayer.h"
#include "UnGC.h"
#include "UnGameViewportClient.h"
#include "UnOutputDevice.h"
#include "UnViewport.h"
#include "TestPortServices.h"
#include "UnMoviePlayer.h"
#include "RenderingThread.h"
#include "SystemSettings.h"
#include "ViewportRatioConstraints.h"
#include "WinDrv.h"
#include "WinDrvViewport.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "WindowsClient.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

// A viewport client that writes down the input it gets, with the time since the test began.
class UInputRecordingViewportClient : public UGameViewportClient {
  DECLARE_CLASS(UInputRecordingViewportClient, UGameViewportClient, CLASS_Transient, WinDrvTest)

public:
  // Events and Times run in parallel: Record() appends to both, so Times[i] is the moment of
  // Events[i].
  std::vector<std::string> Events;
  std::vector<double> Times;
  // A pad reports its axes even at rest, as zeros, so they are left out unless a test asks for
  // them.
  bool bRecordPadAxes = false;
  double StartSeconds = 0.0;

  UBOOL InputKey(FViewport*, INT ControllerId, FName Key, EInputEvent Event, FLOAT Amount, UBOOL bGamepad) override {
    // Indexed by the EInputEvent value, so the order here has to follow that enum.
    static const char* const EventNames[] = {"pressed", "released", "repeat", "double", "axis"};
    char Text[128];
    snprintf(Text, sizeof(Text), "%d %s %s%s", ControllerId, *Key.ToString(), EventNames[Event], bGamepad ? " pad" : "");
    std::string Line = Text;
    // The amount is written only where it says something: a button at 1 reads "0 XboxTypeS_A
    // pressed pad", a half-pulled trigger ends in "pressed pad 0.5020".
    if (bGamepad && Amount != 1.f && Event != IE_Released) {
      snprintf(Text, sizeof(Text), " %.4f", Amount);
      Line += Text;
    }
    Record(Line);
    return FALSE;
  }
  UBOOL InputAxis(FViewport*, INT, FName Key, FLOAT Delta, FLOAT DeltaTime, UBOOL bGamepad) override {
    if (bGamepad && !bRecordPadAxes) return FALSE;
    char Text[96];
    if (bGamepad) {
      snprintf(Text, sizeof(Text), "%s %.4f", *Key.ToString(), Delta);
    } else {
      // Mouse lines carry the time step to three decimals, so a frame of 1/60 s reads 0.017.
      snprintf(Text, sizeof(Text), "%s %.0f %.3f", *Key.ToString(), Delta, DeltaTime);
    }
    Record(Text);
    return FALSE;
  }
  UBOOL InputChar(FViewport*, INT, DWORD Character) override {
    Record(std::string("char ") + (char)Character);
    return FALSE;
  }
  void ReceivedFocus(FViewport*) override { Record("focus gained"); }
  void LostFocus(FViewport*) override { Record("focus lost"); }
  // The cursor it asks for, and where it was asked.
  INT CursorKind = 2;
  // -1 means that no cursor has been asked for yet.
  INT CursorX = -1, CursorY = -1;
  INT GetCursor(FViewport*, INT X, INT Y) override {
    CursorX = X;
    CursorY = Y;
    return CursorKind;
  }

private:
  void Record(const std::string& _Line) {
    Events.push_back(_Line);
    Times.push_back(appSeconds() - StartSeconds);
  }
};
IMPLEMENT_CLASS(UInputRecordingViewportClient) {}

// An audio device that only counts its stops and starts.
class UCountingAudioDevice : public UAkAudioDevice {
  DECLARE_CLASS(UCountingAudioDevice, UAkAudioDevice, CLASS_Transient, WinDrvTest)

public:
  INT Starts = 0;
  INT Stops = 0;
  // Neither override calls the base class, so nothing but the counters changes.
  UBOOL Init() override {
    ++Starts;
    return TRUE;
  }
  void Teardown() override { ++Stops; }
};
IMPLEMENT_CLASS(UCountingAudioDevice) {}

namespace {

class FGameWindow : public PdGameWindowQueries {
public:
  HWND Window{};
  HWND GetWindowHandle() override { return Window; }
  // Focus is derived from the active window, so a test moves it with SetActiveWindow alone.
  bool IsWindowFocused() override { return GetActiveWindow() == Window; }
  PdHudRect GetWideHudRect() override { return PdHudRect(); }
};

using Events = std::vector<std::string>;

// The game window at (0, 0), 640 x 360, showing the client's game viewport of 1280 x 720, on a fake
// clock that moves a 60th of a second a frame.
class WindowsClientTest : public testing::Test {
protected:
  // Runs in SetUp before the client is initialized, so that the client's start-up probe already
  // finds the pads a derived fixture plugs in.
  virtual void InstallPads() {}

  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("WinDrvTest"),
                                         [](FNativePackageContents& P) {
      P.Class<UInputRecordingViewportClient>();
      P.Class<UCountingAudioDevice>();
    });
    // The fake clock goes in before anything reads the time. StartSeconds below would otherwise
    // come from a different clock than the recorded times.
    PreviousClock = GSetClock(&Clock);
    ResetWindows();
    ResetKeyboard();
    ResetTestPads();
    InstallPads();
    GInputFromKeyboardMouse = 1;
    GInputDeviceChanged = 0;
    GUseNewMouseInput = 1;
    // Half the viewport's 1280 x 720 in each direction, so a window position and a viewport
    // position differ by a factor of two.
    Window.Window = CreateWindowEx(0, "Gloam", "Gloam", 0, 0, 0, 640, 360, HWND{}, nullptr, nullptr, nullptr);
    SetActiveWindow(Window.Window);
    Previous = SetPdGameWindowQueries(&Window);
    Engine = ConstructObject<UGameEngine>();
    // The root keeps the engine through garbage collection; the recorder and the viewport hang on
    // it.
    Engine->AddToRoot();
    Recorder = ConstructObject<UInputRecordingViewportClient>(Engine);
    Recorder->StartSeconds = appSeconds();
    Engine->GameViewport = Recorder;
    GEngine = Engine;
    Client = ConstructObject<UWindowsClient>(Engine);
    Client->AddToRoot();
    Client->Initialize(Engine);
    Engine->Client = Client;
    // The cast is unchecked: it relies on the client making its game viewport of this type.
    Viewport = static_cast<FWinDrvViewport*>(Client->CreateGameViewport(Recorder, TEXT(""), 1280, 720));
    Engine->GameViewportFrame = Viewport;
    // The first tick acquires the mouse.
    Frame();
  }
  // The engine's pointers are cleared first, then the client shuts down while it is still rooted,
  // and only then are the objects released and collected. The window queries and the clock are
  // members of the fixture, so the globals must stop pointing at them before it is destroyed.
  void TearDown() override {
    GEngine = nullptr;
    Engine->GameViewport = nullptr;
    Engine->GameViewportFrame = nullptr;
    Engine->Client = nullptr;
    Client->Shutdown();
    Client->RemoveFromRoot();
    Engine->RemoveFromRoot();
    UObject::CollectGarbage();
    SetPdGameWindowQueries(Previous);
    ResetWindows();
    ResetTestPads();
    ResetAccessibilitySettings();
    GUseNewMouseInput = 1;
    GInputFromKeyboardMouse = 1;
    GSetClock(PreviousClock);
  }
  // The port's frame work (the window's messages to the window driver), then the client's tick.
  std::vector<std::string> Frame(FLOAT _DeltaSeconds = 1.f / 60.f) {
    MSG Message;
    while (PeekMessage(&Message, HWND{}, 0, 0, PM_REMOVE)) {
      // The port's window hands its messages straight to the driver, as the port would; messages
      // of other windows go to their own window procedures.
      if (Message.hwnd == Window.Window) {
        GetWindowDriver().OnWindowMessage(Message.hwnd, Message.message, Message.wParam, Message.lParam);
      } else {
        DispatchMessage(&Message);
      }
    }
    // Cleared after the messages are pumped, so the result holds what the client's tick delivers,
    // including input the messages queued for it.
    Recorder->Events.clear();
    Recorder->Times.clear();
    Client->Tick(_DeltaSeconds);
    // The clock moves after the tick, so a tick sees the time at the start of its frame. The
    // set-up frame therefore leaves a test's first frame at 1/60 s.
    Clock.Advance(_DeltaSeconds);
    // Returned by value: the next frame clears the recorder's list, not the caller's copy.
    return Recorder->Events;
  }

  FFakeClock Clock;
  FClockSource* PreviousClock = nullptr;
  FGameWindow Window;
  PdGameWindowQueries* Previous = nullptr;
  UGameEngine* Engine = nullptr;
  UInputRecordingViewportClient* Recorder = nullptr;
  FWinDrvViewport* Viewport = nullptr;
  UWindowsClient* Client = nullptr;
};

TEST_F(WindowsClientTest, KeysHaveTheirNamesAndOnlyThose) {
  EXPECT_EQ(Client->GetKeyName('W'), FName(TEXT("W")));
  EXPECT_EQ(Client->GetKeyName(0xC0), FName(TEXT("Tilde")));
  EXPECT_EQ(Client->GetKeyName(0xA1), FName(TEXT("RightShift")));
  // 256 and -1 lie just outside the range of a byte on either side, and have to give None like the
  // unnamed codes within it.
  for (INT Unnamed : {255, 0x6C, 0x10, 0x11, 0x12, 0x5B, 256, -1}) {
    EXPECT_TRUE(Client->GetKeyName(Unnamed).IsNone()) << Unnamed;
  }
  EXPECT_EQ(Client->GetKeyCode(FName(TEXT("NumPadNine"))), 0x69);
  // A key that has a name but is not down reads 0.
  EXPECT_EQ(Viewport->KeyState(FName(TEXT("F13"))), 0);
}

TEST_F(WindowsClientTest, AHeldKeyIsPressedThenRepeatsAndABriefPressIsStillSeen) {
  UserKeyDown('W');
  EXPECT_EQ(Frame(), Events{"0 W pressed"});
  EXPECT_EQ(Viewport->KeyState(FName(TEXT("W"))), 1);
  // The first repeat after 0.2 s, then one each 0.1 s.
  std::vector<INT> RepeatFrames;
  // 36 frames are 0.6 s. With the first repeat in frame 13 the others fall in 19, 25 and 31, and
  // the next would be frame 37, just past the loop.
  for (INT Index = 1; Index <= 36; ++Index) {
    if (Frame() == Events{"0 W repeat"}) RepeatFrames.push_back(Index);
  }
  // 0.2 s is 12 frames of a 60th (13 with the float sums), 0.1 s 6 frames.
  ASSERT_EQ(RepeatFrames.size(), 4u);
  EXPECT_GE(RepeatFrames[0], 12);
  EXPECT_LE(RepeatFrames[0], 13);
  // The spacing is checked exactly, because rounding in the float sums shifts the first repeat but
  // not the distance between them.
  for (size_t Index = 1; Index < RepeatFrames.size(); ++Index) EXPECT_EQ(RepeatFrames[Index] - RepeatFrames[Index - 1], 6);
  UserKeyUp('W');
  EXPECT_EQ(Frame(), Events{"0 W released"});
  // Down and up before a frame looked: the press is seen, and the release with the next frame.
  UserPressKey('E');
  EXPECT_EQ(Frame(), Events{"0 E pressed"});
  EXPECT_EQ(Frame(), Events{"0 E released"});
  UserKeyDown(VK_RSHIFT);
  EXPECT_EQ(Frame(), Events{"0 RightShift pressed"});
}

TEST_F(WindowsClientTest, AltEnterIsNoEnterAndAnotherWindowInFrontReleasesEveryKey) {
  // Alt has to be down before Return for the Enter press to be withheld.
  UserKeyDown(VK_LMENU);
  UserKeyDown(VK_RETURN);
  EXPECT_EQ(Frame(), Events{"0 LeftAlt pressed"});
  UserKeyDown('A');
  // A's press is not of interest here, but it has to be delivered: only a key reported as pressed
  // gets a release later.
  Frame();
  const HWND Other = CreateWindowEx(0, "Other", "Other", 0, 700, 0, 100, 100, HWND{}, nullptr, nullptr, nullptr);
  SetActiveWindow(Other);
  // The releases come in order of key code, A before LeftAlt, though Alt was pressed first. Enter
  // has no release because its press was never reported.
  EXPECT_EQ(Frame(), (Events{"0 A released", "0 LeftAlt released"}));
  // The keys are still held by the user, yet the release is not sent a second time.
  EXPECT_EQ(Frame(), Events{});
}

TEST_F(WindowsClientTest, TheMouseAddsUpItsMovesAndTurnsTheWheelBeforeTheAxes) {
  UserMoveMouseBy(3, 5);
  UserMoveMouseBy(-1, 0);
  UserTurnWheel(-1);
  // X is 3 - 1 = 2. Y is 5 with its sign turned, so moving the mouse down gives a negative value.
  // One wheel step is a press and a release in the same frame, as a wheel has no held state.
  EXPECT_EQ(Frame(), (Events{"0 MouseScrollDown pressed", "0 MouseScrollDown released", "MouseX 2 0.017", "MouseY -5 0.017"}));
  UserMoveMouseBy(4, 0);
  UserMoveMouseBy(-4, 0);
  EXPECT_EQ(Frame(), Events{}) << "no net movement";
  // A client that does not take the mouse: the buffer is dropped, not kept for later.
  Client->bRouteMouseToGame = FALSE;
  UserMoveMouseBy(7, 0);
  EXPECT_EQ(Frame(), Events{});
  Client->bRouteMouseToGame = TRUE;
  // If the movement by 7 had been kept while the mouse was not routed, it would arrive here.
  EXPECT_EQ(Frame(), Events{});
  // The mouse lost to another program comes back at the next tick.
  LoseSystemMouseAcquisition();
  // The tick that takes the mouse back reports nothing; movement made after it counts again.
  EXPECT_EQ(Frame(), Events{});
  UserMoveMouseBy(1, 0);
  EXPECT_EQ(Frame(), Events{"MouseX 1 0.017"});
}

TEST_F(WindowsClientTest, EachEventIsItsOwnAxisWithTheTimeSinceTheLastInPerEventMode) {
  FOutputDeviceMemory Output;
  // The command flips the flag and prints the new value; SetUp left it at 1.
  ASSERT_TRUE(Client->Exec(TEXT("USENEWMOUSEINPUT"), Output));
  EXPECT_TRUE(Output.Contains(TEXT("GUseNewMouseInput=0")));
  // In milliseconds, like the stamps of the injected events: the first X event at 1000 then gets
  // 1000 - 984 = 16 ms.
  Client->LastMouseXTime = 984;
  InjectSystemMouseEvent(DIMOFS_X, 2, 1000);
  InjectSystemMouseEvent(DIMOFS_Y, 3, 1010);
  InjectSystemMouseEvent(DIMOFS_X, -1, 1016);
  // The X events come first and then Y, whatever the order of arrival. The second X step is 1016 -
  // 1000 = 16 ms. Y has no earlier event in this test, so its step counts from zero: 1010 ms gives
  // 1.010.
  EXPECT_EQ(Frame(), (Events{"MouseX 2 0.016", "MouseX -1 0.016", "MouseY -3 1.010"}));
  FOutputDeviceMemory Again;
  ASSERT_TRUE(Client->Exec(TEXT("USENEWMOUSEINPUT"), Again));
  EXPECT_TRUE(Again.Contains(TEXT("GUseNewMouseInput=1")));
  EXPECT_EQ(GUseNewMouseInput, 1);
  // TearDown does not reset this global, so the test saves and restores it itself.
  const UBOOL bParanoid = GParanoidDeviceLostChecking;
  FOutputDeviceMemory Paranoid;
  ASSERT_TRUE(Client->Exec(TEXT("PARANOIDDEVICELOSTCHECKING"), Paranoid));
  EXPECT_EQ(GParanoidDeviceLostChecking, !bParanoid);
  GParanoidDeviceLostChecking = bParanoid;
  // A command's leading part is not enough: the whole word has to match.
  EXPECT_FALSE(Client->Exec(TEXT("USENEWMOUSE"), Paranoid));
}

TEST_F(WindowsClientTest, TheWindowsButtonsAndCharactersReachTheViewportAndAGoneViewportsNever) {
  SetCursorPos(100, 50);
  UserMouseButton(UserButton_Left, true);
  UserMouseButton(UserButton_X1, true);
  // The list fixes the order in which the client reports the buttons, which is not the order in
  // which they were pressed.
  EXPECT_EQ(Frame(), (Events{"0 ThumbMouseButton pressed", "0 LeftMouseButton pressed"}));
  // The cursor at (100, 50) of the window is (200, 100) of the viewport, twice its size.
  EXPECT_EQ(Viewport->GetMouseX(), 200);
  EXPECT_EQ(Viewport->GetMouseY(), 100);
  EXPECT_EQ(GInputFromKeyboardMouse, 1);

  FWinDrvQueuedMessage Stale;
  Stale.Viewport = Viewport;
  Stale.Window = Viewport->GetWindowHandle();
  Stale.Message = WM_CHAR;
  Stale.WParam = 'q';
  Client->QueueMessage(Stale);
  // Drops what is waiting for the viewport without barring it: the 'k' queued afterwards arrives,
  // while the 'q' from before would have come first in the list.
  Client->ForgetViewportMessages(Viewport);
  Stale.WParam = 'k';
  Client->QueueMessage(Stale);
  EXPECT_EQ(Frame(), (Events{"char k"}));
}

// A viewport of the driver's own window: its messages, queued by its procedure.
class WindowsClientChildTest : public WindowsClientTest {
protected:
  void SetUp() override {
    // The base set-up comes first, because the child recorder needs the engine as its outer
    // object.
    WindowsClientTest::SetUp();
    ChildRecorder = ConstructObject<UInputRecordingViewportClient>(Engine);
    // Rooted on its own, since the engine's GameViewport refers to the other recorder.
    ChildRecorder->AddToRoot();
    RECT Desktop{0, 0, 1920, 1200};
    // The second rectangle is the work area. Here it equals the desktop, so a window of up to 1920
    // x 1200 is not cut.
    SetWinDrvDesktop(Desktop, Desktop);
  }
  void TearDown() override {
    ResetWinDrvDesktop();
    // Has to happen before the base TearDown, whose garbage collection can then take the recorder
    // too.
    ChildRecorder->RemoveFromRoot();
    WindowsClientTest::TearDown();
  }
  // An empty parent gives a top-level window with a frame of its own; any other makes the viewport
  // a child of that window.
  FWinDrvWindowViewport* MakeChild(HWND _Parent, UINT _SizeX, UINT _SizeY) {
    return static_cast<FWinDrvWindowViewport*>(Client->CreateChildViewport(ChildRecorder, _Parent, TEXT(""), _SizeX, _SizeY));
  }
  // The child's list is cleared before the frame, so a test sees what this one pump and tick
  // delivered. A message sent between frames still shows up, as the procedure queues it for the
  // tick.
  Events ChildFrame() {
    ChildRecorder->Events.clear();
    Frame();
    return ChildRecorder->Events;
  }
  UInputRecordingViewportClient* ChildRecorder = nullptr;
};

TEST_F(WindowsClientChildTest, AWindowedViewportIsSixteenByNineAndFitsItsWorkArea) {
  FWinDrvWindowViewport* Wide = MakeChild(HWND{}, 1920, 1200);
  ASSERT_NE(Wide->GetWindowHandle(), HWND{});
  EXPECT_EQ(GetWindowClassName(Wide->GetWindowHandle()), std::string(*Client->WindowClassName));
  EXPECT_EQ(Wide->GetSizeX(), 1920u);
  // The width is kept and the height follows from it: 1920 * 9 / 16 = 1080, not the 1200 asked
  // for.
  EXPECT_EQ(Wide->GetSizeY(), 1080u);
  RECT Placed;
  GetWindowRect(Wide->GetWindowHandle(), &Placed);
  // (1200 - 1080) / 2 = 60.
  EXPECT_EQ(Placed.top, 60) << "centred on the desktop";
  RECT Desktop{0, 0, 1920, 1200};
  RECT Work{0, 0, 1000, 700};
  SetWinDrvDesktop(Desktop, Work);
  FWinDrvWindowViewport* Cut = MakeChild(HWND{}, 1920, 1080);
  // 1920 x 1080 does not fit into 1000 x 700. The result is half of it in each direction, which
  // keeps exactly 16:9; a width of 1000 would need a height of 562.5.
  EXPECT_EQ(Cut->GetSizeX(), 960u);
  EXPECT_EQ(Cut->GetSizeY(), 540u);
  UINT Width = 1000, Height = 1000;
  // Both arguments are read and rewritten. 1000 * 9 / 16 = 562.5 is cut to 562.
  FitWindowedSize(Width, Height);
  EXPECT_EQ(Width, 1000u);
  EXPECT_EQ(Height, 562u);
}

TEST_F(WindowsClientChildTest, TheViewportFollowsItsWindowsSizeAndPlacesTheCursorInItsCoordinates) {
  FWinDrvWindowViewport* Top = MakeChild(HWND{}, 640, 360);
  const HWND Own = Top->GetWindowHandle();
  EXPECT_EQ(Top->GetViewportFrame(), Top);
  RECT Placed;
  GetWindowRect(Own, &Placed);
  Top->SetMouse(10, 20);
  EXPECT_EQ(Top->GetMousePos().x, 10);
  EXPECT_EQ(Top->GetMousePos().y, 20);
  // SetMouse and GetMousePos work in viewport coordinates; the screen position adds the window's
  // left edge.
  EXPECT_EQ(Top->GetScreenMousePos().x, Placed.left + 10);
  // The user drags the window larger: the viewport follows at the next tick.
  MoveWindow(Own, Placed.left, Placed.top, 1024, 576, true);
  ChildFrame();
  EXPECT_EQ(Top->GetSizeX(), 1024u);
  EXPECT_EQ(Top->GetSizeY(), 576u);
  FWinDrvWindowViewport* Child = MakeChild(Own, 100, 100);
  // A viewport inside a parent window is no frame, unlike the top-level one above.
  EXPECT_EQ(Child->GetViewportFrame(), nullptr);
}

TEST_F(WindowsClientChildTest, KeyMessagesResolveTheirSideAndAltEnterOrF11ToggleFullScreen) {
  FWinDrvWindowViewport* Child = MakeChild(Window.Window, 320, 180);
  ASSERT_NE(Child->GetWindowHandle(), HWND{});
  // Key messages go to the window with the focus, so it has to be set before the first key.
  SetFocus(Child->GetWindowHandle());
  UserKeyDown(VK_RSHIFT);
  EXPECT_EQ(ChildFrame(), Events{"0 RightShift pressed"}) << "the generic Shift with the right one down";
  UserKeyUp(VK_RSHIFT);
  EXPECT_EQ(ChildFrame(), Events{"0 RightShift released"});
  UserKeyDown(VK_RCONTROL);
  UserKeyDown('K');
  UserKeyDown('K');
  // The second K arrives without a release in between, which makes it a repeat instead of another
  // press.
  EXPECT_EQ(ChildFrame(), (Events{"0 RightControl pressed", "0 K pressed", "0 K repeat"}));

  FWinDrvWindowViewport* Top = MakeChild(HWND{}, 640, 360);
  SetActiveWindow(Top->GetWindowHandle());
  // Uses up the messages of the change of window, so they do not mix with the keys checked next.
  ChildFrame();
  UserKeyDown(VK_LMENU);
  UserKeyDown(VK_RETURN);
  const Events AltEnter = ChildFrame();
  // Counted instead of comparing the whole list, because the Alt key's own events may be in it.
  EXPECT_EQ(std::count(AltEnter.begin(), AltEnter.end(), "0 Enter pressed"), 0);
  EXPECT_TRUE(Top->IsFullscreen());
  UserKeyUp(VK_RETURN);
  UserKeyUp(VK_LMENU);
  // Both keys are reported as released before the next key, so that it is not taken together with
  // a held Alt.
  ChildFrame();
  UserPressKey(0x7A);
  ChildFrame();
  EXPECT_FALSE(Top->IsFullscreen()) << "F11";
}

TEST_F(WindowsClientChildTest, TheCaptureStaysWhileAnotherButtonIsHeld) {
  FWinDrvWindowViewport* Top = MakeChild(HWND{}, 640, 360);
  const HWND Own = Top->GetWindowHandle();
  SetActiveWindow(Own);
  RECT Placed;
  GetWindowRect(Own, &Placed);
  // The cursor has to lie inside the window for the clicks to reach it.
  SetCursorPos(Placed.left + 10, Placed.top + 10);
  UserMouseButton(UserButton_Left, true);
  UserMouseButton(UserButton_Right, true);
  EXPECT_EQ(ChildFrame(), (Events{"0 LeftMouseButton pressed", "0 RightMouseButton pressed"}));
  EXPECT_EQ(GetCapture(), Own);
  UserMouseButton(UserButton_Left, false);
  EXPECT_EQ(ChildFrame(), Events{"0 LeftMouseButton released"});
  EXPECT_EQ(GetCapture(), Own) << "the right button is still down";
  UserMouseButton(UserButton_Right, false);
  ChildFrame();
  // The capture goes with the last button. Released any earlier, a button let go outside the
  // window would not be seen.
  EXPECT_EQ(GetCapture(), HWND{});
}

// A global because the window procedure is a plain function without an object to write to.
std::vector<std::pair<WPARAM, LPARAM>> GAcknowledgements;
LRESULT RecordAcknowledgement(HWND, uint32_t _Message, WPARAM _WParam, LPARAM _LParam) {
  // The procedure also gets the messages of the window's creation, so it keeps the one number it
  // waits for.
  if (_Message == WM_APP + 999) GAcknowledgements.emplace_back(_WParam, _LParam);
  return 0;
}

TEST_F(WindowsClientChildTest, TheAudioRequestIsAnsweredOnlyToAWindowThatExists) {
  FWinDrvWindowViewport* Top = MakeChild(HWND{}, 640, 360);
  const HWND Own = Top->GetWindowHandle();
  WNDCLASSEX Class;
  Class.lpfnWndProc = &RecordAcknowledgement;
  Class.lpszClassName = "AudioAsker";
  RegisterClassEx(&Class);
  const HWND Asker = CreateWindowEx(0, "AudioAsker", "", 0, 0, 0, 10, 10, HWND{}, nullptr, nullptr, nullptr);
  GAcknowledgements.clear();
  UCountingAudioDevice* Audio = ConstructObject<UCountingAudioDevice>();
  Engine->AudioDevice = Audio;
  // WParam names the window that asks, LParam what it wants: 0 stops the audio device, 1 starts
  // it. SendMessage returns after the message is handled, so the counter can be read at once.
  SendMessage(Own, WM_APP + 999, (WPARAM)Asker, 0);
  EXPECT_EQ(Audio->Stops, 1);
  SendMessage(Own, WM_APP + 999, (WPARAM)Asker, 1);
  EXPECT_EQ(Audio->Starts, 1);
  // Another program's number that names no window, and no window at all.
  SendMessage(Own, WM_APP + 999, (WPARAM)0x7FFF1234, 0);
  SendMessage(Own, WM_APP + 999, 0, 1);
  // Two answers for four requests, each naming the viewport's window and carrying 2, for the stop
  // as for the start.
  EXPECT_EQ(GAcknowledgements, (std::vector<std::pair<WPARAM, LPARAM>>{{(WPARAM)Own, 2}, {(WPARAM)Own, 2}}));
  // Two stops and two starts: a missing asker costs the answer, not the action.
  EXPECT_EQ(Audio->Stops + Audio->Starts, 4) << "the device still does what it is asked";
  Engine->AudioDevice = nullptr;
  // A destroyed window's viewport goes at the next tick, its waiting messages with it.
  UserMouseButton(UserButton_Left, true);
  DestroyWindow(Own);
  // The click above was still waiting when its window went, and it must not reach the client.
  EXPECT_EQ(ChildFrame(), Events{});
  // Top is used as an address to search for and is not dereferenced, since the viewport it pointed
  // to has been removed.
  EXPECT_EQ(GetWinDrvViewports().FindItemIndex(Top), INDEX_NONE);
}

// A viewport whose window styling asks for another resize, as a window message handled at once
// could.
class FReentrantViewport : public FWinDrvWindowViewport {
public:
  using FWinDrvWindowViewport::FWinDrvWindowViewport;
  INT StyleCalls = 0;
  void ApplyWindowStyle(UBOOL _bFullscreen, DWORD _Style, INT _X, INT _Y, INT _Width, INT _Height) override {
    // The post-increment lets just the first call resize from inside. Without a guard in Resize
    // the nested call would come back here and count 2, but it would not recurse without end.
    if (StyleCalls++ == 0) Resize(320, 180, TRUE, -1, -1);
    FWinDrvWindowViewport::ApplyWindowStyle(_bFullscreen, _Style, _X, _Y, _Width, _Height);
  }
};

TEST_F(WindowsClientChildTest, AResizeInsideAResizeDoesNothingAndOnlyAnExactSizeIsStored) {
  // Zeroed so that the 640 x 360 read below must come from this resize.
  GSystemSettings.ResX = GSystemSettings.ResY = 0;
  auto* Reentrant = new FReentrantViewport(Client, ChildRecorder, TEXT(""), HWND{});
  Reentrant->Resize(640, 360, FALSE, -1, -1);
  EXPECT_EQ(Reentrant->StyleCalls, 1) << "the inner resize would style the window again";
  // The outer resize asked for a window and the inner one for full screen at 320 x 180, so this
  // and the size show which of them took effect.
  EXPECT_FALSE(Reentrant->IsFullscreen());
  EXPECT_EQ(Reentrant->GetSizeX(), 640u);
  EXPECT_EQ(GSystemSettings.ResX, 640);
  EXPECT_EQ(GSystemSettings.ResY, 360);
  EXPECT_FALSE(GSystemSettings.bFullscreen);

  // The renderer hears of the largest viewport with a window, this one among them.
  FWinDrvWindowViewport* Wide = MakeChild(HWND{}, 1920, 1080);
  UINT HintX = 0, HintY = 0;
  GetLargestViewportSizeHint(HintX, HintY);
  EXPECT_EQ(HintX, 1920u);
  EXPECT_EQ(HintY, 1080u);
  // A later and smaller viewport must not lower the hint: it is the largest of them, not the
  // latest.
  MakeChild(HWND{}, 640, 360);
  GetLargestViewportSizeHint(HintX, HintY);
  EXPECT_EQ(HintX, 1920u) << "the wide window's";
  EXPECT_EQ(Wide->GetSizeY(), 1080u);

  // A size the work area cut is not what was asked: the stored one stays.
  RECT Desktop{0, 0, 1920, 1200};
  RECT Work{0, 0, 1000, 700};
  SetWinDrvDesktop(Desktop, Work);
  FWinDrvWindowViewport* Cut = MakeChild(HWND{}, 1920, 1080);
  EXPECT_EQ(Cut->GetSizeX(), 960u);
  // The 640 is from the last viewport that got exactly its size, the 640 x 360 one. Neither the
  // 1920 asked for nor the 960 obtained replaces it.
  EXPECT_EQ(GSystemSettings.ResX, 640);
}

TEST_F(WindowsClientChildTest, TheFirstWindowViewportTakesThePortsWindowInsteadOfASecondOne) {
  const HWND PortWindow = CreateWindowEx(0, "Gloam", "Port", 0, 0, 0, 800, 450, HWND{}, nullptr, nullptr, nullptr);
  // Has to be offered before the viewport is made, because the viewport looks for it while making
  // its window.
  SetAdoptablePortWindow(PortWindow);
  FWinDrvWindowViewport* Adopting = MakeChild(HWND{}, 640, 360);
  EXPECT_EQ(Adopting->GetWindowHandle(), PortWindow);
  EXPECT_EQ(GetWindowText(PortWindow), std::string()) << "titled with the viewport's name";
  EXPECT_EQ(GetAdoptablePortWindow(), HWND{}) << "taken once";
  FWinDrvWindowViewport* Next = MakeChild(HWND{}, 640, 360);
  // The offer is used up, so the second viewport gets a window of its own.
  EXPECT_NE(Next->GetWindowHandle(), PortWindow);
  EXPECT_NE(Next->GetWindowHandle(), HWND{});
  // The offer is a global; cleared so that no later test adopts this window.
  SetAdoptablePortWindow(HWND{});
}

TEST_F(WindowsClientChildTest, TheCursorIsTheViewportClientsChoiceWhereTheMouseIs) {
  FWinDrvWindowViewport* Top = MakeChild(HWND{}, 640, 360);
  SetFocus(Top->GetWindowHandle());
  Top->SetMouse(30, 40);
  ChildRecorder->CursorKind = 9;
  EXPECT_TRUE(Top->UpdateMouseCursor(TRUE));
  // The client is asked with viewport coordinates, the same that SetMouse was given.
  EXPECT_EQ(ChildRecorder->CursorX, 30);
  EXPECT_EQ(ChildRecorder->CursorY, 40);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
  ChildRecorder->CursorKind = 10;
  EXPECT_TRUE(Top->UpdateMouseCursor(TRUE));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW)) << "the game has no cursor of its own here";
  // Outside the viewport nothing changes.
  ChildRecorder->CursorKind = 3;
  // 700 lies beyond the viewport's width of 640.
  Top->SetMouse(700, 40);
  EXPECT_FALSE(Top->UpdateMouseCursor(TRUE));
  // Still the arrow from the step before, not a cursor for kind 3.
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(WindowsClientChildTest, FocusReachesTheViewportClientAndHoldsTheFullScreenMovie) {
  FWinDrvWindowViewport* Top = MakeChild(HWND{}, 640, 360);
  const HWND Own = Top->GetWindowHandle();
  // The length has to be known for the tick of 20 s below to run past the movie's 10 s.
  GFullScreenMovie->SetMovieLength(TEXT("FocusTestMovie"), 10.f);
  ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_Startup, TEXT("FocusTestMovie")));
  SendMessage(Own, WM_KILLFOCUS, 0, 0);
  // The client hears of the focus at the tick, and the movie's pause is checked after it.
  EXPECT_EQ(ChildFrame(), Events{"focus lost"});
  EXPECT_TRUE(GFullScreenMovie->IsPaused());
  GFullScreenMovie->Tick(20.f);
  EXPECT_TRUE(GFullScreenMovie->IsMoviePlaying()) << "a paused movie does not run out";
  SendMessage(Own, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(ChildFrame(), Events{"focus gained"});
  EXPECT_FALSE(GFullScreenMovie->IsPaused());
  // A click on the frame activates the window without giving the game the focus.
  SendMessage(Own, WM_MOUSEACTIVATE, (WPARAM)Own, 2);
  // The same message as before, but the click just ahead of it keeps it from the client.
  SendMessage(Own, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(ChildFrame(), Events{});
  // The movie player is shared by all tests, so it is stopped and reset here.
  GFullScreenMovie->StopMovieNow();
  GFullScreenMovie->Reset();
}

TEST_F(WindowsClientChildTest, AFullScreenWindowInTheBackgroundStopsTheRenderingThreadUntilActive) {
  FWinDrvWindowViewport* Top = MakeChild(HWND{}, 640, 360);
  const HWND Own = Top->GetWindowHandle();
  StartRenderingThread();
  ASSERT_TRUE(GIsThreadedRendering);
  SendMessage(Own, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(GIsThreadedRendering) << "a window in the background keeps rendering";
  // Only the mode changes; the same message now stops the thread.
  Top->Resize(640, 360, TRUE, -1, -1);
  SendMessage(Own, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(GIsThreadedRendering);
  SendMessage(Own, WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_TRUE(GIsThreadedRendering);
  // Stopped by the test and not by the window, so the activation that follows has nothing to bring
  // back.
  StopRenderingThread();
  SendMessage(Own, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_FALSE(GIsThreadedRendering) << "only a thread it stopped comes back";
  // Back to a window before the tear-down, with a frame to use up the messages this caused.
  Top->Resize(640, 360, FALSE, -1, -1);
  ChildFrame();
}

// A port whose display settings are full screen and whose region 0 carries a scale.
class FFullscreenPort : public FTestPortServices {
public:
  // The return value says that the port has a setting at all; the setting itself goes into the
  // argument.
  UBOOL GetPortFullscreen(UBOOL& _bOut) override {
    _bOut = TRUE;
    return TRUE;
  }
  // Only id 0 is a known region; for others the struct is still filled in but the result is FALSE.
  UBOOL FindDisplayRegion(INT _Id, FPortDisplayRegion& _Out) override {
    _Out = FPortDisplayRegion();
    _Out.Aspect = 1.5f;
    return _Id == 0;
  }
};

TEST_F(WindowsClientTest, TheGameViewportIsFullScreenAndScaledAsThePortsSettingsSay) {
  // Read through the base class, as the engine does, to show that the overrides answer and not the
  // viewport's own stored state.
  const FViewport* Engines = Viewport;
  EXPECT_FALSE(Engines->IsFullscreen());
  EXPECT_FLOAT_EQ(Engines->GetViewportScale(), 1.f) << "no port: unscaled";
  // Constructing the port is enough: no further call is made before the viewport's answers change.
  FFullscreenPort Port;
  EXPECT_TRUE(Engines->IsFullscreen()) << "the viewport itself was made windowed";
  EXPECT_FLOAT_EQ(Engines->GetViewportScale(), 1.5f);
}

TEST_F(WindowsClientTest, AVideosAspectHoldsOverAMenusAndAPopAppliesTheRemovedEntry) {
  // Both start with values that differ from the expected ones, so the call has to write each of
  // them.
  UBOOL bEnabled = TRUE;
  FLOAT Ratio = 0.f;
  Viewport->GetActiveAspect(bEnabled, Ratio);
  EXPECT_FALSE(bEnabled);
  EXPECT_FLOAT_EQ(Ratio, 1.3333334f) << "no camera";
  Viewport->PushAspectConstraint(3, 1.7777778f);
  EXPECT_EQ(Viewport->GetAspectConstraints().Num(), 0) << "without a local player nothing is kept";

  ULocalPlayer* Player = ConstructObject<ULocalPlayer>(Recorder);
  APlayerController* Controller = ConstructObject<APlayerController>();
  ACamera* Camera = ConstructObject<ACamera>();
  Controller->PlayerCamera = Camera;
  // The path by which a constraint finds its camera: the viewport client's player, that player's
  // controller, the controller's camera.
  Player->Actor = Controller;
  Recorder->GamePlayers.AddItem(Player);
  Viewport->PushAspectConstraint(3, 1.7777778f);
  Viewport->PushAspectConstraint(1, 1.3333334f);
  ASSERT_EQ(Viewport->GetAspectConstraints().Num(), 2);
  // Kept in ascending order of kind, not in order of pushing: 3 went in first, yet 1 stands before
  // it. The last entry is the one that holds.
  EXPECT_EQ(Viewport->GetAspectConstraints()(0).Kind, 1);
  EXPECT_EQ(Viewport->GetAspectConstraints()(1).Kind, 3);
  EXPECT_TRUE(Camera->bConstrainAspectRatio);
  EXPECT_FLOAT_EQ(Camera->ConstrainedAspectRatio, 1.7777778f) << "the video's holds";
  // A value of the test's own, so that the next write to the camera can be told from no write at
  // all.
  Camera->ConstrainedAspectRatio = 1.5f;
  Viewport->PopAspectConstraint(2);
  EXPECT_FLOAT_EQ(Camera->ConstrainedAspectRatio, 1.5f) << "no such kind: nothing changes";
  Viewport->PopAspectConstraint(3);
  EXPECT_FLOAT_EQ(Camera->ConstrainedAspectRatio, 1.7777778f) << "the removed entry's values";
  // The query answers from what is left on the stack, the entry of kind 1, while the camera has
  // just been given the ratio of the removed kind 3.
  Viewport->GetActiveAspect(bEnabled, Ratio);
  EXPECT_TRUE(bEnabled);
  EXPECT_FLOAT_EQ(Ratio, 1.3333334f);

  // The camera's and the UI's pushes, through the engine's calls, land on this one stack.
  ::PushAspectConstraint(7, TRUE, 2.f);
  ASSERT_EQ(Viewport->GetAspectConstraints().Num(), 2);
  EXPECT_EQ(Viewport->GetAspectConstraints().Last().Kind, 7);
  EXPECT_FLOAT_EQ(Camera->ConstrainedAspectRatio, 2.f);
  const TArray<FViewportAspectConstraint> Seen = GetAspectConstraints();
  ASSERT_EQ(Seen.Num(), 2);
  EXPECT_EQ(Seen(0).OwnerKind, 1);
  EXPECT_EQ(Seen(1).OwnerKind, 7);
  GetCurrentAspectConstraint(bEnabled, Ratio);
  EXPECT_TRUE(bEnabled);
  EXPECT_FLOAT_EQ(Ratio, 2.f);
  ::PopAspectConstraint(7);
  EXPECT_EQ(Viewport->GetAspectConstraints().Num(), 1);
  // Takes the player off the list so that the tear-down runs without one.
  Recorder->GamePlayers.Empty();
}

class WindowsClientPadTest : public WindowsClientTest {
protected:
  void InstallPads() override {
    InstallTestPad(0);
    // The library's there; slots 1 to 3 are empty.
  }
  // The state stays until the next call, so a button set once is held over the frames that follow.
  void SetPad(const XINPUT_GAMEPAD& _Pad) { SetTestPadState(0, _Pad); }
};

TEST_F(WindowsClientPadTest, UnpluggedSlotsCostOneCallPerHalfSecondInTotal) {
  ASSERT_TRUE(IsXInputLoaded());
  // The start-up probe asked each slot once; then slot 0 (connected) every frame, the others only
  // when the half-second re-probe marks them, in turn.
  for (uint32_t Slot = 1; Slot < 4; ++Slot) EXPECT_EQ(GetTestPadStateCalls(Slot), 1u) << Slot;
  // Ten steps of 0.2 s make 2 s. Half a second is first passed with the third step, which is why
  // the re-probes fall 0.6 s apart and not 0.5.
  for (INT Tick = 0; Tick < 10; ++Tick) Frame(0.2f);
  // Re-probes after 0.6, 1.2 and 1.8 s, each asked at the next tick: the first finds slot 0 marked
  // (connected) and marks slot 1, the next slot 2, then slot 3.
  const uint32_t Total = GetTestPadStateCalls(1) + GetTestPadStateCalls(2) + GetTestPadStateCalls(3);
  EXPECT_EQ(Total, 3u + 3u);
  EXPECT_EQ(GetTestPadStateCalls(1), 2u);
  EXPECT_EQ(GetTestPadStateCalls(2), 2u);
  EXPECT_EQ(GetTestPadStateCalls(3), 2u);
}

TEST_F(WindowsClientPadTest, AHeldButtonRepeatsAfterTheInitialDelayAsGamepadInput) {
  XINPUT_GAMEPAD Pad;
  Pad.wButtons = XINPUT_GAMEPAD_A;
  SetPad(Pad);
  std::vector<std::string> Pressed;
  std::vector<double> RepeatTimes;
  for (INT Index = 0; Index < 60; ++Index) {
    const std::vector<std::string> Got = Frame();
    for (size_t Each = 0; Each < Got.size(); ++Each) {
      if (Got[Each] == "0 XboxTypeS_A pressed pad") Pressed.push_back(Got[Each]);
      // Got is a copy of the list, and Times still belongs to the same frame until the next
      // Frame() clears it, so one index serves both.
      if (Got[Each] == "0 XboxTypeS_A repeat pad") RepeatTimes.push_back(Recorder->Times[Each]);
    }
  }
  EXPECT_EQ(Pressed.size(), 1u);
  // Stops the test here if there are too few, as three entries are read below.
  ASSERT_GE(RepeatTimes.size(), 3u);
  // The press came with the first frame (at 1/60 s after the set-up frame).
  const double PressTime = 1.0 / 60.0;
  // A repeat can only be noticed at a tick, so it may be up to one frame late. The small extra
  // covers rounding.
  EXPECT_NEAR(RepeatTimes[0] - PressTime, 0.2, 1.0 / 60.0 + 1e-6);
  EXPECT_NEAR(RepeatTimes[1] - PressTime, 0.3, 1.0 / 60.0 + 1e-6);
  EXPECT_NEAR(RepeatTimes[2] - PressTime, 0.4, 1.0 / 60.0 + 1e-6);
  Pad.wButtons = 0;
  SetPad(Pad);
  EXPECT_EQ(Frame(), Events{"0 XboxTypeS_A released pad"});
}

TEST_F(WindowsClientPadTest, TriggersAndSticksBecomeTheirAxesTheRightStickInverted) {
  Recorder->bRecordPadAxes = true;
  XINPUT_GAMEPAD Pad;
  // 128 / 255 = 0.5020 for the trigger, and 16384 / 32768 = 0.5 for the stick, with its sign
  // turned. The trigger gives an axis value and a key press.
  Pad.bLeftTrigger = 128;
  Pad.sThumbRY = 16384;
  SetPad(Pad);
  const Events Got = Frame();
  const Events Expected = {"XboxTypeS_LeftX 0.0000",         "XboxTypeS_LeftY 0.0000",
                           "XboxTypeS_RightX 0.0000",        "XboxTypeS_RightY -0.5000",
                           "XboxTypeS_LeftTriggerAxis 0.5020", "XboxTypeS_RightTriggerAxis 0.0000",
                           "0 XboxTypeS_LeftTrigger pressed pad 0.5020"};
  EXPECT_EQ(Got, Expected);
}

TEST_F(WindowsClientPadTest, AStickPastAQuarterMakesThePadTheLastInputAndAKeyTakesItBack) {
  XINPUT_GAMEPAD Pad;
  // 0.2 * 32768 gives 6553, below a quarter of the range (8192); 0.3 gives 9830, above it.
  Pad.sThumbLX = (int16_t)(0.2f * 32768);
  SetPad(Pad);
  Frame();
  EXPECT_EQ(GInputFromKeyboardMouse, 1) << "a stick at 0.2 is drift";
  Pad.sThumbLX = (int16_t)(0.3f * 32768);
  SetPad(Pad);
  // Cleared just before the frame, so that the 1 read after it comes from this change of device.
  GInputDeviceChanged = 0;
  Frame();
  EXPECT_EQ(GInputFromKeyboardMouse, 0);
  EXPECT_EQ(GInputDeviceChanged, 1);
  GInputDeviceChanged = 0;
  UserPressKey('E');
  Frame();
  EXPECT_EQ(GInputFromKeyboardMouse, 1);
  EXPECT_EQ(GInputDeviceChanged, 1);
}

TEST_F(WindowsClientPadTest, ThePadRumblesWithItsWaveformOnlyWhileItIsWhatThePlayerUses) {
  UForceFeedbackWaveform* Waveform = ConstructObject<UForceFeedbackWaveform>();
  FWaveformSample Sample;
  // The full amplitude and a fifth of it: 51 / 255 = 0.2.
  Sample.LeftAmplitude = 255;
  Sample.RightAmplitude = 51;
  Sample.Duration = 1.f;
  Waveform->Samples.AddItem(Sample);
  UForceFeedbackManager* Manager = ConstructObject<UForceFeedbackManager>();
  Manager->PlayForceFeedbackWaveform(Waveform, 1.f);
  Manager->ScaleAllWaveformsBy = 0.5f;

  GInputFromKeyboardMouse = 0;
  // The motors take 0 to 65535: 1.0 * 0.5 * 65535 = 32767.5 and 0.2 * 0.5 * 65535 = 6553.5, both
  // cut to whole numbers. Three calls of 0.1 s stay within the waveform's one second, so the zeros
  // below are not its end.
  ApplyForceFeedback(0, Manager, 0.1f);
  EXPECT_EQ(GetTestPadVibration(0).wLeftMotorSpeed, 32767);
  EXPECT_EQ(GetTestPadVibration(0).wRightMotorSpeed, 6553);
  GInputFromKeyboardMouse = 1;
  ApplyForceFeedback(0, Manager, 0.1f);
  EXPECT_EQ(GetTestPadVibration(0).wLeftMotorSpeed, 0) << "the keyboard is in use";
  // The pad is in use again, which leaves the switch as the only reason for the motor to stand
  // still.
  GInputFromKeyboardMouse = 0;
  GEngineSwitches.bForceFeedback = FALSE;
  ApplyForceFeedback(0, Manager, 0.1f);
  EXPECT_EQ(GetTestPadVibration(0).wLeftMotorSpeed, 0) << "NOFORCEFEEDBACK";
  // A global switch that the fixture does not reset.
  GEngineSwitches.bForceFeedback = TRUE;
}

TEST(WindowsClientAccessibilityTest, ShortcutsOfFeaturesOffAreDisabledForTheGameAndRestoredAtExit) {
  FConfigCacheIni Config;
  FConfigCacheIni* SavedConfig = GConfig;
  // Both the config and the ini name are swapped before the client initializes, so that what it
  // stores goes to the test's own config and file.
  GConfig = &Config;
  TCHAR SavedIni[MAX_INI_FILENAME];
  appStrcpy(SavedIni, GEngineIni);
  // The section is flushed: to a file of the test's own.
  const std::string Ini = testing::TempDir() + "WindowsClientAccessibilityTest.ini";
  appStrcpy(GEngineIni, Ini.c_str());
  ResetAccessibilitySettings();
  // The user switched sticky keys on; the other two are off.
  STICKYKEYS Sticky;
  // Read, changed and written back, so that just the one flag differs from the system's settings.
  SystemParametersInfo(SPI_GETSTICKYKEYS, sizeof(Sticky), &Sticky, 0);
  Sticky.dwFlags |= SKF_STICKYKEYSON;
  SystemParametersInfo(SPI_SETSTICKYKEYS, sizeof(Sticky), &Sticky, 0);
  const DWORD StickyBefore = Sticky.dwFlags;

  UWindowsClient* Client = ConstructObject<UWindowsClient>();
  Client->AddToRoot();
  Client->Initialize(nullptr);
  STICKYKEYS StickyNow;
  TOGGLEKEYS Toggle;
  FILTERKEYS Filter;
  SystemParametersInfo(SPI_GETSTICKYKEYS, sizeof(StickyNow), &StickyNow, 0);
  SystemParametersInfo(SPI_GETTOGGLEKEYS, sizeof(Toggle), &Toggle, 0);
  SystemParametersInfo(SPI_GETFILTERKEYS, sizeof(Filter), &Filter, 0);
  EXPECT_EQ(StickyNow.dwFlags, StickyBefore) << "switched on by the user: left alone";
  // The hotkey and its confirmation are turned off together, for each feature that is not in use.
  EXPECT_EQ(Toggle.dwFlags & (TKF_HOTKEYACTIVE | TKF_CONFIRMHOTKEY), 0u);
  EXPECT_EQ(Filter.dwFlags & (FKF_HOTKEYACTIVE | FKF_CONFIRMHOTKEY), 0u);
  for (const TCHAR* Key : {TEXT("StickyKeysHotkey"), TEXT("ToggleKeysHotkey"), TEXT("FilterKeysHotkey"),
                           TEXT("StickyKeysConfirmation"), TEXT("ToggleKeysConfirmation"), TEXT("FilterKeysConfirmation")}) {
    UBOOL bValue = FALSE;
    // The stored values are those from before the change: true for the hotkeys that are now off,
    // and for sticky keys too, which were not touched.
    EXPECT_TRUE(Config.GetBool(TEXT("WinDrv.Accessibility"), Key, bValue, GEngineIni)) << Key;
    EXPECT_TRUE(bValue) << Key;
  }

  Client->Shutdown();
  SystemParametersInfo(SPI_GETTOGGLEKEYS, sizeof(Toggle), &Toggle, 0);
  // Both flags are back, not just the hotkey.
  EXPECT_EQ(Toggle.dwFlags & (TKF_HOTKEYACTIVE | TKF_CONFIRMHOTKEY), TKF_HOTKEYACTIVE | TKF_CONFIRMHOTKEY);
  Client->RemoveFromRoot();
  ResetAccessibilitySettings();
  std::remove(Ini.c_str());
  appStrcpy(GEngineIni, SavedIni);
  // Config is a local object, so the global must stop pointing at it before the test returns.
  GConfig = SavedConfig;
}

TEST_F(WindowsClientTest, AFatalErrorGivesTheShortcutsBack) {
  TOGGLEKEYS Toggle;
  SystemParametersInfo(SPI_GETTOGGLEKEYS, sizeof(Toggle), &Toggle, 0);
  // The fixture's client turned it off in SetUp. Without this check the one after the broadcast
  // could pass with nothing restored.
  ASSERT_EQ(Toggle.dwFlags & TKF_HOTKEYACTIVE, 0u) << "off while the game runs";
  GFatalErrorHook.Broadcast(TEXT("test"));
  SystemParametersInfo(SPI_GETTOGGLEKEYS, sizeof(Toggle), &Toggle, 0);
  EXPECT_EQ(Toggle.dwFlags & TKF_HOTKEYACTIVE, (uint32_t)TKF_HOTKEYACTIVE);
  EXPECT_NE(Viewport->GetWindowHandle(), HWND{}) << "the port's window is the port's";
}

TEST_F(WindowsClientTest, FullScreenSwallowsTheWindowsKeysAndWindowedPassesThem) {
  const auto WaitForHook = [](UBOOL _bInstalled) {
    // The hook need not change within the Resize call, so its state is polled, yielding to other
    // threads. The number of tries is bounded, so a hook that does not change fails the test
    // instead of hanging it.
    for (INT Try = 0; Try < 100000 && IsKeyboardHookInstalled() != _bInstalled; ++Try) std::this_thread::yield();
    return IsKeyboardHookInstalled() == _bInstalled;
  };
  // The window has to count as active before full screen is asked for.
  GetWindowDriver().OnActivationChanged(TRUE);
  Viewport->Resize(1280, 720, TRUE);
  ASSERT_TRUE(WaitForHook(TRUE));
  // The counter is compared with its value at this point, so earlier openings do not matter.
  const uint32_t Opened = GetStartMenuOpenCount();
  UserPressKey(VK_LWIN);
  UserPressKey(VK_RWIN);
  EXPECT_EQ(GetStartMenuOpenCount(), Opened);
  UserPressKey('Q');
  EXPECT_EQ(Frame(), (Events{"0 Q pressed"})) << "other keys pass";
  // Leaving full screen also takes the hook away for the tests that follow.
  Viewport->Resize(1280, 720, FALSE);
  ASSERT_TRUE(WaitForHook(FALSE));
  UserPressKey(VK_LWIN);
  // Exactly one more: the two presses made in full screen are not delivered late.
  EXPECT_EQ(GetStartMenuOpenCount(), Opened + 1);
}

}  // namespace
