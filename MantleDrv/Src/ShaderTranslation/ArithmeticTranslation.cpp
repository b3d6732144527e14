/*
 * Turns DXBC instructions that have a direct IL counterpart into IL: a table gives the opcode, a
 * switch gives the control value, and the operands are carried over in order, destination first.
 * Conditional control flow takes its own path, because there the DXBC test flag selects between
 * two IL opcodes. The operand translators and Emit share one token vector, and the instruction
 * itself goes in last. If an operand cannot be translated, the method returns without emitting its
 * instruction.
 */
#include "ArithmeticTranslation.h"

#include "DxbcProgram.h"
#include "IlBuilders.h"
#include "OperandTranslation.h"

// Indexed by the DXBC opcode; the number behind a row is the index of its first entry. Opcode 14,
// the fifth entry in the row marked 10, gives 32. A dropped or added entry would shift all later
// opcodes.
const uint16_t IlOpcodeMap[219] = {
    3,   172, 6,   0,   8,   0,   105, 16,  0,   129,  // 0
    108, 37,  38,  0,   32,  188, 34,  35,  39,  132,  // 10
    133, 41,  42,  109, 174, 175, 49,  168, 169, 176,  // 20
    145, 0,   151, 152, 153, 0,   147, 148, 0,   155,  // 30
    154, 156, 157, 170, 50,  134, 134, 177, 113, 178,  // 40
    64,  68,  65,  0,   71,  173, 73,  179, 75,  142,  // 50
    143, 135, 115, 0,   180, 181, 182, 183, 184, 136,  // 60
    140, 141, 139, 138, 137, 187, 114, 0,   0,   164,  // 70
    165, 0,   0,   162, 163, 158, 171, 144, 128, 118,  // 80
    0,   20,  124, 120, 122, 126, 126, 126, 126, 126,  // 90
    126, 125, 125, 125, 0,   119, 349, 0,   201, 199,  // 100
    0,   0,   0,   0,   305, 306, 307, 290, 289, 291,  // 110
    0,   0,   37,  37,  38,  38,  319, 320, 321, 350,  // 120
    324, 325, 0,   0,   295, 296, 296, 296, 300, 299,  // 130
    317, 301, 0,   348, 0,   0,   0,   302, 303, 309,  // 140
    310, 311, 312, 0,   0,   212, 423, 222, 223, 262,  // 150
    263, 258, 259, 224, 227, 0,   0,   0,   0,   0,    // 160
    0,   0,   0,   0,   0,   0,   0,   0,   256, 257,  // 170
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 180
    218, 192, 322, 323, 193, 204, 205, 206, 203, 340,  // 190
    341, 194, 195, 337, 338, 339, 304, 0,   0,   0,    // 200
    208, 198, 343, 480, 443, 444, 445, 446, 0,         // 210
};

// Opcodes from 219 up give 0, the value of the table's empty entries, instead of reading past its
// end.
uint32_t IlOpcodeOf(uint32_t _DxbcOpcode) { return _DxbcOpcode < 219 ? IlOpcodeMap[_DxbcOpcode] : 0; }

uint32_t IlAluControl(uint32_t _DxbcOpcode) {
  switch (_DxbcOpcode) {
    case DxbcOp::Div:
    case DxbcOp::FirstBitShi:
      return 2;
    case DxbcOp::Dp2:
    case DxbcOp::Dp3:
    case DxbcOp::Dp4:
    case DxbcOp::Mad:
    case DxbcOp::Min:
    case DxbcOp::Max:
    case DxbcOp::Mul:
    case DxbcOp::FirstBitHi:
      return 1;
    case DxbcOp::DerivRtxFine:
    case DxbcOp::DerivRtyFine:
      return 128;
    default:
      return 0;
  }
}

void DxbcAluOp::Translate(IlTokenVector& _Tokens) {
  const uint32_t Count = Info().OperandCount;
  IlInstruction Instruction = IlOp14(IlOpcodeOf(Opcode), Count ? IlAluControl(Opcode) : 0);
  if (Count != 0) {
    // An instruction with operands needs a destination and one to four sources, so a count of 1 is
    // refused too.
    if (Count < 2 || Count > 5 || Operands.size() != Count) return;
    std::unique_ptr<IlDestination> Destination = TranslateDestination(Operand(0), _Tokens);
    if (!Destination) return;
    Instruction.Dst(*Destination);
    for (uint32_t Index = 1; Index < Count; ++Index) {
      // Translated before the instruction is emitted, so tokens this call may append stand ahead
      // of their use.
      std::unique_ptr<IlOperand> Source = TranslateSource(Operand(Index), _Tokens);
      if (!Source) return;
      Instruction.Src(*Source);
    }
  }
  SetPrecisePrefix(Instruction, PreciseMask);
  SetSaturate(Instruction, Saturate);
  Emit(_Tokens, Instruction);
}

// Test picks one opcode of the pair: an If with Test set becomes 112, with Test clear 111.
void DxbcConditional::Translate(IlTokenVector& _Tokens) {
  uint32_t Zero = 0, NonZero = 0;
  switch (Opcode) {
    case DxbcOp::Breakc:
      Zero = 101;
      NonZero = 102;
      break;
    case DxbcOp::Callc:
      Zero = 103;
      NonZero = 104;
      break;
    case DxbcOp::Continuec:
      Zero = 106;
      NonZero = 107;
      break;
    case DxbcOp::Discard:
      Zero = 130;
      NonZero = 131;
      break;
    case DxbcOp::If:
      Zero = 111;
      NonZero = 112;
      break;
    case DxbcOp::Retc:
      Zero = 116;
      NonZero = 117;
      break;
    default:
      return;
  }
  if (Operands.size() != Info().OperandCount) return;
  std::unique_ptr<IlOperand> Condition = TranslateSource(Operand(0), _Tokens);
  if (!Condition) return;
  const uint32_t IlOpcode = Test ? NonZero : Zero;
  // The call also needs its target, the label number in the first index of operand 1.
  if (Opcode == DxbcOp::Callc) {
    Emit(_Tokens, IlConditionalCall(IlOpcode, *Condition, Operand(1).ImmediateIndex(0)));
  } else {
    Emit(_Tokens, IlOp14(IlOpcode).Src(*Condition));
  }
}
