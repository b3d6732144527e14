// The AMD IL instructions the translation builds, by shape: generic forms with a 14-bit or a 10-bit
// control field, the resource form (resource and sampler slots in the control field, extra fields
// by opcode-token bits), and the fixed forms with extra tokens of their own. Also the lookups the
// translation takes from here: the atomic opcode maps, the resource capability word and texel
// offsets, and the vertex-format lookups of the vertex fetch.
#pragma once

#include <cstdint>

#include "IlTokens.h"

// The IL opcodes the code names.
namespace IlOp {
enum : uint32_t {
  IndexRange = 20,
  Call = 8,
  Divide = 32,
  End = 40,
  EndMain = 43,
  Label = 50,
  Move = 71,
  Multiply = 73,
  Case = 105,
  Switch = 114,
  ConstantBuffer = 118,
  IndexableTemp = 119,
  Literal = 121,
  Output = 125,
  Input = 126,
  DeclareResource = 128,
  Load = 134,
  ResInfo = 135,
  ShiftLeft = 156,
  ShiftRightArithmetic = 157,
  IntegerAdd = 145,
  IntegerNegate = 154,
  UnsignedLess = 164,
  UnsignedGreaterEqual = 165,
  FloatToInteger = 168,
  IntegerToFloat = 170,
  And = 172,
  ConditionalMove = 173,
  ThreadGroup = 212,
  Sync = 218,
  SharedLoad = 219,
  SharedStore = 220,
  UavRaw = 222,
  UavTypedLoad = 224,
  UavRawLoad = 225,
  UavStructuredLoad = 226,
  UavTypedStore = 227,
  UavRawStore = 228,
  UavStructuredStore = 229,
  UavCompareStore = 243,
  UavCompareExchange = 255,
  ResourceRaw = 258,
  ResourceStructured = 259,
  ResourceRawLoad = 260,
  ResourceStructuredLoad = 261,
  SharedRaw = 262,
  SharedStructured = 263,
  SharedCompareStore = 276,
  SharedCompareExchange = 288,
  PhaseEnd = 308,
  Reciprocal = 350,
  LoadUnfiltered = 351,
  Precise = 353,
  UavTyped = 423,
  UavStructured = 424,
  DrawParameter = 660,
};
}

// Generic forms: the control in bits 16-29, or in bits 16-25.
IlInstruction IlOp14(uint32_t _Opcode, uint32_t _Control = 0);
IlInstruction IlOp10(uint32_t _Opcode, uint32_t _Control);
// The resource form: the resource slot in bits 16-23, the sampler slot in bits 24-27, the
// capability word of the opcode.
IlInstruction IlResourceOp(uint32_t _Opcode, uint32_t _Resource, uint32_t _Sampler);
// 1 for IL 134 and 351; 2 for 201; 6 for 320 and 321; 7 for 199 and 319; 3 otherwise. Bit 0 allows
// texel offsets, bit 2 a gather channel in field A.
uint32_t IlResourceCapability(uint32_t _Opcode);
// With offsets allowed and one non-zero: opcode-token bit 29 and field D = the offsets doubled, as
// 8-bit values (u bits 0-7, v 8-15, w 16-23).
void SetTexelOffsets(IlInstruction& _Instruction, int32_t _U, int32_t _V, int32_t _W);

// IL 121: literal register _Number holds four 32-bit values (float values pass their bits).
IlInstruction IlLiteral(uint32_t _Number, uint32_t _X, uint32_t _Y, uint32_t _Z, uint32_t _W);
uint32_t IlFloatBits(float _Value);
// IL 103 or 104: a conditional call of a subroutine.
IlInstruction IlConditionalCall(uint32_t _Opcode, const IlOperand& _Condition, uint32_t _Label);
// IL 128: a resource declaration with its dimension and four return formats.
IlInstruction IlDeclareResource(uint32_t _Slot, uint32_t _Dimension, uint32_t _X, uint32_t _Y, uint32_t _Z,
                                uint32_t _W);
// IL 135 with the slot in bits 16-23.
IlInstruction IlResInfo(uint32_t _Slot);
// IL 212 with the three group sizes.
IlInstruction IlThreadGroup(uint32_t _X, uint32_t _Y, uint32_t _Z);
// IL 423: slot in bits 16-25, _Fourth in 26-27; the token after holds _Format (bits 0-3) and
// _Dimension (bits 4-9).
IlInstruction IlDeclareUavTyped(uint32_t _Slot, uint32_t _Dimension, uint32_t _Format, uint32_t _Fourth);
// IL 424: slot in bits 16-25, _Third in 26-27, then the stride and 0.
IlInstruction IlDeclareUavStructured(uint32_t _Slot, uint32_t _Stride, uint32_t _Third);

// The IL opcode of a DXBC atomic on UAV memory, and on shared memory (33 higher); 0 for any other
// opcode, the compare forms, "imm_atomic_alloc" and "imm_atomic_consume" included.
uint32_t UavAtomicOpcode(uint32_t _DxbcOpcode);
uint32_t SharedAtomicOpcode(uint32_t _DxbcOpcode);

// Over the input layout's format codes (0-43; 0 in all three above): the number-format class (1
// unorm, 2 snorm, 5 uint, 6 sint, 7 float), the load's data format, the components (mask bits in
// place, 0x10 = x).
uint32_t FormatNumberKind(uint32_t _Format);
uint32_t FormatFetchKind(uint32_t _Format);
uint32_t FormatComponentMask(uint32_t _Format);
