// The fixtures of the Mantle back end's shader and pipeline tests: a started device, and small shader
// programs. The translation cache lives for the process, so every program a test makes carries a
// salt of its own, which keeps its CRC apart from every other test's.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "DxbcAssembler.h"
#include "DxbcProgram.h"
#include "Mantle.h"
#include "MantleTestDevice.h"
#include "RHI.h"
#include "UnCrc.h"

namespace MantleTest {

// A started device for the tests of shaders and pipelines.
class FShaderDeviceTest : public MantleDeviceTest {
protected:
  GR_DEVICE GrDevice() const { return Device.Device; }
};

inline TArray<BYTE> ToArray(const std::vector<uint8_t>& _Bytes) {
  TArray<BYTE> Code;
  for (uint8_t Byte : _Bytes) Code.AddItem(Byte);
  return Code;
}

// A container of the program and a private chunk holding the salt.
inline TArray<BYTE> Container(uint32_t _Type, const std::vector<FDxbcInstruction>& _Program, uint32_t _Salt,
                              const std::vector<FDxbcSignatureElement>& _Inputs = {}) {
  std::vector<FDxbcChunk> Chunks;
  if (!_Inputs.empty()) Chunks.push_back({"ISGN", BuildDxbcSignature(_Inputs)});
  Chunks.push_back({"SHEX", DxbcTokenBytes(AssembleDxbcProgram(_Type, 5, 0, _Program))});
  Chunks.push_back({"SALT", DxbcTokenBytes({_Salt, 0x5A17u})});
  return ToArray(BuildDxbcContainer(Chunks));
}

struct FInput {
  const char* Name;
  uint32_t Index;
};

// A vertex shader reading each input (register i for the i-th) and writing the position; with
// resources it also declares cb0, t0, t5 and s0.
inline TArray<BYTE> VertexShaderCode(std::initializer_list<FInput> _Inputs, uint32_t _Salt, bool _bResources = false) {
  std::vector<FDxbcSignatureElement> Signature;
  std::vector<FDxbcInstruction> Program;
  if (_bResources) {
    Program.push_back(MakeDxbcInstruction(DxbcOp::DclConstantBuffer,
                                          {DxbcRegister(DxbcOperandType::ConstantBuffer, {0, 1}).Swizzle("xyzw")}));
    for (uint32_t Register : {0u, 5u}) {
      Program.push_back(MakeDxbcInstruction(DxbcOp::DclResource, {DxbcRegister(DxbcOperandType::Resource, {Register})},
                                            3 << 11, {0x5555}));
    }
  }
  uint32_t Register = 0;
  for (const FInput& Input : _Inputs) {
    FDxbcSignatureElement Element;
    Element.SemanticName = Input.Name;
    Element.SemanticIndex = Input.Index;
    Element.Register = Register;
    Signature.push_back(Element);
    Program.push_back(MakeDxbcInstruction(DxbcOp::DclInput, {DxbcRegister(DxbcOperandType::Input, {Register})}));
    ++Register;
  }
  Program.push_back(MakeDxbcInstruction(DxbcOp::DclOutputSiv, {DxbcRegister(DxbcOperandType::Output, {0})}, 0, {1}));
  Program.push_back(MakeDxbcInstruction(
      DxbcOp::Mov, {DxbcRegister(DxbcOperandType::Output, {0}), DxbcRegister(DxbcOperandType::Input, {0}).Swizzle("xyzw")}));
  Program.push_back(MakeDxbcInstruction(DxbcOp::Ret));
  return Container(DxbcVertex, Program, _Salt, Signature);
}

// A pixel shader writing nothing but returning; with a texture it declares t<Register> and s0.
inline TArray<BYTE> PixelShaderCode(uint32_t _Salt, int _Texture = -1) {
  std::vector<FDxbcInstruction> Program;
  if (_Texture >= 0) {
    Program.push_back(MakeDxbcInstruction(DxbcOp::DclSampler, {DxbcScalar(DxbcOperandType::Sampler, {0})}));
    Program.push_back(MakeDxbcInstruction(
        DxbcOp::DclResource, {DxbcRegister(DxbcOperandType::Resource, {(uint32_t)_Texture})}, 3 << 11, {0x5555}));
  }
  Program.push_back(MakeDxbcInstruction(DxbcOp::Ret));
  return Container(DxbcPixel, Program, _Salt);
}

inline TArray<BYTE> StageCode(uint32_t _Type, uint32_t _Salt) {
  return Container(_Type, {MakeDxbcInstruction(DxbcOp::Ret)}, _Salt);
}

struct FElement {
  EVertexElementUsage Usage;
  BYTE UsageIndex;
  BYTE Offset;
};

inline FVertexDeclarationElementList Declare(std::initializer_list<FElement> _Elements, BYTE _Stream = 0) {
  FVertexDeclarationElementList List;
  for (const FElement& E : _Elements) {
    const EVertexElementType Type = E.Usage == VEU_Position        ? VET_Float3
                                    : E.Usage == VEU_TextureCoordinate ? VET_Float2
                                    : E.Usage == VEU_Color             ? VET_Color
                                                                       : VET_PackedNormal;
    List.AddItem(FVertexElement(_Stream, E.Offset, Type, E.Usage, E.UsageIndex));
  }
  return List;
}

}  // namespace MantleTest
