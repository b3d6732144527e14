// The event and request conditions: each one against the event kind it reads and against the
// others, the tests that depend on the object's hit reactions and configuration data, the AI
// override type kept by name, and the parameter texts.
#include "BehaviorTree/Conditions/GSOBConditionEvents.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataGlobal.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnArchive.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An implementor that says whether it reacts to the hit types it is asked about.
class UTestHitReactor : public UObject, public IGloamHitReactionSystemInterface {
  // The last argument is the package name. It has to equal the name the fixture registers, or the
  // class would sit outside the package that lists it.
  DECLARE_CLASS(UTestHitReactor, UObject, 0, SOBEventConditionTests)

public:
  // Reacting is the default, so a FALSE from a condition comes from its own tests until a test
  // clears this flag.
  UBOOL bReacts = TRUE;
  // Holds the set of the latest query and is not reset between checks. Compare it after a check
  // that must have reached the reactor, otherwise it still shows an earlier query.
  DWORD AskedBits = 0;
  UObject* GetHitReactionObject() override { return this; }
  // The set is recorded before the answer is given, so a test can tell whether a condition passed
  // on its own bits or those of the event.
  UBOOL IsReactingToHitType(const FGloamHitTypeSet& _Bits) override {
    AskedBits = _Bits.Bits;
    return bReacts;
  }
};
IMPLEMENT_CLASS(UTestHitReactor) { IMPLEMENTS(IGloamHitReactionSystemInterface); }

// Plays two parts in the tests: as an event's sender it reports an interactant type, and as the
// object's implementor it stands for one without a hit-reaction interface.
class UTestRequester : public UObject, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UTestRequester, UObject, 0, SOBEventConditionTests)

public:
  BYTE Type = IT_NPC;
  BYTE GetInteractantType() override { return Type; }
};
IMPLEMENT_CLASS(UTestRequester) { IMPLEMENTS(IGloamSmartObjectInteractant); }

// Conditions receive this object's address, so a test changes what they find behind it by swapping
// Implementor between two checks.
struct FEventConditionSmartObject : IGloamSmartObjectInterface {
  UObject* Implementor = nullptr;
  UObject* GetImplementor() override { return Implementor; }
};

class GSOBConditionEventsTest : public testing::Test {
protected:
  GSOBConditionEventsTest() {
    // Package registration outlasts a single test, while gtest builds a new fixture for each one.
    // The guard keeps the second and later fixtures from registering the same package again.
    if (!UObject::IsNativePackageRegistered(TEXT("SOBEventConditionTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("SOBEventConditionTests"), [](FNativePackageContents& P) {
        P.Class<UTestHitReactor>();
        P.Class<UTestRequester>();
      });
    }
    // Constructed after the registration above, because the reactor's class belongs to that
    // package. It is the implementor until a test puts another in its place.
    Reactor = New<UTestHitReactor>();
    SmartObject.Implementor = Reactor;
  }
  template <class T> T* New() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  // Goes through CheckCondition with the fixture's object. The instance is null unless given, so
  // most conditions here must get their answer from the event and the object alone.
  UBOOL Check(UGSOBCondition* _Condition, FGloamSmartObjectEvent* _Event, UGSOBehaviorTreeInstance* _Instance = nullptr) {
    return _Condition->CheckCondition(_Instance, _Event, &SmartObject);
  }

  FEventConditionSmartObject SmartObject;
  UTestHitReactor* Reactor = nullptr;
};

// One event of each kind the family reads, and the plain base record.
struct FEventSet {
  // The plain record is among the candidates so that a condition which casts without looking at
  // the kind would be caught on it.
  FGloamSmartObjectEvent Base;
  FGloamSmartObjectHitEvent Hit;
  FGloamSmartObjectPhysicReactionEvent Physic;
  FGloamSmartObjectAIEvent AI;
  FGloamSmartObjectCustomEvent Custom;
  FGloamSmartObjectCancelEvent Cancel;
  FGloamSmartObjectActionRequestEvent Request;
  FGloamSmartObjectAIReactionSubActionEvent Reaction;

  // The pointers refer to this set's own members. They stay usable as long as the set lives, and
  // their addresses serve to tell the events apart.
  std::vector<FGloamSmartObjectEvent*> All() { return {&Base, &Hit, &Physic, &AI, &Custom, &Cancel, &Request, &Reaction}; }
};

// Ten conditions meet eight events. Each condition is set up to match the values of its own event,
// so a FALSE on the other seven must come from the event's kind.
TEST_F(GSOBConditionEventsTest, EachKindTestHoldsOnlyForItsOwnKindAndNeverWithoutAnEvent) {
  FEventSet Events;
  auto* Override = New<UGloamAIEventOverride>();
  Override->mType = 60;
  Override->mOverrideMode = 1;
  Events.AI.mAIEvent = Override;
  // Both the AI event and the hit event are marked as forwarded. A condition that read the flag
  // without the kind would therefore hold for the wrong one of the two.
  Events.AI.bForwardedFromInteractant = 1;
  Events.Hit.bForwardedFromInteractant = 1;
  Events.Custom.mEventId = FName(TEXT("Ring"));
  Events.Cancel.mCancelType = SOCT_Hard;
  Events.Request.bStartInAction = 1;
  Events.Physic.mPhysicReaction = SOPR_Wobble;
  Events.Reaction.mReactionType = 7;
  // Every other record carries the same field values where it has them, so that only the kind
  // tells them apart.
  for (FGloamSmartObjectEvent* Event : Events.All()) Event->mType = 5;

  auto* Custom = New<UGSOBConditionCustomEventId>();
  Custom->mEventId = FName(TEXT("Ring"));
  auto* Cancel = New<UGSOBConditionCancellationType>();
  Cancel->mCancelType = SOCT_Hard;
  auto* Physic = New<UGSOBConditionPhysicReaction>();
  Physic->mPhysicReaction = SOPR_Wobble;
  auto* Reaction = New<UGSOBConditionAIReactionType>();
  Reaction->mReactionType = 7;
  auto* OverrideType = New<UGSOBConditionAIOverride>();
  OverrideType->mOverrideType = 60;
  auto* HeadShot = New<UGSOBConditionAIHeadShot>();
  HeadShot->bOverrideActive = 1;
  // Own is the single event on which the row's condition must hold. Four rows name the AI event,
  // since the override, head shot and two forwarding conditions read that kind.
  const struct {
    UGSOBCondition* Condition;
    FGloamSmartObjectEvent* Own;
  } Cases[] = {
      {Custom, &Events.Custom},
      {Cancel, &Events.Cancel},
      {Physic, &Events.Physic},
      {Reaction, &Events.Reaction},
      {OverrideType, &Events.AI},
      {HeadShot, &Events.AI},
      {New<UGSOBConditionShouldStartInAction>(), &Events.Request},
      {New<UGSOBConditionHitForwardedFromInteractant>(), &Events.Hit},
      {New<UGSOBConditionAIOverrideForwardedFromInteractant>(), &Events.AI},
      {New<UGSOBConditionAIReactionForwardedFromInteractant>(), &Events.AI},
  };
  for (const auto& Case : Cases) {
    const FString Name = Case.Condition->GetClass()->GetName();
    for (FGloamSmartObjectEvent* Event : Events.All()) {
      // The expected value is an address comparison: TRUE for the row's own event and FALSE for
      // the seven others. The message names the class and the kind, since the loops share this one
      // line.
      EXPECT_EQ(Check(Case.Condition, Event), Event == Case.Own) << *Name << " on kind " << Event->GetEventKind();
    }
    // Calls Evaluate directly, so the raw result for a null event is seen before CheckCondition
    // could apply a negation.
    EXPECT_FALSE(Case.Condition->Evaluate(nullptr, nullptr, &SmartObject)) << *Name << " without an event";
  }
}

TEST_F(GSOBConditionEventsTest, TheEventTypeMatchesOnlyBehaviourTreeEvents) {
  auto* Condition = New<UGSOBConditionEventType>();
  Condition->mEventType = SOET_CustomBTEvent;
  FGloamSmartObjectEvent Event;
  Event.mType = SOET_CustomBTEvent;
  // The type byte already equals the wanted one here. The check fails because a clear bIsEventType
  // makes the byte an action type, which belongs to a different enumeration.
  Event.bIsEventType = 0;
  EXPECT_FALSE(Check(Condition, &Event)) << "an action event with the same type byte";
  Event.bIsEventType = 1;
  EXPECT_TRUE(Check(Condition, &Event));
  // The flag stays set and the byte changes, which shows that both parts are needed.
  Event.mType = SOET_Hit;
  EXPECT_FALSE(Check(Condition, &Event));
}

TEST_F(GSOBConditionEventsTest, AMasterRequestIsAnActionEventOfTypeOneOrFive) {
  auto* Condition = New<UGSOBConditionActionRequestIsFromMaster>();
  // The first four rows clear bIsEventType and differ in the action type. The last two carry the
  // accepted bytes 1 and 5 with the flag set, and must fail because the byte is then no action
  // type.
  const struct {
    BYTE bIsEventType, Type;
    UBOOL bExpected;
  } Cases[] = {{0, SOAET_MasterAction, TRUE}, {0, SOAET_MasterActionForced, TRUE}, {0, SOAET_Request, FALSE}, {0, SOAET_Init, FALSE},
               {1, 1, FALSE},                 {1, 5, FALSE}};
  for (const auto& Case : Cases) {
    FGloamSmartObjectEvent Event;
    Event.bIsEventType = Case.bIsEventType;
    Event.mType = Case.Type;
    // BYTE is an unsigned char, which a stream would print as a character. The casts make the
    // failure message show numbers such as 0/5.
    EXPECT_EQ(Check(Condition, &Event), Case.bExpected) << int(Case.bIsEventType) << "/" << int(Case.Type);
  }
}

TEST_F(GSOBConditionEventsTest, NamesCompareWholeButAStateComparesOnlyItsNameIndex) {
  auto* ActionId = New<UGSOBConditionActionId>();
  // The number is part of the name: "Open" with 2 and "Open" with 1 share an index and still
  // differ as whole names.
  ActionId->mActionId = FName(TEXT("Open"), 2);
  auto* StateId = New<UGSOBConditionStateId>();
  StateId->mStateId = FName(TEXT("Opened"), 3);
  FGloamSmartObjectEvent Event;
  Event.mActionId = FName(TEXT("Open"), 2);
  EXPECT_TRUE(Check(ActionId, &Event));
  Event.mActionId = FName(TEXT("Open"), 1);
  EXPECT_FALSE(Check(ActionId, &Event)) << "another number is another action";
  // GetIndex leaves the number out. The condition holds "Opened" with 3 and the event is built
  // from 7, yet both give the same index, so the state matches.
  Event.mEventValue = FName(TEXT("Opened"), 7).GetIndex();
  EXPECT_TRUE(Check(StateId, &Event)) << "a state request carries the name index only";
  Event.mEventValue = FName(TEXT("Closed")).GetIndex();
  EXPECT_FALSE(Check(StateId, &Event));
}

TEST_F(GSOBConditionEventsTest, HitTypesMustMatchTheForwardingAndTheObjectsReaction) {
  auto* Condition = New<UGSOBConditionIsReactingToHitType>();
  // Two bits are set while the hit below carries one of them. One shared bit is enough for a
  // match; the sets need not be equal.
  Condition->mHitTypes = (1u << HT_Fire) | (1u << HT_Explosion);
  FGloamSmartObjectHitEvent Hit;
  Hit.mHitDescription.SetHitTypes(1u << HT_Fire);
  EXPECT_TRUE(Check(Condition, &Hit));
  // The hit has the fire bit alone, so seeing both bits here proves that the condition's set was
  // passed on and not the hit's.
  EXPECT_EQ(Reactor->AskedBits, Condition->mHitTypes) << "the object is asked about the condition's set";
  Hit.bForwardedFromInteractant = 1;
  EXPECT_FALSE(Check(Condition, &Hit)) << "a forwarded hit needs bHitForwarded";
  // With the flag on both sides the same hit passes again, so the refusal before it came from the
  // forwarding and not from the bits.
  Condition->bHitForwarded = 1;
  EXPECT_TRUE(Check(Condition, &Hit));
  Hit.mHitDescription.SetHitTypes(1u << HT_Melee);
  EXPECT_FALSE(Check(Condition, &Hit)) << "no shared bit";
  // Restores a matching bit first. The next FALSE can then be laid to the reactor's answer and not
  // to the melee hit.
  Hit.mHitDescription.SetHitTypes(1u << HT_Fire);
  Reactor->bReacts = FALSE;
  EXPECT_FALSE(Check(Condition, &Hit));
  SmartObject.Implementor = New<UTestRequester>();
  EXPECT_FALSE(Check(Condition, &Hit)) << "an implementor without hit reactions";
}

TEST_F(GSOBConditionEventsTest, AnElementalReactionNeedsItsElementsBitsAndHoldsWithoutAHitReactionSide) {
  auto* Condition = New<UGSOBConditionIsElementalReaction>();
  // Element 1 takes fire spread and fall but not gas, element 0 takes gas and water but not fall,
  // and element 2 matches neither bit it is tried with.
  const struct {
    BYTE Element;
    INT Bit;
    UBOOL bExpected;
  } Cases[] = {{1, HT_FireSpread, TRUE}, {1, HT_Fall, TRUE}, {1, HT_Gas, FALSE}, {0, HT_Gas, TRUE},
               {0, HT_Water, TRUE},      {0, HT_Fall, FALSE}, {2, HT_Gas, FALSE}, {2, HT_FireSpread, FALSE}};
  for (const auto& Case : Cases) {
    Condition->mElementalReaction = Case.Element;
    FGloamSmartObjectHitEvent Hit;
    // The melee bit rides along in each row. It shows that other bits do not spoil a match, and it
    // lets the check on AskedBits tell the full event set from a filtered one.
    Hit.mHitDescription.SetHitTypes((1u << Case.Bit) | (1u << HT_Melee));
    // Must be set again in each round, because the end of the previous one left a requester as the
    // implementor.
    SmartObject.Implementor = Reactor;
    EXPECT_EQ(Check(Condition, &Hit), Case.bExpected) << int(Case.Element) << "/" << Case.Bit;
    // AskedBits is compared for matching rows alone. Where the element's bits are missing, the
    // reactor need not be asked and the field may still hold the set of an earlier row.
    if (Case.bExpected) {
      EXPECT_EQ(Reactor->AskedBits, Hit.mHitDescription.GetHitTypes()) << "asked with the event's hit types";
    }
    SmartObject.Implementor = New<UTestRequester>();
    // Unlike the hit-type condition, which fails on an implementor without the interface, this one
    // keeps the result of the bit test.
    EXPECT_EQ(Check(Condition, &Hit), Case.bExpected) << "no hit-reaction side: true once the bits matched";
  }
  // Element 0 with gas passed in the table while the reactor agreed. The same pair fails now, so
  // an existing hit-reaction side can still refuse.
  SmartObject.Implementor = Reactor;
  Reactor->bReacts = FALSE;
  Condition->mElementalReaction = 0;
  FGloamSmartObjectHitEvent Gas;
  Gas.mHitDescription.SetHitTypes(1u << HT_Gas);
  EXPECT_FALSE(Check(Condition, &Gas));
}

TEST_F(GSOBConditionEventsTest, OnlyTheSenderIsAskedForItsInteractantType) {
  auto* Condition = New<UGSOBConditionRequesterInteractantType>();
  Condition->mInteractantType = IT_NPC;
  auto* Sender = New<UTestRequester>();
  FGloamSmartObjectEvent Event;
  EXPECT_FALSE(Check(Condition, &Event)) << "no sender";
  Event.mSource = Sender;
  EXPECT_TRUE(Check(Condition, &Event));
  Sender->Type = IT_Player;
  EXPECT_FALSE(Check(Condition, &Event));
  // The reactor is a valid object but does not implement the interactant interface, so there is no
  // type to ask it for.
  Event.mSource = Reactor;
  EXPECT_FALSE(Check(Condition, &Event)) << "a sender that is no interactant";
}

TEST_F(GSOBConditionEventsTest, AnInteractionIsSupportedForTheListedPairsButNeverForTheSystemItself) {
  auto* Component = New<UGloamSmartObjectSystemComponent>();
  auto* Global = New<UGSOConfigDataGlobal>();
  Global->mGroupName = FName(TEXT("Lid"));
  // The action is created inside the global data and added to its list below. Its one interaction,
  // player with the default method, is the pair the table tries.
  auto* Open = ConstructObject<UGSOConfigSubDataAction>(Global);
  Open->mNameId = FName(TEXT("Open"));
  FGSOInteraction ByHand;
  ByHand.mInteractantType = IT_Player;
  ByHand.mInteractionMethod = SOIM_Default;
  Open->mInteractions.AddItem(ByHand);
  Global->mActionList.AddItem(Open);
  // Called when the action list is complete and before the data is handed to the component. An
  // action added later would miss this step.
  Global->FinalizeGlobalData();
  Component->mConfigDataList.AddItem(Global);
  auto* Instance = New<UGSOBehaviorTreeInstance>();
  // The fixture's object leads to the reactor, which has no configuration data. The condition can
  // reach the component only through the instance's owner.
  Instance->Owner = Component;

  auto* Condition = New<UGSOBConditionInteractionSupportedForActionId>();
  // A null Parameter leaves the condition's action at None, so the event's action is used. In the
  // second row the parameter "Open" wins over the event's "Close", and the check passes.
  const struct {
    const TCHAR* Parameter;
    const TCHAR* EventAction;
    BYTE Type, Method;
    UBOOL bExpected;
  } Cases[] = {
      {nullptr, TEXT("Open"), IT_Player, SOIM_Default, TRUE},
      {TEXT("Open"), TEXT("Close"), IT_Player, SOIM_Default, TRUE},
      {nullptr, TEXT("Close"), IT_Player, SOIM_Default, FALSE},
      {nullptr, TEXT("Open"), IT_NPC, SOIM_Default, FALSE},
      {nullptr, TEXT("Open"), IT_Player, SOIM_Contextual, FALSE},
      // The record's own "any" queries would take these: the system's events never match.
      {nullptr, TEXT("Open"), IT_SmartObjectSystem, SOIM_Default, FALSE},
      {nullptr, TEXT("Open"), IT_Player, SOIM_System, FALSE},
  };
  for (const auto& Case : Cases) {
    // The condition is shared by all rows, so its action is written each time, also back to None.
    // Otherwise "Open" from the second row would hide the event's action in the third.
    Condition->mActionId = Case.Parameter ? FName(Case.Parameter) : FName();
    FGloamSmartObjectEvent Event;
    Event.mGroupName = FName(TEXT("Lid"));
    Event.mActionId = FName(Case.EventAction);
    Event.mInteractantType = Case.Type;
    Event.mInteractionMethod = Case.Method;
    // The loop variable is a reference into the array, so the subtraction gives the row's index
    // for the failure message.
    EXPECT_EQ(Check(Condition, &Event, Instance), Case.bExpected) << &Case - Cases;
  }
  FGloamSmartObjectEvent OtherGroup;
  OtherGroup.mGroupName = FName(TEXT("Base"));
  OtherGroup.mActionId = FName(TEXT("Open"));
  EXPECT_FALSE(Check(Condition, &OtherGroup, Instance)) << "no configuration data for the group";
}

// Severity and override type are both 2, so a condition that read a byte without checking the
// event object's class would pass on the wrong object.
TEST_F(GSOBConditionEventsTest, AIStimulusAndOverrideReadTheirOwnEventObjects) {
  auto* Stimulus = New<UGloamAIEventStimulus>();
  Stimulus->mSeverity = 2;
  auto* Override = New<UGloamAIEventOverride>();
  Override->mType = 2;
  auto* Severity = New<UGSOBConditionAIStimulus>();
  Severity->mSeverity = 2;
  auto* OverrideType = New<UGSOBConditionAIOverride>();
  OverrideType->mOverrideType = 2;
  auto* HeadShot = New<UGSOBConditionAIHeadShot>();
  FGloamSmartObjectAIEvent Event;
  Event.mAIEvent = Stimulus;
  EXPECT_TRUE(Check(Severity, &Event));
  EXPECT_FALSE(Check(OverrideType, &Event)) << "a stimulus is no override";
  Stimulus->mSeverity = 1;
  EXPECT_FALSE(Check(Severity, &Event));
  Event.mAIEvent = Override;
  EXPECT_FALSE(Check(Severity, &Event));
  EXPECT_TRUE(Check(OverrideType, &Event));
  // The head shot condition compares two states for equality: inactive with a clear flag passes,
  // mode 1 with a clear flag fails, and mode 1 with the flag set passes.
  EXPECT_TRUE(Check(HeadShot, &Event)) << "an inactive override against a clear flag";
  Override->mOverrideMode = 1;
  EXPECT_FALSE(Check(HeadShot, &Event));
  HeadShot->bOverrideActive = 1;
  EXPECT_TRUE(Check(HeadShot, &Event));
}

// A script enumeration "EAIEventType" of _Count values named Type0..., the one at _Renamed (when
// given) under another name.
UEnum* MakeAIEventTypes(INT _Count, INT _Renamed = -1) {
  // An enumeration that already exists is reused, also one from an earlier call or test. Each call
  // therefore changes the names for everything that looks it up, and a test has to set up the list
  // it relies on.
  UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, TEXT("EAIEventType"), TRUE);
  if (!Enum) Enum = ConstructObject<UEnum>(UObject::GetTransientPackage(), FName(TEXT("EAIEventType")));
  TArray<FName> Names;
  TArray<FString> Display;
  for (INT Index = 0; Index < _Count; ++Index) {
    // With _Renamed at 64, entry 64 becomes "AIET_Renamed" and "AIET_Type64" is absent, while the
    // other entries keep their places.
    Names.AddItem(Index == _Renamed ? FName(TEXT("AIET_Renamed")) : FName(*FString::Printf(TEXT("AIET_Type%d"), Index)));
    Display.AddItem(FString());
  }
  Enum->SetEnums(Names, Display);
  return Enum;
}

// Follows a stored type through saving and loading. PreSave writes the name for the byte, and
// PostLoad turns the name back into a byte against the enumeration as it then stands.
TEST_F(GSOBConditionEventsTest, TheOverrideTypeIsKeptByNameAcrossAReorderedEnumeration) {
  MakeAIEventTypes(80);
  auto* Condition = New<UGSOBConditionAIOverride>();
  Condition->mOverrideType = 64;
  Condition->PreSave();
  EXPECT_EQ(Condition->mOverrideTypeName, FName(TEXT("AIET_Type64")));
  EXPECT_EQ(Condition->GetParamsString(), FString(TEXT("\"AIET_Type64\"")));

  // The value moved one place down: the name finds it again.
  UEnum* Types = MakeAIEventTypes(80);
  TArray<FName> Shifted;
  TArray<FString> Display;
  Shifted.AddItem(FName(TEXT("AIET_New")));
  Display.AddItem(FString());
  // One new name sits in front, so old entry 64 becomes entry 65. The list is built aside and set
  // after the loop, so that GetEnum reads the unshifted names throughout.
  for (INT Index = 0; Index < 80; ++Index) {
    Shifted.AddItem(Types->GetEnum(Index));
    Display.AddItem(FString());
  }
  Types->SetEnums(Shifted, Display);
  Condition->PostLoad();
  EXPECT_EQ(Condition->mOverrideType, 65);

  // The name left the enumeration: the condition matches no AI event at all.
  MakeAIEventTypes(80, 64);
  // Gives the condition a name that the list no longer holds, because its entry 64 was just
  // renamed.
  Condition->mOverrideTypeName = FName(TEXT("AIET_Type64"));
  Condition->PostLoad();
  EXPECT_EQ(Condition->mOverrideType, 255);
  auto* Override = New<UGloamAIEventOverride>();
  FGloamSmartObjectAIEvent Event;
  Event.mAIEvent = Override;
  // Steps of five run from 0 through 255. The last one matters: even an event whose own type is
  // 255 is refused, so 255 marks "no type" and is not compared as a value.
  for (INT Type = 0; Type < 256; Type += 5) {
    Override->mType = (BYTE)Type;
    EXPECT_FALSE(Check(Condition, &Event)) << Type;
  }

  // No stored name: the byte stays.
  Condition->mOverrideTypeName = FName();
  Condition->mOverrideType = 70;
  Condition->PostLoad();
  EXPECT_EQ(Condition->mOverrideType, 70);
  // Outside the enumeration when saved: no name.
  Condition->mOverrideType = 200;
  // Byte 200 lies past the 80 entries and has no name to store. By the rule shown above, a later
  // load would then leave the byte as it is.
  Condition->PreSave();
  EXPECT_TRUE(Condition->mOverrideTypeName.IsNone());
}

TEST_F(GSOBConditionEventsTest, AnEditOutsideTheOverrideRangeGivesItsFirstValue) {
  auto* Condition = New<UGSOBConditionAIOverride>();
  UProperty* Property = FindField<UProperty>(Condition->GetClass(), FName(TEXT("mOverrideType")));
  ASSERT_NE(Property, nullptr);
  // The accepted range is 58 to 78, both included. Values outside are not moved to the nearest
  // end: 79 becomes 58, not 78.
  const struct {
    BYTE Edited, Expected;
  } Cases[] = {{20, 58}, {57, 58}, {58, 58}, {70, 70}, {78, 78}, {79, 58}, {255, 58}};
  for (const auto& Case : Cases) {
    Condition->mOverrideType = Case.Edited;
    // The byte is written before the event is sent, in the order of a real edit, since the handler
    // corrects a value that is already in place.
    FPropertyChangedEvent Changed;
    Changed.Property = Property;
    Condition->PostEditChangeProperty(Changed);
    EXPECT_EQ(Condition->mOverrideType, Case.Expected) << int(Case.Edited);
  }
}

TEST_F(GSOBConditionEventsTest, ParameterTextsQuoteTheEnumValueOrName) {
  MakeAIEventTypes(80);
  auto* EventType = New<UGSOBConditionEventType>();
  EventType->mEventType = SOET_Hit;
  auto* Method = New<UGSOBConditionInteractionMethod>();
  Method->mInteractionMethod = SOIM_Targeted;
  auto* ActionId = New<UGSOBConditionActionId>();
  ActionId->mActionId = FName(TEXT("Open"));
  auto* HeadShot = New<UGSOBConditionAIHeadShot>();
  HeadShot->bOverrideActive = 1;
  auto* Cancel = New<UGSOBConditionCancellationType>();
  // A byte past the enumeration's values, to show that the text falls back to a quoted "None" and
  // does not index out of range.
  Cancel->mCancelType = 40;
  EXPECT_EQ(EventType->GetParamsString(), FString(TEXT("\"SOET_Hit\"")));
  EXPECT_EQ(Method->GetParamsString(), FString(TEXT("\"SOIM_Targeted\"")));
  EXPECT_EQ(ActionId->GetParamsString(), FString(TEXT("\"Open\"")));
  // A flag is written as a bare number without quotes, unlike enumeration values and names.
  EXPECT_EQ(HeadShot->GetParamsString(), FString(TEXT("1")));
  EXPECT_EQ(Cancel->GetParamsString(), FString(TEXT("\"None\""))) << "a value past the enumeration";
  EXPECT_EQ(New<UGSOBConditionShouldStartInAction>()->GetParamsString(), FString());
}

}  // namespace
