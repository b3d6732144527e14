/*
 * Exercises a Direct3D 11 runtime whose hardware is described by an FD3D11Machine, from loading
 * the module to replaying command lists. The tests create a device on the first adapter, drive it
 * through the public interfaces, and compare results with return codes, reference counts, global
 * counters and draw records. Draws are kept as records only while an FD3D11DrawRecorder is alive,
 * so its place in a test decides which draws are seen. Reference counts matter throughout: objects
 * are released by hand, and three of the tests end by expecting no live objects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "D3D11.h"
#include "D3DX11.h"
#include "WinDxgi.h"
#include "WinError.h"
#include "WinModules.h"

namespace {

// The machine is set through a free function and outlasts the test that set it. Resetting on both
// sides keeps a refusal or a busy GPU out of the next test, even when a failed assertion ends a
// test early.
class D3D11Test : public ::testing::Test {
 protected:
  void SetUp() override { ResetD3D11Machine(); }
  void TearDown() override { ResetD3D11Machine(); }

  // The caller receives one reference and has to release it. The factory is let go here, so the
  // adapter must be usable without it. EXPECT is used because the fatal assertions work only in
  // functions returning void.
  static IDXGIAdapter* FirstAdapter() {
    IDXGIFactory* Factory = nullptr;
    EXPECT_EQ(CreateDXGIFactory(&Factory), S_OK);
    IDXGIAdapter* Adapter = nullptr;
    EXPECT_EQ(Factory->EnumAdapters(0, &Adapter), S_OK);
    Factory->Release();
    return Adapter;
  }

  // Best level first, with nothing below 10_0. The calls pass the count 3 separately, so it has to
  // change with this array.
  static const D3D_FEATURE_LEVEL* GameLevels() {
    static const D3D_FEATURE_LEVEL Levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                               D3D_FEATURE_LEVEL_10_0};
    return Levels;
  }
};

TEST_F(D3D11Test, TheRuntimeIsTheSystemsModuleAndTheDeviceTakesTheFirstLevelTheHardwareOffers) {
  // Registered before LoadLibrary, which then looks the module up by name just as it would a
  // system one.
  RegisterD3D11Runtime();
  HMODULE Runtime = LoadLibrary("d3d11.dll");
  ASSERT_NE(Runtime, nullptr);
  const PFN_D3D11_CREATE_DEVICE Create =
      reinterpret_cast<PFN_D3D11_CREATE_DEVICE>(GetProcAddress(Runtime, "D3D11CreateDevice"));
  ASSERT_NE(Create, nullptr);
  IDXGIAdapter* Adapter = FirstAdapter();

  // The third case offers hardware below all three requested levels, so creation fails. Its
  // expected level 9_1 is the value Level starts with below, so an output the call leaves alone
  // passes.
  const struct {
    D3D_FEATURE_LEVEL Hardware;
    HRESULT Result;
    D3D_FEATURE_LEVEL Obtained;
  } Cases[] = {
      {D3D_FEATURE_LEVEL_11_0, S_OK, D3D_FEATURE_LEVEL_11_0},
      {D3D_FEATURE_LEVEL_10_1, S_OK, D3D_FEATURE_LEVEL_10_1},
      {D3D_FEATURE_LEVEL_9_3, DXGI_ERROR_UNSUPPORTED, D3D_FEATURE_LEVEL_9_1},
  };
  for (const auto& Case : Cases) {
    // Names the hardware level in any failure message from this round of the loop.
    SCOPED_TRACE(Case.Hardware);
    FD3D11Machine Machine;
    Machine.MaxFeatureLevel = Case.Hardware;
    // The machine has to be in place before Create, which picks the level from it.
    SetD3D11Machine(Machine);
    ID3D11Device* Device = nullptr;
    ID3D11DeviceContext* Context = nullptr;
    D3D_FEATURE_LEVEL Level = D3D_FEATURE_LEVEL_9_1;
    EXPECT_EQ(Create(Adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, GameLevels(), 3, D3D11_SDK_VERSION, &Device, &Level,
                     &Context),
              Case.Result);
    EXPECT_EQ(Level, Case.Obtained);
    // The unsupported case yields no device and no context, so there is nothing to query or
    // release.
    if (Device) {
      EXPECT_EQ(Device->GetFeatureLevel(), Case.Obtained);
      Context->Release();
      Device->Release();
    }
  }

  // The rules of the call: an adapter goes with the unknown driver type, and SDK version 7.
  ID3D11Device* Device = nullptr;
  // The machine is still the 9_3 one from the last case, so E_INVALIDARG also shows that the
  // arguments are judged before the levels.
  EXPECT_EQ(Create(Adapter, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, GameLevels(), 3, D3D11_SDK_VERSION, &Device, nullptr,
                   nullptr),
            E_INVALIDARG);
  EXPECT_EQ(Create(Adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, GameLevels(), 3, 6, &Device, nullptr, nullptr),
            E_INVALIDARG);
  FD3D11Machine Refusing;
  Refusing.bDevicesRefused = true;
  SetD3D11Machine(Refusing);
  EXPECT_EQ(Create(Adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, GameLevels(), 3, D3D11_SDK_VERSION, &Device, nullptr,
                   nullptr),
            E_FAIL);
  // Device started as null, and three failed calls in a row must have left it so.
  EXPECT_EQ(Device, nullptr);
  // The adapter is still held at this point, so it is not among the objects this counter covers.
  EXPECT_EQ(GetD3D11Counters().DevicesAlive, 0u);
  EXPECT_EQ(GetD3D11Counters().ObjectsAlive, 0u);
  Adapter->Release();
  // Comes last because Create points into the module.
  FreeLibrary(Runtime);
}

// Follows one draw from source text to its record: compile two shaders, create buffers and a
// render target view, bind them, draw, and compare the record with what was bound. The refused
// calls on the way check the rules of each step.
TEST_F(D3D11Test, ADrawRecordsWhatWasBoundAndTheBuffersAsDrawn) {
  IDXGIAdapter* Adapter = FirstAdapter();
  ID3D11Device* Device = nullptr;
  ID3D11DeviceContext* Context = nullptr;
  ASSERT_EQ(D3D11CreateDevice(Adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, GameLevels(), 3, D3D11_SDK_VERSION, &Device,
                              nullptr, &Context),
            S_OK);
  // The device was created successfully and needs no further help from the caller's adapter
  // reference.
  Adapter->Release();

  // Both entry points live in one source, so each compile picks its own by name and profile.
  const char Source[] = "float4 Main(float2 p : POSITION) : SV_POSITION { return float4(p, 0, 1); }\n"
                        "float4 Colour() : SV_TARGET { return 1; }";
  ID3D10Blob* VertexCode = nullptr;
  ID3D10Blob* Errors = nullptr;
  // The length leaves out the array's terminator, since the compiler takes pointer and length.
  ASSERT_EQ(D3DX11CompileFromMemory(Source, sizeof(Source) - 1, nullptr, nullptr, nullptr, "Main", "vs_4_0", 0, 0,
                                    nullptr, &VertexCode, &Errors, nullptr),
            S_OK);
  ID3D10Blob* PixelCode = nullptr;
  // The source name passed here becomes the start of the message; with null it would read
  // "memory".
  EXPECT_EQ(D3DX11CompileFromMemory(Source, sizeof(Source) - 1, "quad", nullptr, nullptr, "Missing", "ps_4_0", 0, 0,
                                    nullptr, &PixelCode, &Errors, nullptr),
            E_FAIL);
  ASSERT_NE(Errors, nullptr);
  // Reading the blob as a C string works because error messages are stored with their terminator.
  EXPECT_EQ(std::string((const char*)Errors->GetBufferPointer()), "quad: error X3501: 'Missing': entrypoint not found");
  Errors->Release();
  // Null for Errors is allowed, and the earlier failure left nothing in PixelCode that would need
  // a release.
  ASSERT_EQ(D3DX11CompileFromMemory(Source, sizeof(Source) - 1, nullptr, nullptr, nullptr, "Colour", "ps_4_0", 0, 0,
                                    nullptr, &PixelCode, nullptr, nullptr),
            S_OK);

  ID3D11VertexShader* VertexShader = nullptr;
  ID3D11PixelShader* PixelShader = nullptr;
  // Code of one stage is no shader of the other.
  EXPECT_EQ(Device->CreateVertexShader(PixelCode->GetBufferPointer(), PixelCode->GetBufferSize(), nullptr, &VertexShader),
            E_INVALIDARG);
  ASSERT_EQ(Device->CreateVertexShader(VertexCode->GetBufferPointer(), VertexCode->GetBufferSize(), nullptr,
                                       &VertexShader),
            S_OK);
  ASSERT_EQ(Device->CreatePixelShader(PixelCode->GetBufferPointer(), PixelCode->GetBufferSize(), nullptr, &PixelShader),
            S_OK);

  D3D11_BUFFER_DESC VertexDesc;
  // 16 bytes hold the four floats of Corner. Dynamic usage with CPU write access is what mapping
  // with discard requires.
  VertexDesc.ByteWidth = 16;
  VertexDesc.Usage = D3D11_USAGE_DYNAMIC;
  VertexDesc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
  VertexDesc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  ID3D11Buffer* Vertices = nullptr;
  ASSERT_EQ(Device->CreateBuffer(&VertexDesc, nullptr, &Vertices), S_OK);
  // Usage stays at its default here, as the contents are set through UpdateSubresource rather than
  // by mapping.
  D3D11_BUFFER_DESC ConstantDesc;
  ConstantDesc.ByteWidth = 16;
  ConstantDesc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  ID3D11Buffer* Constants = nullptr;
  ASSERT_EQ(Device->CreateBuffer(&ConstantDesc, nullptr, &Constants), S_OK);

  D3D11_TEXTURE2D_DESC TextureDesc;
  TextureDesc.Width = 64;
  TextureDesc.Height = 32;
  TextureDesc.Format = DXGI_FORMAT_R8G8B8A8_TYPELESS;
  TextureDesc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
  ID3D11Texture2D* Texture = nullptr;
  ASSERT_EQ(Device->CreateTexture2D(&TextureDesc, nullptr, &Texture), S_OK);
  ID3D11RenderTargetView* Target = nullptr;
  // A typeless texture needs a typed view of its family.
  EXPECT_EQ(Device->CreateRenderTargetView(Texture, nullptr, &Target), E_INVALIDARG);
  D3D11_RENDER_TARGET_VIEW_DESC TargetDesc;
  // Refused although it is a typed format: its texels have four 16-bit channels, while the
  // texture's have four 8-bit ones.
  TargetDesc.Format = DXGI_FORMAT_R16G16B16A16_UNORM;
  EXPECT_EQ(Device->CreateRenderTargetView(Texture, &TargetDesc, &Target), E_INVALIDARG);
  TargetDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
  ASSERT_EQ(Device->CreateRenderTargetView(Texture, &TargetDesc, &Target), S_OK);
  EXPECT_EQ(Texture->GetReferenceCount(), 2u);  // the view holds its texture

  const float Colour[4] = {0.f, 0.f, 0.f, 0.f};
  Context->UpdateSubresource(Constants, 0, nullptr, Colour, 0, 0);
  D3D11_MAPPED_SUBRESOURCE Mapped;
  // pData may be written only between Map and Unmap, so the copy has to happen before the draw
  // that uses the buffer.
  ASSERT_EQ(Context->Map(Vertices, 0, D3D11_MAP_WRITE_DISCARD, 0, &Mapped), S_OK);
  const float Corner[4] = {-1.f, 1.f, 0.f, 0.f};
  memcpy(Mapped.pData, Corner, sizeof(Corner));
  Context->Unmap(Vertices, 0);
  const uint32_t Stride = 16, Offset = 0;
  Context->IASetVertexBuffers(0, 1, &Vertices, &Stride, &Offset);
  Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  Context->VSSetShader(VertexShader, nullptr, 0);
  Context->PSSetShader(PixelShader, nullptr, 0);
  // Slot 0 of the pixel stage is the buffer whose bytes appear later as PixelConstants.
  Context->PSSetConstantBuffers(0, 1, &Constants);
  Context->OMSetRenderTargets(1, &Target, nullptr);
  D3D11_VIEWPORT Viewport;
  Viewport.Width = 64.f;
  Viewport.Height = 32.f;
  Viewport.MaxDepth = 1.f;
  Context->RSSetViewports(1, &Viewport);
  // Without a recorder a context draws for ever and keeps nothing.
  const uint32_t DrawsBefore = GetD3D11Counters().Draws;
  // Comparing with the count taken before makes the check independent of earlier draws; the loop
  // must add exactly 10000.
  for (int Frame = 0; Frame < 10000; ++Frame) Context->Draw(4, 0);
  EXPECT_EQ(GetD3D11Counters().Draws, DrawsBefore + 10000u);
  std::vector<FD3D11DrawRecord> Unrecorded;
  // A context without records still answers true, with an empty list.
  ASSERT_TRUE(GetD3D11Draws(Context, &Unrecorded));
  EXPECT_TRUE(Unrecorded.empty());
  // Recording starts with this object's construction, so the 10000 draws above stay out and the
  // next one is the only record.
  FD3D11DrawRecorder Recorder;
  Context->Draw(4, 0);
  // The record keeps the constants as drawn, not as they are later.
  const float Later[4] = {1.f, 1.f, 1.f, 1.f};
  Context->UpdateSubresource(Constants, 0, nullptr, Later, 0, 0);

  std::vector<FD3D11DrawRecord> Draws;
  ASSERT_TRUE(GetD3D11Draws(Context, &Draws));
  // One record although the context has drawn 10001 times.
  ASSERT_EQ(Draws.size(), 1u);
  EXPECT_EQ(Draws[0].RenderTarget, Target);
  EXPECT_EQ(Draws[0].PixelShader, PixelShader);
  EXPECT_EQ(Draws[0].Topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  EXPECT_EQ(Draws[0].Viewport.Width, 64.f);
  // The record holds the vertex buffer whole, all 16 bytes, whatever vertex count the draw named.
  ASSERT_EQ(Draws[0].Vertices.size(), 16u);
  EXPECT_EQ(memcmp(Draws[0].Vertices.data(), Corner, 16), 0);
  ASSERT_EQ(Draws[0].PixelConstants.size(), 16u);
  // Compared with the zeros of Colour; a record that merely pointed at the buffer would show the
  // ones of Later.
  EXPECT_EQ(memcmp(Draws[0].PixelConstants.data(), Colour, 16), 0);

  // Clearing the state lets go of what was bound: only the owners' references are left.
  Context->ClearState();
  // Draws is still in scope, so the pointer in its record evidently holds no reference of its own.
  EXPECT_EQ(Target->GetReferenceCount(), 1u);
  // The view goes before its texture. The shared base interface lets one loop release objects of
  // different kinds.
  for (IDXGIObject* Object : std::initializer_list<IDXGIObject*>{Target, Texture, Constants, Vertices, PixelShader,
                                                                 VertexShader, PixelCode, VertexCode}) {
    Object->Release();
  }
  Context->Release();
  // A count of zero shows that neither the context nor any released object still holds the device.
  EXPECT_EQ(Device->Release(), 0u);
  EXPECT_EQ(GetD3D11Counters().ObjectsAlive, 0u);
}

// Sets the machine after the device exists, so the query and the format support must follow the
// machine as it is when asked, not as it was at creation.
TEST_F(D3D11Test, AnEventQueryAnswersOnceTheBusyGpuIsDoneAndRgba16BlendingIsTheMachines) {
  IDXGIAdapter* Adapter = FirstAdapter();
  ID3D11Device* Device = nullptr;
  ID3D11DeviceContext* Context = nullptr;
  ASSERT_EQ(D3D11CreateDevice(Adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, GameLevels(), 3, D3D11_SDK_VERSION, &Device,
                              nullptr, &Context),
            S_OK);
  Adapter->Release();
  FD3D11Machine Machine;
  // Two polls find the GPU busy, so the third is the first to succeed.
  Machine.BusyPolls = 2;
  Machine.bRgba16Blendable = false;
  SetD3D11Machine(Machine);

  D3D11_QUERY_DESC Desc;
  ID3D11Query* Query = nullptr;
  ASSERT_EQ(Device->CreateQuery(&Desc, &Query), S_OK);
  EXPECT_EQ(Context->GetData(Query, nullptr, 0, 0), DXGI_ERROR_INVALID_CALL);  // not ended
  Context->End(Query);
  // The repeated line is intended: each poll uses up one of the two busy answers.
  EXPECT_EQ(Context->GetData(Query, nullptr, 0, 0), S_FALSE);
  EXPECT_EQ(Context->GetData(Query, nullptr, 0, 0), S_FALSE);
  EXPECT_EQ(Context->GetData(Query, nullptr, 0, 0), S_OK);
  Query->Release();

  uint32_t Support = 0;
  ASSERT_EQ(Device->CheckFormatSupport(DXGI_FORMAT_R16G16B16A16_UNORM, &Support), S_OK);
  // Rendering to the format and blending in it are separate answers; this machine allows the first
  // and denies the second.
  EXPECT_TRUE(Support & D3D11_FORMAT_SUPPORT_RENDER_TARGET);
  EXPECT_FALSE(Support & D3D11_FORMAT_SUPPORT_BLENDABLE);
  Context->Release();
  Device->Release();
}

// Records two draws with different constants and topologies on a deferred context, checks that
// nothing has happened yet, then runs the list between checks on the immediate context's own
// state.
TEST_F(D3D11Test, ADeferredContextsDrawsReachTheGpuOnlyWhenItsCommandListRunsWithTheStateTheyWereRecordedUnder) {
  IDXGIAdapter* Adapter = FirstAdapter();
  ID3D11Device* Device = nullptr;
  ID3D11DeviceContext* Immediate = nullptr;
  ASSERT_EQ(D3D11CreateDevice(Adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, GameLevels(), 3, D3D11_SDK_VERSION, &Device,
                              nullptr, &Immediate),
            S_OK);
  Adapter->Release();
  ID3D11DeviceContext* Deferred = nullptr;
  // The flags argument must be 0.
  EXPECT_EQ(Device->CreateDeferredContext(1, &Deferred), E_INVALIDARG);
  ASSERT_EQ(Device->CreateDeferredContext(0, &Deferred), S_OK);
  EXPECT_EQ(Deferred->GetType(), D3D11_DEVICE_CONTEXT_DEFERRED);
  EXPECT_EQ(Immediate->GetType(), D3D11_DEVICE_CONTEXT_IMMEDIATE);
  ID3D11CommandList* List = nullptr;
  // Only a deferred context can be finished into a list; the immediate one refuses.
  EXPECT_EQ(Immediate->FinishCommandList(false, &List), DXGI_ERROR_INVALID_CALL);

  D3D11_BUFFER_DESC ConstantDesc;
  ConstantDesc.ByteWidth = 16;
  ConstantDesc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  ID3D11Buffer* Constants = nullptr;
  ASSERT_EQ(Device->CreateBuffer(&ConstantDesc, nullptr, &Constants), S_OK);
  D3D11_QUERY_DESC QueryDesc;
  ID3D11Query* Fence = nullptr;
  ASSERT_EQ(Device->CreateQuery(&QueryDesc, &Fence), S_OK);

  // Created before any draw so that the direct draw and the replayed ones are all recorded.
  FD3D11DrawRecorder Recorder;
  const uint32_t DrawsBefore = GetD3D11Counters().Draws;
  const float First[4] = {1.f, 2.f, 3.f, 4.f};
  const float Second[4] = {5.f, 6.f, 7.f, 8.f};
  D3D11_VIEWPORT Viewport;
  Viewport.Width = 32.f;
  Deferred->RSSetViewports(1, &Viewport);
  Deferred->PSSetConstantBuffers(0, 1, &Constants);
  Deferred->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  // The same buffer is rewritten between the two draws, so the records can match only if updates
  // and draws are replayed in the order they were made.
  Deferred->UpdateSubresource(Constants, 0, nullptr, First, 0, 0);
  Deferred->Draw(3, 0);
  Deferred->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
  Deferred->UpdateSubresource(Constants, 0, nullptr, Second, 0, 0);
  Deferred->DrawIndexed(6, 0, 0);
  Deferred->End(Fence);
  // Nothing ran yet: the buffer is untouched, the query not ended, no draw counted.
  EXPECT_EQ(GetD3D11Counters().Draws, DrawsBefore);
  // The buffer was created without initial data and still reads as 16 zero bytes.
  EXPECT_EQ(Constants->GetContents(), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(Immediate->GetData(Fence, nullptr, 0, 0), DXGI_ERROR_INVALID_CALL);
  EXPECT_EQ(Deferred->GetData(Fence, nullptr, 0, 0), DXGI_ERROR_INVALID_CALL);

  // The list now belongs to the caller, as does the empty one below, and each is released at the
  // end.
  ASSERT_EQ(Deferred->FinishCommandList(false, &List), S_OK);
  ASSERT_NE(List, nullptr);
  // The deferred context starts over: a second list is empty.
  ID3D11CommandList* Empty = nullptr;
  ASSERT_EQ(Deferred->FinishCommandList(false, &Empty), S_OK);

  // Sets a topology different from both recorded ones, so the first record shows whether the empty
  // list disturbed it.
  Immediate->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  Immediate->ExecuteCommandList(Empty, true);
  Immediate->Draw(4, 0);
  Immediate->ExecuteCommandList(List, false);
  // One direct draw and two from the list make three; the empty list adds to the list counter but
  // not to the draws.
  EXPECT_EQ(GetD3D11Counters().Draws, DrawsBefore + 3u);
  EXPECT_EQ(GetD3D11Counters().CommandListsExecuted, 2u);
  // The End recorded on the deferred context took effect with the list, so the query now answers
  // on the immediate one.
  EXPECT_EQ(Immediate->GetData(Fence, nullptr, 0, 0), S_OK);
  std::vector<FD3D11DrawRecord> Draws;
  ASSERT_TRUE(GetD3D11Draws(Immediate, &Draws));
  // The order is that of execution: the direct draw first, then the list's two as recorded.
  ASSERT_EQ(Draws.size(), 3u);
  // An empty list run with its state kept changes nothing on the immediate context.
  EXPECT_EQ(Draws[0].Topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  EXPECT_FALSE(Draws[0].bFromCommandList);
  EXPECT_TRUE(Draws[1].bFromCommandList);
  EXPECT_EQ(Draws[1].Topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  // The immediate context never set a viewport, so the width of 32 can only have come from the
  // list.
  EXPECT_EQ(Draws[1].Viewport.Width, 32.f);
  ASSERT_EQ(Draws[1].PixelConstants.size(), 16u);
  // The first replayed draw keeps First, even though the list went on to overwrite the buffer with
  // Second.
  EXPECT_EQ(memcmp(Draws[1].PixelConstants.data(), First, 16), 0);
  EXPECT_TRUE(Draws[2].bIndexed);
  EXPECT_EQ(Draws[2].Topology, D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
  EXPECT_EQ(memcmp(Draws[2].PixelConstants.data(), Second, 16), 0);
  // Run without keeping the state, the list leaves the immediate context cleared.
  EXPECT_EQ(GetD3D11ConstantBuffer(Immediate, 1, 0), nullptr);
  D3D11_VIEWPORT After;
  // Goes in as the room in After and comes back as the number of viewports set, here none.
  uint32_t NumViewports = 1;
  Immediate->RSGetViewports(&NumViewports, &After);
  EXPECT_EQ(NumViewports, 0u);

  // The list holds what its commands named until it goes.
  EXPECT_GT(Constants->GetReferenceCount(), 1u);
  // Both lists go before the buffer, because its release is expected to reach zero only once no
  // list holds it.
  List->Release();
  Empty->Release();
  EXPECT_EQ(Constants->Release(), 0u);
  Fence->Release();
  Deferred->Release();
  Immediate->Release();
  // The contexts, the query and the lists are gone by now, so the device's last reference is the
  // caller's.
  EXPECT_EQ(Device->Release(), 0u);
  EXPECT_EQ(GetD3D11Counters().ObjectsAlive, 0u);
}

}  // namespace
