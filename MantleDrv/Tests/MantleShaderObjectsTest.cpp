// Vertex declarations, shader objects and their translation into Mantle shaders.
#include "MantleShaders.h"
#include "MantleVertexDeclaration.h"
#include "PipelineCacheManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "D3DCompiler.h"
#include "DxbcAssembler.h"
#include "DxbcProgram.h"
#include "MantleShaderTestSupport.h"
#include "UnOutputDevice.h"
#include "UnSync.h"

namespace {

using namespace MantleTest;

// CRC-32/BZIP2, bit by bit: the declaration hash must equal it over the concatenated fields.
uint32_t Bzip2Crc(const std::vector<uint8_t>& _Bytes) {
  // Starting with all ones and inverting at the end makes the result for no bytes 0, the same hash
  // an empty declaration must have.
  uint32_t Crc = 0xFFFFFFFFu;
  for (uint8_t Byte : _Bytes) {
    // Each byte enters at the top of the register and bits leave from the highest down. The
    // reflected form of CRC-32, which works from the lowest bit, would give different values.
    Crc ^= (uint32_t)Byte << 24;
    for (int Bit = 0; Bit < 8; ++Bit) Crc = Crc & 0x80000000u ? (Crc << 1) ^ 0x04C11DB7u : Crc << 1;
  }
  return ~Crc;
}

// Appends the lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PushWord(std::vector<uint8_t>& _Bytes, uint32_t _Value) {
  for (int Byte = 0; Byte < 4; ++Byte) _Bytes.push_back((uint8_t)(_Value >> (8 * Byte)));
}

TEST(MantleVertexDeclarationTest, ElementsAreConvertedSortedByStreamAndOffsetAndHashed) {
  EXPECT_EQ(MantleVertexDeclaration(FVertexDeclarationElementList()).Count, 0u);
  EXPECT_EQ(MantleVertexDeclaration(FVertexDeclarationElementList()).Hash, 0u);

  FVertexDeclarationElementList Elements;
  // The elements are added in the reverse of their sorted order, so the checks below fail if the
  // constructor keeps the order given. The last argument, 1, asks for per-instance data.
  Elements.AddItem(FVertexElement(1, 0, VET_Float2, VEU_TextureCoordinate, 1, 1));
  Elements.AddItem(FVertexElement(0, 200, VET_Color, VEU_Color, 0));
  Elements.AddItem(FVertexElement(0, 0, VET_Float3, VEU_Position, 0));
  const MantleVertexDeclaration Declaration(Elements);
  ASSERT_EQ(Declaration.Count, 3u);
  EXPECT_STREQ(Declaration.Elements[0].SemanticName, "POSITION");
  EXPECT_EQ(Declaration.Elements[0].Format, DXGI_FORMAT_R32G32B32_FLOAT);
  EXPECT_STREQ(Declaration.Elements[1].SemanticName, "COLOR");
  EXPECT_EQ(Declaration.Elements[1].Format, DXGI_FORMAT_B8G8R8A8_UNORM);
  EXPECT_EQ(Declaration.Elements[1].AlignedByteOffset, 200u);
  EXPECT_EQ(Declaration.Elements[1].InputSlotClass, 0u);
  EXPECT_EQ(Declaration.Elements[1].InstanceDataStepRate, 0u);
  // Stream 1 offset 0 sorts after stream 0 offset 200; it is read per instance.
  EXPECT_STREQ(Declaration.Elements[2].SemanticName, "TEXCOORD");
  EXPECT_EQ(Declaration.Elements[2].SemanticIndex, 1u);
  EXPECT_EQ(Declaration.Elements[2].InputSlot, 1u);
  EXPECT_EQ(Declaration.Elements[2].InputSlotClass, 1u);
  EXPECT_EQ(Declaration.Elements[2].InstanceDataStepRate, 1u);

  std::vector<uint8_t> Bytes;
  for (uint32_t Index = 0; Index < Declaration.Count; ++Index) {
    const D3D11_INPUT_ELEMENT_DESC& E = Declaration.Elements[Index];
    // The name goes in without its closing zero and six 4-byte fields follow, so POSITION adds 8 +
    // 24 = 32 bytes. The order of the fields is part of the hash and must match the constructor's.
    Bytes.insert(Bytes.end(), E.SemanticName, E.SemanticName + strlen(E.SemanticName));
    for (uint32_t Field : {E.SemanticIndex, (uint32_t)E.Format, E.InputSlot, E.AlignedByteOffset, E.InputSlotClass,
                           E.InstanceDataStepRate}) {
      PushWord(Bytes, Field);
    }
  }
  EXPECT_EQ(Declaration.Hash, Bzip2Crc(Bytes));

  // The same three elements in another order. Because sorting comes before hashing, declarations
  // that differ only in order share one hash.
  FVertexDeclarationElementList Reordered;
  Reordered.AddItem(Elements(2));
  Reordered.AddItem(Elements(0));
  Reordered.AddItem(Elements(1));
  EXPECT_EQ(MantleVertexDeclaration(Reordered).Hash, Declaration.Hash);
}

TEST(MantleVertexDeclarationTest, AnUnknownElementTypeIsReportedAndStillBuilt) {
  FVertexDeclarationElementList Elements;
  Elements.AddItem(FVertexElement(0, 0, (EVertexElementType)14, VEU_Normal, 0));
  FOutputDeviceMemory Log;
  // The log is attached only around the construction and removed straight after, since it is a
  // local object that the global log must not keep pointing at.
  GLog->AddOutputDevice(&Log);
  const MantleVertexDeclaration Declaration(Elements);
  GLog->RemoveOutputDevice(&Log);
  EXPECT_EQ(Log.CountContaining(TEXT("Unknown RHI vertex element type 14")), 1);
  ASSERT_EQ(Declaration.Count, 1u);
  EXPECT_STREQ(Declaration.Elements[0].SemanticName, "NORMAL");
  EXPECT_NE(Declaration.Hash, 0u);
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class MantleShaderObjectTest : public FShaderDeviceTest {};

TEST_F(MantleShaderObjectTest, SemanticsMatchWithoutRegardToCaseAndUnreadElementsGoPastTheSignature) {
  // The signature puts POSITION 0 in register 0 and TEXCOORD 1 in register 1, so the first free
  // register for unread elements is 2.
  const TArray<BYTE> Code = VertexShaderCode({{"POSITION", 0}, {"TEXCOORD", 1}}, 0);
  MantleVertexDeclaration Declaration(Declare({{VEU_Normal, 0, 0}, {VEU_TextureCoordinate, 1, 12},
                                               {VEU_Position, 0, 24}, {VEU_Color, 0, 36}}));
  // The name is changed in the finished declaration, because the constructor produces upper-case
  // names and would not give a mismatch in case.
  for (uint32_t Index = 0; Index < Declaration.Count; ++Index) {
    if (strcmp(Declaration.Elements[Index].SemanticName, "TEXCOORD") == 0) Declaration.Elements[Index].SemanticName = "texcoord";
  }
  const std::vector<InputLayoutEntry> Layout = BuildMantleInputLayout(Code, Declaration);
  ASSERT_EQ(Layout.size(), 4u);
  EXPECT_EQ(Layout[0].RegisterIndex, 2u);  // NORMAL is not read: the first past the two inputs
  EXPECT_EQ(Layout[1].RegisterIndex, 1u);  // texcoord 1 is TEXCOORD 1
  EXPECT_EQ(Layout[1].ByteOffset, 12u);
  EXPECT_EQ(Layout[2].RegisterIndex, 0u);
  EXPECT_EQ(Layout[2].FormatCode, 3u);  // R32G32B32_FLOAT
  // COLOR is the second element the shader does not read, so it takes 2 + 1 = 3. The layout keeps
  // the declaration's order, here by offset 0, 12, 24 and 36.
  EXPECT_EQ(Layout[3].RegisterIndex, 3u);
  EXPECT_EQ(Layout[3].FormatCode, 42u);  // B8G8R8A8_UNORM
}

TEST_F(MantleShaderObjectTest, SlotListsFollowTheBindingTableClassByClass) {
  const TArray<BYTE> Code = VertexShaderCode({{"POSITION", 0}}, 0, /*bResources=*/true);
  MantleVertexDeclaration Declaration(Declare({{VEU_Position, 0, 0}}));
  GR_SHADER Shader = 0;
  DescriptorSlotList Slots;
  {
    // Every translation in these tests runs under this lock; the braces release it before the
    // results are checked.
    FScopeLock Lock(&GetShaderTranslationLock());
    TranslateShader(GrDevice(), Code, appMemCrc(Code.GetData(), Code.Num()), Shader, Slots, &Declaration);
  }
  EXPECT_NE(Shader, 0u);
  ASSERT_EQ(Slots.Count, 4u);
  // Copied out because Slots is filled again by the second translation below.
  const std::vector<DescriptorSlotRecord> Records(Slots.Records, Slots.Records + Slots.Count);
  EXPECT_EQ(Records[0].ClassCode, 3u);  // the vertex stream
  EXPECT_EQ(Records[1].ClassCode, 0u);  // cb0
  EXPECT_EQ(Records[2].ClassCode, 1u);
  EXPECT_EQ(Records[2].Register, 0u);
  EXPECT_EQ(Records[3].ClassCode, 1u);
  EXPECT_EQ(Records[3].Register, 5u);
  for (const DescriptorSlotRecord& Record : Records) EXPECT_EQ(Record.Stage, 0u);

  // No binding at all: an empty list.
  const TArray<BYTE> Plain = PixelShaderCode(0xA1);
  {
    FScopeLock Lock(&GetShaderTranslationLock());
    // Shader and Slots still hold the first result, so a count of 0 afterwards shows that the list
    // is replaced and not added to. A pixel shader has no vertex input, so no declaration is
    // passed.
    TranslateShader(GrDevice(), Plain, appMemCrc(Plain.GetData(), Plain.Num()), Shader, Slots, nullptr);
  }
  EXPECT_EQ(Slots.Count, 0u);
}

TEST_F(MantleShaderObjectTest, EqualBytecodeIsTranslatedOnceAndCreationTranslatesNothing) {
  const TArray<BYTE> Code = PixelShaderCode(0xB2);
  ClearMantleCalls();
  FPixelShaderRHIRef First = CreateMantlePixelShader(Code);
  FPixelShaderRHIRef Second = CreateMantlePixelShader(Code);
  EXPECT_TRUE(GetMantleCallNames("grCreateShader").empty()) << "creation keeps the code only";
  MantlePixelShader& A = *static_cast<MantlePixelShader*>(First.GetReference());
  MantlePixelShader& B = *static_cast<MantlePixelShader*>(Second.GetReference());
  EXPECT_EQ(A.CodeCrc, appMemCrc(Code.GetData(), Code.Num()));
  // A baseline is taken because other tests in the same process also translate shaders; only the
  // difference counts.
  const uint32_t Before = GetShaderTranslationCount();
  {
    FScopeLock Lock(&GetShaderTranslationLock());
    TranslateShader(GrDevice(), A.Bytecode, A.CodeCrc, A.Shader, A.Slots, nullptr);
    TranslateShader(GrDevice(), B.Bytecode, B.CodeCrc, B.Shader, B.Slots, nullptr);
  }
  EXPECT_EQ(GetShaderTranslationCount(), Before + 1);
  EXPECT_EQ(GetMantleCallNames("grCreateShader").size(), 1u);
  EXPECT_NE(A.Shader, 0u);
  EXPECT_EQ(A.Shader, B.Shader);
  // The pointers are compared, not the contents: both shaders refer to the same records.
  EXPECT_EQ(A.Slots.Records, B.Slots.Records);
}

TEST_F(MantleShaderObjectTest, TheDiagnosticIsTheDebugStringsBeforeTheCreator) {
  std::vector<FDxbcChunk> Chunks;
  Chunks.push_back({"SHEX", DxbcTokenBytes(AssembleDxbcProgram(DxbcPixel, 5, 0, {MakeDxbcInstruction(DxbcOp::Ret)}))});
  D3D11_SHADER_DEBUG_INFO Head;
  Head.Size = sizeof(Head);
  Head.StringOffset = sizeof(Head);
  // The literal holds two strings, parted by an embedded zero. sizeof covers both and the closing
  // zero, 10 + 11 = 21 bytes, where strlen would stop after the file name.
  const char Strings[] = "Quad.hlsl\0Compiler 9";
  // The offset counts from the start of the strings, not of the chunk: "Quad.hlsl" has 9
  // characters and its zero makes 10.
  Head.Creator = 10;  // "Compiler 9" starts after the file name
  std::vector<uint8_t> Debug(sizeof(Head));
  memcpy(Debug.data(), &Head, sizeof(Head));
  Debug.insert(Debug.end(), Strings, Strings + sizeof(Strings));
  Chunks.push_back({"SDBG", Debug});
  const std::vector<uint8_t> Bytes = BuildDxbcContainer(Chunks);
  TArray<BYTE> Code;
  for (uint8_t Byte : Bytes) Code.AddItem(Byte);
  FPixelShaderRHIRef Shader = CreateMantlePixelShader(Code);
  const std::vector<char>& Text = static_cast<MantlePixelShader*>(Shader.GetReference())->Diagnostic;
  // The 10 bytes before the creator, including the file name's own zero, and one byte more make
  // 11. The string comparison stops at the first zero.
  ASSERT_EQ(Text.size(), 11u);
  EXPECT_STREQ(Text.data(), "Quad.hlsl");
  // Without debug information there is none.
  FPixelShaderRHIRef Plain = CreateMantlePixelShader(PixelShaderCode(0xC3));
  EXPECT_TRUE(static_cast<MantlePixelShader*>(Plain.GetReference())->Diagnostic.empty());
}

}  // namespace
