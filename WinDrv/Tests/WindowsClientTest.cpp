// The window driver's client: the game window's key and mouse messages, as the port hands them to
// the window driver, reach the game viewport's client as the engine's key and axis events once a
// frame, and the viewport learns where the mouse is.
#include "PdGameWindow.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnGC.h"
#include "UnGameViewportClient.h"
#include "UnViewport.h"
#include "WinDrv.h"
#include "WinModules.h"
#include "WinWindow.h"
#include "WindowsClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A viewport client that writes down the input it gets.
class UInputRecordingViewportClient : public UGameViewportClient {
  DECLARE_CLASS(UInputRecordingViewportClient, UGameViewportClient, CLASS_Transient, WinDrvTest)

public:
  std::vector<std::string> Events;

  UBOOL InputKey(FViewport*, INT ControllerId, FName Key, EInputEvent Event, FLOAT, UBOOL) override {
    static const char* const EventNames[] = {"pressed", "released", "repeat", "double", "axis"};
    Events.push_back(std::to_string(ControllerId) + " " + std::string(*Key.ToString()) + " " + EventNames[Event]);
    return FALSE;
  }
  UBOOL InputAxis(FViewport*, INT, FName Key, FLOAT Delta, FLOAT, UBOOL) override {
    char Text[64];
    snprintf(Text, sizeof(Text), "%s %.0f", *Key.ToString(), Delta);
    Events.push_back(Text);
    return FALSE;
  }
};
IMPLEMENT_CLASS(UInputRecordingViewportClient) {}

namespace {

class FGameWindow : public PdGameWindowQueries {
public:
  HWND Window{};
  HWND GetWindowHandle() override { return Window; }
  bool IsWindowFocused() override { return true; }
  PdHudRect GetWideHudRect() override { return PdHudRect(); }
};

// The game window at (0, 0), 640 x 360, showing a viewport of 1280 x 720.
class WindowsClientTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("WinDrvTest"),
                                         [](FNativePackageContents& P) { P.Class<UInputRecordingViewportClient>(); });
    ResetWindows();
    ResetKeyboard();
    Window.Window = CreateWindowEx(0, "Gloam", "Gloam", 0, 0, 0, 640, 360, HWND{}, nullptr, nullptr, nullptr);
    SetActiveWindow(Window.Window);
    Previous = SetPdGameWindowQueries(&Window);
    Engine = ConstructObject<UGameEngine>();
    Engine->AddToRoot();
    Recorder = ConstructObject<UInputRecordingViewportClient>(Engine);
    Engine->GameViewport = Recorder;
    Viewport = std::make_unique<FViewport>(Recorder);
    Viewport->Resize(1280, 720, FALSE);
    Engine->GameViewportFrame = Viewport.get();
    GEngine = Engine;
    Client = ConstructObject<UWindowsClient>(Engine);
    Client->Init();
    // Left over from other tests.
    TArray<FWindowInputMessage> Stale;
    GetWindowDriver().TakeInputMessages(Stale);
  }
  void TearDown() override {
    GEngine = nullptr;
    Engine->GameViewport = nullptr;
    Engine->GameViewportFrame = nullptr;
    Viewport.reset();
    Engine->RemoveFromRoot();
    UObject::CollectGarbage();
    SetPdGameWindowQueries(Previous);
    ResetWindows();
  }
  // The port's frame work (the window's messages to the window driver), then the client's.
  std::vector<std::string> Frame() {
    MSG Message;
    while (PeekMessage(&Message, Window.Window, 0, 0, PM_REMOVE)) {
      GetWindowDriver().OnWindowMessage(Message.message, Message.wParam, Message.lParam);
    }
    Recorder->Events.clear();
    Client->Tick(1.f / 60.f);
    return Recorder->Events;
  }

  FGameWindow Window;
  PdGameWindowQueries* Previous = nullptr;
  UGameEngine* Engine = nullptr;
  UInputRecordingViewportClient* Recorder = nullptr;
  std::unique_ptr<FViewport> Viewport;
  UWindowsClient* Client = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(WindowsClientTest, KeysBecomeTheEnginesKeyEventsWithTheirSides) {
  UserKeyDown('W');
  UserKeyDown('W');
  UserKeyUp('W');
  UserKeyDown(VK_RSHIFT);
  UserKeyDown(VK_LSHIFT);
  UserKeyDown(VK_RCONTROL);
  UserKeyDown(VK_LMENU);
  UserKeyDown(0x74);  // F5, with Alt held
  UserKeyDown(VK_OEM_3);
  UserKeyDown(VK_APPS);  // no engine key
  EXPECT_EQ(Frame(), (Events{"0 W pressed", "0 W repeat", "0 W released", "0 RightShift pressed", "0 LeftShift pressed",
                             "0 RightControl pressed", "0 LeftAlt pressed", "0 F5 pressed", "0 Tilde pressed"}));
  EXPECT_EQ(WindowDriverInputFlag, 1);
  EXPECT_EQ(Frame(), Events{}) << "each message once";
}

TEST_F(WindowsClientTest, TheMouseGivesButtonsWheelNotchesAndItsRawMovementOnceAFrame) {
  GUsingKeyboardMouse = 0;
  SetCursorPos(100, 50);
  UserMouseButton(UserButton_Left, true);
  UserMouseButton(UserButton_Right, true);
  UserMouseButton(UserButton_X1, true);
  UserMouseButton(UserButton_X2, true);
  UserTurnWheel(2);
  UserTurnWheel(-1);
  UserMoveMouseBy(5, 3);
  UserMoveMouseBy(2, -10);
  EXPECT_EQ(Frame(), (Events{"0 LeftMouseButton pressed", "0 RightMouseButton pressed", "0 ThumbMouseButton pressed",
                             "0 ThumbMouseButton2 pressed", "0 MouseScrollUp pressed", "0 MouseScrollUp released",
                             "0 MouseScrollUp pressed", "0 MouseScrollUp released", "0 MouseScrollDown pressed",
                             "0 MouseScrollDown released", "MouseX 7", "MouseY 7"}));
  // The cursor at (107, 43) of the window is (214, 86) of the viewport, twice its size.
  EXPECT_EQ(Viewport->GetMouseX(), 214);
  EXPECT_EQ(Viewport->GetMouseY(), 86);
  EXPECT_EQ(GUsingKeyboardMouse, 0) << "only keys tell that the keyboard is in use";
  UserKeyDown('E');
  Frame();
  EXPECT_EQ(GUsingKeyboardMouse, 1);
}

// The pads' stand-in: pad 0 connected, its packet number as the test sets it.
DWORD GPadPacket = 0;
DWORD StandInGetPadState(DWORD _Pad, void* _State) {
  if (_Pad != 0) return 1167;
  *static_cast<DWORD*>(_State) = GPadPacket;
  return 0;
}

TEST_F(WindowsClientTest, TheLastInputIsTheKeyboardAndMouseUntilAPadChanges) {
  const FStandInExport Exports[] = {{"XInputGetState", ToFarProc(&StandInGetPadState)}};
  FScopedStandInModule Pads("XInput9_1_0.dll", Exports, 1);
  ASSERT_TRUE(Pads.IsRegistered());
  GLastInputWasKeyboardMouse = TRUE;
  GPadPacket = 5;
  Frame();
  EXPECT_TRUE(GLastInputWasKeyboardMouse) << "a pad read the first time has not changed";
  Frame();
  EXPECT_TRUE(GLastInputWasKeyboardMouse) << "nor when its state stays";
  GPadPacket = 6;
  Frame();
  EXPECT_FALSE(GLastInputWasKeyboardMouse);
  UserMoveMouseBy(3, 0);
  Frame();
  EXPECT_TRUE(GLastInputWasKeyboardMouse) << "the mouse";
  GPadPacket = 7;
  Frame();
  EXPECT_FALSE(GLastInputWasKeyboardMouse);
  UserKeyDown('E');
  Frame();
  EXPECT_TRUE(GLastInputWasKeyboardMouse) << "a key";
}

}  // namespace
