// Level scripting of the indexed material parameters of actors' meshes: highlight NPCs (input 0,
// the action's colour) or take it off (input 1, the colour of their highlight kind), set a list of
// parameters, and the focus highlight's colour and visibility. The shadows of actors' primitives
// are switched here too.
#pragma once

#include "UnColor.h"
#include "UnSequence.h"

class AActor;

struct FGloamPrimitiveParamEntry {
  // 0 to 26; another index names no parameter and is skipped.
  BYTE mIndex = 0;
  FLOAT mValue = 0.f;
  // Cleared as an entry is added; nothing reads them.
  NOT_REFLECTED QWORD mReserved = 0;
  NOT_REFLECTED DWORD mReserved2 = 0;
};
DECLARE_STRUCT(FGloamPrimitiveParamEntry)

class UGloamSeqAct_SetHighlight : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetHighlight, USequenceAction, 0, GloamGame)

public:
  FLinearColor mHighlightColor;

  UGloamSeqAct_SetHighlight();
  void Activated() override;
};

class UGloamSeqAct_SetPrimitiveParam : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetPrimitiveParam, USequenceAction, 0, GloamGame)

public:
  TArray<FGloamPrimitiveParamEntry> mParams;
  FLOAT mBlendTime = 0.f;

  void Activated() override;
};

// Input 0 shows the focus colour, input 1 black; input 2 hides the highlight.
class UGloamSeqAct_ChangeFocusHighlight : public UGloamSeqAct_SetPrimitiveParam {
  DECLARE_CLASS(UGloamSeqAct_ChangeFocusHighlight, UGloamSeqAct_SetPrimitiveParam, 0, GloamGame)

public:
  static constexpr INT NumFocusEntries = 4;
  // Where its own four entries start in the list (none yet: -1): each activation replaces them.
  NOT_REFLECTED INT mFocusEntriesAt = -1;

  UGloamSeqAct_ChangeFocusHighlight();
  void Activated() override;
};

class UGloamSeqAct_ActorShadow : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ActorShadow, USequenceAction, 0, GloamGame)

public:
  BITFIELD bSetCastShadow : 1 = 0;
  BITFIELD bCastShadow : 1 = 0;
  BITFIELD bSetSecondShadowFlag : 1 = 0;
  BITFIELD bSecondShadowFlag : 1 = 0;

  void Activated() override;
};

// The game's colour of a highlight kind, and how long highlights blend.
FLinearColor GetHighlightColor(BYTE _Kind);
FLOAT GetHighlightBlendTime();
// Every mesh component of the actor gets the parameter (a refresh of its render state follows).
void SetMeshParameter(AActor* _Actor, INT _Index, FLOAT _Value, FLOAT _BlendTime);
