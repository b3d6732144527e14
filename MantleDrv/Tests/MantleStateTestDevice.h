// The started device of MantleDeviceTest for the state tracking, the descriptor windows and the
// shared constants: the rendering thread's context and the chain root at hand, and the global
// state record empty before and after each test.
#pragma once

#include "MantleResourceStates.h"
#include "MantleTestDevice.h"

class FMantleTestDevice : public MantleDeviceTest {
protected:
  void SetUp() override {
    MantleDeviceTest::SetUp();
    Root = GetMantleChainRoot();
    Context = &Main();
    GetGlobalStateRecord().Images.Empty();
    GetGlobalStateRecord().Memories.Empty();
  }
  void TearDown() override {
    MantleDeviceTest::TearDown();
    GetGlobalStateRecord().Images.Empty();
    GetGlobalStateRecord().Memories.Empty();
  }

  // A new frame of the rendering thread's context: emptied and linked under the root again.
  void NextFrame() {
    GetGpuMemoryManager().EndMemoryFrame();
    ResetContext(*Context);
    Context->Parent = Root;
    Context->bParentIsRoot = true;
    Root->Child = Context;
  }

  MantleCommandContext* Root = nullptr;
  MantleCommandContext* Context = nullptr;
};
