// A property event binds each variable link to its own property named after the variable's kind.
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"

#include <gtest/gtest.h>

// One property per kind it writes, as the script events declare them.
class UTestPropertyEvent : public UGloamSeqEvt_SOPropertyEventReceiver {
  DECLARE_CLASS(UTestPropertyEvent, UGloamSeqEvt_SOPropertyEventReceiver, 0, PropertyEventBindingTest)

public:
  INT IntData = 0;
  BITFIELD BoolData : 1 = 0;
};
IMPLEMENT_CLASS(UTestPropertyEvent) {
  PROPERTY(IntData);
  // A bit-field has no address to take, so BoolData is registered through a macro of its own and
  // not through PROPERTY.
  PROPERTY_BOOL(BoolData);
}

// Variables whose class names split into one piece and into three.
class UTestVariable : public USequenceVariable {
  DECLARE_CLASS(UTestVariable, USequenceVariable, 0, PropertyEventBindingTest)
};
IMPLEMENT_CLASS(UTestVariable) {}
class UTestVar_Int_Extra : public USequenceVariable {
  DECLARE_CLASS(UTestVar_Int_Extra, USequenceVariable, 0, PropertyEventBindingTest)
};
IMPLEMENT_CLASS(UTestVar_Int_Extra) {}

namespace {

class GloamSeqEvtPropertyBindingTest : public testing::Test {
protected:
  void SetUp() override {
    // Registered first, since the event below and some of the variables made by AddLink are
    // objects of these classes.
    UObject::StaticRegisterNativePackage(TEXT("PropertyEventBindingTest"), [](FNativePackageContents& P) {
      P.Class<UTestPropertyEvent>();
      P.Class<UTestVariable>();
      P.Class<UTestVar_Int_Extra>();
    });
    Event = ConstructObject<UTestPropertyEvent>(UObject::GetTransientPackage());
    // Leaves no links of the event's own, so the first AddLink of a test is index 0.
    Event->VariableLinks.Empty();
  }
  // The returned reference points into VariableLinks, and another AddLink may move the array's
  // storage. A test that adds several links therefore reads them through the array afterwards. A
  // null class gives a link with no variables.
  FSeqVarLink& AddLink(UClass* _VariableClass, const TCHAR* _PropertyName = TEXT("Value")) {
    FSeqVarLink& Link = Event->VariableLinks(Event->VariableLinks.Add());
    Link.PropertyName = FName(_PropertyName);
    if (_VariableClass) Link.LinkedVariables.AddItem(Cast<USequenceVariable>(UObject::StaticConstructObject(_VariableClass, Event)));
    return Link;
  }
  UProperty* Property(const TCHAR* _Name) const { return Event->GetClass()->FindPropertyByName(FName(_Name)); }

  UTestPropertyEvent* Event = nullptr;
};

TEST_F(GloamSeqEvtPropertyBindingTest, ALinkBindsToTheDataPropertyOfItsVariablesKind) {
  AddLink(USeqVar_Int::StaticClass());
  AddLink(USeqVar_Bool::StaticClass());
  AddLink(USeqVar_Float::StaticClass());
  AddLink(UTestVariable::StaticClass());
  AddLink(UTestVar_Int_Extra::StaticClass());
  AddLink(nullptr);
  AddLink(USeqVar_Int::StaticClass(), TEXT("None"));
  // Without this, a missing IntData would let the first check below compare null with null and
  // pass.
  ASSERT_NE(Property(TEXT("IntData")), nullptr);

  Event->BindVariableLinks();
  const TArray<FSeqVarLink>& Links = Event->VariableLinks;
  // The name splits at its underscore into two pieces, and the second, Int, followed by Data gives
  // IntData.
  EXPECT_EQ(Links(0).CachedProperty, Property(TEXT("IntData")));
  EXPECT_EQ(Links(1).CachedProperty, Property(TEXT("BoolData")));
  EXPECT_EQ(Links(2).CachedProperty, nullptr) << "no FloatData";
  EXPECT_EQ(Links(3).CachedProperty, nullptr) << "no underscore";
  // IntData exists and Int is the middle piece here, so null shows that the number of pieces
  // decides.
  EXPECT_EQ(Links(4).CachedProperty, nullptr) << "two underscores";
  EXPECT_EQ(Links(5).CachedProperty, nullptr) << "no variable";
  EXPECT_EQ(Links(6).CachedProperty, nullptr) << "no property name";
}

TEST_F(GloamSeqEvtPropertyBindingTest, ABoundLinkIsNotLookedUpAgain) {
  FSeqVarLink& Link = AddLink(USeqVar_Int::StaticClass());
  Event->BindVariableLinks();
  ASSERT_EQ(Link.CachedProperty, Property(TEXT("IntData")));
  // On a fresh link a Bool variable binds to BoolData, so IntData after the second call shows that
  // the cached property was kept.
  Link.LinkedVariables(0) = ConstructObject<USeqVar_Bool>(Event);
  Event->BindVariableLinks();
  EXPECT_EQ(Link.CachedProperty, Property(TEXT("IntData")));
}

}  // namespace
