/*
 * Builds DXBC instructions, programs and containers from small descriptions and compares the
 * resulting 32-bit words with expected ones. The first test pins the encoding against literal
 * words; the later ones can then use AssembleDxbcProgram itself to state the program they expect.
 * Containers are taken apart again with ReadDxbcContainer and FindDxbcChunk, both those of the
 * assembler and those D3DX11CompileFromMemory returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "D3DX11.h"
#include "DxbcAssembler.h"
#include "WinError.h"

namespace {

// Copies rather than casts, so the bytes need no 4-byte alignment. A tail shorter than a word is
// dropped: 10 bytes give 2 words.
std::vector<uint32_t> Words(const std::vector<uint8_t>& _Bytes) {
  std::vector<uint32_t> Result(_Bytes.size() / 4);
  memcpy(Result.data(), _Bytes.data(), Result.size() * 4);
  return Result;
}

}  // namespace

TEST(DxbcAssemblerTest, InstructionsAreWrittenInThePublishedTokenLayout) {
  // add r0.xy, -cb0[r1.x + 4].yzxw, l(1.0)
  FDxbcOperand Element = DxbcRegister(8, {0, 0});
  // In 0x86208C96 bit 31 announces the modifier word 0x41 (negate), and bits 4 to 11 hold the
  // swizzle, two bits a component from x up: y, z, x, w is 1, 2, 0, 3, or 0xC9. The slot 0, the
  // offset 4 and then the operand r1.x follow. The opcode word's 0x0B counts all 11 words, itself
  // included.
  Element.Relative(1, DxbcRegister(0, {1}).Select1('x'), 4).Swizzle("yzxw").Negate();
  const std::vector<uint32_t> Tokens = AssembleDxbcInstructions(
      {MakeDxbcInstruction(0, {DxbcRegister(0, {0}).Mask("xy"), Element, DxbcImmediateFloat({1.0f})})});
  EXPECT_EQ(Tokens, (std::vector<uint32_t>{0x0B000000, 0x00100032, 0, 0x86208C96, 0x41, 0, 4, 0x0010000A, 1, 0x00004001,
                                           0x3F800000}));
  // Extended opcode tokens are linked by bit 31; custom data counts its two header tokens.
  FDxbcInstruction Sample = MakeDxbcInstruction(72);
  // Offsets are 4-bit two's complement, so -2 is stored as 14. The second extended token ends the
  // chain and leaves bit 31 clear.
  Sample.Extended = {DxbcTexelOffsetToken(1, -2, 0), DxbcResourceDimensionToken(3)};
  EXPECT_EQ(
      AssembleDxbcInstructions({Sample, MakeDxbcCustomData(3, {7})}),
      (std::vector<uint32_t>{0x83000048, 0x80000001 | (1u << 9) | (14u << 13), 2 | (3u << 6), 53 | (3u << 11), 3, 7}));
  // The second word is the program's length in words, counting the version and itself: 2 + 1 = 3.
  EXPECT_EQ(AssembleDxbcProgram(1, 5, 0, {MakeDxbcInstruction(62)}),
            (std::vector<uint32_t>{0x00010050, 3, 0x0100003E}));
}

TEST(DxbcAssemblerTest, ContainersHoldTheirChunksAndSignatures) {
  const std::vector<uint8_t> Container =
      AssembleDxbc(0, 4, 0, {MakeDxbcInstruction(62)}, {{"TEXCOORD", 1, 0, 3, 2, 0x3, 0x3}});
  ASSERT_EQ(std::string(Container.begin(), Container.begin() + 4), "DXBC");
  std::vector<FDxbcChunk> Chunks;
  ASSERT_TRUE(ReadDxbcContainer(Container.data(), Container.size(), Chunks));
  ASSERT_EQ(Chunks.size(), 2u);
  EXPECT_EQ(Chunks[0].Tag, "ISGN");
  // The name starts at 32 because the 8-byte header and one 24-byte record precede it. The two
  // masks share a word, a byte each: 0x3 and 0x3 give 0x0303.
  const std::vector<uint32_t> Signature = Words(Chunks[0].Data);
  // Count, header size, then name offset, index, system value, component type, register, masks.
  EXPECT_EQ(std::vector<uint32_t>(Signature.begin(), Signature.begin() + 8),
            (std::vector<uint32_t>{1, 8, 32, 1, 0, 3, 2, 0x0303}));
  EXPECT_EQ(std::string((const char*)Chunks[0].Data.data() + 32), "TEXCOORD");
  EXPECT_EQ(Words(FindDxbcChunk(Chunks, "SHEX")->Data), AssembleDxbcProgram(0, 4, 0, {MakeDxbcInstruction(62)}));
  // A container cut short, or one whose chunk runs past its end, is none.
  EXPECT_FALSE(ReadDxbcContainer(Container.data(), Container.size() - 1, Chunks));
  std::vector<uint8_t> Overrun = Container;
  // The last chunk is a 4-byte tag, a 4-byte size and 12 bytes of program, so its size begins 16
  // bytes before the end. The low byte goes from 12 to 255.
  Overrun[Overrun.size() - 16] = 0xFF;  // the program chunk's size
  EXPECT_FALSE(ReadDxbcContainer(Overrun.data(), Overrun.size(), Chunks));
}

TEST(DxbcAssemblerTest, TheCompilerWrapsItsNamingInAMinimalProgramOfTheStage) {
  const char Source[] =
      "float4 VS(uint id : SV_VertexID) : SV_POSITION { return id; }\n"
      "float4 PS() : SV_TARGET { return 0; }\n"
      "[numthreads(1, 1, 1)] void CS() {}\n";
  // The last list given to MakeDxbcInstruction holds plain words that follow the operands, such as
  // 6 for vertex_id or the three thread group sizes.
  const struct {
    const char* Entry;
    const char* Profile;
    std::vector<uint32_t> Program;
  } Cases[] = {
      // dcl_input_sgv v0.x, vertex_id; dcl_output_siv o0.xyzw, position; utof o0.xyzw, v0.xxxx; ret
      {"VS", "vs_4_0",
       AssembleDxbcProgram(1, 4, 0,
                           {MakeDxbcInstruction(96, {DxbcRegister(1, {0}).Mask("x")}, 0, {6}),
                            MakeDxbcInstruction(103, {DxbcRegister(2, {0})}, 0, {1}),
                            MakeDxbcInstruction(86, {DxbcRegister(2, {0}), DxbcRegister(1, {0}).Swizzle("xxxx")}),
                            MakeDxbcInstruction(62)})},
      // dcl_output o0.xyzw; mov o0.xyzw, l(0, 0, 0, 0); ret
      {"PS", "ps_5_0",
       AssembleDxbcProgram(
           0, 5, 0,
           {MakeDxbcInstruction(101, {DxbcRegister(2, {0})}),
            MakeDxbcInstruction(54, {DxbcRegister(2, {0}), DxbcImmediate({0, 0, 0, 0})}), MakeDxbcInstruction(62)})},
      // dcl_thread_group 1, 1, 1; ret
      {"CS", "cs_5_0",
       AssembleDxbcProgram(5, 5, 0, {MakeDxbcInstruction(155, {}, 0, {1, 1, 1}), MakeDxbcInstruction(62)})},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Profile);
    ID3D10Blob* Code = nullptr;
    // The length leaves out the literal's terminating null.
    ASSERT_EQ(D3DX11CompileFromMemory(Source, sizeof(Source) - 1, nullptr, nullptr, nullptr, Case.Entry, Case.Profile,
                                      0, 0, nullptr, &Code, nullptr, nullptr),
              S_OK);
    std::vector<FDxbcChunk> Chunks;
    ASSERT_TRUE(ReadDxbcContainer(Code->GetBufferPointer(), Code->GetBufferSize(), Chunks));
    // Stops the test before the next line dereferences a null chunk.
    ASSERT_TRUE(FindDxbcChunk(Chunks, "SHEX"));
    EXPECT_EQ(Words(FindDxbcChunk(Chunks, "SHEX")->Data), Case.Program);
    EXPECT_EQ(Chunks.back().Tag, "PRIV") << "the naming comes last";
    FD3DXShaderInfo Info;
    ASSERT_TRUE(DescribeD3DXShader(Code->GetBufferPointer(), Code->GetBufferSize(), &Info));
    EXPECT_EQ(Info.Profile, Case.Profile);
    EXPECT_EQ(Info.Entry, Case.Entry);
    EXPECT_FALSE(DescribeD3DXShader(Code->GetBufferPointer(), Code->GetBufferSize() - 1, &Info));
    Code->Release();
  }
  // This container is well formed but has no naming chunk, so it is the missing description that
  // gets it refused.
  const std::vector<uint8_t> Foreign = AssembleDxbc(0, 5, 0, {MakeDxbcInstruction(62)});
  EXPECT_FALSE(DescribeD3DXShader(Foreign.data(), Foreign.size(), nullptr)) << "a container the compiler did not make";
}
