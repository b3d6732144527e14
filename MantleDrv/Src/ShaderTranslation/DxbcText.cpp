/*
 * Writes decoded shader instructions as assembly text, one instruction per Print call. Each Print
 * puts out the mnemonic with its suffixes, then the operands through PrintOperands and
 * PrintOperand, then a newline. PrintOperand calls itself for relative indices and leaves 32-bit
 * immediates to PrintNumber, which picks integer, hexadecimal or float form. Names come from
 * tables indexed by the encoded value, so the order of their entries is part of the format.
 * DxbcInstructionText collects the output in a string and drops the final newline.
 */
#include "DxbcText.h"

#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "DxbcProgram.h"

namespace {

// Count is deduced from the array itself, so the bound follows a table when entries are added.
template <size_t Count>
const char* NameOf(const char* const (&_Names)[Count], uint32_t _Value) {
  // Values the published lists do not cover.
  return _Value < Count ? _Names[_Value] : "??";
}

// Indexed by operand type. The two empty entries stand at the immediate types, which PrintOperand
// writes itself as l(...) or d(...).
const char* const OperandPrefixes[] = {"r",
                                       "v",
                                       "o",
                                       "x",
                                       "",
                                       "",
                                       "s",
                                       "t",
                                       "cb",
                                       "icb",
                                       "label",
                                       "vPrim",
                                       "oDepth",
                                       "null",
                                       "rasterizer",
                                       "oMask",
                                       "m",
                                       "fb",
                                       "ft",
                                       "fp",
                                       "functionInput",
                                       "functionOutput",
                                       "vOutputControlPointID",
                                       "vForkInstanceID",
                                       "vJoinInstanceID",
                                       "vicp",
                                       "vocp",
                                       "vpc",
                                       "vDomain",
                                       "this",
                                       "u",
                                       "g",
                                       "vThreadID",
                                       "vThreadGroupID",
                                       "vThreadIDInGroup",
                                       "vCoverage",
                                       "vThreadIDInGroupFlattened",
                                       "vGSInstanceID",
                                       "oDepthGE",
                                       "oDepthLE",
                                       "vCycleCounter"};
// Print tests some of these positions by number: 4 and 9 are the multisampled textures and 12 is
// structured_buffer.
const char* const ResourceDimensions[] = {"unknown",          "buffer",           "texture1d",        "texture2d",
                                          "texture2dms",      "texture3d",        "texturecube",      "texture1darray",
                                          "texture2darray",   "texture2dmsarray", "texturecubearray", "raw_buffer",
                                          "structured_buffer"};
// Types are numbered from 1, so the first entry is a filler that keeps unorm at 1.
const char* const ReturnTypes[] = {"??",    "unorm", "snorm",  "sint",      "uint",
                                   "float", "mixed", "double", "continued", "unused"};
const char* const SamplerModes[] = {"mode_default", "mode_comparison", "mode_mono"};
const char* const InterpolationModes[] = {"undefined",
                                          "constant",
                                          "linear",
                                          "linear centroid",
                                          "linear noperspective",
                                          "linear noperspective centroid",
                                          "linear sample",
                                          "linear noperspective sample"};
// The fillers at 6 to 9 keep the adjacency topologies at 10 to 13.
const char* const OutputTopologies[] = {
    "undefined", "pointlist", "linelist", "linestrip",    "trianglelist",  "trianglestrip",    "??",
    "??",        "??",        "??",       "linelist_adj", "linestrip_adj", "trianglelist_adj", "trianglestrip_adj"};
// A patch of N control points is at N + 7, so value 10 is patch3 and the last entry, 39, is
// patch32.
const char* const InputPrimitives[] = {"undefined",   "point",   "line",    "triangle", "??",      "??",      "lineadj",
                                       "triangleadj", "patch1",  "patch2",  "patch3",   "patch4",  "patch5",  "patch6",
                                       "patch7",      "patch8",  "patch9",  "patch10",  "patch11", "patch12", "patch13",
                                       "patch14",     "patch15", "patch16", "patch17",  "patch18", "patch19", "patch20",
                                       "patch21",     "patch22", "patch23", "patch24",  "patch25", "patch26", "patch27",
                                       "patch28",     "patch29", "patch30", "patch31",  "patch32"};
const char* const TessDomains[] = {"domain_undefined", "domain_isoline", "domain_tri", "domain_quad"};
const char* const TessPartitionings[] = {"partitioning_undefined", "partitioning_integer", "partitioning_pow2",
                                         "partitioning_fractional_odd", "partitioning_fractional_even"};
const char* const TessOutputPrimitives[] = {"output_undefined", "output_point", "output_line", "output_triangle_cw",
                                            "output_triangle_ccw"};
// DxbcDeclaration::Prepare compares against position 6, vertex_id, so the order matters beyond
// printing.
const char* const SystemValues[] = {"undefined",
                                    "position",
                                    "clip_distance",
                                    "cull_distance",
                                    "rendertarget_array_index",
                                    "viewport_array_index",
                                    "vertex_id",
                                    "primitive_id",
                                    "instance_id",
                                    "is_front_face",
                                    "sampleIndex",
                                    "finalQuadUeq0EdgeTessFactor",
                                    "finalQuadVeq0EdgeTessFactor",
                                    "finalQuadUeq1EdgeTessFactor",
                                    "finalQuadVeq1EdgeTessFactor",
                                    "finalQuadUInsideTessFactor",
                                    "finalQuadVInsideTessFactor",
                                    "finalTriUeq0EdgeTessFactor",
                                    "finalTriVeq0EdgeTessFactor",
                                    "finalTriWeq0EdgeTessFactor",
                                    "finalTriInsideTessFactor",
                                    "finalLineDetailTessFactor",
                                    "finalLineDensityTessFactor"};
// Indexed by bit number, not by value. The loop in DxbcDeclaration::Print runs over exactly these
// eight without a bounds check, so both must change together.
const char* const GlobalFlags[] = {
    "refactoringAllowed", "enableDoublePrecisionFloatOps", "forceEarlyDepthStencil", "enableRawAndStructuredBuffers",
    "skipOptimizations",  "enableMinimumPrecision",        "enableDoubleExtensions", "enableShaderExtensions"};
// Type 0 prints no suffix, hence the empty first entry.
const char* const ResInfoSuffixes[] = {"", "_rcpfloat", "_uint"};
const char Letters[] = "xyzw";

// Writes the x, y, z and w types with commas and no spaces, as in float,float,float,float.
void PrintReturnTypes(const uint32_t (&_Types)[4], std::ostream& _Out) {
  for (uint32_t Component = 0; Component < 4; ++Component) {
    _Out << (Component ? "," : "") << NameOf(ReturnTypes, _Types[Component]);
  }
}

// The bits are copied rather than converted, so 0x3F800000 prints as 1.000000.
void PrintFloat(uint32_t _Bits, std::ostream& _Out) {
  float Value;
  memcpy(&Value, &_Bits, sizeof(Value));
  _Out << std::fixed << std::setprecision(6) << Value;
}

}  // namespace

// Immediates do not always carry a type, so the form is chosen from the value kind first and from
// the bits when the kind is untyped.
void PrintNumber(uint32_t _Value, uint32_t _ValueKind, std::ostream& _Out) {
  const int32_t Signed = (int32_t)_Value;
  // Small values are taken as integers unless the kind is float: 5 prints as 5 and 0xFFFFFFFF as
  // -1. Read as floats, such bits would be zero, denormals or NaNs, so an untyped float is hardly
  // ever mistaken for one.
  if (_ValueKind != DxbcValueFloat && Signed >= -10000 && Signed <= 10000) {
    _Out << Signed;
    return;
  }
  const uint32_t Exponent = (_Value >> 23) & 0xFF;
  // True for infinities, NaNs and denormals. Zero is left out by the mantissa test.
  const bool bSpecial = Exponent == 0xFF || (Exponent == 0 && (_Value & 0x7FFFFF) != 0);
  // Large integers print in hexadecimal, so 20000 becomes 0x00004e20. Untyped bits do so when they
  // make no ordinary float.
  if (_ValueKind == DxbcValueInteger || (_ValueKind == DxbcValueUntyped && bSpecial)) {
    // The base and the fill character stay set on a stream, so both are put back; otherwise later
    // indices and counts would print in hexadecimal. The width applies to one value and needs no
    // reset.
    _Out << "0x" << std::hex << std::setw(8) << std::setfill('0') << _Value << std::dec << std::setfill(' ');
    return;
  }
  PrintFloat(_Value, _Out);
}

// Modifiers enclose the whole operand including its component selection, as in -|r0.x|, so the
// closing bar is written at the very end.
void PrintOperand(const DxbcOperand& _Operand, std::ostream& _Out) {
  if (_Operand.bNegate) _Out << "-";
  if (_Operand.bAbsolute) _Out << "|";
  // ComponentCount is an encoded value: 1 means one component, 2 means four, and anything else
  // prints no values.
  const uint32_t Values = _Operand.ComponentCount == 1 ? 1 : _Operand.ComponentCount == 2 ? 4 : 0;
  if (_Operand.Type == DxbcOperandType::Immediate32) {
    _Out << "l(";
    for (uint32_t Value = 0; Value < Values; ++Value) {
      if (Value) _Out << ", ";
      PrintNumber(_Operand.Immediates[Value], _Operand.ValueKind, _Out);
    }
    _Out << ")";
  } else if (_Operand.Type == DxbcOperandType::Immediate64) {
    _Out << "d(";
    // A double takes two words, low word first, so four words give two numbers. The words 0 and
    // 0x3FF00000 make 1.
    for (uint32_t Pair = 0; Pair < Values / 2; ++Pair) {
      const uint64_t Bits =
          (uint64_t)_Operand.Immediates[2 * Pair] | ((uint64_t)_Operand.Immediates[2 * Pair + 1] << 32);
      double Value;
      memcpy(&Value, &Bits, sizeof(Value));
      _Out << (Pair ? ", " : "") << Value;
    }
    _Out << ")";
  } else {
    _Out << NameOf(OperandPrefixes, _Operand.Type);
    const uint32_t Type = _Operand.Type;
    // For these types the first index is the register number and belongs to the name, as in cb1[4]
    // or x0[2].
    const bool bNamedByFirst = Type == DxbcOperandType::IndexableTemp || Type == DxbcOperandType::Sampler ||
                               Type == DxbcOperandType::Resource || Type == DxbcOperandType::ConstantBuffer;
    for (uint32_t Index = 0; Index < _Operand.IndexDimension && Index < 3; ++Index) {
      const DxbcOperandIndex& Entry = _Operand.Indices[Index];
      const bool bImmediate =
          Entry.Representation == DxbcIndexImmediate32 || Entry.Representation == DxbcIndexImmediate64;
      // An immediate index goes without brackets when it is the sole index or part of the name,
      // giving r2 or cb1[4]. A two-dimensional input is not in the list above and prints as
      // v[0][1].
      const bool bBare = bImmediate && (_Operand.IndexDimension == 1 || (Index == 0 && bNamedByFirst));
      if (!bBare) _Out << "[";
      // The index register is a full operand with its own selection, so it is printed by
      // recursion: x0[r1.x + 3].
      if (Entry.Relative) {
        PrintOperand(*Entry.Relative, _Out);
        // An offset of zero is left out, giving x0[r1.x].
        if (Entry.Value) _Out << " + " << Entry.Value;
      } else {
        _Out << Entry.Value;
      }
      if (!bBare) _Out << "]";
    }
  }
  // Component letters make sense for four-component operands alone, and the operand can switch
  // them off through PrintSelection.
  if (_Operand.ComponentCount == 2 && _Operand.PrintSelection) {
    switch (_Operand.SelectionMode) {
      case 0:
        // An empty mask writes nothing, not even the dot. A mask with bits 0 and 1 set gives .xy.
        if (_Operand.WriteMask()) {
          _Out << ".";
          for (uint32_t Component = 0; Component < 4; ++Component) {
            if (_Operand.WriteMask() & (1u << Component)) _Out << Letters[Component];
          }
        }
        break;
      case 1:
        _Out << ".";
        // A swizzle is written with four letters even if they repeat, as in .xxxx. The & 3 keeps
        // the index inside Letters.
        for (uint32_t Position = 0; Position < 4; ++Position) _Out << Letters[_Operand.Component(Position) & 3];
        break;
      case 2:
        _Out << "." << Letters[_Operand.Component(0) & 3];
        break;
      default:
        break;
    }
  }
  if (_Operand.bAbsolute) _Out << "|";
}

// Writes nothing for mask 0 and a bare [precise] for all four components. Mask 5 gives
// [precise(xz)].
void DxbcInstruction::PrintPrecise(std::ostream& _Out) const {
  if (!PreciseMask) return;
  _Out << " [precise";
  if (PreciseMask != 15) {
    _Out << "(";
    for (uint32_t Component = 0; Component < 4; ++Component) {
      if (PreciseMask & (1u << Component)) _Out << Letters[Component];
    }
    _Out << ")";
  }
  _Out << "]";
}

// Starts with a space even before the first operand, so callers write the mnemonic and suffixes
// without a trailing one.
void DxbcInstruction::PrintOperands(std::ostream& _Out) const {
  for (size_t Index = 0; Index < Operands.size(); ++Index) {
    _Out << (Index ? "," : "") << " ";
    PrintOperand(*Operands[Index], _Out);
  }
}

void DxbcArithmetic::Print(std::ostream& _Out) const {
  _Out << Info().Mnemonic << (Saturate ? "_sat" : "");
  PrintPrecise(_Out);
  PrintOperands(_Out);
  _Out << "\n";
}

// The suffix tells which outcome of the test takes the branch: _nz for a nonzero operand, _z for
// zero.
void DxbcConditional::Print(std::ostream& _Out) const {
  _Out << Info().Mnemonic << (Test ? "_nz" : "_z");
  PrintOperands(_Out);
  _Out << "\n";
}

void DxbcSync::Print(std::ostream& _Out) const {
  _Out << Info().Mnemonic;
  // The two UAV scopes exclude each other in the text, and 0x2000 wins if both bits are set. The
  // other suffixes add up, so 0x3800 prints _ugroup_g_t.
  if (Flags & 0x2000) {
    _Out << "_ugroup";
  } else if (Flags & 0x4000) {
    _Out << "_uglobal";
  }
  if (Flags & 0x1000) _Out << "_g";
  if (Flags & 0x800) _Out << "_t";
  _Out << "\n";
}

// The bracketed groups keep a fixed order: offsets, dimension, return types. A load may read
// ld_indexable(1,0,0)(texture2d)(float,float,float,float).
void DxbcResourceOp::Print(std::ostream& _Out) const {
  _Out << Info().Mnemonic << (HasDimension ? "_indexable" : "");
  PrintPrecise(_Out);
  if (HasOffsets) _Out << "(" << OffsetU << "," << OffsetV << "," << OffsetW << ")";
  if (HasDimension) {
    _Out << "(" << NameOf(ResourceDimensions, Dimension);
    // Only structured buffers, dimension 12, have a stride to show.
    if (Dimension == 12) _Out << ", stride=" << Stride;
    _Out << ")";
  }
  if (HasReturnType) {
    _Out << "(";
    PrintReturnTypes(ReturnTypes, _Out);
    _Out << ")";
  }
  // This suffix follows the bracketed groups instead of the mnemonic, so it has to stay after them
  // and before the operands.
  if (Opcode == DxbcOp::ResInfo) _Out << NameOf(ResInfoSuffixes, ResInfoReturnType);
  PrintOperands(_Out);
  _Out << "\n";
}

void DxbcCustomData::Print(std::ostream& _Out) const {
  _Out << "dcl_immediateConstantBuffer { ";
  // Values are printed in rows of four, one per constant register, and ValueCount / 4 ignores an
  // incomplete last row.
  for (uint32_t Group = 0; Group < ValueCount / 4; ++Group) {
    _Out << (Group ? ",\n" : "") << "{ ";
    for (uint32_t Value = 0; Value < 4; ++Value) {
      if (Value) _Out << ", ";
      // The data carries no types, so PrintNumber decides from the bits of each value.
      PrintNumber(Values[4 * Group + Value], DxbcValueUntyped, _Out);
    }
    _Out << "}";
  }
  _Out << " }\n";
}

// The first switch writes what stands between mnemonic and operands, the second what follows the
// operands. An opcode such as DclUavStructured has a part in both.
void DxbcDeclaration::Print(std::ostream& _Out) const {
  _Out << Info().Mnemonic;
  switch (Opcode) {
    case DxbcOp::DclResource:
      _Out << "_" << NameOf(ResourceDimensions, Primary);
      // For the two multisampled dimensions the shared field is a sample count; the UAV cases
      // below read the same field as a coherence flag.
      if (Primary == 4 || Primary == 9) _Out << "(" << SampleCountOrCoherent << ")";
      _Out << " (";
      PrintReturnTypes(ReturnTypes, _Out);
      _Out << ")";
      break;
    case DxbcOp::DclUavTyped:
      _Out << "_" << NameOf(ResourceDimensions, Primary) << (SampleCountOrCoherent ? "_glc" : "") << " (";
      PrintReturnTypes(ReturnTypes, _Out);
      _Out << ")";
      break;
    case DxbcOp::DclUavRaw:
      _Out << (SampleCountOrCoherent ? "_glc" : "");
      break;
    case DxbcOp::DclUavStructured:
      _Out << (SampleCountOrCoherent ? "_glc" : "") << (HasCounter ? "_opc" : "");
      break;
    case DxbcOp::DclOutputTopology:
      _Out << " " << NameOf(OutputTopologies, Primary);
      break;
    case DxbcOp::DclInputPrimitive:
      _Out << " " << NameOf(InputPrimitives, Primary);
      break;
    case DxbcOp::DclInputPs:
    case DxbcOp::DclInputPsSgv:
    case DxbcOp::DclInputPsSiv:
      // The interpolation mode is in Second because Primary holds the system value of the Sgv and
      // Siv forms.
      _Out << " " << NameOf(InterpolationModes, Second);
      break;
    case DxbcOp::DclTessDomain:
      _Out << " " << NameOf(TessDomains, Primary);
      break;
    case DxbcOp::DclTessPartitioning:
      _Out << " " << NameOf(TessPartitionings, Primary);
      break;
    case DxbcOp::DclTessOutputPrimitive:
      _Out << " " << NameOf(TessOutputPrimitives, Primary);
      break;
    case DxbcOp::DclMaxOut:
    case DxbcOp::DclTemps:
    case DxbcOp::DclInputControlPointCount:
    case DxbcOp::DclOutputControlPointCount:
    case DxbcOp::DclHsForkPhaseInstanceCount:
    case DxbcOp::DclHsJoinPhaseInstanceCount:
    case DxbcOp::DclGsInstances:
      _Out << " " << Primary;
      break;
    case DxbcOp::DclIndexableTemp:
      // The register is written here from plain numbers: Primary 0, Second 4 and a third value of
      // 4 give x0[4], 4.
      _Out << " x" << Primary << "[" << Second << "], " << Third();
      break;
    case DxbcOp::DclThreadGroup:
      _Out << " " << Primary << ", " << Second << ", " << Third();
      break;
    case DxbcOp::DclHsMaxTessFactor:
      _Out << " l(";
      // Primary holds the bits of a float here, so 0x42800000 prints as l(64.000000).
      PrintFloat(Primary, _Out);
      _Out << ")";
      break;
    case DxbcOp::DclGlobalFlags: {
      bool bFirst = true;
      // Set bits are joined in ascending order, so 0x5 gives refactoringAllowed |
      // forceEarlyDepthStencil. Bits above 7 are ignored.
      for (uint32_t Flag = 0; Flag < 8; ++Flag) {
        if (!(Primary & (1u << Flag))) continue;
        _Out << (bFirst ? " " : " | ") << GlobalFlags[Flag];
        bFirst = false;
      }
      break;
    }
    default:
      break;
  }
  PrintOperands(_Out);
  switch (Opcode) {
    case DxbcOp::DclConstantBuffer:
      _Out << (Primary ? ", dynamicIndexed" : ", immediateIndexed");
      break;
    case DxbcOp::DclSampler:
      _Out << ", " << NameOf(SamplerModes, Primary);
      break;
    case DxbcOp::DclIndexRange:
      _Out << " " << Primary;
      break;
    case DxbcOp::DclUavStructured:
    case DxbcOp::DclResourceStructured:
    case DxbcOp::DclTgsmRaw:
      _Out << ", " << Second;
      break;
    case DxbcOp::DclTgsmStructured:
      _Out << ", " << Primary << ", " << Second;
      break;
    default:
      // Catches the remaining opcodes, of which just the system value declarations add a name;
      // Primary 1 gives ", position".
      if (IsSystemValueDeclaration(Opcode)) _Out << ", " << NameOf(SystemValues, Primary);
      break;
  }
  _Out << "\n";
}

// Print ends its text with a newline, which is removed here so that the caller can place the text
// within a line. Line breaks inside an immediate constant buffer remain.
std::string DxbcInstructionText(const DxbcInstruction& _Instruction) {
  std::ostringstream Out;
  _Instruction.Print(Out);
  std::string Text = Out.str();
  if (!Text.empty() && Text.back() == '\n') Text.pop_back();
  return Text;
}
