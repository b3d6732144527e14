/*
 * Translates DXBC instructions and compares the whole IL token stream, so the order of helper
 * moves, literals and prefixes counts as much as the opcodes. Tables of small programs go through
 * one shared routine that presets the binding slots, reads the program, translates its last
 * instruction and confirms that no failure was recorded. Temporaries made by the translation are
 * numbered from FirstTemp, which lets the expected streams name them. The hull phases are checked
 * separately, because several instructions of one program matter there.
 */
#include <gtest/gtest.h>

#include "ShaderTranslationTestSupport.h"

using namespace ShaderTest;

namespace {

// One row of a table. An empty Expected is a real expectation: the instruction must translate to
// no tokens at all and still not count as a failure.
struct FCase {
  const char* Name;
  // Declarations that the last instruction depends on go first, such as the texture's dimension
  // for resinfo. The list must not be empty, since the index is taken as size() - 1 and would wrap
  // around.
  std::vector<FDxbcInstruction> Program;  // the last instruction is translated
  IlTokenVector Expected;
  // Rows that leave this out translate with no options set. TranslateAlternativeMultiply, for
  // example, turns the 149 of imul into 393.
  uint32_t Options = 0;
};

// Slots that show where they come from: t0 on 5, t1 (kind 1) on 6, t3 (multisample) on 7 with its
// companion on 8, s2 on 3, u3 on 2.
void PresetSlots(ShaderBindingTable& _Bindings) {
  // The second number is the IL slot. It differs from the register number on purpose of the check:
  // t0 must appear as 5 << 16 in the opcode word, so using the DXBC register number by mistake
  // would show.
  _Bindings.ResourceSlots[0] = {1, 5, 0, 0};
  _Bindings.ResourceSlots[1] = {1, 6, 1, 0};
  // The third number is the resource's kind and the fourth its companion's slot. Only this entry
  // has a companion, which is what makes ldms take the long route through the fragment lookup.
  _Bindings.ResourceSlots[3] = {1, 7, 2, 8};
  // Sampler slots land from bit 24 of the opcode word, so s2 shows up as 3 << 24.
  _Bindings.SamplerSlots[2] = {1, 3};
  // UAV slots share the position of resource slots in a resource opcode, but atomics carry them in
  // the control field, so u3 gives IlCode(244, 2) there.
  _Bindings.UavSlots[3] = {1, 2};
}

// Runs the rows in order. Comparison failures let the remaining rows run, while a failed read ends
// the loop.
void ExpectCases(uint32_t _Type, const std::vector<FCase>& _Cases) {
  for (const FCase& Case : _Cases) {
    // Adds the row's name to any failure reported until the end of this pass, as the checks below
    // don't mention it.
    SCOPED_TRACE(Case.Name);
    // A new fixture for each row keeps the numbering of temporaries and literals independent of
    // the rows before it; the expected streams count on starting at T and at literal 0.
    FProgramFixture Fixture;
    Fixture.Options = Case.Options;
    // The slots must be in place before Translate, which writes them into the opcode words.
    PresetSlots(Fixture.Bindings);
    // Here the assertion returns from this helper only. The calling test goes on with its next
    // statement, but the rest of this table is skipped.
    ASSERT_TRUE(Fixture.Read(_Type, Case.Program));
    EXPECT_EQ(Fixture.Translate(Case.Program.size() - 1), Case.Expected);
    // Checked for empty results too, so an instruction that is dropped quietly can be told apart
    // from one that fails.
    EXPECT_EQ(Fixture.Program->Failure, DxbcResultOk);
  }
}

// Works on its own copy of the instruction and replaces the complete list of extended tokens, so a
// row can add offsets within a single expression.
FDxbcInstruction WithExtended(FDxbcInstruction _Instruction, std::vector<uint32_t> _Extended) {
  _Instruction.Extended = std::move(_Extended);
  return _Instruction;
}

// Reduces an operand to its x component. In the expected streams such a source takes two words,
// the register with its modifier bit and then Replicate(0).
FDxbcOperand X(FDxbcOperand _Operand) { return _Operand.Select1('x'); }

// First temporary that a translation may use for itself; T + 1 and up follow in the order they are
// taken.
const uint32_t T = FirstTemp;
// A temporary's token with the modifier, and a register read with one component.
uint32_t M(uint32_t _Temp) { return IlTemp(_Temp) | ModifierBit; }

}  // namespace

// Most loads and samples write a full temporary first, and a move (71) then applies the
// destination's mask and the resource operand's swizzle. For r0.xy from t0.xxxx, the sample fills
// T and the move writes r0.xy from T.xxxx. The row for sample_c_lz shows the exception that writes
// its destination directly. With a precise mask of x, the sample's prefix still carries 0xF, since
// it fills all of T, and the move's prefix carries 1.
TEST(ResourceTranslationTest, LoadsSamplesAndStoresGiveTheirIlTokens) {
  // Opcode 136 with t0's slot 5 from bit 16 and s2's slot 3 from bit 24.
  const uint32_t Sample = 136 | (5u << 16) | (3u << 24);
  // resinfo_rcpfloat needs this dimension to know which components are sizes. For a 2D texture,
  // opcode 350 is applied to y and then x, leaving z and w as they were read.
  const FDxbcInstruction Texture2D = Op(DxbcOp::DclResource, {Tex(0)}, 3 << 11, {0x5555});
  // Bit 16 marks the UAV as globally coherent. The load has no such flag of its own, so bit 27 in
  // its opcode word can come only from this declaration.
  const FDxbcInstruction TypedUav = Op(DxbcOp::DclUavTyped, {Uav(3)}, (3 << 11) | (1 << 16), {0x5555});
  // Offsets add one word after the opcode: 1 and -2 are doubled to 0x02 and 0xFC, giving 0xFC02.
  // The gather rows keep u and v alone, so offsets of 1, 1, 1 give 0x0202. A kind-1 resource
  // changes ld from 134 to 351. For ldms without a companion, two moves build the address in T,
  // coordinates in xyz and the sample index in w, and the result goes to T + 1 so that the address
  // isn't overwritten.
  ExpectCases(
      DxbcPixel,
      {
          {"sample into a temporary, then a move replicating the resource's x",
           {Op(DxbcOp::Sample, {Temp(0).Mask("xy"), Temp(1), Tex(0).Swizzle("xxxx"), Samp(2)})},
           {Sample, IlTemp(T), IlTemp(1), 71, M(0), Writes(3), M(T), Replicate(0)}},
          {"a precise sample",
           {Op(DxbcOp::Sample, {Temp(0).Mask("x"), Temp(1), Tex(0), Samp(2)}, Precise(1))},
           {0x000F0161, Sample, IlTemp(T), IlTemp(1), 0x00010161, 71, M(0), Writes(1), M(T), XYZW}},
          {"sample_c_lz writes the destination itself",
           {Op(DxbcOp::SampleCLz, {Temp(0).Mask("x"), Temp(1), Tex(0).Swizzle("xxxx"), Samp(2), X(Temp(2))})},
           {141 | (5u << 16) | (3u << 24), M(0), Writes(1), IlTemp(1), M(2), Replicate(0)}},
          {"sample_l with its level and offsets",
           {WithExtended(Op(DxbcOp::SampleL, {Temp(0), Temp(1), Tex(0), Samp(2), X(Temp(2))}),
                         {DxbcTexelOffsetToken(1, -2, 0)})},
           {139 | (5u << 16) | (3u << 24) | (1u << 29), 0x0000FC02, IlTemp(T), IlTemp(1), M(2), Replicate(0), 71,
            IlTemp(0), M(T), XYZW}},
          {"sample_d with both derivatives",
           {Op(DxbcOp::SampleD, {Temp(0), Temp(1), Tex(0), Samp(2), Temp(3), Temp(4)})},
           {138 | (5u << 16) | (3u << 24), IlTemp(T), IlTemp(1), IlTemp(3), IlTemp(4), 71, IlTemp(0), M(T), XYZW}},
          {"ld with offsets",
           {WithExtended(Op(DxbcOp::Ld, {Temp(0), Temp(1), Tex(0)}), {DxbcTexelOffsetToken(-1, 2, 0)})},
           {134 | (5u << 16) | (1u << 29), 0x4FE, IlTemp(T), IlTemp(1), 71, IlTemp(0), M(T), XYZW}},
          {"ld of a kind-1 resource",
           {Op(DxbcOp::Ld, {Temp(0), Temp(1), Tex(1)})},
           {351 | (6u << 16), IlTemp(T), IlTemp(1), 71, IlTemp(0), M(T), XYZW}},
          {"gather4 of the sampler's z",
           {Op(DxbcOp::Gather4, {Temp(0), Temp(1), Tex(0), DxbcRegister(6, {2}).Select1('z')})},
           {199 | (5u << 16) | (3u << 24) | (1u << 31), 2, IlTemp(T), IlTemp(1), 71, IlTemp(0), M(T), XYZW}},
          {"gather4_c takes u and v only",
           {WithExtended(Op(DxbcOp::Gather4C, {Temp(0), Temp(1), Tex(0), Samp(2), X(Temp(2))}),
                         {DxbcTexelOffsetToken(1, 1, 1)})},
           {319 | (5u << 16) | (3u << 24) | (1u << 29), 0x0202, IlTemp(T), IlTemp(1), M(2), Replicate(0), 71, IlTemp(0),
            M(T), XYZW}},
          {"gather4_po moves with the fourth operand's swizzle",
           {Op(DxbcOp::Gather4Po, {Temp(0), Temp(1), Temp(2), Tex(0).Swizzle("wzyx"), Samp(2)})},
           {320 | (5u << 16) | (3u << 24), IlTemp(T), IlTemp(1), IlTemp(2), 71, IlTemp(0), M(T),
            IlSwizzle(3, 2, 1, 0)}},
          {"resinfo_rcpfloat of a 2D texture: y, then x",
           {Texture2D, Op(DxbcOp::ResInfo, {Temp(0), X(Temp(1)), Tex(0)}, 1 << 11)},
           {135 | (5u << 16), IlTemp(T), M(1), Replicate(0), 350, M(T), Writes(2), M(T), Replicate(1), 350, M(T),
            Writes(1), M(T), Replicate(0), 71, IlTemp(0), M(T), XYZW}},
          {"resinfo_uint of a UAV",
           {TypedUav, Op(DxbcOp::ResInfo, {Temp(0), X(Temp(1)), Uav(3)}, 2 << 11)},
           {135 | (2u << 16) | (1u << 24) | (1u << 31), 0x10, IlTemp(T), M(1), Replicate(0), 71, IlTemp(0), M(T),
            XYZW}},
          {"ldms of a plain resource: the address, the load",
           {Op(DxbcOp::LdMs, {Temp(0), Temp(1), Tex(0), X(Temp(2))})},
           {71, M(T), Writes(7), IlTemp(1), 71, M(T), Writes(8), M(2), Replicate(0), 134 | (5u << 16), IlTemp(T + 1),
            M(T), XYZW, 71, IlTemp(0), M(T + 1), XYZW}},
      });
  // The fragment lookup of a multisample texture with its companion.
  const uint32_t A = T, B = T + 1, F0 = T + 2, F1 = T + 3, F2 = T + 4;
  // Both literals are read one component at a time, hence the modifier bit. The first holds 15, 2,
  // 8 and 7: z is tested against the sample index, w and y turn the index into the amount for 157,
  // and x goes into the step that leaves the result in A.w. The second holds 8 for the last test
  // and 0 as the replacement value.
  const uint32_t K = IlLiteralReg(0) | ModifierBit, K2 = IlLiteralReg(1) | ModifierBit;
  // The companion on slot 8 is read first, and 173 picks its x or y depending on the sample index.
  // The value taken from that word replaces the index in A.w, or 0 does if the test against 8
  // holds, and only then is slot 7 loaded with the unchanged coordinates. The order matters: A.w
  // must keep the original index until 164 and the first 172 have read it, and F2 can be reused
  // only after the first 173 has consumed the companion's y.
  ExpectCases(DxbcPixel, {{"ldms of a resource with fragment indices",
                           {Op(DxbcOp::LdMs, {Temp(0), Temp(1), Tex(3), X(Temp(2))})},
                           Join({{71, M(A), Writes(7), IlTemp(1), 71, M(A), Writes(8), M(2), Replicate(0)},
                                 Literal(0, 15, 2, 8, 7),
                                 {351 | (8u << 16),
                                  M(F0),
                                  Writes(3),
                                  IlTemp(A),
                                  71,
                                  M(F2),
                                  1,
                                  M(F0),
                                  Replicate(1),
                                  164,
                                  M(F1),
                                  1,
                                  M(A),
                                  Replicate(3),
                                  K,
                                  Replicate(2),
                                  173,
                                  M(F0),
                                  1,
                                  M(F1),
                                  Replicate(0),
                                  M(F0),
                                  Replicate(0),
                                  M(F2),
                                  Replicate(0),
                                  172,
                                  M(F2),
                                  1,
                                  M(A),
                                  Replicate(3),
                                  K,
                                  Replicate(3),
                                  156,
                                  M(F2),
                                  1,
                                  M(F2),
                                  Replicate(0),
                                  K,
                                  Replicate(1),
                                  157,
                                  M(F2),
                                  1,
                                  M(F0),
                                  Replicate(0),
                                  M(F2),
                                  Replicate(0)},
                                 Literal(1, 8, 0, 0, 0),
                                 {172,          M(A),         Writes(8),    M(F2), Replicate(0), K,
                                  Replicate(0), 165,          M(F2),        1,     M(A),         Replicate(3),
                                  K2,           Replicate(0), 173,          M(A),  Writes(8),    M(F2),
                                  Replicate(0), K2,           Replicate(1), M(A),  Replicate(3), 134 | (7u << 16),
                                  IlTemp(B),    M(A),         XYZW,         71,    IlTemp(0),    M(B),
                                  XYZW}})}});

  // The kind of memory decides the shape. Raw access to shared memory repeats the address, while a
  // UAV or resource takes it once. Structured access to a UAV packs index and offset into x and y
  // of one temporary by two moves; on a load these carry prefixes for x and y (0x00010161,
  // 0x00020161), on a store none. A store's destination word is just the modifier bit and the
  // mask, since the slot is already in the opcode word. A structured store to a plain temporary
  // gives no tokens.
  ExpectCases(
      DxbcCompute,
      {
          {"ld_uav_typed of a globally coherent UAV",
           {TypedUav, Op(DxbcOp::LdUavTyped, {Temp(0), Temp(1), Uav(3)})},
           {224 | (2u << 16) | (1u << 27), IlTemp(T), IlTemp(1), 71, IlTemp(0), M(T), XYZW}},
          {"store_uav_typed",
           {Op(DxbcOp::StoreUavTyped, {Uav(3), Temp(1), Temp(2)})},
           {227 | (2u << 16), IlTemp(1), IlTemp(2)}},
          {"ld_raw from shared memory reads the address twice",
           {Op(DxbcOp::LdRaw, {Temp(0).Mask("xy"), X(Temp(1)), Shared(2).Swizzle("xyxx")})},
           {IlCode(219, 2), IlTemp(T), M(1), Replicate(0), M(1), Replicate(0), 71, M(0), Writes(3), M(T),
            IlSwizzle(0, 1, 0, 0)}},
          {"ld_raw from a resource",
           {Op(DxbcOp::LdRaw, {Temp(0), X(Temp(1)), Tex(0)})},
           {260 | (5u << 16), IlTemp(T), M(1), Replicate(0), 71, IlTemp(0), M(T), XYZW}},
          {"store_raw to a UAV carries only the mask",
           {Op(DxbcOp::StoreRaw, {Uav(3).Mask("xy"), X(Temp(1)), Temp(2)})},
           {228 | (2u << 16), ModifierBit, Writes(3), M(1), Replicate(0), IlTemp(2)}},
          {"store_raw to shared memory",
           {Op(DxbcOp::StoreRaw, {Shared(1).Mask("x"), X(Temp(1)), X(Temp(2))})},
           {IlCode(220, 1), ModifierBit, Writes(1), M(1), Replicate(0), M(1), Replicate(0), M(2), Replicate(0)}},
          {"ld_structured from a UAV: both address moves carry their prefix",
           {Op(DxbcOp::LdStructured, {Temp(0), X(Temp(1)), X(Temp(2)), Uav(3)})},
           {0x00010161, 71, M(T + 1), Writes(1), M(1), Replicate(0), 0x00020161, 71, M(T + 1), Writes(2), M(2),
            Replicate(0), 226 | (2u << 16), IlTemp(T), IlTemp(T + 1), 71, IlTemp(0), M(T), XYZW}},
          {"ld_structured from shared memory",
           {Op(DxbcOp::LdStructured, {Temp(0), X(Temp(1)), X(Temp(2)), Shared(4)})},
           {IlCode(219, 4), IlTemp(T), M(1), Replicate(0), M(2), Replicate(0), 71, IlTemp(0), M(T), XYZW}},
          {"store_structured to a UAV without prefixes",
           {Op(DxbcOp::StoreStructured, {Uav(3).Mask("x"), X(Temp(1)), X(Temp(2)), X(Temp(3))})},
           {71, M(T), Writes(1), M(1), Replicate(0), 71, M(T), Writes(2), M(2), Replicate(0), 229 | (2u << 16),
            ModifierBit, Writes(1), IlTemp(T), M(3), Replicate(0)}},
          {"store_structured to other memory", {Op(DxbcOp::StoreStructured, {Temp(0), Temp(1), Temp(2), Temp(3)})}, {}},
      });
}

// Where both results are wanted, the first waits in a temporary until the second is computed.
// Writing it at once could destroy a source that the second computation still reads, as in an imul
// whose first destination is also r2. A single wanted result goes straight to its destination, and
// two null destinations give no tokens. Saturation follows the same path: the sine in T stays
// unclamped, and the final move clamps it.
TEST(ComplexTranslationTest, TwoResultsSubroutinesStreamsAndSequences) {
  // The words of r2.x and r3.x, two for each operand. Instructions with two results read the
  // sources afresh for each result, so these words appear twice there.
  const IlTokenVector ThreeSources = {M(2), Replicate(0), M(3), Replicate(0)};
  // usubb shares opcode 145 with uaddc, after 154 has prepared r3.x in T; both steps are emitted
  // even if only the borrow is wanted, which 298 then computes from the original sources. For
  // swapc, 173 takes the condition first: T gets r4 where r2 is set and r3 elsewhere, and r1 gets
  // the reverse. A null second destination drops the second 173 but keeps the temporary. A case
  // label that isn't immediate becomes 0. In eval_snapped, the operand's literal has number 2 yet
  // is emitted first, and literal 1 comes only before the step that uses it.
  ExpectCases(DxbcGeometry,
              {
                  {"imul with a null first destination",
                   {Op(DxbcOp::Imul, {Null(), Temp(1).Mask("x"), X(Temp(2)), X(Temp(3))})},
                   Join({{149, M(1), Writes(1)}, ThreeSources})},
                  {"imul with the alternative opcodes",
                   {Op(DxbcOp::Imul, {Null(), Temp(1).Mask("x"), X(Temp(2)), X(Temp(3))})},
                   Join({{393, M(1), Writes(1)}, ThreeSources}),
                   TranslateAlternativeMultiply},
                  {"imul with both results: the first waits in a temporary",
                   {Op(DxbcOp::Imul, {Temp(0).Mask("x"), Temp(1).Mask("x"), X(Temp(2)), X(Temp(3))})},
                   Join({{150, IlTemp(T)},
                         ThreeSources,
                         {149, M(1), Writes(1)},
                         ThreeSources,
                         {71, M(0), Writes(1), IlTemp(T)}})},
                  {"udiv with the quotient only",
                   {Op(DxbcOp::Udiv, {Temp(0).Mask("x"), Null(), X(Temp(2)), X(Temp(3))})},
                   Join({{159, M(0), Writes(1)}, ThreeSources})},
                  {"uaddc with both",
                   {Op(DxbcOp::Uaddc, {Temp(0).Mask("x"), Temp(1).Mask("x"), X(Temp(2)), X(Temp(3))})},
                   Join({{145, IlTemp(T)},
                         ThreeSources,
                         {297, M(1), Writes(1)},
                         ThreeSources,
                         {71, M(0), Writes(1), IlTemp(T)}})},
                  {"both results absent", {Op(DxbcOp::Umul, {Null(), Null(), X(Temp(2)), X(Temp(3))})}, {}},
                  {"imad",
                   {Op(DxbcOp::Imad, {Temp(0), Temp(1), Temp(2), Temp(3)})},
                   {146, IlTemp(0), IlTemp(1), IlTemp(2), IlTemp(3)}},
                  {"umad with the alternative opcode",
                   {Op(DxbcOp::Umad, {Temp(0), Temp(1), Temp(2), Temp(3)})},
                   {387, IlTemp(0), IlTemp(1), IlTemp(2), IlTemp(3)},
                   TranslateAlternativeMultiply},
                  {"sincos with the cosine alone",
                   {Op(DxbcOp::SinCos, {Null(), Temp(1).Mask("x"), X(Temp(2))})},
                   {186, M(1), Writes(1), M(2), Replicate(0)}},
                  {"a saturating sincos clamps the cosine and the move, not the sine",
                   {Op(DxbcOp::SinCos, {Temp(0).Mask("x"), Temp(1).Mask("x"), X(Temp(2))}, Saturated)},
                   {185, IlTemp(T), M(2), Replicate(0), 186, M(1), Writes(1) | IlClampBit, M(2), Replicate(0), 71, M(0),
                    Writes(1) | IlClampBit, IlTemp(T)}},
                  {"usubb without a borrow",
                   {Op(DxbcOp::Usubb, {Temp(0).Mask("x"), Null(), X(Temp(2)), X(Temp(3))})},
                   {154, IlTemp(T), M(3), Replicate(0), 145, IlTemp(T + 1), M(2), Replicate(0), IlTemp(T), 71, M(0),
                    Writes(1), IlTemp(T + 1)}},
                  {"usubb without a difference",
                   {Op(DxbcOp::Usubb, {Null(), Temp(1).Mask("x"), X(Temp(2)), X(Temp(3))})},
                   Join({{154, IlTemp(T), M(3), Replicate(0), 145, IlTemp(T + 1), M(2), Replicate(0), IlTemp(T), 298,
                          M(1), Writes(1)},
                         ThreeSources})},
                  {"a precise usubb",
                   {Op(DxbcOp::Usubb, {Temp(0).Mask("x"), Null(), X(Temp(2)), X(Temp(3))}, Precise(1))},
                   {0x000F0161, 154, IlTemp(T), M(3), Replicate(0), 0x00010161, 145, IlTemp(T + 1), M(2), Replicate(0),
                    IlTemp(T), 0x00010161, 71, M(0), Writes(1), IlTemp(T + 1)}},
                  {"swapc",
                   {Op(DxbcOp::Swapc, {Temp(0).Mask("xy"), Temp(1).Mask("xy"), Temp(2), Temp(3), Temp(4)})},
                   {173, M(T), Writes(3), IlTemp(2), IlTemp(4), IlTemp(3), 173, M(1), Writes(3), IlTemp(2), IlTemp(3),
                    IlTemp(4), 71, M(0), Writes(3), IlTemp(T)}},
                  {"swapc leaves a null destination out",
                   {Op(DxbcOp::Swapc, {Temp(0).Mask("xy"), Null(), Temp(2), Temp(3), Temp(4)})},
                   {173, M(T), Writes(3), IlTemp(2), IlTemp(4), IlTemp(3), 71, M(0), Writes(3), IlTemp(T)}},
                  {"swapc without a first result",
                   {Op(DxbcOp::Swapc, {Null(), Temp(1), Temp(2), Temp(3), Temp(4)})},
                   {173, IlTemp(1), IlTemp(2), IlTemp(3), IlTemp(4)}},
                  {"case 3", {Op(DxbcOp::Case, {Int(3)})}, {105, 3}},
                  {"case of a register", {Op(DxbcOp::Case, {X(Temp(0))})}, {105, 0}},
                  {"call", {Op(DxbcOp::Call, {Label(2)})}, {8, 2}},
                  {"label", {Op(DxbcOp::Label, {Label(2)})}, {50, 2}},
                  {"switch", {Op(DxbcOp::Switch, {X(Temp(0))})}, {114, M(0), Replicate(0)}},
                  {"emit_stream", {Op(DxbcOp::EmitStream, {DxbcScalar(16, {1})})}, {IlCode(290, 1)}},
                  {"cut_stream", {Op(DxbcOp::CutStream, {DxbcScalar(16, {2})})}, {IlCode(289, 2)}},
                  {"emit_then_cut_stream", {Op(DxbcOp::EmitThenCutStream, {DxbcScalar(16, {3})})}, {IlCode(291, 3)}},
                  {"eval_snapped at an immediate offset",
                   {Op(DxbcOp::EvalSnapped, {Temp(0), In(1), DxbcImmediate({15, 1, 0, 0})})},
                   Join({Literal(2, 15, 1, 0, 0),
                         Literal(0, 28, 28, 0, 0),
                         {156, IlTemp(T), IlLiteralReg(2), IlLiteralReg(0), 157, IlTemp(T), IlTemp(T), IlLiteralReg(0),
                          170, IlTemp(T), IlTemp(T)},
                         Literal(1, Bits(16.0f), Bits(16.0f), 0, 0),
                         {32, IlTemp(T), IlTemp(T), IlLiteralReg(1), 337, IlTemp(0), Reg(33, 1), IlTemp(T)}})},
              });
  // The phases' instance counts become their opening instructions' controls.
  FProgramFixture Hull;
  // Read as one program because a phase's count stands in a later instruction: the declaration at
  // index 2 belongs to the fork phase at index 1.
  ASSERT_TRUE(Hull.Read(
      DxbcHull, {Op(DxbcOp::HsDecls), Op(DxbcOp::HsForkPhase), Op(DxbcOp::DclHsForkPhaseInstanceCount, {}, 0, {4}),
                 Op(DxbcOp::Ret), Op(DxbcOp::HsJoinPhase), Op(DxbcOp::Ret)}));
  // The declarations phase has no opening instruction in IL.
  EXPECT_TRUE(Hull.Translate(0).empty());
  // The count of 4 must already be known when the phase is opened, although its declaration
  // follows.
  EXPECT_EQ(Hull.Translate(1), (IlTokenVector{IlCode(306, 4)}));
  // This phase declares no count, so its control is 0; the fork phase's 4 must not carry over.
  EXPECT_EQ(Hull.Translate(4), (IlTokenVector{IlCode(307, 0)}));
}

// Atomics choose their opcode by the memory operand, and doubles are handled as the pairs xy and
// zw, with one IL instruction for each pair that the mask covers. Shared memory keeps its register
// number in the control field, whereas a UAV uses its mapped slot, so g1 gives 1 and u3 gives 2.
// Memory of another sort gives no tokens.
TEST(AtomicDoubleTranslationTest, AtomicsByTheirMemoryAndDoublesByTheirPairs) {
  // Ready-made words for the x of r1, r2 and r3, which make the operand order easy to compare: on
  // a UAV the compare forms emit r3 before r2, and on shared memory r2 before r3.
  const IlTokenVector XOf1 = {M(1), Replicate(0)}, XOf2 = {M(2), Replicate(0)}, XOf3 = {M(3), Replicate(0)};
  // Brings a source's second double into both pairs for the instruction that computes the second
  // result. The first double needs no swizzle, so its sources are plain registers.
  const uint32_t ZWZW = IlSwizzle(2, 3, 2, 3);
  // A destination that is also a source goes through a temporary, even for dadd r0, r0, r2, where
  // the first step writes xy and the second reads zw. A mask such as yz covers neither pair
  // completely and gives no tokens. Operands that are single values rather than doubles, the
  // integer of itod and the condition of dmovc, use x for the first result and y for the second.
  // dtof goes the other way and writes one component per double. Immediate doubles are stored low
  // word first, so 1.0 becomes 0 and 0x3FF00000.
  ExpectCases(
      DxbcCompute,
      {
          {"imm_atomic_iadd on shared memory",
           {Op(DxbcOp::ImmAtomicIadd, {Temp(0).Mask("x"), Shared(1), X(Temp(1)), X(Temp(2))})},
           Join({{IlCode(277, 1), M(0), Writes(1)}, XOf1, XOf2})},
          {"imm_atomic_iadd on a UAV",
           {Op(DxbcOp::ImmAtomicIadd, {Temp(0).Mask("x"), Uav(3), X(Temp(1)), X(Temp(2))})},
           Join({{IlCode(244, 2), M(0), Writes(1)}, XOf1, XOf2})},
          {"imm_atomic_iadd on anything else",
           {Op(DxbcOp::ImmAtomicIadd, {Temp(0).Mask("x"), Temp(5), X(Temp(1)), X(Temp(2))})},
           {}},
          {"a precise atomic_umax",
           {Op(DxbcOp::AtomicUmax, {Uav(3), X(Temp(1)), X(Temp(2))}, Precise(1))},
           Join({{0x00010161, IlCode(239, 2)}, XOf1, XOf2})},
          {"atomic_cmp_store on a UAV: value before comparand",
           {Op(DxbcOp::AtomicCmpStore, {Uav(3), X(Temp(1)), X(Temp(2)), X(Temp(3))})},
           Join({{IlCode(243, 2)}, XOf1, XOf3, XOf2})},
          {"atomic_cmp_store on shared memory: comparand before value",
           {Op(DxbcOp::AtomicCmpStore, {Shared(1), X(Temp(1)), X(Temp(2)), X(Temp(3))})},
           Join({{IlCode(276, 1)}, XOf1, XOf2, XOf3})},
          {"imm_atomic_cmp_exch on a UAV",
           {Op(DxbcOp::ImmAtomicCmpExch, {Temp(0).Mask("x"), Uav(3), X(Temp(1)), X(Temp(2)), X(Temp(3))})},
           Join({{IlCode(255, 2), M(0), Writes(1)}, XOf1, XOf3, XOf2})},
          {"imm_atomic_cmp_exch on shared memory",
           {Op(DxbcOp::ImmAtomicCmpExch, {Temp(0).Mask("x"), Shared(1), X(Temp(1)), X(Temp(2)), X(Temp(3))})},
           Join({{IlCode(288, 1), M(0), Writes(1)}, XOf1, XOf2, XOf3})},

          {"dadd of both doubles",
           {Op(DxbcOp::Dadd, {Temp(0), Temp(1), Temp(2)})},
           {192, M(0), Writes(3), IlTemp(1), IlTemp(2), 192, M(0), Writes(0xC), M(1), ZWZW, M(2), ZWZW}},
          {"dadd into its own source goes through a temporary",
           {Op(DxbcOp::Dadd, {Temp(0), Temp(0), Temp(2)})},
           {192, M(T), Writes(3), IlTemp(0), IlTemp(2), 192, M(T), Writes(0xC), M(0), ZWZW, M(2), ZWZW, 71, IlTemp(0),
            IlTemp(T)}},
          {"a saturating dmul of the second double",
           {Op(DxbcOp::Dmul, {Temp(0).Mask("zw"), Temp(1).Swizzle("xyzw"), DxbcImmediateDouble(1.0, 2.0)}, Saturated)},
           Join({Literal(0, 0, 0x3FF00000, 0, 0x40000000),
                 {193, M(0), Writes(0xC) | IlClampBit, M(1), ZWZW, IlLiteralReg(0) | ModifierBit, ZWZW}})},
          {"a mask of no whole double writes nothing", {Op(DxbcOp::Dmov, {Temp(0).Mask("yz"), Temp(1)})}, {}},
          {"itod: x into the first double, y into the second",
           {Op(DxbcOp::Itod, {Temp(0), Temp(1)})},
           {445, M(0), Writes(3), IlTemp(1), 445, M(0), Writes(0xC), M(1), Replicate(1)}},
          {"dmovc reads its condition's y for the second double",
           {Op(DxbcOp::Dmovc, {Temp(0), Temp(1), Temp(2), Temp(3)})},
           {341, M(0), Writes(3), IlTemp(1), IlTemp(2), IlTemp(3), 341, M(0), Writes(0xC), M(1), Replicate(1), M(2),
            ZWZW, M(3), ZWZW}},
          {"drcp", {Op(DxbcOp::Drcp, {Temp(0).Mask("xy"), Temp(1)})}, {IlCode(343, 2), M(0), Writes(3), IlTemp(1)}},
          {"dtof writes one component at a time",
           {Op(DxbcOp::Dtof, {Temp(0).Mask("xy"), Temp(1)})},
           {194, M(0), Writes(1), IlTemp(1), 194, M(0), Writes(2), M(1), ZWZW}},
          {"deq into its own source",
           {Op(DxbcOp::Deq, {Temp(0).Mask("x"), Temp(0), Temp(1)})},
           {204, M(T), Writes(1), IlTemp(0), IlTemp(1), 71, M(0), Writes(1), IlTemp(T)}},
      });
}
