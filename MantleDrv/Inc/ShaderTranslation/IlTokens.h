// AMD IL in its token form, the shader code Mantle's grCreateShader takes: the records every IL
// instruction is built from (source and destination operands, the instruction) and the one routine
// that turns a record into tokens, plus the few sequences the model emits by itself (the program
// header, comments, the immediate constant buffer, the sync barrier, the precise prefix).
//
// Operand token: register number bits 0-15, register type 16-21, modifier present 22, relative
// addressing 23-24 (2: relative to a register given by a following source), dimension 25 (a
// second-dimension token follows), immediate present 26 (an immediate offset follows).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DxbcProgram;
typedef std::vector<uint32_t> IlTokenVector;

namespace IlBits {
enum : uint32_t {
  ModifierPresent = 1u << 22,
  Relative = 2u << 23,
  RelativeMask = 3u << 23,
  Dimension = 1u << 25,
  Immediate = 1u << 26,
};
}

// The IL register types the translation names.
namespace IlRegister {
enum : uint32_t {
  Temp = 4,
  IndexableTemp = 30,
  ConstantBuffer = 31,
  Literal = 32,
  Input = 33,
  NoRegister = 63,
};
}

constexpr uint32_t IlRegisterToken(uint32_t _Type, uint32_t _Number) {
  return (_Number & 0xFFFF) | ((_Type & 0x3F) << 16);
}
// A source modifier's selectors: 0-3 select x-w, 4 and 5 the constants 0 and 1.
constexpr uint32_t IlSwizzle(uint32_t _X, uint32_t _Y, uint32_t _Z, uint32_t _W) {
  return _X | (_Y << 4) | (_Z << 8) | (_W << 12);
}
constexpr uint32_t IlIdentitySwizzle = IlSwizzle(0, 1, 2, 3);
constexpr uint32_t IlSelectorMask = IlSwizzle(7, 7, 7, 7);
constexpr uint32_t IlNegateBits = (1u << 3) | (1u << 7) | (1u << 11) | (1u << 15);
constexpr uint32_t IlAbsoluteBit = 1u << 20;
// A destination modifier's clamp flag.
constexpr uint32_t IlClampBit = 1u << 8;

// A source operand: a tree of tokens, copied deeply.
class IlOperand {
 public:
  IlOperand() = default;
  explicit IlOperand(uint32_t _Token) : Token(_Token) {}
  IlOperand(uint32_t _Type, uint32_t _Number) : Token(IlRegisterToken(_Type, _Number)) {}
  IlOperand(const IlOperand& _Other);
  IlOperand& operator=(const IlOperand& _Other);
  IlOperand(IlOperand&&) = default;
  IlOperand& operator=(IlOperand&&) = default;

  // The first dimension relative to _Relative.
  static IlOperand RegisterRelative(uint32_t _Type, const IlOperand& _Relative);
  // The first dimension relative to _Relative, the second fixed at _Number.
  static IlOperand RelativeThenFixed(uint32_t _Type, const IlOperand& _Relative, uint32_t _Number);
  // Register _Number; types 33, 48 and 51 get a second dimension relative to _Relative, the others
  // a first dimension relative to it.
  static IlOperand ByRegisterType(uint32_t _Type, uint32_t _Number, const IlOperand& _Relative);
  // Both dimensions relative.
  static IlOperand TwoRelative(uint32_t _Type, const IlOperand& _First, const IlOperand& _Second);

  // The selector of a position: the modifier's, or the identity without a modifier.
  uint32_t Selector(uint32_t _Position) const;
  // Replaces the four selectors (negate and absolute stay) and sets the modifier present.
  void SetSelectors(uint32_t _Swizzle);
  void SetNegate();
  void SetAbsolute();
  void Emit(IlTokenVector& _Tokens) const;

  uint32_t Token = 0;
  uint32_t Modifier = 0;
  std::unique_ptr<IlOperand> Relative;
  uint32_t Immediate = 0;
  uint32_t SecondToken = 0;
  std::unique_ptr<IlOperand> SecondRelative;
  uint32_t SecondImmediate = 0;

 private:
  // Creates the modifier token on first use, selecting the identity.
  void EnsureModifier();
};

// A destination operand. Its modifier holds one 2-bit field per component (0 not written, 1
// written, 2 written with 0, 3 written with 1) and the clamp flag at bit 8.
class IlDestination {
 public:
  IlDestination() = default;
  explicit IlDestination(uint32_t _Token) : Token(_Token) {}
  IlDestination(uint32_t _Type, uint32_t _Number) : Token(IlRegisterToken(_Type, _Number)) {}
  // Register _Number (0 for the forms without a number) relative to _Relative, with or without an
  // immediate offset.
  static IlDestination Relative(uint32_t _Type, uint32_t _Number, const IlOperand& _Relative);
  static IlDestination RelativeOffset(uint32_t _Type, uint32_t _Number, const IlOperand& _Relative, uint32_t _Offset);
  void Emit(IlTokenVector& _Tokens) const;

  uint32_t Token = 0;
  uint32_t Modifier = 0x55;
  uint32_t SecondToken = 0;
  IlOperand RelativeOperand;
  uint32_t Immediate = 0;
};

// Where an instruction's extra tokens go.
enum class IlExtraRule : uint8_t {
  AfterOpcode,    // right after the opcode token
  AfterOperands,  // after the sources, and no prefix token (IL 103, 104, 121)
  Resource,       // fields A, B, C, D by opcode-token bits 31, 30, 28, 29
  IfBit31,        // the one value only when opcode-token bit 31 is set (IL 135, 261)
  Chained,        // value E when bit 31 is set, then F when E has bit 0 (IL 224-229)
};

class IlInstruction {
 public:
  explicit IlInstruction(uint32_t _OpcodeToken) : OpcodeToken(_OpcodeToken) {}
  virtual ~IlInstruction() = default;
  IlInstruction(const IlInstruction&) = default;
  IlInstruction& operator=(const IlInstruction&) = default;

  IlInstruction& Dst(const IlDestination& _Destination);
  IlInstruction& Src(const IlOperand& _Source);
  IlInstruction& Extra(uint32_t _Value);

  uint32_t Opcode() const { return OpcodeToken & 0xFFFF; }
  virtual void EmitTokens(IlTokenVector& _Tokens) const;
  virtual void EmitExtraTokens(IlTokenVector& _Tokens) const;

  uint32_t OpcodeToken;
  uint32_t PrefixToken = 0;
  std::vector<IlDestination> Destinations;
  std::vector<IlOperand> Sources;
  IlExtraRule Rule = IlExtraRule::AfterOpcode;
  std::vector<uint32_t> ExtraTokens;
  // The resource form's fields and capability word.
  uint32_t FieldA = 0, FieldB = 0, FieldC = 0, FieldD = 0;
  uint32_t Capability = 0;
};

// Writes exactly the masked components (x in bit 0); the other modifier bits stay.
void SetWriteMask(IlDestination& _Destination, uint32_t _Mask);
// With _On: every destination gets its modifier and the clamp flag.
void SetSaturate(IlInstruction& _Instruction, uint32_t _On);
// Mask 0 clears the prefix; otherwise the prefix is IL 353 with the mask in bits 16-19.
void SetPrecisePrefix(IlInstruction& _Instruction, uint32_t _Mask);
IlTokenVector& Emit(IlTokenVector& _Tokens, const IlInstruction& _Instruction);

// The language and version tokens of the program's type and version.
void EmitIlHeader(const DxbcProgram& _Program, IlTokenVector& _Tokens);
// IL 15 with the text and its terminating zero packed four bytes to a word.
void EmitIlComment(const std::string& _Text, IlTokenVector& _Tokens);
