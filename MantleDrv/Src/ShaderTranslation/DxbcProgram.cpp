/*
 * Supplies the opcode table that drives DXBC decoding and builds the in-memory program from
 * decoded instructions. The reader asks CreateDxbcInstruction for an object whose class follows
 * from the opcode's table row, lets that object decode itself, then hands it to AppendInstruction,
 * which sorts the stream into blocks. CurrentBlock on the program carries the grouping state
 * between appends, so instructions must arrive in stream order. FinishProgram runs once after the
 * last append and calls Prepare on the blocks that can hold declarations. The program owns its
 * blocks and the blocks own their instructions.
 */
#include "DxbcProgram.h"

#include "DxbcSlots.h"

// The opcode number is the row index, so rows can't be moved or dropped, and an unassigned number
// needs a blank row to keep the later ones in place. The letter selects the class built by
// CreateDxbcInstruction, the number says how many operands follow in the token stream, and the
// string has one character per operand: 'f' float, 'i' integer, '-' untyped. The string must be as
// long as the count, since ValueKind indexes it after checking only the count. For example "imul"
// is 4 with "--ii": two untyped destinations, then two integer sources.
const DxbcOpcodeInfo DxbcOpcodeTable[DxbcOp::Count] = {
    {"add", 'G', 3, "-ff"},                            // 0
    {"and", 'G', 3, "-ii"},                            // 1
    {"break", 'G', 0, ""},                             // 2
    {"breakc", 'C', 1, "i"},                           // 3
    {"call", 'X', 1, "-"},                             // 4
    {"callc", 'C', 2, "i-"},                           // 5
    {"case", 'X', 1, "i"},                             // 6
    {"continue", 'G', 0, ""},                          // 7
    {"continuec", 'C', 1, "i"},                        // 8
    {"cut", 'G', 0, ""},                               // 9
    {"default", 'G', 0, ""},                           // 10
    {"deriv_rtx", 'G', 2, "-f"},                       // 11
    {"deriv_rty", 'G', 2, "-f"},                       // 12
    {"discard", 'C', 1, "i"},                          // 13
    {"div", 'G', 3, "-ff"},                            // 14
    {"dp2", 'G', 3, "-ff"},                            // 15
    {"dp3", 'G', 3, "-ff"},                            // 16
    {"dp4", 'G', 3, "-ff"},                            // 17
    {"else", 'G', 0, ""},                              // 18
    {"emit", 'G', 0, ""},                              // 19
    {"emit_then_cut", 'G', 0, ""},                     // 20
    {"endif", 'G', 0, ""},                             // 21
    {"endloop", 'G', 0, ""},                           // 22
    {"endswitch", 'G', 0, ""},                         // 23
    {"eq", 'G', 3, "-ff"},                             // 24
    {"exp", 'G', 2, "-f"},                             // 25
    {"frc", 'G', 2, "-f"},                             // 26
    {"ftoi", 'G', 2, "-f"},                            // 27
    {"ftou", 'G', 2, "-f"},                            // 28
    {"ge", 'G', 3, "-ff"},                             // 29
    {"iadd", 'G', 3, "-ii"},                           // 30
    {"if", 'C', 1, "i"},                               // 31
    {"ieq", 'G', 3, "-ii"},                            // 32
    {"ige", 'G', 3, "-ii"},                            // 33
    {"ilt", 'G', 3, "-ii"},                            // 34
    {"imad", 'X', 4, "-iii"},                          // 35
    {"imax", 'G', 3, "-ii"},                           // 36
    {"imin", 'G', 3, "-ii"},                           // 37
    {"imul", 'X', 4, "--ii"},                          // 38
    {"ine", 'G', 3, "-ii"},                            // 39
    {"ineg", 'G', 2, "-i"},                            // 40
    {"ishl", 'G', 3, "-ii"},                           // 41
    {"ishr", 'G', 3, "-ii"},                           // 42
    {"itof", 'G', 2, "-i"},                            // 43
    {"label", 'X', 1, "-"},                            // 44
    {"ld", 'R', 3, "-i-"},                             // 45
    {"ldms", 'R', 4, "-i-i"},                          // 46
    {"log", 'G', 2, "-f"},                             // 47
    {"loop", 'G', 0, ""},                              // 48
    {"lt", 'G', 3, "-ff"},                             // 49
    {"mad", 'G', 4, "-fff"},                           // 50
    {"min", 'G', 3, "-ff"},                            // 51
    {"max", 'G', 3, "-ff"},                            // 52
    {"", 'M', 0, ""},                                  // 53
    {"mov", 'G', 2, "--"},                             // 54
    {"movc", 'G', 4, "----"},                          // 55
    {"mul", 'G', 3, "-ff"},                            // 56
    {"ne", 'G', 3, "-ff"},                             // 57
    {"nop", 'G', 0, ""},                               // 58
    {"not", 'G', 2, "-i"},                             // 59
    {"or", 'G', 3, "-ii"},                             // 60
    {"resinfo", 'R', 3, "-i-"},                        // 61
    {"ret", 'G', 0, ""},                               // 62
    {"retc", 'C', 1, "i"},                             // 63
    {"round_ne", 'G', 2, "-f"},                        // 64
    {"round_ni", 'G', 2, "-f"},                        // 65
    {"round_pi", 'G', 2, "-f"},                        // 66
    {"round_z", 'G', 2, "-f"},                         // 67
    {"rsq", 'G', 2, "-f"},                             // 68
    {"sample", 'R', 4, "-f--"},                        // 69
    {"sample_c", 'R', 5, "-f--f"},                     // 70
    {"sample_c_lz", 'R', 5, "-f--f"},                  // 71
    {"sample_l", 'R', 5, "-f--f"},                     // 72
    {"sample_d", 'R', 6, "-f--ff"},                    // 73
    {"sample_b", 'R', 5, "-f--f"},                     // 74
    {"sqrt", 'G', 2, "-f"},                            // 75
    {"switch", 'X', 1, "i"},                           // 76
    {"sincos", 'X', 3, "--f"},                         // 77
    {"udiv", 'X', 4, "--ii"},                          // 78
    {"ult", 'G', 3, "-ii"},                            // 79
    {"uge", 'G', 3, "-ii"},                            // 80
    {"umul", 'X', 4, "--ii"},                          // 81
    {"umad", 'X', 4, "-iii"},                          // 82
    {"umax", 'G', 3, "-ii"},                           // 83
    {"umin", 'G', 3, "-ii"},                           // 84
    {"ushr", 'G', 3, "-ii"},                           // 85
    {"utof", 'G', 2, "-i"},                            // 86
    {"xor", 'G', 3, "-ii"},                            // 87
    {"dcl_resource", 'D', 1, "-"},                     // 88
    {"dcl_constantbuffer", 'D', 1, "-"},               // 89
    {"dcl_sampler", 'D', 1, "-"},                      // 90
    {"dcl_indexrange", 'D', 1, "-"},                   // 91
    {"dcl_outputtopology", 'D', 0, ""},                // 92
    {"dcl_inputprimitive", 'D', 0, ""},                // 93
    {"dcl_maxout", 'D', 0, ""},                        // 94
    {"dcl_input", 'D', 1, "-"},                        // 95
    {"dcl_input_sgv", 'D', 1, "-"},                    // 96
    {"dcl_input_siv", 'D', 1, "-"},                    // 97
    {"dcl_input_ps", 'D', 1, "-"},                     // 98
    {"dcl_input_ps_sgv", 'D', 1, "-"},                 // 99
    {"dcl_input_ps_siv", 'D', 1, "-"},                 // 100
    {"dcl_output", 'D', 1, "-"},                       // 101
    {"dcl_output_sgv", 'D', 1, "-"},                   // 102
    {"dcl_output_siv", 'D', 1, "-"},                   // 103
    {"dcl_temps", 'D', 0, ""},                         // 104
    {"dcl_indexableTemp", 'D', 0, ""},                 // 105
    {"dcl_globalFlags", 'D', 0, ""},                   // 106
    {"", 0, 0, ""},                                    // 107
    {"lod", 'R', 4, "-f--"},                           // 108
    {"gather4", 'R', 4, "-f--"},                       // 109
    {"", 0, 0, ""},                                    // 110
    {"", 0, 0, ""},                                    // 111
    {"", 0, 0, ""},                                    // 112
    {"hs_decls", 'X', 0, ""},                          // 113
    {"hs_control_point_phase", 'G', 0, ""},            // 114
    {"hs_fork_phase", 'X', 0, ""},                     // 115
    {"hs_join_phase", 'X', 0, ""},                     // 116
    {"emit_stream", 'X', 1, "-"},                      // 117
    {"cut_stream", 'X', 1, "-"},                       // 118
    {"emit_then_cut_stream", 'X', 1, "-"},             // 119
    {"", 0, 0, ""},                                    // 120
    {"", 0, 0, ""},                                    // 121
    {"deriv_rtx_coarse", 'G', 2, "-f"},                // 122
    {"deriv_rtx_fine", 'G', 2, "-f"},                  // 123
    {"deriv_rty_coarse", 'G', 2, "-f"},                // 124
    {"deriv_rty_fine", 'G', 2, "-f"},                  // 125
    {"gather4_c", 'R', 5, "-f--f"},                    // 126
    {"gather4_po", 'R', 5, "-ff--"},                   // 127
    {"gather4_po_c", 'R', 6, "-ff--f"},                // 128
    {"rcp", 'G', 2, "-f"},                             // 129
    {"f32tof16", 'G', 2, "-f"},                        // 130
    {"f16tof32", 'G', 2, "-f"},                        // 131
    {"uaddc", 'X', 4, "--ii"},                         // 132
    {"usubb", 'X', 4, "--ii"},                         // 133
    {"countbits", 'G', 2, "-i"},                       // 134
    {"firstbit_hi", 'G', 2, "-i"},                     // 135
    {"firstbit_lo", 'G', 2, "-i"},                     // 136
    {"firstbit_shi", 'G', 2, "-i"},                    // 137
    {"ubfe", 'G', 4, "-iii"},                          // 138
    {"ibfe", 'G', 4, "-iii"},                          // 139
    {"bfi", 'G', 5, "-iiii"},                          // 140
    {"bfrev", 'G', 2, "-i"},                           // 141
    {"swapc", 'X', 5, "--iff"},                        // 142
    {"dcl_stream", 'D', 1, "-"},                       // 143
    {"", 0, 0, ""},                                    // 144
    {"", 0, 0, ""},                                    // 145
    {"", 0, 0, ""},                                    // 146
    {"dcl_input_control_point_count", 'D', 0, ""},     // 147
    {"dcl_output_control_point_count", 'D', 0, ""},    // 148
    {"dcl_tessellator_domain", 'D', 0, ""},            // 149
    {"dcl_tessellator_partitioning", 'D', 0, ""},      // 150
    {"dcl_tessellator_output_primitive", 'D', 0, ""},  // 151
    {"dcl_hs_max_tessfactor", 'D', 0, ""},             // 152
    {"dcl_hs_fork_phase_instance_count", 'D', 0, ""},  // 153
    {"dcl_hs_join_phase_instance_count", 'D', 0, ""},  // 154
    {"dcl_thread_group", 'D', 0, ""},                  // 155
    {"dcl_uav_typed", 'D', 1, "-"},                    // 156
    {"dcl_uav_raw", 'D', 1, "-"},                      // 157
    {"dcl_uav_structured", 'D', 1, "-"},               // 158
    {"dcl_tgsm_raw", 'D', 1, "-"},                     // 159
    {"dcl_tgsm_structured", 'D', 1, "-"},              // 160
    {"dcl_resource_raw", 'D', 1, "-"},                 // 161
    {"dcl_resource_structured", 'D', 1, "-"},          // 162
    {"ld_uav_typed", 'R', 3, "---"},                   // 163
    {"store_uav_typed", 'R', 3, "---"},                // 164
    {"ld_raw", 'R', 3, "-i-"},                         // 165
    {"store_raw", 'R', 3, "---"},                      // 166
    {"ld_structured", 'R', 4, "----"},                 // 167
    {"store_structured", 'R', 4, "----"},              // 168
    {"atomic_and", 'A', 3, "-ii"},                     // 169
    {"atomic_or", 'A', 3, "-ii"},                      // 170
    {"atomic_xor", 'A', 3, "-ii"},                     // 171
    {"atomic_cmp_store", 'A', 4, "-iii"},              // 172
    {"atomic_iadd", 'A', 3, "-ii"},                    // 173
    {"atomic_imax", 'A', 3, "-ii"},                    // 174
    {"atomic_imin", 'A', 3, "-ii"},                    // 175
    {"atomic_umax", 'A', 3, "-ii"},                    // 176
    {"atomic_umin", 'A', 3, "-ii"},                    // 177
    {"imm_atomic_alloc", 'X', 2, "--"},                // 178
    {"imm_atomic_consume", 'X', 2, "--"},              // 179
    {"imm_atomic_iadd", 'A', 4, "--ii"},               // 180
    {"imm_atomic_and", 'A', 4, "--ii"},                // 181
    {"imm_atomic_or", 'A', 4, "--ii"},                 // 182
    {"imm_atomic_xor", 'A', 4, "--ii"},                // 183
    {"imm_atomic_exch", 'A', 4, "--ii"},               // 184
    {"imm_atomic_cmp_exch", 'A', 5, "--iii"},          // 185
    {"imm_atomic_imax", 'A', 4, "--ii"},               // 186
    {"imm_atomic_imin", 'A', 4, "--ii"},               // 187
    {"imm_atomic_umax", 'A', 4, "--ii"},               // 188
    {"imm_atomic_umin", 'A', 4, "--ii"},               // 189
    {"sync", 'S', 0, ""},                              // 190
    {"dadd", 'F', 3, "---"},                           // 191
    {"dmax", 'F', 3, "---"},                           // 192
    {"dmin", 'F', 3, "---"},                           // 193
    {"dmul", 'F', 3, "---"},                           // 194
    {"deq", 'F', 3, "---"},                            // 195
    {"dge", 'F', 3, "---"},                            // 196
    {"dlt", 'F', 3, "---"},                            // 197
    {"dne", 'F', 3, "---"},                            // 198
    {"dmov", 'F', 2, "--"},                            // 199
    {"dmovc", 'F', 4, "-i--"},                         // 200
    {"dtof", 'F', 2, "--"},                            // 201
    {"ftod", 'F', 2, "-f"},                            // 202
    {"eval_snapped", 'X', 3, "--i"},                   // 203
    {"eval_sample_index", 'G', 3, "--i"},              // 204
    {"eval_centroid", 'G', 2, "--"},                   // 205
    {"dcl_gsinstances", 'D', 0, ""},                   // 206
    {"", 0, 0, ""},                                    // 207
    {"", 0, 0, ""},                                    // 208
    {"", 0, 0, ""},                                    // 209
    {"ddiv", 'F', 3, "---"},                           // 210
    {"dfma", 'F', 4, "----"},                          // 211
    {"drcp", 'F', 2, "--"},                            // 212
    {"msad", 'G', 4, "----"},                          // 213
    {"dtoi", 'F', 2, "--"},                            // 214
    {"dtou", 'F', 2, "--"},                            // 215
    {"itod", 'F', 2, "-i"},                            // 216
    {"utod", 'F', 2, "-i"},                            // 217
    {"", 0, 0, ""},                                    // 218
};

// Translates one character of the row's string into a value kind. For "sample_l" with "-f--f",
// positions 1 and 4 give float and positions 0, 2 and 3 give untyped.
// DxbcInstruction::DecodeOperands passes the result to each operand it creates.
uint32_t DxbcOpcodeInfo::ValueKind(uint32_t _Position) const {
  // Must come before the lookup: a position past the count would read the string's terminator or
  // beyond it. Such positions count as untyped, so for a row without operands position 0 already
  // stops here.
  if (_Position >= OperandCount) return DxbcValueUntyped;
  switch (ValueKinds[_Position]) {
    case 'f':
      return DxbcValueFloat;
    case 'i':
      return DxbcValueInteger;
    default:
      return DxbcValueUntyped;
  }
}

// A non-null result means only that the number is inside the table. Blank rows such as 107 or 218
// are returned too, with Kind 0, so a caller that needs a real instruction has to test Kind as
// well. The reader takes opcodes from an 11-bit field, which can hold values up to 2047, well past
// the last row, hence the range test.
const DxbcOpcodeInfo* FindDxbcOpcode(uint32_t _Opcode) {
  return _Opcode < DxbcOp::Count ? &DxbcOpcodeTable[_Opcode] : nullptr;
}

// Tells DxbcDeclaration::DecodeOperands that one more token, holding the system-value name,
// follows the operand. The plain forms "dcl_input", "dcl_input_ps" and "dcl_output" have no such
// token and must stay out of this list. A declaration missing here would keep its default Primary
// and lose the name.
bool IsSystemValueDeclaration(uint32_t _Opcode) {
  switch (_Opcode) {
    case DxbcOp::DclInputSgv:
    case DxbcOp::DclInputSiv:
    case DxbcOp::DclInputPsSgv:
    case DxbcOp::DclInputPsSiv:
    case DxbcOp::DclOutputSgv:
    case DxbcOp::DclOutputSiv:
      return true;
    default:
      return false;
  }
}

// The operand keeps the opcode of the instruction it belongs to because its decoder treats
// constant-buffer declarations differently. PrintSelection is only a starting value:
// DecodeDxbcOperand clears it when the text form leaves the component selection out. The program
// pointer is shared by the operands and not owned by them.
DxbcOperand::DxbcOperand(DxbcProgram* _Program, uint32_t _Opcode, uint32_t _ValueKind, uint32_t _PrintSelection)
    : ValueKind(_ValueKind), Program(_Program), PrintSelection(_PrintSelection), Opcode(_Opcode) {}

// Gives the constant part of one index, such as a register or slot number. Zero is also the answer
// for an absent index, a 64-bit one and a purely relative one, so a caller that must tell these
// from a real index 0 has to look at IndexDimension and Representation itself.
uint32_t DxbcOperand::ImmediateIndex(uint32_t _Index) const {
  // An operand can have fewer indices than the caller asks about; the entries beyond
  // IndexDimension were not filled by the decoder. The second test caps access at three entries
  // whatever IndexDimension holds.
  if (_Index >= IndexDimension || _Index >= 3) return 0;
  // For an immediate plus relative index just the immediate is returned. With cb1[r0.x + 5], index
  // 0 gives 1 and index 1 gives 5, while the r0.x part stays in the entry's Relative operand.
  const uint32_t Representation = Indices[_Index].Representation;
  return Representation == DxbcIndexImmediate32 || Representation == DxbcIndexImmediate32Relative
             ? Indices[_Index].Value
             : 0;
}

DxbcProgram::DxbcProgram() = default;
// Destroying the program frees its blocks and, through them, their instructions. CurrentBlock
// merely points into Blocks and needs no release of its own.
DxbcProgram::~DxbcProgram() = default;

// Picks the class, and with it the decoding overrides the reader will run, from the Kind letter of
// the opcode's row. The new instruction belongs to the caller and is not yet in a block;
// AppendInstruction does that once decoding has succeeded. A null result covers both a number
// outside the table and a blank row, and the reader reports either as DxbcResultUnsupported.
std::unique_ptr<DxbcInstruction> CreateDxbcInstruction(DxbcProgram& _Program, uint32_t _Opcode) {
  const DxbcOpcodeInfo* Info = FindDxbcOpcode(_Opcode);
  if (!Info) return nullptr;
  switch (Info->Kind) {
    case 'C':
      return std::make_unique<DxbcConditional>(&_Program, _Opcode);
    // Custom data stores its length in a second token instead of in the opcode token, so it can't
    // go through the common length decoding and needs its own class.
    case 'M':
      return std::make_unique<DxbcCustomData>(&_Program, _Opcode);
    case 'D':
      return std::make_unique<DxbcDeclaration>(&_Program, _Opcode);
    case 'R':
      return std::make_unique<DxbcResourceOp>(&_Program, _Opcode);
    case 'S':
      return std::make_unique<DxbcSync>(&_Program, _Opcode);
    // This group is wider than arithmetic: operand-free control flow such as "else", "loop" and
    // "ret" also has the letter 'G' and becomes a DxbcAluOp.
    case 'G':
      return std::make_unique<DxbcAluOp>(&_Program, _Opcode);
    case 'X':
      return std::make_unique<DxbcComplexOp>(&_Program, _Opcode);
    case 'A':
      return std::make_unique<DxbcAtomicOp>(&_Program, _Opcode);
    case 'F':
      return std::make_unique<DxbcDoubleOp>(&_Program, _Opcode);
    // Reached by the blank rows, whose Kind is 0. A new letter in the table also ends here until
    // it gets a case above.
    default:
      return nullptr;
  }
}

namespace {

// Whether an instruction stays in the leading declarations block. The phase instance counts and
// "dcl_gsinstances" do not: the first two only occur inside fork and join phases.
bool CountsAsDeclaration(uint32_t _Opcode) {
  // The range tests rely on the opcode numbering: 88 to 106, 143 to 152 and 155 to 162, plus the
  // single values 53 and 113. The blank rows 144 to 146 fall inside the second range, but no
  // instruction can be created for them. The gap at 153 and 154 is what keeps the two phase
  // instance counts out, and "dcl_gsinstances" at 206 lies beyond the last range.
  return _Opcode == DxbcOp::CustomData || (_Opcode >= DxbcOp::DclResource && _Opcode <= DxbcOp::DclGlobalFlags) ||
         _Opcode == DxbcOp::HsDecls || (_Opcode >= DxbcOp::DclStream && _Opcode <= DxbcOp::DclHsMaxTessFactor) ||
         (_Opcode >= DxbcOp::DclThreadGroup && _Opcode <= DxbcOp::DclResourceStructured);
}

// Maps the three hull shader phase markers to their block kinds. Zero stands for "not a phase
// marker", and both OpensBlock and AppendInstruction test for it, so no phase's block kind may be
// zero.
uint32_t PhaseKind(uint32_t _Opcode) {
  switch (_Opcode) {
    case DxbcOp::HsControlPointPhase:
      return DxbcBlockControlPointPhase;
    case DxbcOp::HsForkPhase:
      return DxbcBlockForkPhase;
    case DxbcOp::HsJoinPhase:
      return DxbcBlockJoinPhase;
    default:
      return 0;
  }
}

// Decides from the current block's kind and the next opcode whether the instruction starts a new
// block. It changes nothing itself; AppendInstruction creates the block and works out its kind.
bool OpensBlock(const DxbcBlock* _Current, uint32_t _Opcode) {
  // A phase marker opens a block even when the current block is of the same kind, so two fork
  // phases in a row give two blocks. The null test covers the first instruction of the program and
  // must precede the access to Kind below.
  if (PhaseKind(_Opcode) || !_Current) return true;
  switch (_Current->Kind) {
    // Once the first label has been seen, further labels and their bodies share one block; only a
    // phase marker can end it.
    case DxbcBlockSubroutines:
      return false;
    // The leading block ends at the first instruction that isn't a declaration. With "dcl_temps",
    // "dcl_output", "mov" the third one opens the next block.
    case DxbcBlockDeclarations:
      return !CountsAsDeclaration(_Opcode);
    // Main and phase blocks end only at a label or, through the test at the top, at a phase
    // marker. Declarations inside a phase therefore stay in that phase's block, and custom data
    // met in the main block stays there too.
    default:
      return _Opcode == DxbcOp::Label;
  }
}

}  // namespace

// Takes ownership of a decoded instruction and puts it at the end of the current block, opening a
// new one first where OpensBlock says so. The stream "dcl_temps", "mov", "ret", "label", "ret"
// becomes a declarations block with one instruction, a main block with two and a subroutines block
// with two. The pointer must not be null.
void AppendInstruction(DxbcProgram& _Program, std::unique_ptr<DxbcInstruction> _Instruction) {
  const uint32_t Opcode = _Instruction->Opcode;
  if (OpensBlock(_Program.CurrentBlock, Opcode)) {
    // The phase is tested first because a marker decides the kind whatever came before it. The
    // remaining kinds follow from the instruction alone: a program that starts with "mov" gets a
    // main block straight away and has no declarations block.
    uint32_t Kind = PhaseKind(Opcode);
    if (!Kind) {
      Kind = CountsAsDeclaration(Opcode) ? DxbcBlockDeclarations
             : Opcode == DxbcOp::Label   ? DxbcBlockSubroutines
                                         : DxbcBlockMain;
    }
    // Each block is allocated separately, so CurrentBlock and the Block pointers in the
    // instructions stay valid when the Blocks vector grows and moves its elements.
    _Program.Blocks.push_back(std::make_unique<DxbcBlock>(&_Program, Kind));
    _Program.CurrentBlock = _Program.Blocks.back().get();
  }
  // The back pointer has to be set before the next line, because moving the instruction into the
  // block leaves _Instruction null.
  _Instruction->Block = _Program.CurrentBlock;
  _Program.CurrentBlock->Instructions.push_back(std::move(_Instruction));
}

// Calls Prepare on the instructions of the declaration, fork and join blocks in stream order and
// stops at the first result other than DxbcResultOk. Later instructions then remain unprepared, so
// after a failure the program must be discarded, as ReadDxbcProgram does. It belongs after the
// last append, since instructions added later would be missed. A program without blocks succeeds.
uint32_t FinishProgram(DxbcProgram& _Program) {
  for (const auto& Block : _Program.Blocks) {
    // Fork and join phases can have declarations of their own, which stay in the phase's block.
    // Main, control point and subroutine blocks are passed over, so nothing in them gets a Prepare
    // call from here.
    if (Block->Kind != DxbcBlockDeclarations && Block->Kind != DxbcBlockForkPhase &&
        Block->Kind != DxbcBlockJoinPhase) {
      continue;
    }
    // The whole block is walked, not just its declarations: in a fork or join phase the ordinary
    // instructions and the phase marker get the call as well.
    for (const auto& Instruction : Block->Instructions) {
      const uint32_t Result = Instruction->Prepare();
      if (Result != DxbcResultOk) return Result;
    }
  }
  return DxbcResultOk;
}

// Counterpart to ReadDxbcProgram, which gives up ownership with release(). A null pointer is
// allowed, as delete does nothing with it, so the result of a failed read can be passed straight
// in.
void DestroyProgram(DxbcProgram* _Program) { delete _Program; }
