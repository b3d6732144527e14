/*
 * Turns a DXBC blob into a DxbcProgram. ReadDxbcProgram finds the shader chunk, checks its sizes,
 * copies its words and then handles one instruction at a time: create, decode length, controls and
 * operands, append. All decoders share one DxbcTokens, whose Limit marks the end of the current
 * instruction and whose Error reports failure, since the decoders return only positions. After an
 * error the half-built program is dropped and the caller gets null with a result code.
 */
#include "DxbcReader.h"

#include <memory>
#include <vector>

#include "DxbcProgram.h"
#include "DxbcSlots.h"

namespace {

// Values match ReadWord's little-endian order: the bytes 53 48 44 52 in the blob read as
// 0x52444853.
constexpr uint32_t TagShdr = 0x52444853;  // "SHDR"
constexpr uint32_t TagShex = 0x58454853;  // "SHEX"

// Works at unaligned addresses and on hosts of either byte order. The casts come before the shifts
// because a byte of 0x80 or more shifted by 24 would not fit a signed int. Four readable bytes are
// required.
uint32_t ReadWord(const uint8_t* _Bytes) {
  return (uint32_t)_Bytes[0] | ((uint32_t)_Bytes[1] << 8) | ((uint32_t)_Bytes[2] << 16) | ((uint32_t)_Bytes[3] << 24);
}

// The numbers are rows of DxbcOpcodeTable, for example 0 "add", 56 "mul" and 191 "dadd". For
// opcodes not listed, such as comparisons and integer operations, bit 13 is ignored.
bool IsSaturating(uint32_t _Opcode) {
  switch (_Opcode) {
    case 0:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 25:
    case 26:
    case 47:
    case 50:
    case 51:
    case 52:
    case 54:
    case 55:
    case 56:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 75:
    case 77:
    case 122:
    case 123:
    case 124:
    case 125:
    case 129:
    case 191:
    case 192:
    case 193:
    case 194:
    case 199:
    case 200:
    case 210:
    case 211:
    case 212:
      return true;
    default:
      return false;
  }
}

// _Count must stay below 32, as a shift by 32 is undefined. For token 0x05000036, Bits(Token, 0,
// 11) gives 54, the row of "mov", and Bits(Token, 24, 7) gives a length of 5.
uint32_t Bits(uint32_t _Token, uint32_t _First, uint32_t _Count) { return (_Token >> _First) & ((1u << _Count) - 1); }

// Four-bit two's complement: 7 stays 7, 8 becomes -8 and 15 becomes -1.
int32_t SignedNibble(uint32_t _Token, uint32_t _First) {
  const int32_t Value = (int32_t)Bits(_Token, _First, 4);
  return Value >= 8 ? Value - 16 : Value;
}

}  // namespace

// Reads one operand in its stream order: operand token, optional extended token, immediate values,
// then indices. Returns the position after it; problems show only in _Tokens.Error, which callers
// must check.
size_t DecodeDxbcOperand(DxbcTokens& _Tokens, size_t _Position, DxbcOperand& _Operand) {
  const uint32_t Token = _Tokens.At(_Position++);
  _Operand.Type = Bits(Token, 12, 8);
  _Operand.ComponentCount = Bits(Token, 0, 2);
  _Operand.IndexDimension = Bits(Token, 20, 2);
  // The published numbering ends at the cycle counter.
  if (_Operand.Type >= DxbcOperandType::Count) _Tokens.Fail(DxbcResultUnsupported);
  // Only code 2, four components, has a selection; the other codes leave these fields at their
  // defaults.
  if (_Operand.ComponentCount == 2) {
    _Operand.SelectionMode = Bits(Token, 2, 2);
    switch (_Operand.SelectionMode) {
      case 0:
        // The write mask stays in bits 4 to 7, so a full xyzw mask is 0xF0 and not 0xF.
        _Operand.Selection = Token & 0xF0;
        break;
      case 1:
        // Spreads four 2-bit fields into one byte per component: .xyzw gives 0x03020100, and its
        // RawSwizzle is 0xE40.
        _Operand.Selection =
            Bits(Token, 4, 2) | (Bits(Token, 6, 2) << 8) | (Bits(Token, 8, 2) << 16) | (Bits(Token, 10, 2) << 24);
        _Operand.RawSwizzle = Token & 0xFF0;
        break;
      case 2:
        // Repeats one component in all four places, giving the same values as the matching
        // swizzle: z, component 2, yields 0x02020202 and a RawSwizzle of 0xAA0, just like .zzzz.
        _Operand.Selection = Bits(Token, 4, 2) * 0x01010101u;
        _Operand.RawSwizzle = Bits(Token, 4, 2) * 0x550;
        break;
      default:
        _Tokens.Fail(DxbcResultMalformed);
        break;
    }
    // A constant-buffer declaration names its whole buffer: the text form leaves the selection out.
    if (_Operand.Opcode == DxbcOp::DclConstantBuffer &&
        ((_Operand.SelectionMode == 0 && _Operand.Selection == 0xF0) ||
         (_Operand.SelectionMode == 1 && _Operand.RawSwizzle == 0xE40))) {
      _Operand.PrintSelection = 0;
    }
  }
  // All representations sit in the operand token, so they are gathered before the index values are
  // read. The third field ends at bit 30, leaving bit 31 for the extended flag.
  for (uint32_t Index = 0; Index < _Operand.IndexDimension; ++Index) {
    // Three bits: the published field, whose values above 4 mean nothing.
    _Operand.Indices[Index].Representation = Bits(Token, 22 + 3 * Index, 3);
    if (_Operand.Indices[Index].Representation > DxbcIndexImmediate64Relative) _Tokens.Fail(DxbcResultMalformed);
  }
  // The extended token is consumed whatever its type, or the values after it would be misread.
  // Only type 1 is interpreted: modifier 1 negates, 2 takes the absolute value, 3 does both.
  if (Token & 0x80000000u) {
    const uint32_t Extended = _Tokens.At(_Position++);
    if (Bits(Extended, 0, 6) == 1) {
      const uint32_t Modifier = Bits(Extended, 6, 8);
      _Operand.bNegate = Modifier == 1 || Modifier == 3;
      _Operand.bAbsolute = Modifier == 2 || Modifier == 3;
    }
  }
  if (_Operand.Type == DxbcOperandType::Immediate32 || _Operand.Type == DxbcOperandType::Immediate64) {
    const uint32_t Count = _Operand.ComponentCount == 1 ? 1 : _Operand.ComponentCount == 2 ? 4 : 0;
    for (uint32_t Value = 0; Value < Count; ++Value) _Operand.Immediates[Value] = _Tokens.At(_Position++);
  }
  // Per index the order is low word, high word, relative operand. A purely relative index has no
  // words of its own. An earlier error, such as a bad representation, keeps the loop from running.
  for (uint32_t Index = 0; Index < _Operand.IndexDimension && !_Tokens.Error; ++Index) {
    DxbcOperandIndex& Entry = _Operand.Indices[Index];
    const uint32_t Representation = Entry.Representation;
    if (Representation != DxbcIndexRelative) Entry.Value = _Tokens.At(_Position++);
    if (Representation == DxbcIndexImmediate64 || Representation == DxbcIndexImmediate64Relative) {
      Entry.High = _Tokens.At(_Position++);
    }
    // Depends on the enum order: the representations from DxbcIndexRelative upwards are those with
    // a relative part. That part is a complete operand, hence the recursion.
    if (Representation >= DxbcIndexRelative) {
      Entry.Relative = std::make_unique<DxbcOperand>(_Operand.Program, _Operand.Opcode, DxbcValueUntyped, 1);
      _Position = DecodeDxbcOperand(_Tokens, _Position, *Entry.Relative);
    }
  }
  return _Position;
}

// The length counts the opcode token too, so zero is malformed and would keep the reader from
// advancing. Lowering Limit confines the later decoders to this instruction: length 5 at position
// 10 sets Limit to 15 and returns 11.
size_t DxbcInstruction::DecodeLength(DxbcTokens& _Tokens, size_t _Position, uint32_t& _Length) {
  _Length = Bits(_Tokens.At(_Position), 24, 7);
  if (_Length == 0 || _Position + _Length > _Tokens.Limit) {
    _Tokens.Fail(DxbcResultMalformed);
    return _Position;
  }
  _Tokens.Limit = _Position + _Length;
  return _Position + 1;
}

size_t DxbcResourceOp::DecodeLength(DxbcTokens& _Tokens, size_t _Position, uint32_t& _Length) {
  size_t At = DxbcInstruction::DecodeLength(_Tokens, _Position, _Length);
  if (_Tokens.Error) return At;
  uint32_t Token = _Tokens.At(_Position);
  // Bit 31 of the opcode token announces a first extended token, and bit 31 of each extended token
  // announces another. They must be consumed here, as the operands start right after the last one.
  // Unknown types are skipped without an error.
  while ((Token & 0x80000000u) && !_Tokens.Error) {
    Token = _Tokens.At(At++);
    switch (Bits(Token, 0, 6)) {
      case 1:
        HasOffsets = 1;
        OffsetU = SignedNibble(Token, 9);
        OffsetV = SignedNibble(Token, 13);
        OffsetW = SignedNibble(Token, 17);
        break;
      case 2:
        HasDimension = 1;
        Dimension = Bits(Token, 6, 5);
        Stride = Bits(Token, 11, 12);
        break;
      case 3:
        HasReturnType = 1;
        for (uint32_t Component = 0; Component < 4; ++Component) {
          ReturnTypes[Component] = Bits(Token, 6 + 4 * Component, 4);
        }
        break;
      default:
        break;
    }
  }
  return At;
}

// The length is the full second token. Returning the end of the data leaves nothing for
// DecodeOperands, whose row for this opcode has no operands.
size_t DxbcCustomData::DecodeLength(DxbcTokens& _Tokens, size_t _Position, uint32_t& _Length) {
  DataClass = _Tokens.At(_Position) >> 11;
  _Length = _Tokens.At(_Position + 1);
  // Both header tokens count.
  if (_Tokens.Error || _Length < 2 || _Position + _Length > _Tokens.Limit) {
    _Tokens.Fail(DxbcResultMalformed);
    return _Position;
  }
  _Tokens.Limit = _Position + _Length;
  // Only this class keeps its payload; others are stepped over. The words are copied because the
  // token vector dies when ReadDxbcProgram returns. ValueCount counts words: a length of 10 gives
  // 8.
  if (DataClass == 3) {
    ValueCount = _Length - 2;
    Values.assign(_Tokens.Tokens + _Position + 2, _Tokens.Tokens + _Position + _Length);
  }
  return _Position + _Length;
}

// The table row fixes how many operands are read and each one's value kind; destinations and
// sources are decoded alike, in stream order.
size_t DxbcInstruction::DecodeOperands(DxbcTokens& _Tokens, size_t _Position) {
  const DxbcOpcodeInfo& Row = Info();
  for (uint32_t Position = 0; Position < Row.OperandCount && !_Tokens.Error; ++Position) {
    auto Operand = std::make_unique<DxbcOperand>(Program, Opcode, Row.ValueKind(Position), 1);
    _Position = DecodeDxbcOperand(_Tokens, _Position, *Operand);
    Operands.push_back(std::move(Operand));
  }
  return _Position;
}

void DxbcConditional::DecodeControls(uint32_t _OpcodeToken) { Test = Bits(_OpcodeToken, 18, 1); }

// Masked but not shifted, so the flags keep their places in bits 11 to 14 and bit 11 is tested as
// 0x800.
void DxbcSync::DecodeControls(uint32_t _OpcodeToken) { Flags = _OpcodeToken & 0x7800; }

void DxbcResourceOp::DecodeControls(uint32_t _OpcodeToken) {
  PreciseMask = Bits(_OpcodeToken, 19, 4);
  // Bits 11 and 12 have this meaning only for "resinfo", hence the test.
  if (Opcode == DxbcOp::ResInfo) ResInfoReturnType = Bits(_OpcodeToken, 11, 2);
}

void DxbcArithmetic::DecodeControls(uint32_t _OpcodeToken) {
  PreciseMask = Bits(_OpcodeToken, 19, 4);
  if (IsSaturating(Opcode)) Saturate = Bits(_OpcodeToken, 13, 1);
}

// Fills what the opcode token itself holds; DecodeOperands later adds the trailing tokens. The
// shared fields change meaning with the opcode: for "dcl_input_ps_siv", Second comes from here and
// Primary, the system-value name, from there.
void DxbcDeclaration::DecodeControls(uint32_t _OpcodeToken) {
  switch (Opcode) {
    case DxbcOp::DclResource:
      Primary = Bits(_OpcodeToken, 11, 5);
      // Other dimension codes leave the count at its default.
      if (Primary == 4 || Primary == 9) SampleCountOrCoherent = Bits(_OpcodeToken, 16, 7);
      break;
    case DxbcOp::DclConstantBuffer:
      Primary = Bits(_OpcodeToken, 11, 1);
      break;
    case DxbcOp::DclSampler:
      Primary = Bits(_OpcodeToken, 11, 4);
      break;
    case DxbcOp::DclOutputTopology:
    case DxbcOp::DclInputPrimitive:
    case DxbcOp::DclInputControlPointCount:
    case DxbcOp::DclOutputControlPointCount:
      Primary = Bits(_OpcodeToken, 11, 6);
      break;
    case DxbcOp::DclInputPs:
    case DxbcOp::DclInputPsSgv:
    case DxbcOp::DclInputPsSiv:
      Second = Bits(_OpcodeToken, 11, 4);
      break;
    case DxbcOp::DclGlobalFlags:
      Primary = Bits(_OpcodeToken, 11, 8);
      break;
    case DxbcOp::DclTessDomain:
      Primary = Bits(_OpcodeToken, 11, 2);
      break;
    case DxbcOp::DclTessPartitioning:
    case DxbcOp::DclTessOutputPrimitive:
      Primary = Bits(_OpcodeToken, 11, 3);
      break;
    case DxbcOp::DclUavTyped:
      Primary = Bits(_OpcodeToken, 11, 5);
      SampleCountOrCoherent = Bits(_OpcodeToken, 16, 1);
      break;
    case DxbcOp::DclUavRaw:
      SampleCountOrCoherent = Bits(_OpcodeToken, 16, 1);
      break;
    case DxbcOp::DclUavStructured:
      SampleCountOrCoherent = Bits(_OpcodeToken, 16, 1);
      HasCounter = Bits(_OpcodeToken, 23, 1);
      break;
    default:
      break;
  }
}

// The tokens after the operand are read last. "dcl_temps" has no operand, so its count comes
// first.
size_t DxbcDeclaration::DecodeOperands(DxbcTokens& _Tokens, size_t _Position) {
  _Position = DxbcInstruction::DecodeOperands(_Tokens, _Position);
  // The system-value name in the low half of its token.
  if (IsSystemValueDeclaration(Opcode)) {
    Primary = _Tokens.At(_Position++) & 0xFFFF;
    return _Position;
  }
  switch (Opcode) {
    case DxbcOp::DclResource:
    case DxbcOp::DclUavTyped: {
      const uint32_t Types = _Tokens.At(_Position++);
      // Four bits per component starting at bit 0, unlike the extended opcode token, where they
      // start at bit 6.
      for (uint32_t Component = 0; Component < 4; ++Component) ReturnTypes[Component] = Bits(Types, 4 * Component, 4);
      break;
    }
    case DxbcOp::DclIndexRange:
    case DxbcOp::DclMaxOut:
    case DxbcOp::DclTemps:
    case DxbcOp::DclHsMaxTessFactor:
    case DxbcOp::DclHsForkPhaseInstanceCount:
    case DxbcOp::DclHsJoinPhaseInstanceCount:
    case DxbcOp::DclGsInstances:
      Primary = _Tokens.At(_Position++);
      break;
    case DxbcOp::DclIndexableTemp:
    // A thread group of 8, 8, 1 ends up as Primary 8, Second 8 and ReturnTypes[0] 1; the array's
    // first slot serves as a third number here.
    case DxbcOp::DclThreadGroup:
      Primary = _Tokens.At(_Position++);
      Second = _Tokens.At(_Position++);
      ReturnTypes[0] = _Tokens.At(_Position++);
      break;
    case DxbcOp::DclUavStructured:
    case DxbcOp::DclTgsmRaw:
    case DxbcOp::DclResourceStructured:
      Second = _Tokens.At(_Position++);
      break;
    case DxbcOp::DclTgsmStructured:
      Primary = _Tokens.At(_Position++);
      Second = _Tokens.At(_Position++);
      break;
    default:
      break;
  }
  return _Position;
}

// On success the caller owns the program and frees it with DestroyProgram. _Result may be null,
// but then the reason for a null return is lost. The layout and binding pointers are stored, not
// copied.
DxbcProgram* ReadDxbcProgram(const CodeBlob& _Blob, const TranslateOptions* _Options,
                             const InputLayoutTable* _InputLayout, ShaderBindingTable* _Bindings, uint32_t* _Result) {
  uint32_t Ignored = 0;
  uint32_t& Result = _Result ? *_Result : Ignored;
  const uint8_t* Bytes = static_cast<const uint8_t*>(_Blob.Code);
  // A null code pointer counts as an empty blob and ends as DxbcResultNoShaderChunk.
  const uint64_t Size = Bytes ? _Blob.Size : 0;

  // The first word that is the chunk tag wins; the container's own chunk offsets are not used.
  uint64_t Tag = Size;
  for (uint64_t At = 0; At + 4 <= (Size & ~3ull); At += 4) {
    const uint32_t Word = ReadWord(Bytes + At);
    if (Word == TagShdr || Word == TagShex) {
      Tag = At;
      break;
    }
  }
  if (Tag == Size) {
    Result = DxbcResultNoShaderChunk;
    return nullptr;
  }
  // Tag, chunk size, version and length tokens; the program's tokens run from the version token and
  // lie inside both the chunk and the blob.
  if (Tag + 16 > Size) {
    Result = DxbcResultMalformed;
    return nullptr;
  }
  const uint64_t ChunkSize = ReadWord(Bytes + Tag + 4);
  const uint32_t Version = ReadWord(Bytes + Tag + 8);
  // Held in 64 bits so that Length * 4 can't wrap: 0x40000001 would become 4 in 32 bits and pass
  // the checks. Length includes the version and length tokens, hence the minimum of 2.
  const uint64_t Length = ReadWord(Bytes + Tag + 12);
  if (Length < 2 || Length * 4 > ChunkSize || Tag + 8 + Length * 4 > Size) {
    Result = DxbcResultMalformed;
    return nullptr;
  }
  std::vector<uint32_t> Tokens((size_t)Length);
  for (size_t Token = 0; Token < Tokens.size(); ++Token) Tokens[Token] = ReadWord(Bytes + Tag + 8 + 4 * Token);

  auto Program = std::make_unique<DxbcProgram>();
  // For version token 0x00010050 this gives type 1, major 5, minor 0.
  Program->ProgramType = Version >> 16;
  Program->MajorVersion = Bits(Version, 4, 4);
  Program->MinorVersion = Bits(Version, 0, 4);
  Program->InputLayout = _InputLayout;
  Program->Bindings = _Bindings;
  Program->OptionWord = _Options;
  Result = _Bindings ? ReserveBindingTable(*Program, *_Bindings) : (uint32_t)DxbcResultMissingArgument;
  if (Result != DxbcResultOk) return nullptr;
  // Options() is used here, so OptionWord has to be set before this point.
  if (Program->ProgramType == DxbcVertex && !(Program->Options() & TranslateFixedBindings)) {
    Program->VertexInput = std::make_unique<VertexInputRecord>(Program.get());
  }

  DxbcTokens Stream;
  Stream.Tokens = Tokens.data();
  // Starts behind the version and length tokens.
  for (size_t Position = 2; Position < Tokens.size();) {
    std::unique_ptr<DxbcInstruction> Instruction = CreateDxbcInstruction(*Program, Bits(Tokens[Position], 0, 11));
    if (!Instruction) {
      Result = DxbcResultUnsupported;
      return nullptr;
    }
    // DecodeLength lowered Limit for the previous instruction, so it is reset each time.
    Stream.Limit = Tokens.size();
    uint32_t InstructionLength = 0;
    const size_t First = Instruction->DecodeLength(Stream, Position, InstructionLength);
    if (!Stream.Error) {
      Instruction->DecodeControls(Tokens[Position]);
      Instruction->DecodeOperands(Stream, First);
    }
    if (Stream.Error) {
      Result = Stream.Error;
      return nullptr;
    }
    // Advances by the stated length, not by the position DecodeOperands returned, so tokens left
    // unread are skipped. DecodeLength rejects zero, which guarantees progress.
    Position += InstructionLength;
    AppendInstruction(*Program, std::move(Instruction));
  }
  Result = FinishProgram(*Program);
  if (Result != DxbcResultOk) return nullptr;
  return Program.release();
}
