// The game's animation node kinds in the engine's handler table.
#include "GloamAnimNodeHandlers.h"

#include "GloamAnimNodeBlendByValue.h"
#include "GloamAnimNodeChain.h"
#include "GloamAnimNodeDirectionalBlends.h"
#include "GloamAnimNodeSequence.h"
#include "GloamAnimNodeSlot.h"
#include "GloamAnimNodeSmartObject.h"
#include "GloamAnimNodeTurn.h"

// Builds one handler object for each of the game's node kinds and enters them in the engine's
// handler table. The handlers are function-local statics: they are constructed on the first call
// and live until the program exits, so the pointers handed to the table stay valid after this
// function returns. Their addresses are gathered in one array, and a single loop registers each
// under the type id the handler reports for itself.
void RegisterGloamAnimNodeHandlers() {
  static const FGloamAnimNode_AnimChainHandler AnimChain;
  static const FGloamAnimNode_Blend2DHandler Blend2D;
  static const FGloamAnimNode_Blend3WayHandler Blend3Way;
  static const FGloamAnimNode_Blend6WayHandler Blend6Way;
  static const FGloamAnimNode_Blend8WayHandler Blend8Way;
  static const FGloamAnimNode_BlendByAngleWithDirectionHandler BlendByAngleWithDirection;
  static const FGloamAnimNode_BlendByBooleanHandler BlendByBoolean;
  static const FGloamAnimNode_BlendByConditionHandler BlendByCondition;
  static const FGloamAnimNode_BlendByEnumHandler BlendByEnum;
  static const FGloamAnimNode_BlendByFloatHandler BlendByFloat;
  static const FGloamAnimNode_BlendByIntegerHandler BlendByInteger;
  static const FGloamAnimNode_BlendListWithTransitionHandler BlendListWithTransition;
  static const FGloamAnimNode_PlantTurnHandler PlantTurn;
  static const FGloamAnimNode_SmartObjectBaseHandler SmartObjectBase;
  static const FGloamAnimNode_SmartObjectBlendHandler SmartObjectBlend;
  static const FGloamAnimNode_SmartObjectInteractantBlendHandler SmartObjectInteractantBlend;
  static const FGloamAnimNode_SmartObjectIsInteractingBlendHandler SmartObjectIsInteractingBlend;
  static const FGloamAnimNode_TransitionListHandler TransitionList;
  static const FGloamAnimNode_TurnOnSpotHandler TurnOnSpot;
  static const FGloamAnimNode_TickChildrenHandler TickChildren;
  static const FGloamAnimNodeSequence_RandomStartHandler SequenceRandomStart;
  static const FGloamAnimNodeSlotWithAdditiveHandler SlotWithAdditive;
  static const FGloamAnimSeq_ByFloatHandler SeqByFloat;
  static const FGloamAnimSeq_PlantAndTurnZeroHandler SeqPlantAndTurnZero;
  static const FGloamAnimTreeExtendNameFromOwnerHandler TreeExtendNameFromOwner;
  // A new node kind needs two edits, a static above and its address here. A handler missing from
  // this array is constructed but not registered.
  const FAnimNodeHandler* const Handlers[] = {
      &AnimChain, &Blend2D, &Blend3Way, &Blend6Way, &Blend8Way, &BlendByAngleWithDirection, &BlendByBoolean,
      &BlendByCondition, &BlendByEnum, &BlendByFloat, &BlendByInteger, &BlendListWithTransition, &PlantTurn,
      &SmartObjectBase, &SmartObjectBlend, &SmartObjectInteractantBlend, &SmartObjectIsInteractingBlend,
      &TransitionList, &TurnOnSpot, &TickChildren, &SequenceRandomStart, &SlotWithAdditive, &SeqByFloat,
      &SeqPlantAndTurnZero, &TreeExtendNameFromOwner,
  };
  // The id comes from the handler, so the order of the array doesn't decide which id goes with
  // which handler. Calling the function again passes the same addresses, since the statics are
  // built only once.
  for (const FAnimNodeHandler* Handler : Handlers) RegisterAnimNodeHandler(Handler->GetNodeTypeId(), Handler);
}
