// The in-memory model of one Direct3D shader-model 4/5 program (the "SHDR"/"SHEX" token form) that
// the translation to AMD IL works on: the program, its blocks, one record per instruction (one class
// per translation rule), the operands, and the opcode table that says what each opcode is.
//
// A program lives for one translation: the reader builds it, the pre-pass gives its declarations
// descriptor slots, the emission walks it, and it is destroyed. Nothing is shared or kept.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "DxbcSlots.h"

class DxbcProgram;
class DxbcBlock;
struct DxbcTokens;
struct InputLayoutTable;
typedef std::vector<uint32_t> IlTokenVector;

// The opcodes the code names (published numbering).
namespace DxbcOp {
enum : uint32_t {
  Add = 0,
  And = 1,
  Break = 2,
  Breakc = 3,
  Call = 4,
  Callc = 5,
  Case = 6,
  Continue = 7,
  Continuec = 8,
  Cut = 9,
  Default = 10,
  DerivRtx = 11,
  DerivRty = 12,
  Discard = 13,
  Div = 14,
  Dp2 = 15,
  Dp3 = 16,
  Dp4 = 17,
  Else = 18,
  Emit = 19,
  EmitThenCut = 20,
  EndIf = 21,
  EndLoop = 22,
  EndSwitch = 23,
  Eq = 24,
  Exp = 25,
  Frc = 26,
  Ftoi = 27,
  Ftou = 28,
  Ge = 29,
  Iadd = 30,
  If = 31,
  Ieq = 32,
  Ige = 33,
  Ilt = 34,
  Imad = 35,
  Imax = 36,
  Imin = 37,
  Imul = 38,
  Ine = 39,
  Ineg = 40,
  Ishl = 41,
  Ishr = 42,
  Itof = 43,
  Label = 44,
  Ld = 45,
  LdMs = 46,
  Log = 47,
  Loop = 48,
  Lt = 49,
  Mad = 50,
  Min = 51,
  Max = 52,
  CustomData = 53,
  Mov = 54,
  Movc = 55,
  Mul = 56,
  Ne = 57,
  Nop = 58,
  Not = 59,
  Or = 60,
  ResInfo = 61,
  Ret = 62,
  Retc = 63,
  RoundNe = 64,
  RoundNi = 65,
  RoundPi = 66,
  RoundZ = 67,
  Rsq = 68,
  Sample = 69,
  SampleC = 70,
  SampleCLz = 71,
  SampleL = 72,
  SampleD = 73,
  SampleB = 74,
  Sqrt = 75,
  Switch = 76,
  SinCos = 77,
  Udiv = 78,
  Ult = 79,
  Uge = 80,
  Umul = 81,
  Umad = 82,
  Umax = 83,
  Umin = 84,
  Ushr = 85,
  Utof = 86,
  Xor = 87,
  DclResource = 88,
  DclConstantBuffer = 89,
  DclSampler = 90,
  DclIndexRange = 91,
  DclOutputTopology = 92,
  DclInputPrimitive = 93,
  DclMaxOut = 94,
  DclInput = 95,
  DclInputSgv = 96,
  DclInputSiv = 97,
  DclInputPs = 98,
  DclInputPsSgv = 99,
  DclInputPsSiv = 100,
  DclOutput = 101,
  DclOutputSgv = 102,
  DclOutputSiv = 103,
  DclTemps = 104,
  DclIndexableTemp = 105,
  DclGlobalFlags = 106,
  Lod = 108,
  Gather4 = 109,
  HsDecls = 113,
  HsControlPointPhase = 114,
  HsForkPhase = 115,
  HsJoinPhase = 116,
  EmitStream = 117,
  CutStream = 118,
  EmitThenCutStream = 119,
  DerivRtxCoarse = 122,
  DerivRtxFine = 123,
  DerivRtyCoarse = 124,
  DerivRtyFine = 125,
  Gather4C = 126,
  Gather4Po = 127,
  Gather4PoC = 128,
  Rcp = 129,
  F32ToF16 = 130,
  F16ToF32 = 131,
  Uaddc = 132,
  Usubb = 133,
  CountBits = 134,
  FirstBitHi = 135,
  FirstBitLo = 136,
  FirstBitShi = 137,
  Ubfe = 138,
  Ibfe = 139,
  Bfi = 140,
  Bfrev = 141,
  Swapc = 142,
  DclStream = 143,
  DclInputControlPointCount = 147,
  DclOutputControlPointCount = 148,
  DclTessDomain = 149,
  DclTessPartitioning = 150,
  DclTessOutputPrimitive = 151,
  DclHsMaxTessFactor = 152,
  DclHsForkPhaseInstanceCount = 153,
  DclHsJoinPhaseInstanceCount = 154,
  DclThreadGroup = 155,
  DclUavTyped = 156,
  DclUavRaw = 157,
  DclUavStructured = 158,
  DclTgsmRaw = 159,
  DclTgsmStructured = 160,
  DclResourceRaw = 161,
  DclResourceStructured = 162,
  LdUavTyped = 163,
  StoreUavTyped = 164,
  LdRaw = 165,
  StoreRaw = 166,
  LdStructured = 167,
  StoreStructured = 168,
  AtomicAnd = 169,
  AtomicOr = 170,
  AtomicXor = 171,
  AtomicCmpStore = 172,
  AtomicIadd = 173,
  AtomicImax = 174,
  AtomicImin = 175,
  AtomicUmax = 176,
  AtomicUmin = 177,
  ImmAtomicAlloc = 178,
  ImmAtomicConsume = 179,
  ImmAtomicIadd = 180,
  ImmAtomicAnd = 181,
  ImmAtomicOr = 182,
  ImmAtomicXor = 183,
  ImmAtomicExch = 184,
  ImmAtomicCmpExch = 185,
  ImmAtomicImax = 186,
  ImmAtomicImin = 187,
  ImmAtomicUmax = 188,
  ImmAtomicUmin = 189,
  Sync = 190,
  Dadd = 191,
  Dmax = 192,
  Dmin = 193,
  Dmul = 194,
  Deq = 195,
  Dge = 196,
  Dlt = 197,
  Dne = 198,
  Dmov = 199,
  Dmovc = 200,
  Dtof = 201,
  Ftod = 202,
  EvalSnapped = 203,
  EvalSampleIndex = 204,
  EvalCentroid = 205,
  DclGsInstances = 206,
  Ddiv = 210,
  Dfma = 211,
  Drcp = 212,
  Msad = 213,
  Dtoi = 214,
  Dtou = 215,
  Itod = 216,
  Utod = 217,
  Count = 219
};
}

// Operand types (published numbering, 0 to 40).
namespace DxbcOperandType {
enum : uint32_t {
  Temp = 0,
  Input = 1,
  Output = 2,
  IndexableTemp = 3,
  Immediate32 = 4,
  Immediate64 = 5,
  Sampler = 6,
  Resource = 7,
  ConstantBuffer = 8,
  ImmediateConstantBuffer = 9,
  Label = 10,
  InputPrimitiveId = 11,
  OutputDepth = 12,
  Null = 13,
  Stream = 16,
  InputControlPoint = 25,
  OutputControlPoint = 26,
  Uav = 30,
  ThreadGroupSharedMemory = 31,
  InputThreadId = 32,
  InputThreadGroupId = 33,
  InputThreadIdInGroup = 34,
  InputThreadIdInGroupFlattened = 36,
  CycleCounter = 40,
  Count = 41
};
}

// Program types of the version token.
enum : uint32_t { DxbcPixel = 0, DxbcVertex = 1, DxbcGeometry = 2, DxbcHull = 3, DxbcDomain = 4, DxbcCompute = 5 };

// Block kinds.
enum : uint32_t {
  DxbcBlockDeclarations = 0,
  DxbcBlockControlPointPhase = 1,
  DxbcBlockForkPhase = 2,
  DxbcBlockJoinPhase = 3,
  DxbcBlockMain = 4,
  DxbcBlockSubroutines = 5,
};

// Index representations; 4 (64-bit immediate plus relative) is read from the field's third bit.
enum : uint32_t {
  DxbcIndexImmediate32 = 0,
  DxbcIndexImmediate64 = 1,
  DxbcIndexRelative = 2,
  DxbcIndexImmediate32Relative = 3,
  DxbcIndexImmediate64Relative = 4,
};

// Value kinds of an operand position: how the text form prints its immediates.
enum : uint32_t { DxbcValueUntyped = 0, DxbcValueFloat = 1, DxbcValueInteger = 2 };

// Results of reading and translating (the translation entry's result codes).
enum : uint32_t {
  DxbcResultOk = 0,
  DxbcResultNoShaderChunk = 1,
  DxbcResultMissingArgument = 2,
  DxbcResultMalformed = 3,
  DxbcResultUnsupported = 4,
  DxbcResultMissingVertexInput = 5,
  DxbcResultNoMemory = 6,
};

// One row of the opcode table. Kind: 'C' conditional, 'M' custom data, 'D' declaration, 'R' resource
// operation, 'S' sync, 'G' ALU, 'X' complex, 'A' atomic, 'F' double; 0 for an opcode without record.
struct DxbcOpcodeInfo {
  const char* Mnemonic;
  char Kind;
  uint8_t OperandCount;
  // One letter per operand: '-' untyped, 'f' float, 'i' integer.
  const char* ValueKinds;
  uint32_t ValueKind(uint32_t _Position) const;
};
extern const DxbcOpcodeInfo DxbcOpcodeTable[DxbcOp::Count];
// The row of an opcode, or null above the table.
const DxbcOpcodeInfo* FindDxbcOpcode(uint32_t _Opcode);
// The input and output declarations that name a system value ("_sgv", "_siv").
bool IsSystemValueDeclaration(uint32_t _Opcode);

class DxbcOperand;

struct DxbcOperandIndex {
  uint32_t Representation = DxbcIndexImmediate32;
  uint32_t Value = 0;  // low 32 bits
  uint32_t High = 0;   // high 32 bits of a 64-bit immediate
  std::unique_ptr<DxbcOperand> Relative;
};

class DxbcOperand {
 public:
  DxbcOperand(DxbcProgram* _Program, uint32_t _Opcode, uint32_t _ValueKind, uint32_t _PrintSelection);

  // The immediate value of index n when n is below the dimension and the index is immediate (alone or
  // plus relative), else 0.
  uint32_t ImmediateIndex(uint32_t _Index) const;
  // Byte n of the selection: a component for swizzle and select-one modes.
  uint32_t Component(uint32_t _Position) const { return (Selection >> (8 * _Position)) & 0xFF; }
  // The write mask of a mask-mode operand, x in bit 0.
  uint32_t WriteMask() const { return (Selection >> 4) & 0xF; }

  uint32_t Type = 0;
  uint32_t ComponentCount = 0;  // 0 none, 1 one, 2 four, 3 N
  uint32_t SelectionMode = 0;   // 0 mask, 1 swizzle, 2 select one
  // Mask mode: the mask bits in place (0x10 x ... 0x80 w); swizzle: one component per byte for x, y,
  // z, w; select one: the component in all four bytes.
  uint32_t Selection = 0;
  // Swizzle: the token's bits 4-11 in place; select one: the component times 0x550.
  uint32_t RawSwizzle = 0;
  uint32_t IndexDimension = 0;
  DxbcOperandIndex Indices[3];
  bool bAbsolute = false;
  bool bNegate = false;
  uint32_t Immediates[4] = {};
  uint32_t ValueKind = DxbcValueUntyped;
  DxbcProgram* Program = nullptr;
  // 1: the text form prints the selection.
  uint32_t PrintSelection = 1;
  uint32_t Opcode = 0;
};

class DxbcInstruction {
 public:
  DxbcInstruction(DxbcProgram* _Program, uint32_t _Opcode) : Program(_Program), Opcode(_Opcode) {}
  virtual ~DxbcInstruction() = default;

  // One line of assembly text ending in "\n".
  virtual void Print(std::ostream& _Out) const = 0;
  // Appends the instruction's AMD IL tokens.
  virtual void Translate(IlTokenVector& _Tokens) = 0;
  // The declaration pre-pass; a result code.
  virtual uint32_t Prepare() { return DxbcResultOk; }
  // Reads the instruction-specific bits of the opcode token.
  virtual void DecodeControls(uint32_t _OpcodeToken) = 0;
  // Reads the instruction length (in tokens, from the opcode token) and any extended opcode tokens;
  // returns the position of the first operand token. Sets the stream's error on a bad length.
  virtual size_t DecodeLength(DxbcTokens& _Tokens, size_t _Position, uint32_t& _Length);
  // Reads the operands and trailing values; returns the position after them.
  virtual size_t DecodeOperands(DxbcTokens& _Tokens, size_t _Position);
  virtual void PrintPrecise(std::ostream& _Out) const;
  virtual void PrintOperands(std::ostream& _Out) const;

  const DxbcOpcodeInfo& Info() const { return DxbcOpcodeTable[Opcode]; }
  DxbcOperand& Operand(size_t _Index) const { return *Operands[_Index]; }

  DxbcProgram* Program;
  DxbcBlock* Block = nullptr;
  uint32_t Opcode;
  std::vector<std::unique_ptr<DxbcOperand>> Operands;
  // x, y, z, w from the least significant bit; 0 = not precise.
  uint32_t PreciseMask = 0;
};

// "breakc", "callc", "continuec", "discard", "if", "retc".
class DxbcConditional final : public DxbcInstruction {
 public:
  using DxbcInstruction::DxbcInstruction;
  void Print(std::ostream& _Out) const override;
  void Translate(IlTokenVector& _Tokens) override;
  void DecodeControls(uint32_t _OpcodeToken) override;
  uint32_t Test = 0;  // 0 zero ("_z"), 1 non-zero ("_nz")
};

// A custom-data block; only class 3, the immediate constant buffer, keeps its values.
class DxbcCustomData final : public DxbcInstruction {
 public:
  using DxbcInstruction::DxbcInstruction;
  void Print(std::ostream& _Out) const override;
  void Translate(IlTokenVector& _Tokens) override;
  void DecodeControls(uint32_t) override {}
  size_t DecodeLength(DxbcTokens& _Tokens, size_t _Position, uint32_t& _Length) override;
  size_t DecodeOperands(DxbcTokens&, size_t _Position) override { return _Position; }
  uint32_t DataClass = 0;
  uint32_t ValueCount = 0;
  std::vector<uint32_t> Values;
};

class DxbcDeclaration final : public DxbcInstruction {
 public:
  using DxbcInstruction::DxbcInstruction;
  void Print(std::ostream& _Out) const override;
  void Translate(IlTokenVector& _Tokens) override;
  uint32_t Prepare() override;
  void DecodeControls(uint32_t _OpcodeToken) override;
  size_t DecodeOperands(DxbcTokens& _Tokens, size_t _Position) override;
  // The register number: the first index of the first operand when it is immediate, else 0.
  uint32_t RegisterNumber() const;
  // "dcl_indexableTemp" and "dcl_thread_group" keep their third value in the x return-type slot.
  uint32_t Third() const { return ReturnTypes[0]; }

  uint32_t Primary = 0;
  uint32_t Second = 0;
  uint32_t ReturnTypes[4] = {};
  uint32_t SampleCountOrCoherent = 0;
  uint32_t HasCounter = 0;
};

class DxbcResourceOp final : public DxbcInstruction {
 public:
  using DxbcInstruction::DxbcInstruction;
  void Print(std::ostream& _Out) const override;
  void Translate(IlTokenVector& _Tokens) override;
  void DecodeControls(uint32_t _OpcodeToken) override;
  size_t DecodeLength(DxbcTokens& _Tokens, size_t _Position, uint32_t& _Length) override;

  uint32_t HasOffsets = 0;
  int32_t OffsetU = 0, OffsetV = 0, OffsetW = 0;
  uint32_t HasDimension = 0;
  uint32_t Dimension = 0;
  uint32_t Stride = 0;
  uint32_t HasReturnType = 0;
  uint32_t ReturnTypes[4] = {};
  uint32_t ResInfoReturnType = 0;  // 0 float, 1 reciprocal float, 2 unsigned
};

class DxbcSync final : public DxbcInstruction {
 public:
  using DxbcInstruction::DxbcInstruction;
  void Print(std::ostream& _Out) const override;
  void Translate(IlTokenVector& _Tokens) override;
  void DecodeControls(uint32_t _OpcodeToken) override;
  // The opcode token's bits 11-14 in place: 0x800 threads in group, 0x1000 shared memory, 0x2000 UAV
  // memory of the group, 0x4000 UAV memory global.
  uint32_t Flags = 0;
};

// The base of the arithmetic kinds, which differ only in their translation.
class DxbcArithmetic : public DxbcInstruction {
 public:
  using DxbcInstruction::DxbcInstruction;
  void Print(std::ostream& _Out) const override;
  void DecodeControls(uint32_t _OpcodeToken) override;
  uint32_t Saturate = 0;
};

class DxbcAluOp final : public DxbcArithmetic {
 public:
  using DxbcArithmetic::DxbcArithmetic;
  void Translate(IlTokenVector& _Tokens) override;
};

class DxbcComplexOp final : public DxbcArithmetic {
 public:
  using DxbcArithmetic::DxbcArithmetic;
  void Translate(IlTokenVector& _Tokens) override;
};

class DxbcAtomicOp final : public DxbcArithmetic {
 public:
  using DxbcArithmetic::DxbcArithmetic;
  void Translate(IlTokenVector& _Tokens) override;
};

class DxbcDoubleOp final : public DxbcArithmetic {
 public:
  using DxbcArithmetic::DxbcArithmetic;
  void Translate(IlTokenVector& _Tokens) override;
};

class DxbcBlock {
 public:
  DxbcBlock(DxbcProgram* _Program, uint32_t _Kind) : Program(_Program), Kind(_Kind) {}
  DxbcProgram* Program;
  uint32_t Kind;
  std::vector<std::unique_ptr<DxbcInstruction>> Instructions;
  uint32_t InstanceCount = 0;
};

// One register that the pre-pass gave a new IL register (kind 4: a vertex input read from a
// temporary that the vertex fetch fills).
struct RegisterIdEntry {
  uint32_t OperandType;
  uint32_t RegisterIndex;
  uint32_t Kind;
  uint32_t Id;
};

struct DxbcUavDescription {
  uint32_t Dimension = 0;
  uint32_t GloballyCoherent = 0;
};

class DxbcProgram {
 public:
  DxbcProgram();
  ~DxbcProgram();
  DxbcProgram(const DxbcProgram&) = delete;
  DxbcProgram& operator=(const DxbcProgram&) = delete;

  uint32_t Options() const { return OptionWord ? *OptionWord : 0; }
  // A fresh IL temporary and a fresh literal number.
  uint32_t TakeRegisterId() { return NextRegisterId++; }
  uint32_t TakeLiteral() { return LiteralCounter++; }
  // Remembers the first reason the translation cannot go on; the emission stops at the instruction.
  void Reject(uint32_t _Result) {
    if (Failure == DxbcResultOk) Failure = _Result;
  }

  uint32_t ProgramType = 0;
  uint32_t MajorVersion = 0;
  uint32_t MinorVersion = 0;
  std::vector<std::unique_ptr<DxbcBlock>> Blocks;
  DxbcBlock* CurrentBlock = nullptr;
  uint32_t LiteralCounter = 0;
  uint32_t NextRegisterId = 4096;
  std::vector<RegisterIdEntry> RegisterIdList;
  std::unique_ptr<VertexInputRecord> VertexInput;
  ShaderBindingTable* Bindings = nullptr;
  const InputLayoutTable* InputLayout = nullptr;
  SlotPool ResourcePool{256};  // A: constant buffers, resources, stream buffers of kind 0
  SlotPool UavPool{1024};      // B: UAVs, stream buffers of kind 1
  SlotPool CounterPool{1024};  // C: UAV counters
  SlotPool SamplerPool{16};    // D: samplers
  std::vector<uint8_t> ReferencedResourceSlots = std::vector<uint8_t>(256);
  std::vector<uint8_t> ReferencedUavSlots = std::vector<uint8_t>(1024);
  uint32_t ResourceDimensions[128] = {};
  DxbcUavDescription Uavs[64];
  const uint32_t* OptionWord = nullptr;
  // The first rejection met while translating (0 while there is none).
  uint32_t Failure = DxbcResultOk;
};

// Makes the record of the opcode's kind, or null for an opcode without one.
std::unique_ptr<DxbcInstruction> CreateDxbcInstruction(DxbcProgram& _Program, uint32_t _Opcode);
// Puts the instruction into its block (a new one when the instruction opens one).
void AppendInstruction(DxbcProgram& _Program, std::unique_ptr<DxbcInstruction> _Instruction);
// The declaration pre-pass over the blocks of kinds 0, 2 and 3; the first failing result.
uint32_t FinishProgram(DxbcProgram& _Program);
void DestroyProgram(DxbcProgram* _Program);
