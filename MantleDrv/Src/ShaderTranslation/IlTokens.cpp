/*
 * Turns operands, destinations and instructions into a flat stream of 32-bit IL tokens. Callers
 * build an instruction by chaining destinations, sources and extra tokens, and EmitTokens then
 * writes them in the order its Rule asks for, with operands writing their nested index operands
 * recursively. Flag bits in each token announce which words follow it, so code that fills an
 * optional field must also set its flag, or the stream and its flags disagree. The program header,
 * comments, the immediate constant buffer and sync instructions go out through the same path.
 */
#include "IlTokens.h"

#include "DxbcProgram.h"
#include "IlBuilders.h"

namespace {

// Copies the whole chain of nested operands; null stays null.
std::unique_ptr<IlOperand> CopyOf(const std::unique_ptr<IlOperand>& _Operand) {
  return _Operand ? std::make_unique<IlOperand>(*_Operand) : nullptr;
}

// A relative operand that carries an immediate hands it to the dimension token that uses it.
std::unique_ptr<IlOperand> TakeRelative(const IlOperand& _Relative, uint32_t& _DimensionToken, uint32_t& _Immediate) {
  // The caller's operand is left untouched. The flag is cleared on the copy because the nested
  // operand would otherwise emit the immediate itself, as well as the owner that now holds it.
  // Without the flag, _Immediate keeps its value.
  auto Copy = std::make_unique<IlOperand>(_Relative);
  if (Copy->Token & IlBits::Immediate) {
    Copy->Token &= ~IlBits::Immediate;
    _DimensionToken |= IlBits::Immediate;
    _Immediate = Copy->Immediate;
  }
  return Copy;
}

bool IsRelativeToken(uint32_t _Token) { return (_Token & IlBits::RelativeMask) == IlBits::Relative; }

}  // namespace

// The nested operands are held by unique_ptr, so copying has to be spelled out. A deep copy lets
// the same source be added to several instructions without sharing its index operands.
IlOperand::IlOperand(const IlOperand& _Other)
    : Token(_Other.Token),
      Modifier(_Other.Modifier),
      Relative(CopyOf(_Other.Relative)),
      Immediate(_Other.Immediate),
      SecondToken(_Other.SecondToken),
      SecondRelative(CopyOf(_Other.SecondRelative)),
      SecondImmediate(_Other.SecondImmediate) {}

IlOperand& IlOperand::operator=(const IlOperand& _Other) {
  if (this != &_Other) {
    // The copy is complete before the old nested operands are released, so assigning an operand
    // from one of its own children works. The class must keep its move assignment, or the next
    // line would pick this operator again and recurse without end.
    IlOperand Copy(_Other);
    *this = std::move(Copy);
  }
  return *this;
}

// The register number is 0 because the index comes entirely from the relative operand and its
// immediate. An index of r0.x + 3 gives the token with the relative and immediate flags, then the
// operand for r0.x, then 3.
IlOperand IlOperand::RegisterRelative(uint32_t _Type, const IlOperand& _Relative) {
  IlOperand Result(IlRegisterToken(_Type, 0) | IlBits::Relative);
  Result.Relative = TakeRelative(_Relative, Result.Token, Result.Immediate);
  return Result;
}

IlOperand IlOperand::RelativeThenFixed(uint32_t _Type, const IlOperand& _Relative, uint32_t _Number) {
  IlOperand Result(IlRegisterToken(_Type, 0) | IlBits::Relative | IlBits::Dimension);
  Result.Relative = TakeRelative(_Relative, Result.Token, Result.Immediate);
  Result.SecondToken = IlRegisterToken(_Type, _Number);
  return Result;
}

// Types 33, 48 and 51 keep the number in the first token and put the relative index in a second
// token. Other types have one token that holds both the number and the relative index.
IlOperand IlOperand::ByRegisterType(uint32_t _Type, uint32_t _Number, const IlOperand& _Relative) {
  IlOperand Result(IlRegisterToken(_Type, _Number));
  if (_Type == 33 || _Type == 48 || _Type == 51) {
    Result.Token |= IlBits::Dimension;
    Result.SecondToken = IlRegisterToken(_Type, 0) | IlBits::Relative;
    Result.SecondRelative = TakeRelative(_Relative, Result.SecondToken, Result.SecondImmediate);
  } else {
    Result.Token |= IlBits::Relative;
    Result.Relative = TakeRelative(_Relative, Result.Token, Result.Immediate);
  }
  return Result;
}

IlOperand IlOperand::TwoRelative(uint32_t _Type, const IlOperand& _First, const IlOperand& _Second) {
  IlOperand Result(IlRegisterToken(_Type, 0) | IlBits::Relative | IlBits::Dimension);
  Result.Relative = TakeRelative(_First, Result.Token, Result.Immediate);
  Result.SecondToken = IlRegisterToken(_Type, 0) | IlBits::Relative;
  Result.SecondRelative = TakeRelative(_Second, Result.SecondToken, Result.SecondImmediate);
  return Result;
}

uint32_t IlOperand::Selector(uint32_t _Position) const {
  // Without a modifier word each position reads its own component. Otherwise each position has
  // four bits, and the mask keeps the lower three: 0x3210 at position 2 gives 2.
  if (!(Token & IlBits::ModifierPresent)) return _Position;
  return (Modifier >> (4 * _Position)) & 7;
}

void IlOperand::EnsureModifier() {
  if (Token & IlBits::ModifierPresent) return;
  Token |= IlBits::ModifierPresent;
  // The modifier has to start as the identity swizzle. Setting only a negate or absolute bit in a
  // zero word would make every position read x.
  Modifier = IlIdentitySwizzle;
}

void IlOperand::SetSelectors(uint32_t _Swizzle) {
  EnsureModifier();
  // Only the selector bits are replaced, so negate and absolute survive whichever setter is called
  // first.
  Modifier = (Modifier & ~IlSelectorMask) | (_Swizzle & IlSelectorMask);
}

void IlOperand::SetNegate() {
  EnsureModifier();
  // The bits are set, not toggled, so negating twice still leaves the source negated.
  Modifier |= IlNegateBits;
}

void IlOperand::SetAbsolute() {
  EnsureModifier();
  Modifier |= IlAbsoluteBit;
}

// The order is fixed: token, modifier, nested relative operand, immediate, then the second token
// with its own relative operand and immediate. Each part appears only if its flag is set in the
// token that owns it.
void IlOperand::Emit(IlTokenVector& _Tokens) const {
  _Tokens.push_back(Token);
  if (Token & IlBits::ModifierPresent) _Tokens.push_back(Modifier);
  if (IsRelativeToken(Token) && Relative) Relative->Emit(_Tokens);
  if (Token & IlBits::Immediate) _Tokens.push_back(Immediate);
  if (Token & IlBits::Dimension) {
    _Tokens.push_back(SecondToken);
    if (IsRelativeToken(SecondToken) && SecondRelative) SecondRelative->Emit(_Tokens);
    if (SecondToken & IlBits::Immediate) _Tokens.push_back(SecondImmediate);
  }
}

IlDestination IlDestination::Relative(uint32_t _Type, uint32_t _Number, const IlOperand& _Relative) {
  IlDestination Result(IlRegisterToken(_Type, _Number) | IlBits::Relative);
  Result.RelativeOperand = _Relative;
  return Result;
}

// Keeps the register number and adds a constant to the index. Register 1 indexed by r0.x + 5 emits
// the token for register 1, the operand for r0.x, then 5.
IlDestination IlDestination::RelativeOffset(uint32_t _Type, uint32_t _Number, const IlOperand& _Relative,
                                            uint32_t _Offset) {
  IlDestination Result = Relative(_Type, _Number, _Relative);
  Result.Token |= IlBits::Immediate;
  Result.Immediate = _Offset;
  return Result;
}

void IlDestination::Emit(IlTokenVector& _Tokens) const {
  _Tokens.push_back(Token);
  if (Token & IlBits::ModifierPresent) _Tokens.push_back(Modifier);
  if (IsRelativeToken(Token)) RelativeOperand.Emit(_Tokens);
  if (Token & IlBits::Immediate) _Tokens.push_back(Immediate);
  // Unlike in a source operand, the second token stands alone here, with no relative operand or
  // immediate after it.
  if (Token & IlBits::Dimension) _Tokens.push_back(SecondToken);
}

IlInstruction& IlInstruction::Dst(const IlDestination& _Destination) {
  Destinations.push_back(_Destination);
  return *this;
}

// Stores a copy, so the caller can go on using its operand. Sources are emitted in the order they
// were added.
IlInstruction& IlInstruction::Src(const IlOperand& _Source) {
  Sources.push_back(_Source);
  return *this;
}

IlInstruction& IlInstruction::Extra(uint32_t _Value) {
  ExtraTokens.push_back(_Value);
  return *this;
}

void IlInstruction::EmitTokens(IlTokenVector& _Tokens) const {
  // Literals and conditional calls take this path. It writes no prefix token, even if one was set.
  if (Rule == IlExtraRule::AfterOperands) {
    _Tokens.push_back(OpcodeToken);
    for (const IlDestination& Destination : Destinations) Destination.Emit(_Tokens);
    for (const IlOperand& Source : Sources) Source.Emit(_Tokens);
    _Tokens.insert(_Tokens.end(), ExtraTokens.begin(), ExtraTokens.end());
    return;
  }
  // The prefix applies to the instruction after it, so it must come before the opcode. A zero
  // token means there is none.
  if (PrefixToken & 0xFFFF) _Tokens.push_back(PrefixToken);
  _Tokens.push_back(OpcodeToken);
  EmitExtraTokens(_Tokens);
  for (const IlDestination& Destination : Destinations) Destination.Emit(_Tokens);
  for (const IlOperand& Source : Sources) Source.Emit(_Tokens);
}

void IlInstruction::EmitExtraTokens(IlTokenVector& _Tokens) const {
  // A missing extra token reads as 0, so a word announced by a flag is still written and the
  // tokens after it keep their places.
  auto ExtraAt = [this](size_t _Index) { return _Index < ExtraTokens.size() ? ExtraTokens[_Index] : 0u; };
  switch (Rule) {
    case IlExtraRule::AfterOpcode:
      _Tokens.insert(_Tokens.end(), ExtraTokens.begin(), ExtraTokens.end());
      break;
    case IlExtraRule::AfterOperands:
      break;
    case IlExtraRule::Resource:
      if (OpcodeToken & (1u << 31)) _Tokens.push_back(FieldA);
      if (OpcodeToken & (1u << 30)) _Tokens.push_back(FieldB);
      // Bit 28 is tested before bit 29 because FieldC goes ahead of FieldD in the stream; the bits
      // do not follow numeric order.
      if (OpcodeToken & (1u << 28)) _Tokens.push_back(FieldC);
      if (OpcodeToken & (1u << 29)) _Tokens.push_back(FieldD);
      break;
    case IlExtraRule::IfBit31:
      if (OpcodeToken & (1u << 31)) _Tokens.push_back(ExtraAt(0));
      break;
    case IlExtraRule::Chained:
      if (OpcodeToken & (1u << 31)) {
        _Tokens.push_back(ExtraAt(0));
        if (ExtraAt(0) & 1) _Tokens.push_back(ExtraAt(1));
      }
      break;
  }
}

void SetWriteMask(IlDestination& _Destination, uint32_t _Mask) {
  uint32_t Fields = 0;
  for (uint32_t Component = 0; Component < 4; ++Component) {
    // Each component has a two-bit field, and 1 in it means write. Mask 0b1010, for y and w,
    // becomes 0x44. Bits above the low eight are kept.
    if (_Mask & (1u << Component)) Fields |= 1u << (2 * Component);
  }
  _Destination.Token |= IlBits::ModifierPresent;
  _Destination.Modifier = (_Destination.Modifier & ~0xFFu) | Fields;
}

void SetSaturate(IlInstruction& _Instruction, uint32_t _On) {
  if (_On != 1) return;
  // Only destinations already added are clamped, so this has to run after the last Dst call.
  for (IlDestination& Destination : _Instruction.Destinations) {
    Destination.Token |= IlBits::ModifierPresent;
    Destination.Modifier |= IlClampBit;
  }
}

void SetPrecisePrefix(IlInstruction& _Instruction, uint32_t _Mask) {
  // A mask of 0 clears any earlier prefix. Mask 0x7 puts 7 in bits 16 to 19.
  _Instruction.PrefixToken = _Mask ? IlOp::Precise | ((_Mask & 0xF) << 16) : 0;
}

IlTokenVector& Emit(IlTokenVector& _Tokens, const IlInstruction& _Instruction) {
  _Instruction.EmitTokens(_Tokens);
  return _Tokens;
}

void EmitIlHeader(const DxbcProgram& _Program, IlTokenVector& _Tokens) {
  // Language token and shader type per program type: pixel, vertex, geometry, hull, domain,
  // compute, anything else.
  static const uint32_t Language4[7] = {6, 7, 8, 15, 15, 12, 15};
  static const uint32_t Shader4[7] = {1, 0, 2, 6, 6, 3, 6};
  static const uint32_t Language5[7] = {9, 10, 11, 13, 14, 12, 15};
  static const uint32_t Shader5[7] = {1, 0, 2, 4, 5, 3, 6};
  // Program types of 6 and above share the last column. Major versions other than 4 and 5 skip the
  // tables and keep the defaults 15 and 6.
  const uint32_t Column = _Program.ProgramType < 6 ? _Program.ProgramType : 6;
  uint32_t Language = 15, ShaderType = 6;
  if (_Program.MajorVersion == 4) {
    Language = Language4[Column];
    ShaderType = Shader4[Column];
  } else if (_Program.MajorVersion == 5) {
    Language = Language5[Column];
    ShaderType = Shader5[Column];
  }
  Emit(_Tokens, IlInstruction(Language));
  // For version 5 and program type 5 the language token is 12 and this one is 0x30200.
  Emit(_Tokens, IlInstruction(ShaderType * 0x10000 + 0x200));
}

void EmitIlComment(const std::string& _Text, IlTokenVector& _Tokens) {
  // The terminating zero is counted, so "abcd" needs 5 bytes and two words, the second of them 0.
  // An empty text still yields one word.
  const size_t Bytes = _Text.size() + 1;
  IlInstruction Comment(15);
  Comment.Extra((uint32_t)((Bytes + 3) / 4));
  for (size_t Word = 0; Word < Bytes; Word += 4) {
    uint32_t Value = 0;
    for (size_t Byte = 0; Byte < 4 && Word + Byte < _Text.size(); ++Byte) {
      // Characters are packed from the low byte up, so "abc" gives 0x00636261 whatever the host's
      // byte order. The cast keeps characters above 0x7F from sign-extending over the other bytes.
      Value |= (uint32_t)(uint8_t)_Text[Word + Byte] << (8 * Byte);
    }
    Comment.Extra(Value);
  }
  Emit(_Tokens, Comment);
}

// The immediate constant buffer: its values in one instruction.
void DxbcCustomData::Translate(IlTokenVector& _Tokens) {
  // Custom data of any other class adds nothing to the stream.
  if (DataClass != 3) return;
  IlInstruction Buffer(IlOp::ConstantBuffer | (1u << 31));
  Buffer.Extra(ValueCount);
  for (uint32_t Value : Values) Buffer.Extra(Value);
  Emit(_Tokens, Buffer);
}

void DxbcSync::Translate(IlTokenVector& _Tokens) {
  uint32_t Control = 0;
  if (Flags & 0x800) Control |= 1;
  if (Flags & 0x1000) Control |= 2;
  // Either of the two flags in 0x6000 sets the same control bit. Flags of 0x1800 give control 3.
  if (Flags & 0x6000) Control |= 4;
  Emit(_Tokens, IlOp14(IlOp::Sync, Control));
}
