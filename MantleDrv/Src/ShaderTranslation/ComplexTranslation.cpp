/*
 * Translates DXBC instructions that need more than an opcode swap: those with two results, those
 * that carry an index, count or label inside the IL instruction, and those that expand into a
 * sequence. An object made for each instruction dispatches on the opcode, translates the sources
 * and appends the IL through its Put helpers. In the multi-step cases a DXBC destination is
 * written only after the last read of the sources, since both may be the same register; results
 * that are ready earlier wait in temporaries.
 */
#include "ComplexTranslation.h"

#include <vector>

#include "DxbcProgram.h"
#include "IlBuilders.h"
#include "OperandTranslation.h"
#include "ShaderTranslation.h"

// _First serves DXBC destination 0 and _Second destination 1. _Second is 0 for the multiply-adds,
// which have one result. On false, _First keeps whatever the caller had in it.
bool IlResultOpcodes(uint32_t _DxbcOpcode, uint32_t _Options, uint32_t& _First, uint32_t& _Second) {
  // The option affects the multiplies and multiply-adds; division, add with carry and sine/cosine
  // use the same opcodes either way.
  const bool bAlternative = (_Options & TranslateAlternativeMultiply) != 0;
  _Second = 0;
  switch (_DxbcOpcode) {
    case DxbcOp::Imul:
      _First = bAlternative ? 425 : 150;
      _Second = bAlternative ? 393 : 149;
      return true;
    case DxbcOp::Umul:
      _First = bAlternative ? 426 : 167;
      _Second = bAlternative ? 388 : 166;
      return true;
    case DxbcOp::Udiv:
      _First = 159;
      _Second = 160;
      return true;
    case DxbcOp::Uaddc:
      _First = 145;
      _Second = 297;
      return true;
    case DxbcOp::SinCos:
      _First = 185;
      _Second = 186;
      return true;
    case DxbcOp::Imad:
      _First = bAlternative ? 392 : 146;
      return true;
    case DxbcOp::Umad:
      _First = bAlternative ? 387 : 161;
      return true;
    default:
      return false;
  }
}

namespace {

// Holds references to the instruction, its program and the token vector, so it must not outlive
// the Translate call that creates it.
class FComplexTranslation {
 public:
  FComplexTranslation(DxbcComplexOp& _Instruction, IlTokenVector& _Tokens)
      : I(_Instruction), P(*_Instruction.Program), Tokens(_Tokens) {}

  void Translate();

 private:
  bool IsNull(size_t _Position) const { return I.Operand(_Position).Type == DxbcOperandType::Null; }
  // Appends _Count operands starting at position _First. On false, _Out may be incomplete, and the
  // callers stop there.
  bool Sources(size_t _First, size_t _Count, std::vector<IlOperand>& _Out) {
    for (size_t Position = _First; Position < _First + _Count; ++Position) {
      std::unique_ptr<IlOperand> Source = TranslateSource(I.Operand(Position), Tokens);
      if (!Source) return false;
      _Out.push_back(std::move(*Source));
    }
    return true;
  }
  // Builds and emits one instruction with the DXBC precise mask (or _Precise), clamped on request.
  void Put(IlInstruction _Instruction, const std::vector<IlOperand>& _Sources, uint32_t _Precise, bool _bClamp) {
    for (const IlOperand& Source : _Sources) _Instruction.Src(Source);
    SetPrecisePrefix(_Instruction, _Precise);
    if (_bClamp) SetSaturate(_Instruction, I.Saturate);
    Emit(Tokens, _Instruction);
  }
  // An instruction into the DXBC destination at the position; false when it has none.
  bool PutInto(size_t _Position, IlInstruction _Instruction, const std::vector<IlOperand>& _Sources, bool _bClamp) {
    std::unique_ptr<IlDestination> Destination = TranslateDestination(I.Operand(_Position), Tokens);
    if (!Destination) return false;
    // The destination is added here, before Put adds the sources, so the operands keep the order
    // destination, then sources.
    _Instruction.Dst(*Destination);
    Put(std::move(_Instruction), _Sources, I.PreciseMask, _bClamp);
    return true;
  }
  // Precise mask for scratch values. The DXBC mask refers to components of the destination, while
  // the scratch registers are written in all four, so a single precise bit covers the whole step:
  // 0x2 gives 0xF, and 0 stays 0.
  uint32_t AllFour() const { return I.PreciseMask ? 0xF : 0; }

  void TwoResults(uint32_t _First, uint32_t _Second, size_t _FirstSource, size_t _SourceCount);
  void SubtractWithBorrow();
  void Swap();
  void EvaluateSnapped();

  DxbcComplexOp& I;
  DxbcProgram& P;
  IlTokenVector& Tokens;
};

void FComplexTranslation::Translate() {
  uint32_t First = 0, Second = 0;
  switch (I.Opcode) {
    case DxbcOp::Call:
    case DxbcOp::Label:
      Put(IlOp14(I.Opcode == DxbcOp::Call ? IlOp::Call : IlOp::Label).Extra(I.Operand(0).ImmediateIndex(0)), {},
          I.PreciseMask, false);
      return;
    case DxbcOp::Case: {
      const DxbcOperand& Value = I.Operand(0);
      const bool bImmediate = Value.Type == DxbcOperandType::Immediate32 && Value.ComponentCount == 1;
      Put(IlOp14(IlOp::Case).Extra(bImmediate ? Value.Immediates[0] : 0), {}, I.PreciseMask, false);
      return;
    }
    case DxbcOp::Switch: {
      std::vector<IlOperand> Selector;
      if (Sources(0, 1, Selector)) Put(IlOp14(IlOp::Switch), Selector, I.PreciseMask, false);
      return;
    }
    case DxbcOp::EmitStream:
      Put(IlOp14(290, I.Operand(0).ImmediateIndex(0)), {}, I.PreciseMask, false);
      return;
    case DxbcOp::CutStream:
      Put(IlOp14(289, I.Operand(0).ImmediateIndex(0)), {}, I.PreciseMask, false);
      return;
    case DxbcOp::EmitThenCutStream:
      Put(IlOp14(291, I.Operand(0).ImmediateIndex(0)), {}, I.PreciseMask, false);
      return;
    case DxbcOp::HsForkPhase:
      // The instance count comes from the phase's block, not from an operand.
      Put(IlOp14(306, I.Block->InstanceCount), {}, I.PreciseMask, false);
      return;
    case DxbcOp::HsJoinPhase:
      Put(IlOp14(307, I.Block->InstanceCount), {}, I.PreciseMask, false);
      return;
    case DxbcOp::Imad:
    case DxbcOp::Umad: {
      IlResultOpcodes(I.Opcode, P.Options(), First, Second);
      std::vector<IlOperand> Values;
      if (Sources(1, 3, Values)) PutInto(0, IlOp14(First), Values, true);
      return;
    }
    case DxbcOp::Imul:
    case DxbcOp::Umul:
    case DxbcOp::Udiv:
    case DxbcOp::Uaddc:
      IlResultOpcodes(I.Opcode, P.Options(), First, Second);
      // The sources start at position 2, behind the two destinations, either of which may be null.
      TwoResults(First, Second, 2, 2);
      return;
    case DxbcOp::SinCos:
      IlResultOpcodes(I.Opcode, P.Options(), First, Second);
      TwoResults(First, Second, 2, 1);
      return;
    case DxbcOp::Usubb:
      SubtractWithBorrow();
      return;
    case DxbcOp::Swapc:
      Swap();
      return;
    case DxbcOp::ImmAtomicAlloc:
    case DxbcOp::ImmAtomicConsume:
      PutInto(0, IlOp14(I.Opcode == DxbcOp::ImmAtomicAlloc ? 256 : 257, OperandSlot(I.Operand(1))), {}, false);
      return;
    case DxbcOp::EvalSnapped:
      EvaluateSnapped();
      return;
    default:
      return;
  }
}

// With both destinations null nothing is emitted. With one null, the other is written directly,
// since no second instruction is left to read the sources.
void FComplexTranslation::TwoResults(uint32_t _First, uint32_t _Second, size_t _FirstSource, size_t _SourceCount) {
  const bool bFirst = !IsNull(0), bSecond = !IsNull(1);
  if (!bFirst && !bSecond) return;
  std::vector<IlOperand> Values;
  if (!Sources(_FirstSource, _SourceCount, Values)) return;
  if (bFirst && bSecond) {
    // The first result waits in a temporary, for the second may overwrite one of the sources.
    const uint32_t Temp = P.TakeRegisterId();
    // In an "imul r0, r1, r0, r2", writing r0 at once would feed the first result into the second
    // multiplication. There is no clamping here, because the final move applies the saturation.
    Put(IlOp14(_First).Dst(IlDestination(IlRegister::Temp, Temp)), Values, I.PreciseMask, false);
    if (!PutInto(1, IlOp14(_Second), Values, true)) return;
    PutInto(0, IlOp14(IlOp::Move), {IlOperand(IlRegister::Temp, Temp)}, true);
  } else if (bFirst) {
    PutInto(0, IlOp14(_First), Values, true);
  } else {
    PutInto(1, IlOp14(_Second), Values, true);
  }
}

// Forms the difference as a + (-b) with 32-bit wraparound: for 3 - 5, the negated 5 is 0xFFFFFFFB,
// and adding 3 gives 0xFFFFFFFE. The borrow is computed from the original sources, so the
// difference reaches its destination last.
void FComplexTranslation::SubtractWithBorrow() {
  std::vector<IlOperand> Values;
  if (!Sources(2, 2, Values)) return;
  const uint32_t Negated = P.TakeRegisterId(), Difference = P.TakeRegisterId();
  Put(IlOp14(IlOp::IntegerNegate).Dst(IlDestination(IlRegister::Temp, Negated)), {Values[1]}, AllFour(), false);
  Put(IlOp14(IlOp::IntegerAdd).Dst(IlDestination(IlRegister::Temp, Difference)),
      {Values[0], IlOperand(IlRegister::Temp, Negated)}, I.PreciseMask, false);
  if (!IsNull(1) && !PutInto(1, IlOp14(298), Values, false)) return;
  if (!IsNull(0)) PutInto(0, IlOp14(IlOp::Move), {IlOperand(IlRegister::Temp, Difference)}, false);
}

// Destination 0 gets B where the condition is nonzero and A elsewhere; destination 1 gets the
// opposite. With A = 5, B = 7 and a nonzero condition the results are 7 and 5.
void FComplexTranslation::Swap() {
  std::vector<IlOperand> Values;
  if (!Sources(2, 3, Values)) return;
  const IlOperand& Condition = Values[0];
  const IlOperand& A = Values[1];
  const IlOperand& B = Values[2];
  // A null destination is not written: its instructions are left out.
  const bool bFirst = !IsNull(0);
  uint32_t Temp = 0;
  if (bFirst) {
    // Destination 0 may be the register of the condition, A or B, which the second conditional
    // move still reads, so its value is held back until then.
    Temp = P.TakeRegisterId();
    Put(IlOp14(IlOp::ConditionalMove).Dst(IlMasked(IlRegister::Temp, Temp, DxbcWriteMask(I.Operand(0)))),
        {Condition, B, A}, I.PreciseMask, false);
  }
  if (!IsNull(1) && !PutInto(1, IlOp14(IlOp::ConditionalMove), {Condition, A, B}, false)) return;
  if (bFirst) PutInto(0, IlOp14(IlOp::Move), {IlOperand(IlRegister::Temp, Temp)}, false);
}

void FComplexTranslation::EvaluateSnapped() {
  const uint32_t Shift = P.TakeLiteral(), Sixteenths = P.TakeLiteral();
  const uint32_t Temp = P.TakeRegisterId();
  std::vector<IlOperand> Values;
  if (!Sources(1, 2, Values)) return;
  const IlOperand Offset = IlOperand(IlRegister::Temp, Temp);
  const IlDestination Into(IlRegister::Temp, Temp);
  // The low four bits of x and y as signed values -8 to 7, in pixels of 1/16.
  Emit(Tokens, IlLiteral(Shift, 28, 28, 0, 0));
  // The left shift brings bit 3 to the sign position and drops the bits above it; the arithmetic
  // shift back then fills the upper 28 bits with that sign.
  Put(IlOp14(IlOp::ShiftLeft).Dst(Into), {Values[1], IlOperand(IlRegister::Literal, Shift)}, AllFour(), false);
  Put(IlOp14(IlOp::ShiftRightArithmetic).Dst(Into), {Offset, IlOperand(IlRegister::Literal, Shift)}, AllFour(), false);
  Put(IlOp14(IlOp::IntegerToFloat).Dst(Into), {Offset}, AllFour(), false);
  // As with the shift counts, only x and y get a real value, so z and w of the temporary hold no
  // usable offset.
  Emit(Tokens, IlLiteral(Sixteenths, IlFloatBits(16.0f), IlFloatBits(16.0f), 0, 0));
  Put(IlOp14(IlOp::Divide).Dst(Into), {Offset, IlOperand(IlRegister::Literal, Sixteenths)}, AllFour(), false);
  PutInto(0, IlOp14(337), {Values[0], Offset}, false);
}

}  // namespace

void DxbcComplexOp::Translate(IlTokenVector& _Tokens) {
  // The translation reads operands at fixed positions for each opcode, and this check is what
  // makes those positions valid.
  if (Operands.size() != Info().OperandCount) return;
  FComplexTranslation(*this, _Tokens).Translate();
}
