// The window driver's client: the engine's devices on Windows. It owns the DirectInput system mouse,
// the four XInput pad slots, the keyboard-hook thread, the queue of window messages for the
// viewports, the list of viewports, the key-name tables (Windows virtual keys and pad buttons to the
// engine's key names) and the Windows accessibility shortcuts it switches off while the game runs.
// Once a frame it reads the mouse's buffered movement into the engine's "MouseX"/"MouseY" axes and
// wheel keys, lets each viewport poll its keys and pads, and hands the queued window messages to
// their viewports.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnClient.h"
#include "UnExec.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnString.h"
#include "WinSystem.h"
#include "WinWindow.h"

class FCriticalSection;
class FViewport;
class FViewportClient;
class FWinDrvWindowViewport;
class IDirectInput8;
class IDirectInputDevice8;
class UAkAudioDevice;
class UEngine;

// A pad slot: what the last poll read, and when held buttons repeat.
struct FWinDrvControllerSlot {
  enum { NumButtons = 16, XInputDevice = 1 };
  INT DeviceKind = XInputDevice;
  INT ControllerIndex = 0;
  // By button slot; the triggers keep their 0-255 value.
  INT ButtonStates[NumButtons] = {};
  DOUBLE NextRepeatTimes[NumButtons] = {};
  BYTE LeftTrigger = 0;
  BYTE RightTrigger = 0;
  UBOOL DPad[4] = {};
  // 1: XInput is asked for this slot at the next poll.
  INT ProbeMark = 0;
};

// A window message waiting for the game thread, for the viewport whose window had it.
struct FWinDrvQueuedMessage {
  FWinDrvWindowViewport* Viewport = nullptr;
  HWND Window{};
  DWORD Message = 0;
  UPTRINT WParam = 0;
  PTRINT LParam = 0;
  // The modifiers as the message came (negative: down).
  SWORD LeftControl = 0;
  SWORD RightControl = 0;
  SWORD LeftShift = 0;
  SWORD RightShift = 0;
  SWORD Alt = 0;
};

class UWindowsClient : public UClient, public FExec {
  DECLARE_CLASS(UWindowsClient, UClient, CLASS_Transient | CLASS_Config, WinDrv)

public:
  enum { NumPadButtons = FWinDrvControllerSlot::NumButtons };

  UWindowsClient();

  // The engine's start-up step: Initialize with the engine.
  void Init() override;
  void Initialize(UEngine* _Engine);
  void Tick(FLOAT _DeltaSeconds) override;
  const UBOOL* GetMouseRoutingFlag() const override { return &bRouteMouseToGame; }
  FViewport* CreateGameViewport(FViewportClient* _ViewportClient, const TCHAR* _Name, UINT _SizeX,
                                UINT _SizeY) override;
  void CloseViewport(FViewport* _Viewport) override;
  void Shutdown() override;
  void BeginDestroy() override;

  void SetProcessMessages(UBOOL _bOn) { bProcessMessages = _bOn ? 1 : 0; }
  // A viewport with a window of its own under the parent; its engine viewport.
  FViewport* CreateChildViewport(FViewportClient* _ViewportClient, HWND _ParentWindow, const TCHAR* _Name, UINT _SizeX,
                                 UINT _SizeY);
  FViewport* FindPlayInEditorViewport();
  UAkAudioDevice* GetAudioDevice();
  void StopAllVibration();
  // The engine's name of a virtual key; None for a code above 254 or without a name.
  FName GetKeyName(INT _VirtualKey) const;
  // The virtual key of an engine key name; 0 for none.
  BYTE GetKeyCode(FName _KeyName) const;
  FName GetPadButtonName(INT _Slot) const { return PadButtonNames[_Slot]; }
  const BYTE* GetPadButtonMap() const { return PadButtonMap; }

  // PARANOIDDEVICELOSTCHECKING, USENEWMOUSEINPUT.
  UBOOL Exec(const TCHAR* _Cmd, FOutputDevice& _Ar) override;
  UBOOL ExecConsoleCommand(const TCHAR* _Cmd, FOutputDevice& _Ar) { return Exec(_Cmd, _Ar); }
  void EmergencyShutdown();

  // The mouse's buffered events: steps 1 to 4 of the tick.
  void ProcessMouseInput(FLOAT _DeltaSeconds);
  // Polls the mouse; when that fails, acquires it again for the foreground window. Whether the
  // mouse can be read.
  UBOOL ReacquireMouse();
  // Discards what the mouse buffered (a capture begins).
  void DiscardMouseEvents();
  // The mouse is read for this window from now on (non-exclusive, while it is in front).
  void BindMouseToWindow(HWND _Window);

  // The window messages, queued by the window's thread for the game thread with the modifiers' state.
  void QueueMessage(FWinDrvWindowViewport* _Viewport, DWORD _Message, UPTRINT _WParam, PTRINT _LParam);
  void QueueMessage(const FWinDrvQueuedMessage& _Message);
  void DrainMessageQueue();
  // Drops a viewport's queued messages (it goes).
  void ForgetViewportMessages(FWinDrvWindowViewport* _Viewport);
  INT GetQueuedMessageCount();

  // Configured ("WinDrv.WindowsClient" of the engine configuration).
  UBOOL AllowJoystickInput = TRUE;
  UBOOL AllowJoystickInputUnfocused = FALSE;
  UBOOL AllowMouseInput = TRUE;
  FString VRServerIP;
  FString VRServerPort;
  // Whether the mouse's movement drives the game's mouse input (the input manager copies it).
  UBOOL bRouteMouseToGame = TRUE;

  UEngine* Engine = nullptr;
  FString WindowClassName;
  DWORD LastMouseXTime = 0;
  DWORD LastMouseYTime = 0;
  INT bProcessMessages = 1;
  FLOAT ControllerReprobeCountdown = 0.5f;
  INT NextReprobeSlot = 0;
  STICKYKEYS SavedStickyKeys;
  TOGGLEKEYS SavedToggleKeys;
  FILTERKEYS SavedFilterKeys;

private:
  void ReadAccessibilityShortcuts();
  void ApplyAccessibilityShortcuts(UBOOL _bRestore);
  void FlushAccessibilitySection();
  void HandleWheel(FWinDrvWindowViewport* _Viewport, INT _Value);

  FName KeyNames[256];
  TMap<FName, BYTE> KeyCodes;
  BYTE PadButtonMap[NumPadButtons] = {};
  FName PadButtonNames[NumPadButtons];
  FCriticalSection* MessageQueueLock = nullptr;
  TArray<FWinDrvQueuedMessage> MessageQueue;
  INT MessageQueueCount = 0;
  UBOOL bInitialized = FALSE;
  UBOOL bShutDown = FALSE;
};

// The process's window-driver state, from Initialize to Shutdown.
TArray<FWinDrvWindowViewport*>& GetWinDrvViewports();
TArray<FWinDrvControllerSlot>& GetWinDrvControllerSlots();
// 1: the mouse's movement adds up over the tick; 0: each event is its own axis event.
extern INT GUseNewMouseInput;
