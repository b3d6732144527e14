// The text form of DXBC instructions: one line of assembly per instruction, in the usual listing
// conventions (mnemonic, suffixes, comma-separated operands). The translation puts these lines into
// the IL program as comments when the caller asks for them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class DxbcInstruction;
class DxbcOperand;

// One 32-bit immediate under its value kind: a small integer in decimal, an integer or a float's
// special bit pattern in hexadecimal, any other value as a float with 6 decimals.
void PrintNumber(uint32_t _Value, uint32_t _ValueKind, std::ostream& _Out);
void PrintOperand(const DxbcOperand& _Operand, std::ostream& _Out);
// The instruction's line without its final line break.
std::string DxbcInstructionText(const DxbcInstruction& _Instruction);
