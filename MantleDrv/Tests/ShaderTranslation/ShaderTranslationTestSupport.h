// Fixtures of the shader translation's tests: DXBC programs written with the assembler, read into
// the program model or translated whole, and the AMD IL tokens they are compared with.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DxbcAssembler.h"
#include "DxbcProgram.h"
#include "DxbcReader.h"
#include "IlTokens.h"
#include "ShaderTranslation.h"

namespace ShaderTest {

// DXBC operands.
inline FDxbcOperand Temp(uint32_t _Number) { return DxbcRegister(DxbcOperandType::Temp, {_Number}); }
inline FDxbcOperand In(uint32_t _Number) { return DxbcRegister(DxbcOperandType::Input, {_Number}); }
inline FDxbcOperand Out(uint32_t _Number) { return DxbcRegister(DxbcOperandType::Output, {_Number}); }
inline FDxbcOperand Cb(uint32_t _Buffer, uint32_t _Element) {
  return DxbcRegister(DxbcOperandType::ConstantBuffer, {_Buffer, _Element});
}
inline FDxbcOperand Tex(uint32_t _Number) { return DxbcRegister(DxbcOperandType::Resource, {_Number}); }
inline FDxbcOperand Samp(uint32_t _Number) { return DxbcScalar(DxbcOperandType::Sampler, {_Number}); }
inline FDxbcOperand Uav(uint32_t _Number) { return DxbcRegister(DxbcOperandType::Uav, {_Number}); }
inline FDxbcOperand Shared(uint32_t _Number) {
  return DxbcRegister(DxbcOperandType::ThreadGroupSharedMemory, {_Number});
}
inline FDxbcOperand Null() { return DxbcScalar(DxbcOperandType::Null, {}); }
inline FDxbcOperand Label(uint32_t _Number) { return DxbcScalar(DxbcOperandType::Label, {_Number}); }
inline FDxbcOperand Int(uint32_t _Value) { return DxbcImmediate({_Value}); }
inline FDxbcInstruction Op(uint32_t _Opcode, std::vector<FDxbcOperand> _Operands = {}, uint32_t _Controls = 0,
                           std::vector<uint32_t> _Trailing = {}) {
  return MakeDxbcInstruction(_Opcode, std::move(_Operands), _Controls, std::move(_Trailing));
}
// Opcode-token bits.
constexpr uint32_t Saturated = 1u << 13;
constexpr uint32_t NonZero = 1u << 18;
constexpr uint32_t Precise(uint32_t _Mask) { return _Mask << 19; }

// IL tokens.
constexpr uint32_t ModifierBit = IlBits::ModifierPresent;
constexpr uint32_t RelativeBits = IlBits::Relative;
constexpr uint32_t DimensionBit = IlBits::Dimension;
constexpr uint32_t ImmediateBit = IlBits::Immediate;
constexpr uint32_t Reg(uint32_t _Type, uint32_t _Number) { return IlRegisterToken(_Type, _Number); }
constexpr uint32_t IlTemp(uint32_t _Number) { return IlRegisterToken(4, _Number); }
constexpr uint32_t IlLiteralReg(uint32_t _Number) { return IlRegisterToken(32, _Number); }
constexpr uint32_t IlCode(uint32_t _Opcode, uint32_t _Control = 0) { return _Opcode | (_Control << 16); }
constexpr uint32_t XYZW = IlIdentitySwizzle;
constexpr uint32_t Replicate(uint32_t _Component) { return _Component * 0x1111; }
// Destination write fields of a mask (x in bit 0).
constexpr uint32_t Writes(uint32_t _Mask) {
  return (_Mask & 1) | ((_Mask & 2) << 1) | ((_Mask & 4) << 2) | ((_Mask & 8) << 3);
}
constexpr uint32_t FirstTemp = 4096;
inline uint32_t Bits(float _Value) {
  uint32_t Result;
  memcpy(&Result, &_Value, sizeof(Result));
  return Result;
}
// A literal's declaration: IL 121, its register, its four values.
inline std::vector<uint32_t> Literal(uint32_t _Number, uint32_t _X, uint32_t _Y, uint32_t _Z, uint32_t _W) {
  return {121, IlLiteralReg(_Number), _X, _Y, _Z, _W};
}
inline std::vector<uint32_t> Join(std::initializer_list<std::vector<uint32_t>> _Parts) {
  std::vector<uint32_t> Result;
  for (const std::vector<uint32_t>& Part : _Parts) Result.insert(Result.end(), Part.begin(), Part.end());
  return Result;
}

// One program, read the way the translation entry reads it, with the tables it borrows.
class FProgramFixture {
 public:
  uint32_t Options = 0;
  ShaderBindingTable Bindings = {};
  std::vector<InputLayoutEntry> Elements;
  InputLayoutTable Layout = {0, nullptr};
  std::vector<uint8_t> Blob;
  uint32_t ReadResult = 0;
  std::unique_ptr<DxbcProgram> Program;

  // Reads the program; null (with ReadResult) when the reader refuses it.
  DxbcProgram* Read(uint32_t _Type, const std::vector<FDxbcInstruction>& _Instructions, uint32_t _Major = 5) {
    Blob = AssembleDxbc(_Type, _Major, 0, _Instructions);
    return ReadBlob();
  }
  DxbcProgram* ReadBlob() {
    Layout = {(uint32_t)Elements.size(), Elements.data()};
    const CodeBlob Input = {Blob.size(), Blob.data()};
    Program.reset(ReadDxbcProgram(Input, &Options, &Layout, &Bindings, &ReadResult));
    return Program.get();
  }
  // The n-th instruction of the program, over its blocks in order.
  DxbcInstruction& Instruction(size_t _Index) {
    for (const auto& Block : Program->Blocks) {
      if (_Index < Block->Instructions.size()) return *Block->Instructions[_Index];
      _Index -= Block->Instructions.size();
    }
    std::abort();
  }
  // What the n-th instruction's translation alone emits.
  IlTokenVector Translate(size_t _Index) {
    IlTokenVector Tokens;
    Instruction(_Index).Translate(Tokens);
    return Tokens;
  }
  // The whole program's IL (EmitIlProgram), or its result when it fails.
  IlTokenVector Emit(uint32_t* _Result = nullptr) {
    IlTokenVector Tokens;
    const uint32_t Result = EmitIlProgram(*Program, Tokens);
    if (_Result) *_Result = Result;
    return Tokens;
  }
};

// The translation entry with a counting allocator.
struct FTranslation {
  uint32_t Result = 0;
  IlTokenVector Tokens;
  int Allocations = 0;
  uint64_t AllocatedSize = 0;
};
// The translation the counting allocator counts for.
inline void*& AllocatorState() {
  static void* State = nullptr;
  return State;
}
inline void* CountingAllocator(uint64_t _Size, uint64_t _Reserved) {
  FTranslation& Target = *static_cast<FTranslation*>(AllocatorState());
  ++Target.Allocations;
  Target.AllocatedSize = _Size;
  return _Reserved == 0 ? malloc((size_t)_Size) : nullptr;
}
inline FTranslation TranslateBlob(const std::vector<uint8_t>& _Blob, uint32_t _Options = 0,
                                  ShaderBindingTable* _Bindings = nullptr,
                                  const std::vector<InputLayoutEntry>& _Elements = {}) {
  FTranslation Translation;
  AllocatorState() = &Translation;
  ShaderBindingTable Zeroed = {};
  const InputLayoutTable Layout = {(uint32_t)_Elements.size(), _Elements.data()};
  const CodeBlob Input = {_Blob.size(), _Blob.data()};
  CodeBlob Output = {0, nullptr};
  Translation.Result = TranslateDxbcShader(&Input, &_Options, &Layout, _Bindings ? _Bindings : &Zeroed, &Output,
                                           nullptr, CountingAllocator);
  if (Output.Code) {
    const uint32_t* Words = static_cast<const uint32_t*>(Output.Code);
    Translation.Tokens.assign(Words, Words + Output.Size / 4);
    free(const_cast<void*>(Output.Code));
  }
  AllocatorState() = nullptr;
  return Translation;
}

}  // namespace ShaderTest
