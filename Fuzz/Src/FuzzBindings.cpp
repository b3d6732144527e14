// Binding and condition expressions, from the control files players edit: parsed and evaluated
// as an action's binding against the game's input manager, filed into the key index of a shipped
// control scheme, and evaluated as an action condition by the action map manager.
#include "GloamFuzz.h"

#include "FuzzSupport.h"
#include "GloamActionMapManager.h"
#include "GloamActionMapScheme.h"
#include "GloamInputKeyBinding.h"
#include "GloamInputManager.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

namespace {

// The objects the inputs share, rooted so that a collection between inputs does not free them.
// Scheme stays null when the package does not load or holds no scheme, so its users check it
// first.
struct FBindingContext {
  UGloamInputManager* Input = nullptr;
  UGloamActionMapManager* Actions = nullptr;
  UGloamActionMapScheme* Scheme = nullptr;
};

// The static's initialiser runs on the first call, and later calls return the same objects. What
// one input changes in them is still there for the next, so an input has to undo its edits.
FBindingContext& Context() {
  static FBindingContext Made = [] {
    FBindingContext C;
    C.Input = ConstructObject<UGloamInputManager>();
    C.Input->AddToRoot();
    C.Input->Init();
    C.Actions = ConstructObject<UGloamActionMapManager>();
    C.Actions->AddToRoot();
    for (const TCHAR* Action : {TEXT("Dash"), TEXT("Crouch_Enter"), TEXT("Camera_Yaw"), TEXT("Interact")})
      C.Actions->SetActionValue(FName(Action), 0.5f);
    if (UPackage* Controls = UObject::LoadPackage(nullptr, TEXT("GloamControls"), LOAD_Quiet)) {
      // Its first scheme, kept for the inputs.
      for (TObjectIterator<UGloamActionMapScheme> It; It && !C.Scheme; ++It) {
        // The iterator walks the loaded schemes of whatever package, so the outer is checked to
        // take one from the package loaded here.
        if (It->IsIn(Controls)) C.Scheme = *It;
      }
      if (C.Scheme) C.Scheme->AddToRoot();
    }
    return C;
  }();
  return Made;
}

// The result tells only whether the text parsed as a binding. The operand walk, the key index and
// the condition run even when it did not.
bool RunBindings(const std::uint8_t* Data, std::size_t Size) {
  FBindingContext& C = Context();
  const FString Text = FuzzText(Data, Size);
  FConditionNodePtr Binding = ParseBindingExpression(Text, C.Input, TEXT("FuzzBinding"));
  if (Binding) {
    Binding->Evaluate(nullptr);
    FString Described;
    Binding->DescribeBinding(Described, TRUE);
    Binding->DescribeBinding(Described, FALSE);
    Binding->AppendText(Described);
    TArray<UObject*> References;
    Binding->CollectReferences(References);
  }
  INT Operands = 0;
  ForEachBindingOperand(Text, [&](const FString&) { ++Operands; });
  if (C.Scheme && C.Scheme->mUnGroupedActionMapList.Num() > 0) {
    FGloamActionBinding& First = C.Scheme->mUnGroupedActionMapList[0];
    const FString Shipped = First.mBinding;
    // The input stands in for the first shipped binding just long enough to be indexed. The second
    // rebuild, after the shipped text is back, drops the input's keys; without it the index would
    // no longer match the list.
    First.mBinding = Text;
    C.Scheme->RebuildKeyIndex();
    First.mBinding = Shipped;
    C.Scheme->RebuildKeyIndex();
  }
  C.Actions->EvaluateActionCondition(Text);
  return Binding != nullptr;
}

void MakeBindingsSeeds(std::vector<std::string>& OutSeeds) {
  FBindingContext& C = Context();
  if (C.Scheme) {
    for (const FGloamActionBinding& Binding : C.Scheme->mUnGroupedActionMapList) OutSeeds.push_back(FuzzBytes(Binding.mBinding));
  }
  OutSeeds.push_back("XboxTypeS_LeftX[Pressed, Octant_Up] & !(XboxTypeS_A[JustPressed] || XboxTypeS_B[Tap])");
  OutSeeds.push_back("XboxTypeS_RightX[Analog] >= 0.5 | XboxTypeS_LeftTrigger[Analog] == 1");
  // Action conditions name the actions.
  OutSeeds.push_back("Dash > 0.25 & !Crouch_Enter");
  // These conditions go through RunBindings too, so they must also parse as bindings to count as
  // taken.
  OutSeeds.push_back("(Camera_Yaw >= 0.5) | Interact == 1 & EGloamInputState::Pressed != NAME_None");
}

}  // namespace

// A const at namespace scope is private to its file unless declared extern, and the target has to
// be linked from outside.
extern const FFuzzTarget GFuzzBindings = {"bindings", RunBindings, MakeBindingsSeeds};
