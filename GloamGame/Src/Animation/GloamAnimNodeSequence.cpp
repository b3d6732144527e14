/*
 * Runs three variants of the engine's sequence node: one starts at a random time, one is
 * positioned by a float variable, and one remaps its position within a sync group. The handlers
 * are const, so playback state lives in the instance record reached through I(), and compiled
 * settings are read through C(). CompileNode fills the settings and the instance template,
 * InitInstance prepares a live instance, and ticks or sync queries then work out the position.
 * Several overrides wrap the base handler, and whether a line stands before or after that call
 * matters.
 */
#include "GloamAnimNodeSequence.h"

#include "GloamAnimMath.h"
#include "UnAnimTree.h"
#include "UnRandom.h"

#include <cmath>

// ---- the random start ----

FLOAT FGloamAnimNodeSequence_RandomStartHandler::DrawOffset(const FAnimSequenceInstance& Instance) {
  if (!Instance.Sequence) return 0.f;
  // Scales a random fraction by the length: a draw of 0.25 on a 2 second sequence starts it at
  // 0.5.
  return appFrand() * Instance.Sequence->SequenceLength;
}

// The new offset is written to CurrentTime after the base call, so with a sequence set it wins
// over StartTime. TickNode later compares against the same stored offset.
void FGloamAnimNodeSequence_RandomStartHandler::PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                         FAnimNodeInstance& Instance, UBOOL bLoop, FLOAT Rate,
                                                         FLOAT StartTime) const {
  FGloamRandomStartInstance& Play = I(Instance);
  if (Play.Sequence) Play.RandomStartOffset = DrawOffset(Play);
  FAnimNodeSequenceHandler::PlayAnim(Tree, Const, Instance, bLoop, Rate, StartTime);
  if (Play.Sequence) Play.CurrentTime = Play.RandomStartOffset;
}

void FGloamAnimNodeSequence_RandomStartHandler::OnBecomeRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                                 FAnimNodeInstance& Instance) const {
  FGloamRandomStartInstance& Play = I(Instance);
  // Becoming relevant turns this into a looping play, whatever loop setting an earlier PlayAnim
  // chose.
  Play.bLooping = TRUE;
  if (Play.Sequence) Play.RandomStartOffset = DrawOffset(Play);
  FAnimNodeSequenceHandler::OnBecomeRelevant(Tree, Const, Instance);
  // The restart happens here, from the offset: the engine's reset to 0 must not follow.
  Play.Flags &= ~ANIMNODEF_JustBecameRelevant;
  Play.CurrentTime = Play.RandomStartOffset;
  Play.bPlaying = TRUE;
  Play.bEarlyEndFired = FALSE;
  Play.Loops = 0;
}

void FGloamAnimNodeSequence_RandomStartHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                         const FAnimNodeConst& Const,
                                                         FAnimNodeInstance& Instance) const {
  FGloamRandomStartInstance& Play = I(Instance);
  // True only once playback has wrapped and is running up to its starting point again. With length
  // 2 and offset 1.5, play begins at 1.5, wraps to 0, and the tick that goes from 1.4 to 1.6
  // completes one full cycle. That crossing sends the two end events. It must be sampled before
  // the base tick moves CurrentTime.
  const UBOOL bAhead = Play.RandomStartOffset > Play.CurrentTime;
  FAnimNodeSequenceHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
  if (bAhead && Play.CurrentTime >= Play.RandomStartOffset && C(Const).bCauseActorAnimEnd) {
    FireEvent(Tree, Const, Play, ANIMEVENT_LoopEnd);
    FireEvent(Tree, Const, Play, ANIMEVENT_End);
  }
}

// ---- scrubbing by a float ----

FLOAT FGloamAnimSeq_ByFloatHandler::PositionFor(FLOAT Value, FLOAT RangeMin, FLOAT RangeMax, FLOAT Length) {
  FLOAT Alpha = RangeMin;
  // The clamp holds the result between the first and last frame: value 5 in a range of 0 to 10
  // gives 0.5, or 1 second of a 2 second sequence. A reversed range works too, since both
  // differences change sign.
  if (std::fabs(RangeMax - RangeMin) >= 1e-8f) Alpha = Clamp((Value - RangeMin) / (RangeMax - RangeMin), 0.f, 1.f);
  return Alpha * Length;
}

void FGloamAnimSeq_ByFloatHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                                               FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimSeq_ByFloat& Node = *CastChecked<UGloamAnimSeq_ByFloat>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeSequenceHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamSeqByFloatConst& Record = C(Const);
  Record.Value = TGloamAnimVarSetting<FLOAT>{Node.VariableName, 0.f};
  Record.RangeMin = Node.RangeMin;
  Record.RangeMax = Node.RangeMax;
  // The template only gets the compiled setting; InitInstance binds it to the variable of a
  // particular tree.
  I(InstanceTemplate).Value.Compile(Record.Value);
}

void FGloamAnimSeq_ByFloatHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                FAnimNodeInstance& Instance) const {
  FAnimNodeSequenceHandler::InitInstance(Tree, Const, Instance);
  I(Instance).Value.Bind(Tree, Const, C(Const).Value);
}

void FGloamAnimSeq_ByFloatHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                            FAnimNodeInstance& Instance) const {
  FGloamSeqByFloatInstance& Play = I(Instance);
  // With no readable variable or no sequence, the node plays on as an ordinary timed sequence.
  if (!Play.Value.Read(Tree) || !Play.Sequence) {
    FAnimNodeSequenceHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
    return;
  }
  Play.Flags &= ~ANIMNODEF_JustBecameRelevant;
  // An irrelevant node keeps its old position, so it fires no notifies for the float's movement.
  if (!(Play.Flags & ANIMNODEF_Relevant)) return;
  const FGloamSeqByFloatConst& Record = C(Const);
  const FLOAT Target = PositionFor(Play.Value.Value, Record.RangeMin, Record.RangeMax, Play.Sequence->SequenceLength);
  // Notifies fire for the span just crossed, and only when moving forward; scrubbing back is
  // silent. This must come before CurrentTime is overwritten, which is the start of that span.
  if (Target > Play.CurrentTime) FireNotifies(Tree, Const, Play, Play.CurrentTime, Target);
  Play.CurrentTime = Target;
}

void FGloamAnimSeq_ByFloatHandler::PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                            FAnimNodeInstance& Instance, UBOOL bLoop, FLOAT, FLOAT) const {
  // The caller's rate and start time are ignored. The instance's own values are passed on instead,
  // because the float decides the position.
  const FAnimSequenceInstance& Play = I(Instance);
  FAnimNodeSequenceHandler::PlayAnim(Tree, Const, Instance, bLoop, Play.Rate, Play.CurrentTime);
}

void FGloamAnimSeq_ByFloatHandler::OnBecomeRelevant(FAnimTreeInstance&, const FAnimNodeConst&,
                                                    FAnimNodeInstance& Instance) const {
  // Leaves out the base call and any reset of CurrentTime, so the sequence stays where the float
  // last put it.
  I(Instance).bPlaying = TRUE;
  Instance.Flags &= ~ANIMNODEF_JustBecameRelevant;
}

void FGloamAnimSeq_ByFloatHandler::OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                          FAnimNodeInstance& Instance) const {
  FAnimNodeSequenceHandler::OnInit(Tree, Const, Instance);
  OnBecomeRelevant(Tree, Const, Instance);
}

// ---- the plant-and-turn-zero sequence ----

void FGloamAnimSeq_PlantAndTurnZeroHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                        FAnimNodeConst& Const,
                                                        FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimSeq_PlantAndTurnZero& Node =
      *CastChecked<UGloamAnimSeq_PlantAndTurnZero>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeSequenceHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  C(Const).PhaseLength = Node.PhaseLength;
  C(Const).bAddAnimInfoOffset = Node.bAddAnimInfoOffset;
  I(InstanceTemplate).ZeroOffset = 0.f;
}

void FGloamAnimSeq_PlantAndTurnZeroHandler::RefreshZeroOffset(FGloamPlantAndTurnZeroInstance& Instance) {
  // When the sequence has no record, the previous ZeroOffset is kept.
  if (const FGloamSequenceAnimRecord* Entry = GetSequenceAnimInfoForActor(Instance.Sequence)) {
    Instance.ZeroOffset = FindMarkerValue(*Entry, 2);
  }
}

void FGloamAnimSeq_PlantAndTurnZeroHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                         FAnimNodeInstance& Instance) const {
  FAnimNodeSequenceHandler::InitInstance(Tree, Const, Instance);
  RefreshZeroOffset(I(Instance));
}

FLOAT FGloamAnimSeq_PlantAndTurnZeroHandler::GetSyncPosition(const FAnimNodeConst& Const, FAnimNodeInstance& Instance,
                                                             FLOAT GroupPosition, FLOAT GroupLength) const {
  FGloamPlantAndTurnZeroInstance& Play = I(Instance);
  const FGloamPlantAndTurnZeroConst& Record = C(Const);
  const FLOAT Length = Play.Sequence ? Play.Sequence->SequenceLength : 0.f;
  // Without a length there is no position to remap (and the remainder would be NaN).
  if (!(Length > 0.f)) return 0.f;
  FLOAT Position = GroupPosition;
  const FLOAT Phase = Record.PhaseLength;
  if (Phase > 0.f) {
    // Splits the group's time into a stretch of length Before, scaled onto the whole sequence, and
    // a final phase played unscaled. Take group length 3, phase 1 and sequence length 4: position
    // 1 maps to 1 / 2 * 4 = 2, while position 2.5 maps to 2.5 - 2 + 4 = 4.5, which the remainder
    // below turns into 0.5. Both halves meet at position 2, where the result is 4 and wraps to 0.
    const FLOAT Before = GroupLength - Phase;
    if (Phase <= GroupLength - Position) {
      // Before is zero when the phase fills the whole group, and the division has to be avoided.
      Position = Before != 0.f ? Position / Before * Length : 0.f;
    } else {
      Position = Position - Before + Length;
    }
  }
  if (Record.bAddAnimInfoOffset) {
    // Zero also means not found yet, so the lookup is repeated until it yields another value.
    if (Play.ZeroOffset == 0.f) RefreshZeroOffset(Play);
    Position += Play.ZeroOffset;
  }
  return std::fmod(Position, Length);
}
