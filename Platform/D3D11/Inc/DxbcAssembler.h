// Direct3D shader bytecode from records: instructions and operands in the published shader-model
// 4/5 token layout (the "SHEX" chunk), input and output signatures ("ISGN", "OSGN"), and the DXBC
// container around them. The headless D3DX compiler builds its programs with it, and tests write
// their shaders with it. The container's checksum is left zero: nothing here verifies it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// One operand. Its selection is a mask (x in bit 0), a swizzle (two bits per position, x's lowest)
// or one component, by mode.
struct FDxbcOperand {
  struct FIndex {
    uint32_t Representation = 0;  // 0 immediate 32, 1 immediate 64, 2 relative, 3 immediate 32 + relative
    uint64_t Value = 0;
    std::vector<FDxbcOperand> Relative;  // one operand for the relative forms
  };

  uint32_t Type = 0;
  uint32_t Components = 2;  // count code: 0 none, 1 one, 2 four, 3 N
  uint32_t Mode = 0;        // 0 mask, 1 swizzle, 2 select one
  uint32_t Select = 0xF;
  std::vector<FIndex> Indices;
  std::vector<uint32_t> Values;  // the immediates of types 4 and 5
  uint32_t Modifier = 0;         // an extended token's modifier: 1 negate, 2 absolute, 3 both

  FDxbcOperand& Mask(const char* _Letters);
  FDxbcOperand& Swizzle(const char* _Letters);
  FDxbcOperand& Select1(char _Letter);
  FDxbcOperand& Negate();
  FDxbcOperand& Absolute();
  // Replaces index n by a relative one (with an immediate part unless _Immediate is absent).
  FDxbcOperand& Relative(size_t _Index, const FDxbcOperand& _Register, uint32_t _Immediate,
                         bool _bWithImmediate = true);
};

// A register of four components written in x, y, z and w, with immediate indices.
FDxbcOperand DxbcRegister(uint32_t _Type, std::initializer_list<uint32_t> _Indices);
// A register without components (null, oDepth of one component with _Components 1).
FDxbcOperand DxbcScalar(uint32_t _Type, std::initializer_list<uint32_t> _Indices, uint32_t _Components = 0);
// 32-bit immediates: one value or four.
FDxbcOperand DxbcImmediate(std::initializer_list<uint32_t> _Values);
FDxbcOperand DxbcImmediateFloat(std::initializer_list<float> _Values);
// A 64-bit immediate of two doubles.
FDxbcOperand DxbcImmediateDouble(double _First, double _Second);

struct FDxbcInstruction {
  uint32_t Opcode = 0;
  // The opcode token's bits 11-23, in place.
  uint32_t Controls = 0;
  // Extended opcode tokens; the assembler links them with bit 31.
  std::vector<uint32_t> Extended;
  std::vector<FDxbcOperand> Operands;
  // Tokens after the operands (a declaration's values, custom data's values).
  std::vector<uint32_t> Trailing;
};
FDxbcInstruction MakeDxbcInstruction(uint32_t _Opcode, std::vector<FDxbcOperand> _Operands = {}, uint32_t _Controls = 0,
                                     std::vector<uint32_t> _Trailing = {});
// A custom-data block of the class (3: the immediate constant buffer) holding the values.
FDxbcInstruction MakeDxbcCustomData(uint32_t _Class, std::vector<uint32_t> _Values);

// Extended opcode tokens of the resource instructions.
uint32_t DxbcTexelOffsetToken(int32_t _U, int32_t _V, int32_t _W);
uint32_t DxbcResourceDimensionToken(uint32_t _Dimension, uint32_t _Stride = 0);
uint32_t DxbcReturnTypeToken(uint32_t _X, uint32_t _Y, uint32_t _Z, uint32_t _W);

// The tokens of the instructions.
std::vector<uint32_t> AssembleDxbcInstructions(const std::vector<FDxbcInstruction>& _Instructions);
// The program chunk's tokens: version, length, instructions.
std::vector<uint32_t> AssembleDxbcProgram(uint32_t _ProgramType, uint32_t _Major, uint32_t _Minor,
                                          const std::vector<FDxbcInstruction>& _Instructions);

struct FDxbcSignatureElement {
  std::string SemanticName;
  uint32_t SemanticIndex = 0;
  uint32_t SystemValue = 0;
  uint32_t ComponentType = 3;  // 1 uint, 2 sint, 3 float
  uint32_t Register = 0;
  uint8_t Mask = 0xF;
  uint8_t ReadWriteMask = 0xF;
};
std::vector<uint8_t> BuildDxbcSignature(const std::vector<FDxbcSignatureElement>& _Elements);

struct FDxbcChunk {
  std::string Tag;  // four characters
  std::vector<uint8_t> Data;
};
std::vector<uint8_t> DxbcTokenBytes(const std::vector<uint32_t>& _Tokens);
std::vector<uint8_t> BuildDxbcContainer(const std::vector<FDxbcChunk>& _Chunks);
// A container holding the input signature (when given) and the program.
std::vector<uint8_t> AssembleDxbc(uint32_t _ProgramType, uint32_t _Major, uint32_t _Minor,
                                  const std::vector<FDxbcInstruction>& _Instructions,
                                  const std::vector<FDxbcSignatureElement>& _Inputs = {});
// The chunk with the tag; null when there is none.
const FDxbcChunk* FindDxbcChunk(const std::vector<FDxbcChunk>& _Chunks, const char* _Tag);
// The chunks of a container; false for bytes that are no (whole) container.
bool ReadDxbcContainer(const void* _Bytes, size_t _Length, std::vector<FDxbcChunk>& _Chunks);
