// A fixture for the keyboard-and-mouse input: an empty registry of its own, the US keyboard, the
// cursor at rest, and an input manager (with its keyboard-and-mouse object) the test feeds with
// the engine's key and axis events, one frame at a time.
#pragma once

#include "GloamControllerInput.h"
#include "GloamInputManager.h"
#include "PCKeyboardMouseInput.h"
#include "PortRegistry.h"
#include "UnCoreGlobals.h"
#include "UnGC.h"
#include "WinWindow.h"
#include "WinKeyboard.h"
#include "WinRegistry.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

class FPCInputTest : public testing::Test {
protected:
  void SetUp() override {
    SetRegistryStoreInMemory();
    ClearRegistryCache();
    ResetKeyboard();
    ResetWindows();
    GUsingKeyboardMouse = 1;
    GUnclampedDeltaTime = 1.0 / 60.0;
    SetPCSingleButtonRunningJump(FALSE);
  }
  void TearDown() override {
    DestroyManager();
    SetPCSingleButtonRunningJump(FALSE);
    ResetKeyboard();
    ResetWindows();
    ResetRegistryStore();
    ClearRegistryCache();
  }

  // The manager and its keyboard-and-mouse object, made from the registry as it is now.
  FPCKeyboardMouseInput& MakeInput() {
    DestroyManager();
    Manager = ConstructObject<UGloamInputManager>();
    Manager->AddToRoot();
    Manager->Init();
    Input = GetPCKeyboardMouseInput();
    EXPECT_TRUE(Input);
    return *Input;
  }
  void DestroyManager() {
    if (!Manager) return;
    Manager->RemoveFromRoot();
    Manager = nullptr;
    Input = nullptr;
    UObject::CollectGarbage();
  }

  void Press(const TCHAR* _Key) { Manager->InputKey(0, FName(_Key), IE_Pressed); }
  void Release(const TCHAR* _Key) { Manager->InputKey(0, FName(_Key), IE_Released); }
  void MoveMouse(FLOAT _X, FLOAT _Y) {
    Manager->InputAxis(0, FName(TEXT("MouseX")), _X, 1.f / 60.f);
    Manager->InputAxis(0, FName(TEXT("MouseY")), _Y, 1.f / 60.f);
  }
  // The frame's end: the manager's tick.
  void EndFrame(FLOAT _DeltaSeconds = 1.f / 60.f) { Manager->Tick(_DeltaSeconds); }
  // The name's value from 0, and whether the keyboard and mouse handled it.
  FLOAT Value(const TCHAR* _Name, UBOOL* _bHandled = nullptr) const {
    FLOAT Result = 0.f;
    const UBOOL bHandled = Input->GetInputValue(Result, FName(_Name));
    if (_bHandled) *_bHandled = bHandled;
    return Result;
  }
  static void StoreInput(const ANSICHAR* _Name, DWORD _Value) {
    ASSERT_TRUE(RegWriteDword(_Name, PortRegistryInput, _Value));
  }
  static bool ReadInput(const ANSICHAR* _Name, DWORD& _Value) { return RegReadDword(_Name, PortRegistryInput, _Value); }

  UGloamInputManager* Manager = nullptr;
  FPCKeyboardMouseInput* Input = nullptr;
};
