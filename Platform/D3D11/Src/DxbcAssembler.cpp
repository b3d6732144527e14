/*
 * Turns operands and instructions into shader tokens, and packs them with signatures into a DXBC
 * container that the reading half can split again. Callers build operands with the Dxbc...
 * functions, refine them through chained calls such as Mask or Negate, and gather them into
 * instructions. AssembleDxbcProgram puts the version and length in front of the instruction
 * tokens; DxbcTokenBytes and BuildDxbcContainer turn the result into bytes. Lengths and offsets
 * that depend on what follows are reserved as zeros and filled in once known. Fields are masked to
 * their width, so a value too large loses its upper bits without an error.
 */
#include "DxbcAssembler.h"

#include <cstring>

namespace {

// Any letter other than y, z and w counts as x, component 0.
uint32_t Component(char _Letter) {
  switch (_Letter) {
    case 'y':
      return 1;
    case 'z':
      return 2;
    case 'w':
      return 3;
    default:
      return 0;
  }
}

// Writes the lowest byte first by shifting, so the result does not depend on the machine's byte
// order; ReadWord is its inverse.
void PushWord(std::vector<uint8_t>& _Bytes, uint32_t _Word) {
  for (int Byte = 0; Byte < 4; ++Byte) _Bytes.push_back((uint8_t)(_Word >> (8 * Byte)));
}

uint32_t ReadWord(const uint8_t* _Bytes) {
  return (uint32_t)_Bytes[0] | ((uint32_t)_Bytes[1] << 8) | ((uint32_t)_Bytes[2] << 16) | ((uint32_t)_Bytes[3] << 24);
}

void PadToWord(std::vector<uint8_t>& _Bytes) {
  while (_Bytes.size() % 4) _Bytes.push_back(0);
}

// Appends one operand: its token, the modifier token if there is one, immediate values, then the
// indices. DxbcImmediate({5}) without a modifier gives 1 | 4 << 12 = 0x4001, followed by 5.
void AssembleOperand(const FDxbcOperand& _Operand, std::vector<uint32_t>& _Tokens) {
  uint32_t Token =
      (_Operand.Components & 3) | ((_Operand.Type & 0xFF) << 12) | (((uint32_t)_Operand.Indices.size() & 3) << 20);
  if (_Operand.Components == 2) {
    Token |= (_Operand.Mode & 3) << 2;
    // The selection's width depends on the mode: a 4-bit mask, an 8-bit swizzle or the 2-bit
    // number of one component.
    switch (_Operand.Mode) {
      case 0:
        Token |= (_Operand.Select & 0xF) << 4;
        break;
      case 1:
        Token |= (_Operand.Select & 0xFF) << 4;
        break;
      default:
        Token |= (_Operand.Select & 3) << 4;
        break;
    }
  }
  // Three 3-bit fields fill bits 22 to 30. A fourth would run past bit 31, which marks a following
  // modifier token.
  for (size_t Index = 0; Index < _Operand.Indices.size() && Index < 3; ++Index) {
    Token |= (_Operand.Indices[Index].Representation & 7) << (22 + 3 * Index);
  }
  if (_Operand.Modifier) Token |= 1u << 31;
  _Tokens.push_back(Token);
  // Negate alone gives 1 | 1 << 6 = 0x41, together with Absolute 1 | 3 << 6 = 0xC1.
  if (_Operand.Modifier) _Tokens.push_back(1 | ((_Operand.Modifier & 0xFF) << 6));
  _Tokens.insert(_Tokens.end(), _Operand.Values.begin(), _Operand.Values.end());
  for (const FDxbcOperand::FIndex& Index : _Operand.Indices) {
    const uint32_t Representation = Index.Representation;
    if (Representation != 2) _Tokens.push_back((uint32_t)Index.Value);
    if (Representation == 1 || Representation == 4) _Tokens.push_back((uint32_t)(Index.Value >> 32));
    // Representation 0 leaves just the immediate word, 2 just the register and 3 the word followed
    // by the register. The register is a full operand with indices of its own, hence the
    // recursion.
    if (Representation >= 2) {
      for (const FDxbcOperand& Relative : Index.Relative) AssembleOperand(Relative, _Tokens);
    }
  }
}

}  // namespace

// Sets one bit per letter, so order and repeats make no difference: "xyz" gives 1 | 2 | 4 = 7.
FDxbcOperand& FDxbcOperand::Mask(const char* _Letters) {
  Mode = 0;
  Select = 0;
  for (const char* Letter = _Letters; *Letter; ++Letter) Select |= 1u << Component(*Letter);
  return *this;
}

// Packs two bits per position, the first letter lowest: "wzyx" gives 3 | 2 << 2 | 1 << 4 = 0x1B.
// Positions a shorter string leaves out read x.
FDxbcOperand& FDxbcOperand::Swizzle(const char* _Letters) {
  Mode = 1;
  Select = 0;
  for (uint32_t Position = 0; Position < 4 && _Letters[Position]; ++Position) {
    Select |= Component(_Letters[Position]) << (2 * Position);
  }
  return *this;
}

FDxbcOperand& FDxbcOperand::Select1(char _Letter) {
  Mode = 2;
  Select = Component(_Letter);
  return *this;
}

FDxbcOperand& FDxbcOperand::Negate() {
  // The bits are combined, so Negate and Absolute may be called in either order, and a repeated
  // call changes nothing.
  Modifier |= 1;
  return *this;
}

FDxbcOperand& FDxbcOperand::Absolute() {
  Modifier |= 2;
  return *this;
}

// Makes one index depend on a register. Without the immediate the representation is 2, and the
// stored _Immediate is not written to the tokens.
FDxbcOperand& FDxbcOperand::Relative(size_t _Index, const FDxbcOperand& _Register, uint32_t _Immediate,
                                     bool _bWithImmediate) {
  // Grows the list only when needed, so the other indices keep their values.
  if (Indices.size() <= _Index) Indices.resize(_Index + 1);
  FIndex& Entry = Indices[_Index];
  Entry.Representation = _bWithImmediate ? 3 : 2;
  Entry.Value = _Immediate;
  Entry.Relative = {_Register};
  return *this;
}

FDxbcOperand DxbcRegister(uint32_t _Type, std::initializer_list<uint32_t> _Indices) {
  FDxbcOperand Operand;
  Operand.Type = _Type;
  for (uint32_t Value : _Indices) {
    FDxbcOperand::FIndex Index;
    Index.Value = Value;
    Operand.Indices.push_back(Index);
  }
  return Operand;
}

FDxbcOperand DxbcScalar(uint32_t _Type, std::initializer_list<uint32_t> _Indices, uint32_t _Components) {
  FDxbcOperand Operand = DxbcRegister(_Type, _Indices);
  Operand.Components = _Components;
  return Operand;
}

FDxbcOperand DxbcImmediate(std::initializer_list<uint32_t> _Values) {
  FDxbcOperand Operand;
  Operand.Type = 4;
  // One value makes a scalar, any other count the four-component form. An empty list is the
  // starting point for the float and double builders, which append their own words.
  Operand.Components = _Values.size() == 1 ? 1 : 2;
  Operand.Select = 0;
  Operand.Values.assign(_Values.begin(), _Values.end());
  return Operand;
}

FDxbcOperand DxbcImmediateFloat(std::initializer_list<float> _Values) {
  FDxbcOperand Operand = DxbcImmediate({});
  // Set again from the real count, since the empty list above chose the four-component form.
  Operand.Components = _Values.size() == 1 ? 1 : 2;
  for (float Value : _Values) {
    uint32_t Bits;
    // Copies the bit pattern without converting the number: 1.0f becomes 0x3F800000.
    memcpy(&Bits, &Value, sizeof(Bits));
    Operand.Values.push_back(Bits);
  }
  return Operand;
}

FDxbcOperand DxbcImmediateDouble(double _First, double _Second) {
  FDxbcOperand Operand = DxbcImmediate({});
  Operand.Type = 5;
  Operand.Components = 2;
  for (double Value : {_First, _Second}) {
    uint64_t Bits;
    memcpy(&Bits, &Value, sizeof(Bits));
    // Each double takes two words, the low half first: 1.0 gives 0 and then 0x3FF00000.
    Operand.Values.push_back((uint32_t)Bits);
    Operand.Values.push_back((uint32_t)(Bits >> 32));
  }
  return Operand;
}

FDxbcInstruction MakeDxbcInstruction(uint32_t _Opcode, std::vector<FDxbcOperand> _Operands, uint32_t _Controls,
                                     std::vector<uint32_t> _Trailing) {
  FDxbcInstruction Instruction;
  Instruction.Opcode = _Opcode;
  Instruction.Controls = _Controls;
  Instruction.Operands = std::move(_Operands);
  Instruction.Trailing = std::move(_Trailing);
  return Instruction;
}

// The class sits above the 11 opcode bits. Opcode 53 takes its own path in
// AssembleDxbcInstructions, with a length in a separate word.
FDxbcInstruction MakeDxbcCustomData(uint32_t _Class, std::vector<uint32_t> _Values) {
  return MakeDxbcInstruction(53, {}, _Class << 11, std::move(_Values));
}

// Offsets are 4-bit two's complement, so they range from -8 to 7: (-1, 0, 0) gives 1 | 15 << 9 =
// 0x1E01. The low bits 1, 2 and 3 tell this token and the next two kinds apart.
uint32_t DxbcTexelOffsetToken(int32_t _U, int32_t _V, int32_t _W) {
  return 1 | (((uint32_t)_U & 15) << 9) | (((uint32_t)_V & 15) << 13) | (((uint32_t)_W & 15) << 17);
}

uint32_t DxbcResourceDimensionToken(uint32_t _Dimension, uint32_t _Stride) {
  return 2 | ((_Dimension & 31) << 6) | ((_Stride & 0xFFF) << 11);
}

// Four bits per component from bit 6 up: type 5 in all four gives 0x155543.
uint32_t DxbcReturnTypeToken(uint32_t _X, uint32_t _Y, uint32_t _Z, uint32_t _W) {
  return 3 | ((_X & 15) << 6) | ((_Y & 15) << 10) | ((_Z & 15) << 14) | ((_W & 15) << 18);
}

std::vector<uint32_t> AssembleDxbcInstructions(const std::vector<FDxbcInstruction>& _Instructions) {
  std::vector<uint32_t> Tokens;
  for (const FDxbcInstruction& Instruction : _Instructions) {
    if (Instruction.Opcode == 53) {
      // Custom data: its length is the whole second token, both header tokens included.
      Tokens.push_back(53 | Instruction.Controls);
      Tokens.push_back((uint32_t)Instruction.Trailing.size() + 2);
      Tokens.insert(Tokens.end(), Instruction.Trailing.begin(), Instruction.Trailing.end());
      continue;
    }
    // The body is assembled first because the opcode token in front of it carries the length.
    std::vector<uint32_t> Body;
    for (size_t Token = 0; Token < Instruction.Extended.size(); ++Token) {
      // Bit 31 says that another extended token follows, so the last one leaves it clear; the
      // opcode token's own bit 31 announces the first.
      const bool bMore = Token + 1 < Instruction.Extended.size();
      Body.push_back(Instruction.Extended[Token] | (bMore ? 1u << 31 : 0));
    }
    for (const FDxbcOperand& Operand : Instruction.Operands) AssembleOperand(Operand, Body);
    Body.insert(Body.end(), Instruction.Trailing.begin(), Instruction.Trailing.end());
    // The length counts the opcode token itself: opcode 62 without operands gives 0x0100003E. The
    // field has 7 bits, so an instruction must stay within 127 words.
    uint32_t Token = (Instruction.Opcode & 0x7FF) | (Instruction.Controls & 0x00FFF800) |
                     ((((uint32_t)Body.size() + 1) & 0x7F) << 24);
    if (!Instruction.Extended.empty()) Token |= 1u << 31;
    Tokens.push_back(Token);
    Tokens.insert(Tokens.end(), Body.begin(), Body.end());
  }
  return Tokens;
}

std::vector<uint32_t> AssembleDxbcProgram(uint32_t _ProgramType, uint32_t _Major, uint32_t _Minor,
                                          const std::vector<FDxbcInstruction>& _Instructions) {
  std::vector<uint32_t> Tokens = {(_ProgramType << 16) | ((_Major & 15) << 4) | (_Minor & 15), 0};
  const std::vector<uint32_t> Body = AssembleDxbcInstructions(_Instructions);
  Tokens.insert(Tokens.end(), Body.begin(), Body.end());
  // The total includes the two header tokens; a program of one single-word instruction has length
  // 3.
  Tokens[1] = (uint32_t)Tokens.size();
  return Tokens;
}

std::vector<uint8_t> BuildDxbcSignature(const std::vector<FDxbcSignatureElement>& _Elements) {
  std::vector<uint8_t> Data;
  PushWord(Data, (uint32_t)_Elements.size());
  PushWord(Data, 8);
  // Names follow the element records; each record points at its name from the chunk's start.
  uint32_t NameOffset = 8 + 24 * (uint32_t)_Elements.size();
  // Names are gathered apart so that their offsets are known while the records are written. With
  // two elements they start at 8 + 48 = 56, and after "SV_VertexID" with its terminator the second
  // lies at 68.
  std::vector<uint8_t> Names;
  for (const FDxbcSignatureElement& Element : _Elements) {
    PushWord(Data, NameOffset + (uint32_t)Names.size());
    Names.insert(Names.end(), Element.SemanticName.begin(), Element.SemanticName.end());
    Names.push_back(0);
    PushWord(Data, Element.SemanticIndex);
    PushWord(Data, Element.SystemValue);
    PushWord(Data, Element.ComponentType);
    PushWord(Data, Element.Register);
    PushWord(Data, Element.Mask | ((uint32_t)Element.ReadWriteMask << 8));
  }
  Data.insert(Data.end(), Names.begin(), Names.end());
  PadToWord(Data);
  return Data;
}

std::vector<uint8_t> DxbcTokenBytes(const std::vector<uint32_t>& _Tokens) {
  std::vector<uint8_t> Bytes;
  for (uint32_t Token : _Tokens) PushWord(Bytes, Token);
  return Bytes;
}

std::vector<uint8_t> BuildDxbcContainer(const std::vector<FDxbcChunk>& _Chunks) {
  std::vector<uint8_t> Bytes = {'D', 'X', 'B', 'C'};
  Bytes.resize(20, 0);  // the checksum
  PushWord(Bytes, 1);
  // Remembers where the size word stands, since it can be filled in only after the last chunk.
  const size_t SizeAt = Bytes.size();
  PushWord(Bytes, 0);
  PushWord(Bytes, (uint32_t)_Chunks.size());
  const size_t OffsetsAt = Bytes.size();
  // Reserves the offset table before any chunk: with three chunks the first begins at 32 + 12 =
  // 44.
  Bytes.resize(Bytes.size() + 4 * _Chunks.size(), 0);
  for (size_t Chunk = 0; Chunk < _Chunks.size(); ++Chunk) {
    const uint32_t Offset = (uint32_t)Bytes.size();
    for (int Byte = 0; Byte < 4; ++Byte) Bytes[OffsetsAt + 4 * Chunk + Byte] = (uint8_t)(Offset >> (8 * Byte));
    std::vector<uint8_t> Data = _Chunks[Chunk].Data;
    // Padding a copy leaves the caller's chunk alone; the size written below is the padded one.
    PadToWord(Data);
    for (size_t Letter = 0; Letter < 4; ++Letter) {
      // Tags are four letters wide: shorter ones are filled with spaces, which stay in the tag
      // when it is read back, and longer ones are cut.
      Bytes.push_back(Letter < _Chunks[Chunk].Tag.size() ? (uint8_t)_Chunks[Chunk].Tag[Letter] : ' ');
    }
    PushWord(Bytes, (uint32_t)Data.size());
    Bytes.insert(Bytes.end(), Data.begin(), Data.end());
  }
  const uint32_t Size = (uint32_t)Bytes.size();
  for (int Byte = 0; Byte < 4; ++Byte) Bytes[SizeAt + Byte] = (uint8_t)(Size >> (8 * Byte));
  return Bytes;
}

std::vector<uint8_t> AssembleDxbc(uint32_t _ProgramType, uint32_t _Major, uint32_t _Minor,
                                  const std::vector<FDxbcInstruction>& _Instructions,
                                  const std::vector<FDxbcSignatureElement>& _Inputs) {
  std::vector<FDxbcChunk> Chunks;
  // Without inputs the chunk is left out entirely, which D3DReflect reports as zero inputs.
  if (!_Inputs.empty()) Chunks.push_back({"ISGN", BuildDxbcSignature(_Inputs)});
  Chunks.push_back({"SHEX", DxbcTokenBytes(AssembleDxbcProgram(_ProgramType, _Major, _Minor, _Instructions))});
  return BuildDxbcContainer(Chunks);
}

// The first chunk with the tag wins. The pointer refers into the caller's vector and lasts until
// that vector changes.
const FDxbcChunk* FindDxbcChunk(const std::vector<FDxbcChunk>& _Chunks, const char* _Tag) {
  for (const FDxbcChunk& Chunk : _Chunks) {
    if (Chunk.Tag == _Tag) return &Chunk;
  }
  return nullptr;
}

// Clears _Chunks first. When a later chunk turns out malformed, the ones read before it remain in
// the list, so use it only after true.
bool ReadDxbcContainer(const void* _Bytes, size_t _Length, std::vector<FDxbcChunk>& _Chunks) {
  _Chunks.clear();
  const uint8_t* Bytes = static_cast<const uint8_t*>(_Bytes);
  if (!Bytes || _Length < 32 || memcmp(Bytes, "DXBC", 4) != 0) return false;
  const uint32_t Size = ReadWord(Bytes + 24);
  const uint32_t Count = ReadWord(Bytes + 28);
  if (Size > _Length || Count > (Size - 32) / 4) return false;
  for (uint32_t Chunk = 0; Chunk < Count; ++Chunk) {
    const uint32_t Offset = ReadWord(Bytes + 32 + 4 * Chunk);
    // Offset is compared before the subtraction so that the difference cannot wrap; the 8 bytes
    // are the tag and the size word.
    if (Offset > Size || Size - Offset < 8) return false;
    const uint32_t DataSize = ReadWord(Bytes + Offset + 4);
    if (DataSize > Size - Offset - 8) return false;
    FDxbcChunk Read;
    Read.Tag.assign((const char*)Bytes + Offset, 4);
    Read.Data.assign(Bytes + Offset + 8, Bytes + Offset + 8 + DataSize);
    _Chunks.push_back(std::move(Read));
  }
  return true;
}
