/*
 * Builds AMD IL instructions from plain numbers and maps opcodes and formats to the codes those
 * instructions carry. Where arguments are packed into a token, each is masked to its field, so a
 * value that is too large loses its high bits instead of spilling into a neighbour. Builders that
 * need a particular placement for their extra tokens set Rule, which decides at emission where and
 * whether those tokens are written. Resource instructions also record a capability value that
 * later decides whether an offset may be attached. The atomic and format lookups return 0 for
 * input they do not cover.
 */
#include "IlBuilders.h"

#include <cstring>

#include "DxbcProgram.h"

IlInstruction IlOp14(uint32_t _Opcode, uint32_t _Control) {
  IlInstruction Instruction((_Opcode & 0xFFFF) | ((_Control & 0x3FFF) << 16));
  return Instruction;
}

IlInstruction IlOp10(uint32_t _Opcode, uint32_t _Control) {
  IlInstruction Instruction((_Opcode & 0xFFFF) | ((_Control & 0x3FF) << 16));
  // UAV opcodes in this range can carry two optional tokens: Chained writes the first when bit 31
  // is set and the second when bit 0 of the first is set. This is a range check, so it covers
  // every opcode numbered between the two ends.
  if (_Opcode >= IlOp::UavTypedLoad && _Opcode <= IlOp::UavStructuredStore) {
    Instruction.Rule = IlExtraRule::Chained;
  } else if (_Opcode == IlOp::ResourceStructuredLoad) {
    Instruction.Rule = IlExtraRule::IfBit31;
  }
  return Instruction;
}

// Bit 0 lets SetTexelOffsets attach an offset and bit 2 lets a gather select a channel. A value of
// 6 therefore takes a channel but ignores offsets, 7 takes both, and 1 and 3 take offsets only.
uint32_t IlResourceCapability(uint32_t _Opcode) {
  switch (_Opcode) {
    case 134:
    case 351:
      return 1;
    case 201:
      return 2;
    case 320:
    case 321:
      return 6;
    case 199:
    case 319:
      return 7;
    default:
      return 3;
  }
}

IlInstruction IlResourceOp(uint32_t _Opcode, uint32_t _Resource, uint32_t _Sampler) {
  IlInstruction Instruction((_Opcode & 0xFFFF) | ((_Resource & 0xFF) << 16) | ((_Sampler & 0xF) << 24));
  Instruction.Rule = IlExtraRule::Resource;
  Instruction.Capability = IlResourceCapability(_Opcode);
  return Instruction;
}

void SetTexelOffsets(IlInstruction& _Instruction, int32_t _U, int32_t _V, int32_t _W) {
  if (!(_Instruction.Capability & 1) || (_U == 0 && _V == 0 && _W == 0)) return;
  // Each offset is stored doubled in one byte, in two's complement. Offsets (1, -1, 0) give 0x02,
  // 0xFE and 0x00, so FieldD becomes 0xFE02. Going through uint8_t keeps the sign bits of a
  // negative offset out of the other bytes.
  auto Doubled = [](int32_t _Offset) { return (uint32_t)(uint8_t)(_Offset * 2); };
  // The Resource rule writes FieldD only when bit 29 is set, so the two must change together.
  _Instruction.OpcodeToken |= 1u << 29;
  _Instruction.FieldD = Doubled(_U) | (Doubled(_V) << 8) | (Doubled(_W) << 16);
}

uint32_t IlFloatBits(float _Value) {
  uint32_t Bits;
  // Copying the bytes keeps the exact bit pattern, for example 0x3F800000 for 1.0f, without
  // breaking the aliasing rules.
  memcpy(&Bits, &_Value, sizeof(Bits));
  return Bits;
}

IlInstruction IlLiteral(uint32_t _Number, uint32_t _X, uint32_t _Y, uint32_t _Z, uint32_t _W) {
  IlInstruction Literal(IlOp::Literal);
  // The four values must follow the register token, not the opcode.
  Literal.Rule = IlExtraRule::AfterOperands;
  Literal.Src(IlOperand(IlRegister::Literal, _Number)).Extra(_X).Extra(_Y).Extra(_Z).Extra(_W);
  return Literal;
}

IlInstruction IlConditionalCall(uint32_t _Opcode, const IlOperand& _Condition, uint32_t _Label) {
  IlInstruction Call(_Opcode);
  Call.Rule = IlExtraRule::AfterOperands;
  Call.Src(_Condition).Extra(_Label);
  return Call;
}

IlInstruction IlDeclareResource(uint32_t _Slot, uint32_t _Dimension, uint32_t _X, uint32_t _Y, uint32_t _Z,
                                uint32_t _W) {
  IlInstruction Declaration(IlOp::DeclareResource | ((_Slot & 0xFF) << 16) | ((_Dimension & 0xF) << 24));
  // Four 3-bit fields fill bits 20 to 31; 7 in all of them gives 0xFFF00000.
  Declaration.Extra(((_X & 7) << 20) | ((_Y & 7) << 23) | ((_Z & 7) << 26) | ((_W & 7) << 29));
  return Declaration;
}

IlInstruction IlResInfo(uint32_t _Slot) {
  IlInstruction ResInfo(IlOp::ResInfo | ((_Slot & 0xFF) << 16));
  ResInfo.Rule = IlExtraRule::IfBit31;
  // This zero is a slot for callers to set bits in. It is emitted only if bit 31 of the opcode
  // token is also set.
  ResInfo.Extra(0);
  return ResInfo;
}

IlInstruction IlThreadGroup(uint32_t _X, uint32_t _Y, uint32_t _Z) {
  IlInstruction Group = IlOp14(IlOp::ThreadGroup, 3);
  Group.Extra(_X).Extra(_Y).Extra(_Z);
  return Group;
}

IlInstruction IlDeclareUavTyped(uint32_t _Slot, uint32_t _Dimension, uint32_t _Format, uint32_t _Fourth) {
  IlInstruction Declaration(IlOp::UavTyped | ((_Slot & 0x3FF) << 16) | ((_Fourth & 3) << 26));
  Declaration.Extra((_Format & 0xF) | ((_Dimension & 0x3F) << 4));
  return Declaration;
}

IlInstruction IlDeclareUavStructured(uint32_t _Slot, uint32_t _Stride, uint32_t _Third) {
  IlInstruction Declaration(IlOp::UavStructured | ((_Slot & 0x3FF) << 16) | ((_Third & 3) << 26));
  Declaration.Extra(_Stride).Extra(0);
  return Declaration;
}

uint32_t UavAtomicOpcode(uint32_t _DxbcOpcode) {
  switch (_DxbcOpcode) {
    case DxbcOp::AtomicAnd:
      return 240;
    case DxbcOp::AtomicOr:
      return 241;
    case DxbcOp::AtomicXor:
      return 242;
    case DxbcOp::AtomicIadd:
      return 233;
    case DxbcOp::AtomicImax:
      return 237;
    case DxbcOp::AtomicImin:
      return 236;
    case DxbcOp::AtomicUmax:
      return 239;
    case DxbcOp::AtomicUmin:
      return 238;
    case DxbcOp::ImmAtomicIadd:
      return 244;
    case DxbcOp::ImmAtomicAnd:
      return 251;
    case DxbcOp::ImmAtomicOr:
      return 252;
    case DxbcOp::ImmAtomicXor:
      return 253;
    case DxbcOp::ImmAtomicExch:
      return 254;
    case DxbcOp::ImmAtomicImax:
      return 248;
    case DxbcOp::ImmAtomicImin:
      return 247;
    case DxbcOp::ImmAtomicUmax:
      return 250;
    case DxbcOp::ImmAtomicUmin:
      return 249;
    default:
      return 0;
  }
}

uint32_t SharedAtomicOpcode(uint32_t _DxbcOpcode) {
  const uint32_t Uav = UavAtomicOpcode(_DxbcOpcode);
  // Every shared opcode lies 33 above its UAV counterpart, so 233 becomes 266. The test keeps an
  // unmapped opcode at 0 instead of turning it into 33.
  return Uav ? Uav + 33 : 0;
}

uint32_t FormatNumberKind(uint32_t _Format) {
  switch (_Format) {
    case 0:
    case 3:
    case 6:
    case 11:
    case 16:
    case 21:
    case 26:
    case 33:
      return 7;
    case 2:
    case 5:
    case 10:
    case 13:
    case 20:
    case 25:
    case 28:
    case 32:
    case 37:
    case 41:
      return 6;
    case 7:
    case 14:
    case 17:
    case 22:
    case 29:
    case 34:
    case 38:
    case 42:
    case 43:
      return 1;
    case 9:
    case 19:
    case 24:
    case 31:
    case 36:
    case 40:
      return 2;
    default:
      return _Format <= 43 ? 5 : 0;
  }
}

uint32_t FormatFetchKind(uint32_t _Format) {
  if (_Format > 43) return 0;
  if (_Format == 42 || _Format == 43) return 10;
  static const struct {
    uint32_t Last;
    uint32_t Kind;
  } Ranges[] = {{2, 14},  {5, 13}, {10, 12}, {13, 11}, {15, 8}, {16, 7},
                {20, 10}, {25, 5}, {28, 4},  {32, 3},  {37, 2}, {41, 1}};
  // The first range whose Last is not below the format wins, so the entries must stay in ascending
  // order. Format 12 passes 2, 5 and 10 and stops at 13, giving 11.
  for (const auto& Range : Ranges) {
    if (_Format <= Range.Last) return Range.Kind;
  }
  return 0;
}

uint32_t FormatComponentMask(uint32_t _Format) {
  if (_Format > 43) return 0;
  if ((_Format >= 3 && _Format <= 5) || _Format == 16 || _Format == 43) return 0x70;
  // Bits 4 to 7 stand for the components. Formats 29 to 32 must be caught here, because the wider
  // 26 to 41 test below would give them one component instead of two.
  if ((_Format >= 11 && _Format <= 13) || (_Format >= 21 && _Format <= 25) || (_Format >= 29 && _Format <= 32)) {
    return 0x30;
  }
  if (_Format >= 26 && _Format <= 41) return 0x10;
  return 0xF0;
}
