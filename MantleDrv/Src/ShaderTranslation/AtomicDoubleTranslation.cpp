/*
 * Translates atomic memory operations and double-precision arithmetic to IL. An atomic becomes one
 * IL instruction, whose opcode and source order depend on whether the memory is a UAV or
 * thread-group shared. A double operation may become several, since a register holds two doubles,
 * in xy and in zw. Its sources are translated once and reused, and their swizzles are rewritten in
 * place when the work moves from the first double to the second.
 */
#include "AtomicDoubleTranslation.h"

#include <vector>

#include "ArithmeticTranslation.h"
#include "DxbcProgram.h"
#include "IlBuilders.h"
#include "OperandTranslation.h"

// False for comparisons and for conversions to 32-bit values, whose result takes one component per
// double instead of two. An opcode that is not listed counts as writing doubles, so a new one with
// a 32-bit result has to be added here.
bool WritesDoubles(uint32_t _DxbcOpcode) {
  switch (_DxbcOpcode) {
    case DxbcOp::Deq:
    case DxbcOp::Dge:
    case DxbcOp::Dlt:
    case DxbcOp::Dne:
    case DxbcOp::Dtof:
    case DxbcOp::Dtoi:
    case DxbcOp::Dtou:
      return false;
    default:
      return true;
  }
}

namespace {

// Appends in the order of _Positions, which becomes the source order of the IL instruction. On
// false, _Out may hold only some of the operands, and the callers give up the instruction.
bool TranslateSources(const DxbcInstruction& _Instruction, const std::vector<size_t>& _Positions,
                      IlTokenVector& _Tokens, std::vector<IlOperand>& _Out) {
  for (size_t Position : _Positions) {
    std::unique_ptr<IlOperand> Source = TranslateSource(_Instruction.Operand(Position), _Tokens);
    if (!Source) return false;
    _Out.push_back(std::move(*Source));
  }
  return true;
}

// Sources that read the second double: each its own z, w, z, w; the conversions from 32-bit values
// (and the condition of "dmovc") their y in all four positions.
void ReadSecondDouble(uint32_t _Opcode, std::vector<IlOperand>& _Sources) {
  const bool bFromSingle = _Opcode == DxbcOp::Ftod || _Opcode == DxbcOp::Itod || _Opcode == DxbcOp::Utod;
  for (size_t Index = 0; Index < _Sources.size(); ++Index) {
    IlOperand& Source = _Sources[Index];
    if (bFromSingle || (_Opcode == DxbcOp::Dmovc && Index == 0)) {
      // The multiplication copies one selector into all four nibbles: selector 1 gives 0x1111.
      Source.SetSelectors(Source.Selector(1) * 0x1111);
    } else {
      Source.SetSelectors(IlSwizzle(Source.Selector(2), Source.Selector(3), Source.Selector(2), Source.Selector(3)));
    }
  }
}

}  // namespace

void DxbcAtomicOp::Translate(IlTokenVector& _Tokens) {
  if (Operands.size() != Info().OperandCount) return;
  // Relies on the opcode numbering: from ImmAtomicIadd up, operand 0 receives a result, which
  // moves the memory operand to position 1.
  const bool bReturns = Opcode >= DxbcOp::ImmAtomicIadd;
  const size_t Memory = bReturns ? 1 : 0;
  const uint32_t Type = Operand(Memory).Type;
  const bool bUav = Type == DxbcOperandType::Uav;
  if (!bUav && Type != DxbcOperandType::ThreadGroupSharedMemory) return;
  std::vector<size_t> Positions = {Memory + 1, Memory + 2};
  uint32_t IlOpcode = bUav ? UavAtomicOpcode(Opcode) : SharedAtomicOpcode(Opcode);
  // The compare forms have one source more and opcodes of their own. With a result, the UAV order
  // is positions 2, 4, 3 and the shared-memory order 2, 3, 4.
  if (Opcode == DxbcOp::AtomicCmpStore || Opcode == DxbcOp::ImmAtomicCmpExch) {
    // The UAV forms take the value before the comparand, the shared-memory forms after it.
    Positions = bUav ? std::vector<size_t>{Memory + 1, Memory + 3, Memory + 2}
                     : std::vector<size_t>{Memory + 1, Memory + 2, Memory + 3};
    IlOpcode = Opcode == DxbcOp::AtomicCmpStore ? (bUav ? IlOp::UavCompareStore : IlOp::SharedCompareStore)
                                                : (bUav ? IlOp::UavCompareExchange : IlOp::SharedCompareExchange);
  }
  if (!IlOpcode) return;
  std::vector<IlOperand> Sources;
  if (!TranslateSources(*this, Positions, _Tokens, Sources)) return;
  const uint32_t Slot = OperandSlot(Operand(Memory));
  IlInstruction Atomic = bUav ? IlOp10(IlOpcode, Slot) : IlOp14(IlOpcode, Slot);
  if (bReturns) {
    std::unique_ptr<IlDestination> Result = TranslateDestination(Operand(0), _Tokens);
    if (!Result) return;
    Atomic.Dst(*Result);
  }
  for (const IlOperand& Source : Sources) Atomic.Src(Source);
  SetPrecisePrefix(Atomic, PreciseMask);
  Emit(_Tokens, Atomic);
}

void DxbcDoubleOp::Translate(IlTokenVector& _Tokens) {
  const uint32_t Count = Info().OperandCount;
  if (Count < 2 || Count > 4 || Operands.size() != Count) return;
  const uint32_t IlOpcode = IlOpcodeOf(Opcode);
  const uint32_t Control = Opcode == DxbcOp::Drcp ? 2 : 0;
  const DxbcOperand& Target = Operand(0);
  std::vector<size_t> Positions;
  bool bAliases = false;
  for (size_t Position = 1; Position < Count; ++Position) {
    Positions.push_back(Position);
    const DxbcOperand& Source = Operand(Position);
    // Compares the register type and first index, not the components, so separate halves of one
    // register also count as an alias.
    bAliases |= Source.Type == Target.Type && Source.ImmediateIndex(0) == Target.ImmediateIndex(0);
  }
  std::vector<IlOperand> Sources;
  if (!TranslateSources(*this, Positions, _Tokens, Sources)) return;
  std::unique_ptr<IlDestination> Destination = TranslateDestination(Target, _Tokens);
  if (!Destination) return;
  const uint32_t Mask = DxbcWriteMask(Target);

  // What each IL instruction writes: the DXBC destination, or a temporary when it aliases a source.
  auto Put = [&](const IlDestination& _Into, uint32_t _Components) {
    IlDestination Into = _Into;
    SetWriteMask(Into, _Components);
    IlInstruction Instruction = IlOp14(IlOpcode, Control).Dst(Into);
    // Sources is captured by reference, so a later call sees the swizzles that ReadSecondDouble
    // has changed.
    for (const IlOperand& Source : Sources) Instruction.Src(Source);
    SetPrecisePrefix(Instruction, PreciseMask);
    SetSaturate(Instruction, Saturate);
    Emit(_Tokens, Instruction);
  };
  bool bThroughTemp = false;
  uint32_t Temp = 0;
  if (WritesDoubles(Opcode)) {
    // A double is written only if both its components are in the mask: 0xF writes two, 0x3 the
    // first and 0xC the second.
    const bool bFirst = (Mask & 0x3) == 0x3, bSecond = (Mask & 0xC) == 0xC;
    // Writing xy directly would destroy a source that the zw instruction still has to read. A
    // single double needs one instruction and no temporary.
    bThroughTemp = bAliases && bFirst && bSecond;
    if (bThroughTemp) Temp = Program->TakeRegisterId();
    const IlDestination Into = bThroughTemp ? IlDestination(IlRegister::Temp, Temp) : *Destination;
    if (bFirst) Put(Into, 0x3);
    if (bSecond) {
      // Has to follow the first Put, for it replaces the swizzles that Put reads.
      ReadSecondDouble(Opcode, Sources);
      Put(Into, 0xC);
    }
  } else {
    bThroughTemp = bAliases && (Mask == 1 || Mask == 2 || Mask == 4 || Mask == 8);
    if (bThroughTemp) Temp = Program->TakeRegisterId();
    const IlDestination Into = bThroughTemp ? IlDestination(IlRegister::Temp, Temp) : *Destination;
    uint32_t Written = 0;
    for (uint32_t Component = 0; Component < 4; ++Component) {
      if (!(Mask & (1u << Component))) continue;
      // Results are matched to doubles by the count of written components, not by position: with
      // mask 0xA, y comes from the first double and w from the second.
      if (Written++ == 1) ReadSecondDouble(Opcode, Sources);
      Put(Into, 1u << Component);
    }
  }
  // Put narrows a copy of the destination, so this move still has the DXBC write mask. Saturation
  // was applied on the way into the temporary.
  if (bThroughTemp) Emit(_Tokens, IlOp14(IlOp::Move).Dst(*Destination).Src(IlOperand(IlRegister::Temp, Temp)));
}
