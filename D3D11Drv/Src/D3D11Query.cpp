/*
 * Asks the GPU how many pixels were drawn and whether it has reached a given point. An occlusion
 * query holds up to two Direct3D queries, one for each eye: Decide prepares them, the begin and
 * end brackets pick one by the current scene pass, and GetOcclusionQueryResult adds up the counts.
 * An event query is ended by IssueEvent and then polled by WaitForEvent. Both kinds poll under the
 * immediate context's lock, give up on a result that stays pending too long, and pass failures to
 * NoteQueryResult so that a lost device is noticed.
 */
#include "D3D11Query.h"

#include <chrono>
#include <thread>

#include "D3D11.h"
#include "D3D11Commands.h"
#include "D3D11Drv.h"
#include "PdRenderSwitches.h"
#include "PortServices.h"
#include "UnClock.h"
#include "UnMathBase.h"
#include "UnSync.h"
#include "WinError.h"

namespace {
// A result that does not come within this long is reported not ready rather than block the frame.
constexpr double MaxQueryWaitSeconds = 0.5;

// The condition groups as (VR or port display option) ? 2 : 1, so either one alone asks for two
// queries.
INT EyesRendering() { return VrModeEnabled || GetPortServices().GetPortDisplayOption() ? 2 : 1; }
}  // namespace

D3D11OcclusionQuery::~D3D11OcclusionQuery() {
  for (ID3D11Query*& Query : Queries) {
    if (Query) Query->Release();
    Query = nullptr;
  }
}

// Runs at creation and at each reset. A query that exists is kept for an eye still in use and
// released for an eye no longer drawn; results and flags are cleared in both cases. With no device
// an eye has no query, so it can never be ended and later counts as visible.
void D3D11OcclusionQuery::Decide(ID3D11Device* _Device) {
  NumQueries = EyesRendering();
  for (INT Eye = 0; Eye < 2; ++Eye) {
    Results[Eye] = 0;
    bReady[Eye] = bEnded[Eye] = FALSE;
    if (Eye >= NumQueries) {
      if (Queries[Eye]) Queries[Eye]->Release();
      Queries[Eye] = nullptr;
    } else if (!Queries[Eye] && _Device) {
      D3D11_QUERY_DESC Desc;
      Desc.Query = D3D11_QUERY_OCCLUSION;
      if (_Device->CreateQuery(&Desc, &Queries[Eye]) != S_OK) Queries[Eye] = nullptr;
    }
  }
}

INT D3D11OcclusionQuery::CurrentEye() const {
  // A pass code with one of the mask's bits set belongs to eye 0, else to eye 1. The clamp then
  // folds eye 1 onto eye 0 when there is one query: code 0x08 gives 1, and Min(1, 0) gives 0.
  const INT Eye = (GScenePassCode & 0x17) ? 0 : 1;
  return Min(Eye, Max(NumQueries - 1, 0));
}

void BeginOcclusionQueryForEye(D3D11OcclusionQuery& _Query, ID3D11DeviceContext* _Context) {
  ID3D11Query* Query = _Query.Queries[_Query.CurrentEye()];
  if (_Context && Query) _Context->Begin(Query);
}

void EndOcclusionQueryForEye(D3D11OcclusionQuery& _Query, ID3D11DeviceContext* _Context) {
  const INT Eye = _Query.CurrentEye();
  // Leaving here keeps bEnded false, which is how the result reader knows that this eye has
  // nothing to wait for.
  if (!_Context || !_Query.Queries[Eye]) return;
  _Context->End(_Query.Queries[Eye]);
  _Query.bEnded[Eye] = TRUE;
}

// ---- the device's operations ----

FOcclusionQueryRHIRef D3D11Rhi::CreateOcclusionQuery() {
  D3D11OcclusionQuery* Query = new D3D11OcclusionQuery();
  Query->Decide(Device);
  return FOcclusionQueryRHIRef(Query);
}

void D3D11Rhi::ResetOcclusionQuery(FOcclusionQueryRHIParamRef _Query) {
  if (_Query) static_cast<D3D11OcclusionQuery*>(_Query)->Decide(Device);
}

UBOOL D3D11Rhi::GetOcclusionQueryResult(FOcclusionQueryRHIParamRef _Query, DWORD& _OutNumPixels, UBOOL _bWait) {
  if (!_Query) return FALSE;
  D3D11OcclusionQuery& Query = *static_cast<D3D11OcclusionQuery*>(_Query);
  UBOOL bReady = TRUE;
  DWORD Sum = 0;
  for (INT Eye = 0; Eye < Query.NumQueries; ++Eye) {
    // An eye that never drew its part counts as visible.
    if (!Query.bEnded[Eye]) {
      // With 40 pixels counted for one eye and the other never ended, the sum is 140.
      Sum += 100;
      continue;
    }
    if (!Query.bReady[Eye] && Query.Queries[Eye] && ImmediateContext) {
      const auto Poll = [&] {
        // The lock is held for one poll at a time, so other threads can use the context while this
        // one waits. The flags of 0 let GetData flush, so the commands it waits for do reach the
        // GPU.
        FScopeLock Lock(&ImmediateContextLock);
        return (INT)ImmediateContext->GetData(Query.Queries[Eye], &Query.Results[Eye], sizeof(QWORD), 0);
      };
      INT Result = Poll();
      if (Result == S_FALSE && _bWait) {
        const auto Start = std::chrono::steady_clock::now();
        const QWORD StartCycles = appCycles64();
        while (Result == S_FALSE &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() < MaxQueryWaitSeconds) {
          Result = Poll();
        }
        // A wait that timed out or failed is not added to the GPU wait time.
        if (Result == S_OK) AddGpuWaitCycles(appCycles64() - StartCycles);
      }
      // A result that came in is kept, and later calls read it without polling again until Decide
      // clears it.
      Query.bReady[Eye] = Result == S_OK;
      NoteQueryResult(Result);
      bReady = Query.bReady[Eye];
    }
    Sum += (DWORD)Query.Results[Eye];
  }
  _OutNumPixels = Sum;
  return bReady;
}

// ---- the contexts' brackets ----

void D3D11CommandContext::BeginOcclusionQuery(FOcclusionQueryRHIParamRef _Query) {
  FForwardingThreadRenderContext::BeginOcclusionQuery(_Query);
  if (_Query) BeginOcclusionQueryForEye(*static_cast<D3D11OcclusionQuery*>(_Query), DeviceContext);
}

void D3D11CommandContext::EndOcclusionQuery(FOcclusionQueryRHIParamRef _Query) {
  FForwardingThreadRenderContext::EndOcclusionQuery(_Query);
  if (_Query) EndOcclusionQueryForEye(*static_cast<D3D11OcclusionQuery*>(_Query), DeviceContext);
}

// ---- event queries ----

void D3D11EventQuery::InitDeviceObject() {
  ReleaseDeviceObject();
  ID3D11Device* Device = Rhi.GetDevice();
  ID3D11DeviceContext* Context = Rhi.GetImmediateContext();
  if (!Device || !Context) return;
  D3D11_QUERY_DESC Desc;
  Desc.Query = D3D11_QUERY_EVENT;
  if (Device->CreateQuery(&Desc, &Query) != S_OK) {
    Query = nullptr;
    return;
  }
  // Ended once at creation, so a wait before the first IssueEvent has an event to read.
  Context->End(Query);
}

void D3D11EventQuery::ReleaseDeviceObject() {
  if (Query) Query->Release();
  Query = nullptr;
}

void D3D11EventQuery::IssueEvent() {
  if (Query && Rhi.GetImmediateContext()) Rhi.GetImmediateContext()->End(Query);
}

void D3D11EventQuery::WaitForEvent() {
  ID3D11DeviceContext* Context = Rhi.GetImmediateContext();
  if (!Query || !Context) return;
  // Each pass has three ways on: pending for half a second gives up, S_OK with Done still zero
  // yields the thread and asks again, and an error is noted and ends the wait.
  for (;;) {
    uint32_t Done = 0;
    const auto Poll = [&] {
      FScopeLock Lock(&Rhi.GetImmediateContextLock());
      return (INT)Context->GetData(Query, &Done, sizeof(Done), 0);
    };
    INT Result = Poll();
    if (Result == S_FALSE) {
      const auto Start = std::chrono::steady_clock::now();
      const QWORD StartCycles = appCycles64();
      while (Result == S_FALSE) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() >= MaxQueryWaitSeconds) {
          return;
        }
        Result = Poll();
      }
      Rhi.AddGpuWaitCycles(appCycles64() - StartCycles);
    }
    if (Result == S_OK) {
      if (Done) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(0));
      continue;
    }
    Rhi.NoteQueryResult(Result);
    return;
  }
}
