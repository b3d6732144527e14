// DXBC operands become AMD IL operand records: the register-type mapping, register numbering,
// index forms, component selection and modifiers. A source may first append IL instructions of its
// own before the instruction that reads it: the inline declaration of an immediate's literal, or
// the load of a constant-buffer element that lives in memory.
//
// An operand form without a rule (64-bit immediate indices, three index dimensions) gives no record
// and rejects the program, so that no instruction is built without its operand.
#pragma once

#include <cstdint>
#include <memory>

#include "IlTokens.h"

class DxbcOperand;

// The IL register type of each DXBC operand type; 63 for those without an IL register (turned into
// slot numbers, or skipped, by the routines that meet them).
extern const uint8_t IlRegisterTypeMap[41];
uint32_t IlRegisterTypeOf(uint32_t _DxbcType);

std::unique_ptr<IlOperand> TranslateSource(const DxbcOperand& _Operand, IlTokenVector& _Tokens);
std::unique_ptr<IlDestination> TranslateDestination(const DxbcOperand& _Operand, IlTokenVector& _Tokens);
// Loads the element of a constant buffer read from memory into a new temporary; the source reading
// it, before the operand's own swizzle and modifiers.
std::unique_ptr<IlOperand> LoadConstantBufferElement(const DxbcOperand& _Operand, IlTokenVector& _Tokens);

// The DXBC write mask (x in bit 0): one-component operands write x, four-component masks their
// components, anything else all four.
uint32_t DxbcWriteMask(const DxbcOperand& _Operand);
// The operand's selection as IL selectors: a swizzle as it is, a selected component in all four
// positions, anything else the identity.
uint32_t DxbcSwizzle(const DxbcOperand& _Operand);
// A temporary (or another register) read with one component in all four positions.
IlOperand IlComponent(uint32_t _Type, uint32_t _Number, uint32_t _Component);
// A temporary written in the masked components (x in bit 0).
IlDestination IlMasked(uint32_t _Type, uint32_t _Number, uint32_t _Mask);
// Declares a literal holding four 32-bit values under the program's next literal number; the number.
uint32_t DeclareLiteral(DxbcProgram& _Program, IlTokenVector& _Tokens, uint32_t _X, uint32_t _Y, uint32_t _Z,
                        uint32_t _W);
