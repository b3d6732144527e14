// The DXBC instructions with a single AMD IL counterpart: arithmetic, logic, conversions,
// comparisons, bit fields, unconditional flow control and the hull shader's control-point phase
// (the ALU kind), and the instructions with a zero/non-zero test (the conditional kind). The IL
// instruction is the DXBC one one for one: swizzles, masks, negation and absolute value travel in
// the operands, and the program structure keeps its DXBC order.
#pragma once

#include <cstdint>

// The IL opcode of each DXBC opcode; 0 where the instruction's kind decides for itself.
extern const uint16_t IlOpcodeMap[219];
uint32_t IlOpcodeOf(uint32_t _DxbcOpcode);
// The control value the ALU kind gives the IL opcode token.
uint32_t IlAluControl(uint32_t _DxbcOpcode);
