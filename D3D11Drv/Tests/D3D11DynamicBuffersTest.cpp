// Room for draws from memory: a directly drawing thread's own buffer, and the shared rings of
// pages while a thread records.
#include "D3D11TestDevice.h"
#include "D3D11DynamicBuffers.h"
#include "UnSync.h"
#include "WinDxgi.h"
#include "WinError.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks which offset and map type a draw's memory gets from the buffer manager, on a headless
// device. Draw copies a block in, unmaps the page and reduces the outcome to one number, which the
// tests compare after filling buffers or ring pages up to their edges. A thread between
// BeginRecording and EndRecording takes its room from the shared rings, otherwise from its own
// buffer. Each test gets a fresh manager and device.
class D3D11DynamicBuffersTest : public testing::Test {
protected:
  void SetUp() override {
    ResetD3D11Machine();
    MakeHeadlessD3D11Device(&Device, &Context);
    Buffers.SetDevice(Device, Context);
  }
  void TearDown() override {
    // The manager is a member and outlives this method, so its pages go while the device and
    // context are still held.
    Buffers.ReleasePages();
    if (Context) Context->Release();
    if (Device) Device->Release();
    ResetD3D11Machine();
  }
  // Vertex bytes of that size from the thread; the page's offset, or -1 with the error flag.
  INT Draw(INT _Thread, UINT _Bytes, DynamicBufferPage** _OutPage = nullptr) {
    std::vector<BYTE> Data(_Bytes, 0x5a);
    UINT Offset = 0;
    UBOOL bError = FALSE;
    DynamicBufferPage* Page = Buffers.AllocateAndCopy(_Thread, 1, _Bytes, Data.data(), FALSE, Offset, bError);
    if (_OutPage) *_OutPage = Page;
    if (Page) Buffers.Unmap(Page);
    return bError ? -1 : (INT)Offset;
  }

  FCriticalSection ImmediateLock;
  DynamicBufferManager Buffers{ImmediateLock};
  ID3D11Device* Device = nullptr;
  ID3D11DeviceContext* Context = nullptr;
};

TEST_F(D3D11DynamicBuffersTest, ADirectThreadAppendsToItsOwnBufferAndDiscardsWhenItWraps) {
  DynamicBufferPage* First = nullptr;
  EXPECT_EQ(Draw(0, 600000, &First), 0);
  EXPECT_EQ(Buffers.GetLastMapType(), (uint32_t)D3D11_MAP_WRITE_DISCARD);
  EXPECT_EQ(Draw(0, 600000), 0) << "600,000 more would pass the end of the buffer";
  EXPECT_EQ(Buffers.GetLastMapType(), (uint32_t)D3D11_MAP_WRITE_DISCARD);
  DynamicBufferPage* Third = nullptr;
  // The second draw restarted at 0 and ended at 600,000, so this one lands there and ends at
  // 601,000, with byte 600,999 its last.
  EXPECT_EQ(Draw(0, 1000, &Third), 600000);
  EXPECT_EQ(Buffers.GetLastMapType(), (uint32_t)D3D11_MAP_WRITE_NO_OVERWRITE);
  EXPECT_EQ(Third, First);
  const std::vector<uint8_t> Bytes = First->Buffer->GetContents();
  EXPECT_EQ(Bytes[0], 0x5a) << "appending kept what was written before";
  EXPECT_EQ(Bytes[600999], 0x5a);
  EXPECT_EQ(Draw(1, 1000), 0) << "another thread has a buffer of its own";
}

TEST_F(D3D11DynamicBuffersTest, ARecordedDrawNeedsLessThanAPage) {
  Buffers.BeginRecording(1);
  EXPECT_EQ(Draw(1, VertexRingPageBytes), -1);
  EXPECT_EQ(Buffers.GetRingCounter(FALSE), 0u) << "nothing taken";
  // One byte under the limit fits at offset 0, which also shows that the refused draw moved
  // nothing.
  EXPECT_EQ(Draw(1, VertexRingPageBytes - 1), 0);
  EXPECT_NE(Buffers.GetRingPage(FALSE, 0), nullptr);
  Buffers.EndRecording(1);
}

TEST_F(D3D11DynamicBuffersTest, TheThirtyThirdPageOfAFrameWrapsToPageZero) {
  Buffers.BeginRecording(2);
  DynamicBufferPage* PageZero = nullptr;
  ASSERT_EQ(Draw(2, VertexRingPageBytes / 2, &PageZero), 0);
  // Half a page each: the second half of a page is given up, so each draw takes a page.
  for (INT Page = 1; Page < NumRingPages; ++Page) ASSERT_EQ(Draw(2, VertexRingPageBytes / 2), 0) << Page;
  EXPECT_NE(Buffers.GetRingPage(FALSE, NumRingPages - 1), nullptr);
  DynamicBufferPage* Wrapped = nullptr;
  // Pages 0 to NumRingPages - 1 are used up, so this draw has to come back to the first page
  // object.
  EXPECT_EQ(Draw(2, VertexRingPageBytes / 2, &Wrapped), 0);
  EXPECT_EQ(Wrapped, PageZero);
  Buffers.EndRecording(2);
}

TEST_F(D3D11DynamicBuffersTest, TheRenderingThreadsEndOfRecordingMovesTheRingsToANewPage) {
  Buffers.BeginRecording(0);
  EXPECT_EQ(Draw(0, 100), 0);
  Buffers.EndRecording(0);
  // Only 100 bytes were used, yet the counter stands at a whole page: the rest of page 0 is given
  // up.
  EXPECT_EQ(Buffers.GetRingCounter(FALSE), (DWORD)VertexRingPageBytes);
  EXPECT_EQ(Buffers.GetRingCounter(TRUE), 0u) << "a ring at a page start stays";
  Buffers.ResetFrame();
  EXPECT_EQ(Buffers.GetRingCounter(FALSE), 0u);
}

}  // namespace
