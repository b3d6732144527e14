// What compiled code says of its inputs and its debug information.
#include "D3DCompiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DxbcAssembler.h"
#include "WinError.h"

namespace {

// The second element sets its own index, register and mask, so reading the wrong record for
// parameter 1 shows up in the signature test.
std::vector<uint8_t> VertexCode() {
  FDxbcSignatureElement Position;
  Position.SemanticName = "POSITION";
  FDxbcSignatureElement Texcoord;
  Texcoord.SemanticName = "TEXCOORD";
  Texcoord.SemanticIndex = 1;
  Texcoord.Register = 1;
  Texcoord.Mask = 0x3;
  return AssembleDxbc(1, 5, 0, {MakeDxbcInstruction(62)}, {Position, Texcoord});
}

TEST(D3DReflectTest, TheInputSignatureIsReadInOrder) {
  const std::vector<uint8_t> Code = VertexCode();
  void* Object = nullptr;
  ASSERT_EQ(D3DReflect(Code.data(), Code.size(), IID_ID3D11ShaderReflection, &Object), S_OK);
  ID3D11ShaderReflection* Reflection = static_cast<ID3D11ShaderReflection*>(Object);
  D3D11_SHADER_DESC Desc;
  ASSERT_EQ(Reflection->GetDesc(&Desc), S_OK);
  EXPECT_EQ(Desc.InputParameters, 2u);
  // The version word packs program type, major and minor: 1 << 16 | 5 << 4 | 0 is 0x10050, from
  // the 1, 5, 0 given to AssembleDxbc.
  EXPECT_EQ(Desc.Version, 0x10050u);
  D3D11_SIGNATURE_PARAMETER_DESC Input;
  ASSERT_EQ(Reflection->GetInputParameterDesc(1, &Input), S_OK);
  EXPECT_STREQ(Input.SemanticName, "TEXCOORD");
  EXPECT_EQ(Input.SemanticIndex, 1u);
  EXPECT_EQ(Input.Register, 1u);
  EXPECT_EQ(Input.Mask, 0x3);
  // Indices start at 0, so with two parameters 2 is the first one out of range.
  EXPECT_EQ(Reflection->GetInputParameterDesc(2, &Input), E_INVALIDARG);
  Reflection->Release();
}

TEST(D3DReflectTest, OtherInterfacesBadBytesAndMissingDebugInformationAreRefused) {
  const std::vector<uint8_t> Code = VertexCode();
  // The non-null start value gives the null check below its meaning: it passes only if the
  // refusing call clears the output.
  void* Object = reinterpret_cast<void*>(1);
  IID Other = IID_ID3D11ShaderReflection;
  Other.Data1 ^= 1;
  EXPECT_EQ(D3DReflect(Code.data(), Code.size(), Other, &Object), E_NOINTERFACE);
  EXPECT_EQ(Object, nullptr);
  EXPECT_EQ(D3DReflect(Code.data(), Code.size() - 8, IID_ID3D11ShaderReflection, &Object), E_INVALIDARG);
  // A signature whose records run past its chunk.
  std::vector<uint8_t> Signature = BuildDxbcSignature({FDxbcSignatureElement()});
  // Byte 0 is the low byte of the element count. Nine elements would need 8 + 9 * 24 = 224 bytes
  // of header and records, but only one was built.
  Signature[0] = 9;
  const std::vector<uint8_t> Damaged = BuildDxbcContainer({{"ISGN", Signature}});
  EXPECT_EQ(D3DReflect(Damaged.data(), Damaged.size(), IID_ID3D11ShaderReflection, &Object), E_INVALIDARG);

  ID3DBlob* Debug = nullptr;
  EXPECT_EQ(D3DGetDebugInfo(Code.data(), Code.size(), &Debug), E_FAIL);
  EXPECT_EQ(Debug, nullptr);
  std::vector<uint8_t> Head(sizeof(D3D11_SHADER_DEBUG_INFO), 0);
  const std::vector<uint8_t> WithDebug = BuildDxbcContainer({{"SDBG", Head}});
  ASSERT_EQ(D3DGetDebugInfo(WithDebug.data(), WithDebug.size(), &Debug), S_OK);
  // The blob carries the chunk's data alone, without the container header or the chunk's tag and
  // size.
  EXPECT_EQ(Debug->GetBufferSize(), Head.size());
  Debug->Release();
}

}  // namespace
