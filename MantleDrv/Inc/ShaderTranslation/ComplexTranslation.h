// The DXBC instructions with no single AMD IL counterpart of the same operands (the complex kind's
// Translate): those with two results, split into two IL instructions with a temporary where both
// are wanted; subroutine and switch structure; geometry-stream and hull-phase markers, whose
// operand becomes a control value; and the sequences of "usubb" and "eval_snapped".
#pragma once

#include <cstdint>

// The IL opcodes writing the first and the second result of "imul", "umul", "udiv", "uaddc" and
// "sincos", or of the single result of "imad" and "umad" (in _First); the option word's bit 1
// selects the alternative multiplies. False for any other opcode.
bool IlResultOpcodes(uint32_t _DxbcOpcode, uint32_t _Options, uint32_t& _First, uint32_t& _Second);
