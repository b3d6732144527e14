/*
 * Runs the DXBC to AMD IL translation whole and compares the tokens it returns one by one, for
 * shaders compiled from source by D3DX11 and for programs built with the assembler. Most blobs go
 * through TranslateBlob, which points AllocatorState at its own result, translates with
 * CountingAllocator, copies the tokens out and frees the output. The failure cases call
 * TranslateDxbcShader directly, so they set and clear that shared pointer themselves. The last
 * test hands translated tokens to grCreateShader to show that the driver takes them and refuses
 * the DXBC they came from.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "D3DX11.h"
#include "Mantle.h"
#include "ShaderTranslationTestSupport.h"
#include "WinError.h"

using namespace ShaderTest;

namespace {

// One source holds all three entry points, and _Entry with _Profile picks the one to compile. The
// check is an EXPECT because a gtest ASSERT cannot return from a function with a value; after a
// failed compile the caller gets an empty vector.
std::vector<uint8_t> Compile(const char* _Entry, const char* _Profile) {
  const char Source[] =
      "float4 Main(uint id : SV_VertexID) : SV_POSITION { return id; }\n"
      "float4 Colour() : SV_TARGET { return 0; }\n"
      "[numthreads(1, 1, 1)] void Blur() {}\n";
  ID3D10Blob* Code = nullptr;
  // The length leaves out the literal's closing null, which is not part of the source.
  EXPECT_EQ(D3DX11CompileFromMemory(Source, sizeof(Source) - 1, nullptr, nullptr, nullptr, _Entry, _Profile, 0, 0,
                                    nullptr, &Code, nullptr, nullptr),
            S_OK);
  if (!Code) return {};
  const uint8_t* Bytes = static_cast<const uint8_t*>(Code->GetBufferPointer());
  // The bytes belong to the blob, so they are copied before Release.
  std::vector<uint8_t> Result(Bytes, Bytes + Code->GetBufferSize());
  Code->Release();
  return Result;
}

// Expected comment tokens come from the translator's own EmitIlComment, so the tests that use this
// pin down the text and the place of a comment, not how it is packed into tokens.
IlTokenVector Comment(const std::string& _Text) {
  IlTokenVector Tokens;
  EmitIlComment(_Text, Tokens);
  return Tokens;
}

// Fails each request and leaves AllocatorState alone, so a case that uses it still counts 0
// allocations.
void* NoMemory(uint64_t, uint64_t) { return nullptr; }

}  // namespace

TEST(ShaderTranslationTest, TheCompilersProgramsTranslateEndToEnd) {
  const FTranslation Pixel = TranslateBlob(Compile("Colour", "ps_4_0"));
  ASSERT_EQ(Pixel.Result, DxbcResultOk);
  EXPECT_EQ(Pixel.Tokens, Join({{6, 0x10200, IlCode(125, 6), Reg(34, 0)},
                                Literal(0, 0, 0, 0, 0),
                                {71, Reg(34, 0), IlLiteralReg(0), 115, 43, 40}}));
  EXPECT_EQ(Pixel.Allocations, 1);
  // The allocator is asked for bytes while Tokens holds 32-bit words: the 16 tokens expected above
  // make 64 bytes.
  EXPECT_EQ(Pixel.AllocatedSize, Pixel.Tokens.size() * 4);

  // The vertex id in v0: only the instance id and the draw parameters are added.
  const FTranslation Vertex = TranslateBlob(Compile("Main", "vs_4_0"));
  ASSERT_EQ(Vertex.Result, DxbcResultOk);
  // 660 with the top bit set, 0x80000294. It stands twice below, followed by 0 and by 1, and fills
  // the temps 4096 and 4097.
  const uint32_t DrawParameter = 660u | (1u << 31);
  // A register token with ModifierBit is followed by one more token. On a destination, 1 writes x
  // alone; on a source, Replicate(0), which is 0, reads x into all four components.
  EXPECT_EQ(Vertex.Tokens, (IlTokenVector{7,
                                          0x0200,
                                          IlCode(126, 11),
                                          Reg(33, 1) | ModifierBit,
                                          1,
                                          DrawParameter,
                                          0,
                                          IlTemp(FirstTemp) | ModifierBit,
                                          1,
                                          DrawParameter,
                                          1,
                                          IlTemp(FirstTemp + 1) | ModifierBit,
                                          1,
                                          IlCode(126, 10),
                                          Reg(33, 0) | ModifierBit,
                                          1,
                                          IlCode(125, 0),
                                          Reg(34, 0),
                                          171,
                                          Reg(34, 0),
                                          Reg(33, 0) | ModifierBit,
                                          Replicate(0),
                                          115,
                                          43,
                                          40}));

  const FTranslation Compute = TranslateBlob(Compile("Blur", "cs_5_0"));
  ASSERT_EQ(Compute.Result, DxbcResultOk);
  // The three ones after IlCode(212, 3) are Blur's numthreads(1, 1, 1). Its empty body adds
  // nothing but the closing tokens.
  EXPECT_EQ(Compute.Tokens, (IlTokenVector{12, 0x30200, IlCode(212, 3), 1, 1, 1, 115, 43, 40}));
}

TEST(ShaderTranslationTest, OnRequestEveryInstructionIsPrecededByItsText) {
  const std::vector<uint8_t> Shader = AssembleDxbc(
      DxbcPixel, 5, 0,
      {Op(DxbcOp::DclOutput, {Out(0)}), Op(DxbcOp::Mov, {Out(0), DxbcImmediate({0, 0, 0, 0})}), Op(DxbcOp::Ret)});
  const FTranslation Translation = TranslateBlob(Shader, TranslateWithComments);
  ASSERT_EQ(Translation.Result, DxbcResultOk);
  // A text stands before everything its instruction emits, so the mov's comes ahead of the literal
  // declared for its immediate. The 43 and 40 that close the program have no text of their own.
  EXPECT_EQ(Translation.Tokens, Join({{9, 0x10200},
                                      Comment("// dcl_output o0.xyzw"),
                                      {IlCode(125, 6), Reg(34, 0)},
                                      Comment("// mov o0.xyzw, l(0, 0, 0, 0)"),
                                      Literal(0, 0, 0, 0, 0),
                                      {71, Reg(34, 0), IlLiteralReg(0)},
                                      Comment("// ret"),
                                      {115, 43, 40}}));
}

TEST(ShaderTranslationTest, TheProgramsPartsComeInTheirOrder) {
  // A hull shader: declarations, each phase closed by 308, then the subroutine after the end of
  // the main code.
  const FTranslation Hull = TranslateBlob(
      AssembleDxbc(DxbcHull, 5, 0,
                   {Op(DxbcOp::HsDecls), Op(DxbcOp::DclInputControlPointCount, {}, 3 << 11),
                    Op(DxbcOp::HsControlPointPhase), Op(DxbcOp::Ret), Op(DxbcOp::HsForkPhase),
                    Op(DxbcOp::DclHsForkPhaseInstanceCount, {}, 0, {2}), Op(DxbcOp::Ret), Op(DxbcOp::HsJoinPhase),
                    Op(DxbcOp::Call, {Label(0)}), Op(DxbcOp::Ret), Op(DxbcOp::Label, {Label(0)}), Op(DxbcOp::Ret)}));
  ASSERT_EQ(Hull.Result, DxbcResultOk);
  // After the two header tokens: 302, 3 is the control point count, taken from the 3 << 11 in the
  // opcode's controls. HsDecls itself emits nothing. The fork phase carries its instance count of
  // 2 in the upper half of its token, 306. In the join phase 8, 0 is the call of label 0, and 50,
  // 0 opens that subroutine after the last 308. A single 40 ends it all.
  EXPECT_EQ(Hull.Tokens, (IlTokenVector{13, 0x40200, 302, 3, 305, 115, 308, IlCode(306, 2), 115, 308, 307, 8, 0, 115,
                                        308, 50, 0, 115, 40}));
  // A pixel shader's main code closes with 43 before its subroutines.
  const FTranslation Pixel = TranslateBlob(
      AssembleDxbc(DxbcPixel, 4, 0,
                   {Op(DxbcOp::Call, {Label(1)}), Op(DxbcOp::Ret), Op(DxbcOp::Label, {Label(1)}), Op(DxbcOp::Ret)}));
  // 8, 1 calls label 1 and 115 returns; after the 43 come 50, 1 for the label, its own 115 and the
  // final 40.
  EXPECT_EQ(Pixel.Tokens, (IlTokenVector{6, 0x10200, 8, 1, 115, 43, 50, 1, 115, 40}));
}

TEST(ShaderTranslationTest, ResultsAndWhatTheCallerGetsOnFailure) {
  const std::vector<uint8_t> Shader = Compile("Colour", "ps_5_0");
  const CodeBlob Input = {Shader.size(), Shader.data()};
  // The size stays that of the real shader, so the null pointer is the one thing wrong with this
  // input.
  const CodeBlob NoBytes = {Shader.size(), nullptr};
  const TranslateOptions Options = 0;
  const InputLayoutTable Layout = {0, nullptr};
  // Two entries promised with no array behind them. A null array with a count of 0, as in Layout,
  // is accepted: the last case below gets as far as the allocation with it.
  const InputLayoutTable NoEntries = {2, nullptr};
  ShaderBindingTable Bindings = {};
  const uint8_t Sentinel = 0;
  // Each row spoils one argument and keeps the others good, so the result can only come from that
  // one. A new row should do the same.
  const struct {
    const char* Name;
    const CodeBlob* Input;
    const TranslateOptions* Options;
    const InputLayoutTable* Layout;
    ShaderBindingTable* Bindings;
    bool bOutput;
    CodeAllocator Allocator;
    uint32_t Result;
  } Cases[] = {
      {"no input", nullptr, &Options, &Layout, &Bindings, true, CountingAllocator, DxbcResultMissingArgument},
      {"no bytes", &NoBytes, &Options, &Layout, &Bindings, true, CountingAllocator, DxbcResultMissingArgument},
      {"no options", &Input, nullptr, &Layout, &Bindings, true, CountingAllocator, DxbcResultMissingArgument},
      {"no layout table", &Input, &Options, nullptr, &Bindings, true, CountingAllocator, DxbcResultMissingArgument},
      {"a layout without entries", &Input, &Options, &NoEntries, &Bindings, true, CountingAllocator,
       DxbcResultMissingArgument},
      {"no binding table", &Input, &Options, &Layout, nullptr, true, CountingAllocator, DxbcResultMissingArgument},
      {"no output", &Input, &Options, &Layout, &Bindings, false, CountingAllocator, DxbcResultMissingArgument},
      {"no allocator", &Input, &Options, &Layout, &Bindings, true, nullptr, DxbcResultMissingArgument},
      {"an allocator without memory", &Input, &Options, &Layout, &Bindings, true, NoMemory, DxbcResultNoMemory},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FTranslation Counted;
    // CountingAllocator writes through AllocatorState without a check, so the pointer must be set
    // before the call.
    AllocatorState() = &Counted;
    // A size and an address the translation would not produce by itself, so any write to the
    // output on failure shows below.
    CodeBlob Output = {77, &Sentinel};
    EXPECT_EQ(TranslateDxbcShader(Case.Input, Case.Options, Case.Layout, Case.Bindings,
                                  Case.bOutput ? &Output : nullptr, nullptr, Case.Allocator),
              Case.Result);
    EXPECT_EQ(Output.Size, 77u);
    EXPECT_EQ(Output.Code, &Sentinel);
    EXPECT_EQ(Counted.Allocations, 0);
    // Counted ends with this pass of the loop, so the shared pointer must not keep its address.
    AllocatorState() = nullptr;
  }
  // A well-formed container with just an input signature has no program to translate, and this is
  // found before any memory is asked for.
  const FTranslation NoChunk = TranslateBlob(BuildDxbcContainer({{"ISGN", BuildDxbcSignature({})}}));
  EXPECT_EQ(NoChunk.Result, DxbcResultNoShaderChunk);
  EXPECT_EQ(NoChunk.Allocations, 0);
}

TEST(ShaderTranslationTest, EqualInputsGiveEqualOutputsAndTheTableHoldsEverySlot) {
  const std::vector<uint8_t> Shader = AssembleDxbc(
      DxbcCompute, 5, 0,
      {Op(DxbcOp::DclConstantBuffer, {Cb(1, 2).Swizzle("xyzw")}), Op(DxbcOp::DclResource, {Tex(4)}, 3 << 11, {0x5555}),
       Op(DxbcOp::DclSampler, {Samp(2)}), Op(DxbcOp::DclUavRaw, {Uav(1)}), Op(DxbcOp::DclThreadGroup, {}, 0, {8, 8, 1}),
       Op(DxbcOp::Mov, {Temp(0), Cb(1, 1).Swizzle("xyzw")}), Op(DxbcOp::Mov, {Temp(1), DxbcImmediate({1, 2, 3, 4})}),
       Op(DxbcOp::ImmAtomicConsume, {Temp(2).Mask("x"), Uav(1)}), Op(DxbcOp::Ret)});
  // Both tables start zeroed because memcmp compares them whole, including the entries that no
  // register of the shader touches.
  ShaderBindingTable First = {}, Second = {};
  const FTranslation A = TranslateBlob(Shader, 0, &First);
  const FTranslation B = TranslateBlob(Shader, 0, &Second);
  ASSERT_EQ(A.Result, DxbcResultOk);
  EXPECT_EQ(A.Tokens, B.Tokens);
  EXPECT_EQ(memcmp(&First, &Second, sizeof(First)), 0);
  EXPECT_EQ(A.Tokens.size() * 4, A.AllocatedSize);
  // The tables are indexed by the DXBC register number, while Slot is the number the translation
  // gives it: constant buffer 1 gets slot 0 and resource 4 gets slot 1.
  EXPECT_EQ(First.ConstantBufferSlots[1].Used, 1u);
  EXPECT_EQ(First.ConstantBufferSlots[1].Slot, 0u);
  EXPECT_EQ(First.ResourceSlots[4].Slot, 1u);
  EXPECT_EQ(First.SamplerSlots[2].Used, 1u);
  EXPECT_EQ(First.UavSlots[1].Used, 1u);
  // ImmAtomicConsume works on the hidden counter of UAV 1, which has an entry here besides the one
  // in UavSlots.
  EXPECT_EQ(First.UavCounterSlots[1].Used, 1u);
}

// What the Mantle driver takes: IL token programs, not the compiler's bytes.
TEST(ShaderTranslationTest, TranslatedCodeIsWhatMantleCreatesShadersFrom) {
  InstallMantleDriver(FMantleMachine());
  GR_APPLICATION_INFO Application;
  Application.apiVersion = GR_API_VERSION;
  uint32_t GpuCount = 0;
  GR_PHYSICAL_GPU Gpus[GR_MAX_PHYSICAL_GPUS] = {};
  ASSERT_EQ(grInitAndEnumerateGpus(&Application, nullptr, &GpuCount, Gpus), GR_SUCCESS);
  GR_DEVICE Device = 0;
  GR_DEVICE_CREATE_INFO DeviceInfo;
  ASSERT_EQ(grCreateDevice(Gpus[0], &DeviceInfo, &Device), GR_SUCCESS);
  const std::vector<uint8_t> Bytecode = Compile("Main", "vs_5_0");
  const FTranslation Translated = TranslateBlob(Bytecode);
  ASSERT_EQ(Translated.Result, DxbcResultOk);
  // Drops the calls made while setting up, so that front() below is the first grCreateShader.
  ClearMantleCalls();

  // Shader starts at 0, so a refused creation leaves nothing to destroy, and a created one is gone
  // before the device is.
  auto Create = [&](const void* _Code, size_t _Size) {
    GR_SHADER_CREATE_INFO Info;
    Info.pCode = _Code;
    Info.codeSize = _Size;
    GR_SHADER Shader = 0;
    const GR_RESULT Result = grCreateShader(Device, &Info, &Shader);
    if (Shader) grDestroyObject(Shader);
    return Result;
  };
  EXPECT_EQ(Create(Translated.Tokens.data(), Translated.Tokens.size() * 4), GR_SUCCESS);
  EXPECT_EQ(GetMantleCalls().front().Detail, "il=10 type=0 tokens=" + std::to_string(Translated.Tokens.size()));
  // The same shader as DXBC: valid bytes from the compiler, but not an IL program.
  EXPECT_EQ(Create(Bytecode.data(), Bytecode.size()), GR_ERROR_BAD_SHADER_CODE);
  EXPECT_EQ(Create(Translated.Tokens.data(), Translated.Tokens.size() * 4 - 4), GR_ERROR_BAD_SHADER_CODE)
      << "without its end token";
  // Six bytes are one and a half tokens; a code size must be a multiple of 4.
  EXPECT_EQ(Create(Translated.Tokens.data(), 6), GR_ERROR_BAD_SHADER_CODE);
  // 12 bytes would be three whole tokens, so it is the null pointer that is reported, with its own
  // error rather than as bad code.
  EXPECT_EQ(Create(nullptr, 12), GR_ERROR_INVALID_POINTER);
  grDestroyDevice(Device);
  UninstallMantleDriver();
}
