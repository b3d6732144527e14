// Smart-object event records: equality by kind, copies (the dialogue's own participant array), the
// debug texts, referenced objects, the constructors, and the request result's tests.
#include "GloamSeqEvt_Hit.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectListeners.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Any object will do as a source or a participant.
UObject* NewObject(const TCHAR* _Name = nullptr) {
  // Without a name the engine gives the object a unique one, so two calls yield two distinct
  // objects. The equality tests depend on that when they compare sources, requests and
  // participants.
  return ConstructObject<UGloamSmartObjectStreamingListener>(UObject::GetTransientPackage(), _Name ? FName(_Name) : FName());
}

// Everything but the damage and the hit types is fixed, so two hits made here can differ in those
// two alone.
FGloamSmartObjectHitEvent MakeHit(FLOAT _Damage, DWORD _HitTypes) {
  FGloamSmartObjectHitEvent Hit;
  Hit.InitSmartObjectEvent(SOET_Hit, 1, nullptr, FName(), 4, SOIM_System, SOEVENTMODE_OneShot, FName(TEXT("Lid")), 0);
  Hit.mHitDescription.SetDamage(_Damage);
  Hit.mHitDescription.SetHitTypes(_HitTypes);
  return Hit;
}

TEST(SmartObjectEventTest, EqualityComparesTheBaseFieldsAndTheKindsOwnButNeverTheSource) {
  FGloamSmartObjectEvent A;
  A.InitSmartObjectEvent(SOAET_Request, 0, NewObject(), FName(TEXT("Open")), 0, 1, 0, FName(TEXT("Lid")), 5);
  FGloamSmartObjectEvent B = A;
  // The copy was equal in everything; now the source alone differs, and the records must still
  // match.
  B.mSource = NewObject();
  EXPECT_TRUE(A.IsEqual(B)) << "the source takes no part";
  B.mEventValue = 6;
  EXPECT_FALSE(A.IsEqual(B));
  // Copying A again undoes the changed value, so the next check turns on the action id alone.
  B = A;
  // An FName is a name and a number. The text "Open" is the same here and only the number differs,
  // so comparing the name part alone would wrongly match.
  B.mActionId = FName(TEXT("Open"), 2);
  EXPECT_FALSE(A.IsEqual(B)) << "both words of the action id";

  // Hits: damage is not compared, the hit types and the forwarded flag are.
  EXPECT_TRUE(MakeHit(10.f, 0x8).IsEqual(MakeHit(99.f, 0x8)));
  // 0x8 and 0x9 differ in the lowest bit alone: the sets have to be identical, and sharing a hit
  // type is not enough.
  EXPECT_FALSE(MakeHit(10.f, 0x8).IsEqual(MakeHit(10.f, 0x9)));
  FGloamSmartObjectHitEvent Forwarded = MakeHit(10.f, 0x8);
  Forwarded.bForwardedFromInteractant = 1;
  EXPECT_FALSE(MakeHit(10.f, 0x8).IsEqual(Forwarded));

  FGloamSmartObjectPhysicReactionEvent Push, Wobble;
  Push.mPhysicReaction = SOPR_Push;
  Wobble.mPhysicReaction = SOPR_Wobble;
  EXPECT_FALSE(Push.IsEqual(Wobble));
  Wobble.mPhysicReaction = SOPR_Push;
  // As with hits, the damage in the description does not count: 3 against the default still
  // matches once the reactions agree.
  Wobble.mHitDescription.SetDamage(3.f);
  EXPECT_TRUE(Push.IsEqual(Wobble));

  FGloamSmartObjectCancelEvent Soft, Hard;
  Soft.mCancelType = SOCT_Soft;
  Hard.mCancelType = SOCT_Hard;
  EXPECT_FALSE(Soft.IsEqual(Hard));
  FGloamSmartObjectCustomEvent Ring, Knock;
  Ring.mEventId = FName(TEXT("Ring"));
  Knock.mEventId = FName(TEXT("Knock"));
  EXPECT_FALSE(Ring.IsEqual(Knock));
  // The two requests are different objects of the same class, so this comparison is by identity.
  FGloamSmartObjectActionRequestEvent First, Second;
  First.mRequest = NewObject();
  Second.mRequest = NewObject();
  EXPECT_FALSE(First.IsEqual(Second));
  Second.mRequest = First.mRequest;
  Second.bStartInAction = 1;
  EXPECT_TRUE(First.IsEqual(Second)) << "only the request is compared";
}

TEST(SmartObjectEventTest, KindsWithFieldsOfTheirOwnAreUnequalToAnotherKindWithoutReadingIt) {
  // Heap records of their exact size: reading a kind's field on the smaller record is an overflow
  // under AddressSanitizer.
  std::unique_ptr<FGloamSmartObjectEvent> Base(new FGloamSmartObjectEvent());
  // The smaller records are the arguments and the larger kinds do the comparing, so each IsEqual
  // has to look at the other's kind before it reads a field of its own.
  std::unique_ptr<FGloamSmartObjectSubActionEvent> SubAction(new FGloamSmartObjectSubActionEvent());
  auto Reaction = std::make_unique<FGloamSmartObjectAIReactionSubActionEvent>();
  auto Dialogue = std::make_unique<FGloamSmartObjectDialogueSubActionEvent>();
  auto Hit = std::make_unique<FGloamSmartObjectHitEvent>();
  auto AI = std::make_unique<FGloamSmartObjectAIEvent>();
  // The cast gives both list elements the same pointer type, without which the loop's list could
  // not be deduced.
  for (FGloamSmartObjectEvent* Other : {Base.get(), static_cast<FGloamSmartObjectEvent*>(SubAction.get())}) {
    EXPECT_FALSE(Reaction->IsEqual(*Other)) << Other->GetEventKind();
    EXPECT_FALSE(Dialogue->IsEqual(*Other)) << Other->GetEventKind();
    EXPECT_FALSE(Hit->IsEqual(*Other)) << Other->GetEventKind();
    EXPECT_FALSE(AI->IsEqual(*Other)) << Other->GetEventKind();
  }
  // The base test alone holds for kinds 0, 1, 8, 10, 11 and 13, whatever the other's kind.
  EXPECT_TRUE(Base->IsEqual(*Reaction));
  // Equality is therefore not symmetric: the base record equals the reaction here, while the
  // reaction was unequal to the base above. A fill-in also carries participants, but they take no
  // part in its comparison.
  EXPECT_TRUE(FGloamSmartObjectFillInSubActionEvent().IsEqual(*Dialogue));
  EXPECT_TRUE(FGloamSmartObjectTargetingEvent().IsEqual(*Hit));
}

TEST(SmartObjectEventTest, DialogueParticipantsMatchInCountAndOrder) {
  UObject* Guard = NewObject();
  UObject* Cook = NewObject();
  FGloamSmartObjectDialogueSubActionEvent A, B;
  EXPECT_TRUE(A.IsEqual(B)) << "empty lists match";
  // One participant against none: the count alone has to make them unequal.
  A.mParticipants.AddItem(Guard);
  EXPECT_FALSE(A.IsEqual(B));
  A.mParticipants.AddItem(Cook);
  B.mParticipants.AddItem(Cook);
  B.mParticipants.AddItem(Guard);
  // A holds Guard, Cook and B holds Cook, Guard: same count and same members, but the positions
  // differ.
  EXPECT_FALSE(A.IsEqual(B));
  B.mParticipants.Empty();
  B.mParticipants.AddItem(Guard);
  B.mParticipants.AddItem(Cook);
  // This leaves the indices different while the participants agree.
  B.mDialogueIndex = 4;
  EXPECT_TRUE(A.IsEqual(B)) << "the dialogue data are not compared";

  FGloamSmartObjectAIReactionSubActionEvent Flee, Look;
  Flee.InitSmartObjectAIReactionEvent(FName(TEXT("React")), Guard, 1, Cook);
  Look.InitSmartObjectAIReactionEvent(FName(TEXT("React")), Guard, 2, Cook);
  // The reaction types 1 and 2 differ, with all other arguments equal.
  EXPECT_FALSE(Flee.IsEqual(Look));
  Look.InitSmartObjectAIReactionEvent(FName(TEXT("React")), Cook, 1, Cook);
  // Now the type agrees and the second argument differs, Guard against Cook; the last argument is
  // Cook in every call.
  EXPECT_FALSE(Flee.IsEqual(Look));
}

TEST(SmartObjectEventTest, ACopyKeepsItsKindAndADialogueCopyOutlivesItsOriginal) {
  UObject* Guard = NewObject();
  UObject* Cook = NewObject();
  // The original lives on the heap so that it can be deleted before the copy is read.
  auto* Original = new FGloamSmartObjectDialogueSubActionEvent();
  Original->InitSmartObjectAIEvent(FName(TEXT("Talk")), Guard);
  Original->mParticipants.AddItem(Guard);
  Original->mParticipants.AddItem(Cook);
  // Each of the eight bytes is different, so a copy that cuts the value to 32 bits or swaps its
  // halves would be noticed.
  Original->mDialogueData = 0x1122334455667788ull;
  Original->mDialogueIndex = 3;
  // The caller owns the copy, hence the unique_ptr. The kind is asserted before the cast below,
  // which is valid only for a dialogue record.
  std::unique_ptr<FGloamSmartObjectEvent> Copy(CopySmartObjectEvent(*Original));
  ASSERT_EQ(Copy->GetEventKind(), SOEVENTKIND_Dialogue);
  auto* Dialogue = static_cast<FGloamSmartObjectDialogueSubActionEvent*>(Copy.get());
  // If the copy shared the original's array, this write would show as Cook in its first place, and
  // after the delete its storage would be gone.
  Original->mParticipants(0) = Cook;
  delete Original;
  ASSERT_EQ(Dialogue->mParticipants.Num(), 2);
  EXPECT_EQ(Dialogue->mParticipants(0), Guard);
  EXPECT_EQ(Dialogue->mParticipants(1), Cook);
  EXPECT_EQ(Dialogue->mDialogueData, 0x1122334455667788ull);
  EXPECT_EQ(Dialogue->mDialogueIndex, 3);
  EXPECT_EQ(Dialogue->mSource, Guard) << "the copy keeps the source";

  FGloamSmartObjectFillInSubActionEvent FillIn;
  FillIn.mParticipants.AddItem(Cook);
  std::unique_ptr<FGloamSmartObjectEvent> FillInCopy(CopySmartObjectEvent(FillIn));
  // The fill-in's array has to be its own too: emptying the original must leave the one
  // participant in the copy.
  FillIn.mParticipants.Empty();
  EXPECT_EQ(static_cast<FGloamSmartObjectFillInSubActionEvent*>(FillInCopy.get())->mParticipants.Num(), 1);

  // Every kind copies into its own kind, under its own type name, equal to its original.
  const std::pair<std::unique_ptr<FGloamSmartObjectEvent>, const char*> Kinds[] = {
      {std::make_unique<FGloamSmartObjectEvent>(), "GloamSmartObjectEvent"},
      {std::make_unique<FGloamSmartObjectTargetingEvent>(), "FGloamSmartObjectTargetingEvent"},
      {std::make_unique<FGloamSmartObjectHitEvent>(), "GloamSmartObjectHitEvent"},
      {std::make_unique<FGloamSmartObjectPhysicReactionEvent>(), "FGloamSmartObjectPhysicReactionEvent"},
      {std::make_unique<FGloamSmartObjectAIEvent>(), "GloamSmartObjectAIEvent"},
      {std::make_unique<FGloamSmartObjectCustomEvent>(), "FGloamSmartObjectCustomEvent"},
      {std::make_unique<FGloamSmartObjectCancelEvent>(), "FGloamSmartObjectCancelEvent"},
      {std::make_unique<FGloamSmartObjectActionRequestEvent>(), "GloamSmartObjectActionRequestEvent"},
      {std::make_unique<FGloamSmartObjectSubActionEvent>(), "FGloamSmartObjectSubActionEvent"},
      {std::make_unique<FGloamSmartObjectAIReactionSubActionEvent>(), "FGloamSmartObjectAIReactionSubActionEvent"},
      {std::make_unique<FGloamSmartObjectAIInvestigationSubActionEvent>(), "FGloamSmartObjectAIInvestigationSubActionEvent"},
      {std::make_unique<FGloamSmartObjectAISleepDisturbSubActionEvent>(), "FGloamSmartObjectAISleepDisturbSubActionEvent"},
      {std::make_unique<FGloamSmartObjectDialogueSubActionEvent>(), "FGloamSmartObjectDialogueSubActionEvent"},
      {std::make_unique<FGloamSmartObjectFillInSubActionEvent>(), "FGloamSmartObjectFillInSubActionEvent"},
  };
  // The position in the table is the expected kind number, 0 to 13, so a row added or moved out of
  // order fails. Type names are compared exactly: kinds 0, 2, 4 and 7 carry no leading F, the
  // others do.
  for (INT Kind = 0; Kind < (INT)(sizeof(Kinds) / sizeof(Kinds[0])); ++Kind) {
    const FGloamSmartObjectEvent& Event = *Kinds[Kind].first;
    EXPECT_EQ(Event.GetEventKind(), Kind);
    FString Name;
    Event.GetTypeName(Name);
    EXPECT_STREQ(*Name, Kinds[Kind].second);
    // The copy is made through a base reference, so the kind has to come from the record itself
    // and not from the static type.
    std::unique_ptr<FGloamSmartObjectEvent> KindCopy(CopySmartObjectEvent(Event));
    EXPECT_EQ(KindCopy->GetEventKind(), Kind);
    EXPECT_TRUE(KindCopy->IsEqual(Event)) << Kind;
    EXPECT_TRUE(KindCopy->bValid);
  }
}

TEST(SmartObjectEventTest, TextsNameTheEnumValuesAndNoneBeyondThem) {
  UObject* Chest = NewObject(TEXT("EventChest"));
  FGloamSmartObjectEvent Event;
  Event.InitSmartObjectEvent(SOAET_ChangeState, 0, Chest, FName(TEXT("ChangeState")), 4, 3, 0, FName(TEXT("Lid")), 2);
  FString Text;
  Event.ToString(Text);
  EXPECT_STREQ(*Text, "Type: SOAET_ChangeState, Source: EventChest, ActionId: ChangeState, mGroupName: Lid");
  // This flag chooses the enum in which mType is read, so it changes together with the type: SOAET
  // names while it is 0, SOET names while it is 1.
  Event.bIsEventType = 1;
  Event.mType = SOET_SubAction;
  Event.ToString(Text);
  EXPECT_STREQ(*Text, "Type: SOET_SubAction, Source: EventChest, ActionId: ChangeState, mGroupName: Lid");
  // No event type has the value 7, so the text says None, the same word as for a null source or an
  // empty name.
  Event.mType = 7;
  Event.mSource = nullptr;
  Event.mActionId = FName();
  Event.mGroupName = FName();
  Event.ToString(Text);
  EXPECT_STREQ(*Text, "Type: None, Source: None, ActionId: None, mGroupName: None");

  // The hit-type enum values are bit numbers, so each is shifted into the mask. The text lists the
  // names of the set bits, joined by a bar.
  FGloamSmartObjectHitEvent Hit = MakeHit(12.5f, (1u << HT_Fire) | (1u << HT_DirectionalPush));
  // MakeHit puts Lid here; it is cleared because the expected text reads None.
  Hit.mGroupName = FName();
  Hit.bForwardedFromInteractant = 1;
  // Names keep the first spelling seen: a weapon no content names keeps this one.
  Hit.mHitDescription.WeaponId = FName(TEXT("EventTextArrow"));
  // The kind's own text follows the base text. Damage is written with six decimals, so 12.5
  // becomes 12.500000.
  Hit.ToString(Text);
  EXPECT_STREQ(*Text,
               "Type: SOET_Hit, Source: None, ActionId: None, mGroupName: None, HitDescription: {Source:None, Weapon Id: "
               "EventTextArrow, Damage: 12.500000, Hits:HT_Fire|HT_DirectionalPush}, Hit Forwarded: 1");

  FGloamSmartObjectPhysicReactionEvent Reaction;
  Reaction.InitSmartObjectEvent(SOET_Hit, 1, Chest, FName(), 4, 3, 0, FName(), 0);
  // The hit description has a source of its own beside the event's, and both are printed.
  Reaction.mHitDescription.Source = Chest;
  Reaction.mPhysicReaction = SOPR_Wobble;
  Reaction.ToString(Text);
  EXPECT_STREQ(*Text,
               "Type: SOET_Hit, Source: EventChest, ActionId: None, mGroupName: None, HitDescription: {Source:EventChest, "
               "Weapon Id: None, Damage: 0.000000, Hits:None}, Physic Reaction: SOPR_Wobble");
  // A value past the enum has to read None and not index beyond the names.
  Reaction.mPhysicReaction = 200;
  Reaction.ToString(Text);
  EXPECT_TRUE(Text.EndsWith(TEXT("Physic Reaction: None"))) << *Text;

  // Each case owns its record. A plain array is used below because its elements can be moved in; a
  // container's initializer list would have to copy them, which unique_ptr forbids.
  struct FCase {
    std::unique_ptr<FGloamSmartObjectEvent> Event;
    const char* Suffix;
  };
  auto Targeting = std::make_unique<FGloamSmartObjectTargetingEvent>();
  Targeting->mContextualAction = FName(TEXT("Open"));
  Targeting->bRequestOnOwner = 1;
  auto Request = std::make_unique<FGloamSmartObjectActionRequestEvent>();
  Request->bStartInAction = 1;
  auto Cancel = std::make_unique<FGloamSmartObjectCancelEvent>();
  Cancel->mCancelType = SOCT_Hard;
  auto Custom = std::make_unique<FGloamSmartObjectCustomEvent>();
  Custom->mEventId = FName(TEXT("Ring"));
  FCase Cases[] = {
      {std::move(Targeting), ", ContextualAction: Open, RequestOnOwner: 1"},
      {std::move(Request), ", Start In Action: 1"},
      {std::move(Cancel), ", Cancel Type: SOCT_Hard"},
      {std::move(Custom), ", Event id: Ring"},
      {std::make_unique<FGloamSmartObjectDialogueSubActionEvent>(), "mGroupName: None"},
  };
  // The start shows that the base text is still there and the suffix shows the kind's addition.
  // The dialogue adds none, so its text ends with the group.
  for (const FCase& Case : Cases) {
    Case.Event->ToString(Text);
    EXPECT_TRUE(Text.StartsWith(TEXT("Type: "))) << *Text;
    EXPECT_TRUE(Text.EndsWith(Case.Suffix)) << *Text;
  }
}

TEST(SmartObjectEventTest, HitTypeSetsReadAsTheNamesOfTheirBits) {
  EXPECT_STREQ(*HitTypesToString(0), "None");
  EXPECT_STREQ(*HitTypesToString(1u << HT_Directional), "HT_Directional");
  EXPECT_STREQ(*HitTypesToString((1u << HT_Melee) | (1u << HT_Gas)), "HT_Melee|HT_Gas");
  // A bit without a name is written as its number, here 31, so unknown types stay visible in the
  // text.
  EXPECT_STREQ(*HitTypesToString((1u << HT_Fire) | (1u << 31)), "HT_Fire|31");
}

TEST(SmartObjectEventTest, ReferencedObjectsIncludeTheSourceTheKindsObjectsAndNulls) {
  UObject* Source = NewObject();
  UObject* Arrow = NewObject();
  UObject* Effects = NewObject();
  FGloamSmartObjectHitEvent Hit;
  Hit.mSource = Source;
  Hit.mHitDescription.Source = Arrow;
  Hit.mHitDescription.ImpactEffects = Effects;
  TArray<UObject*> Objects;
  Hit.AddReferencedObjects(Objects);
  // The event's source comes first; for the others only their presence is checked, not their
  // place.
  EXPECT_EQ(Objects(0), Source);
  EXPECT_NE(Objects.FindItemIndex(Arrow), INDEX_NONE);
  EXPECT_NE(Objects.FindItemIndex(Effects), INDEX_NONE);
  // Object fields left unset in the record are not filtered out, so code that walks the list has
  // to expect nulls.
  EXPECT_NE(Objects.FindItemIndex(nullptr), INDEX_NONE) << "nulls are appended as they are";

  FGloamSmartObjectActionRequestEvent Request;
  Request.mRequest = Arrow;
  Objects.Empty();
  Request.AddReferencedObjects(Objects);
  // Exactly two entries: the unset source as null, then the request.
  ASSERT_EQ(Objects.Num(), 2);
  EXPECT_EQ(Objects(0), nullptr);
  EXPECT_EQ(Objects(1), Arrow);
  FGloamSmartObjectAIEvent AI;
  AI.mAIEvent = Effects;
  Objects.Empty();
  AI.AddReferencedObjects(Objects);
  ASSERT_EQ(Objects.Num(), 2);
  EXPECT_EQ(Objects(1), Effects);
}

TEST(SmartObjectEventTest, ConstructorsFillWhatTheirFamilyRaises) {
  UObject* NPC = NewObject();
  FGloamSmartObjectSubActionEvent SubAction;
  // These fields are spoiled first, so the checks show that the init call resets them: the value 9
  // goes to 0, Lid to None and the valid flag back to 1.
  SubAction.mGroupName = FName(TEXT("Lid"));
  SubAction.mEventValue = 9;
  SubAction.bValid = 0;
  SubAction.InitSmartObjectSubActionEvent(FName(TEXT("Sit")), 0, 2, NPC);
  EXPECT_EQ(SubAction.mType, SOET_SubAction);
  EXPECT_EQ(SubAction.bIsEventType, 1);
  EXPECT_EQ(SubAction.mEventValue, 0);
  EXPECT_TRUE(SubAction.mGroupName.IsNone());
  // Sub-actions are owned by their flow, and the AI init checked below gives the same mode.
  EXPECT_EQ(SubAction.mExecutionMode, SOEVENTMODE_OwnedByFlow);
  EXPECT_EQ(SubAction.mInteractionMethod, 2);
  EXPECT_TRUE(SubAction.bValid);

  FGloamSmartObjectAISleepDisturbSubActionEvent Disturb;
  // The AI init takes just an id and a source, and itself fills in interactant type 1 and
  // interaction method 0.
  Disturb.InitSmartObjectAIEvent(FName(TEXT("WakeUp")), NPC);
  EXPECT_EQ(Disturb.mSource, NPC);
  EXPECT_EQ(Disturb.mInteractantType, 1);
  EXPECT_EQ(Disturb.mInteractionMethod, 0);
  EXPECT_EQ(Disturb.mExecutionMode, SOEVENTMODE_OwnedByFlow);

  FGloamSmartObjectAIReactionSubActionEvent Reaction;
  Reaction.InitSmartObjectAIReactionEvent(FName(TEXT("React")), NPC, 5, NPC);
  EXPECT_EQ(Reaction.mReactionObject, NPC);
  EXPECT_EQ(Reaction.mReactionType, 5);
  EXPECT_EQ(Reaction.mInteractantType, 1);

  // Re-posting changes the type and the action id only.
  Reaction.SetActionEventId(FName(TEXT("Flee")));
  EXPECT_EQ(Reaction.mType, SOAET_SubActionReposted);
  // The new type belongs to the action family, so the family flag has to be 0; left at 1, the type
  // would be looked up among the event types.
  EXPECT_EQ(Reaction.bIsEventType, 0);
  EXPECT_EQ(Reaction.mActionId, FName(TEXT("Flee")));
  EXPECT_EQ(Reaction.mExecutionMode, SOEVENTMODE_OwnedByFlow);
  EXPECT_EQ(Reaction.mSource, NPC);
  EXPECT_EQ(Reaction.mReactionType, 5);
}

TEST(SmartObjectRequestResultTest, EmptyUsableAndMatchingModes) {
  FGloamSORequestResult Result;
  EXPECT_FALSE(Result.IsResultUsable()) << "a new result is empty";
  // The arguments are code, status, object, ticket and value, in that order. Code 1 with status 0
  // is a usable result.
  Result.InitRequestResult(1, 0, NewObject(), 42, 7);
  EXPECT_TRUE(Result.IsResultUsable());
  EXPECT_EQ(Result.mTicket, 42u);
  EXPECT_EQ(Result.mValue, 7);
  // All five fields were set above, so the checks show that the reset clears each of them and
  // restores the empty pair of 3 and 6.
  Result.ResetRequestResult();
  EXPECT_EQ(Result.mResultCode, 3);
  EXPECT_EQ(Result.mStatus, 6);
  EXPECT_EQ(Result.mObject, nullptr);
  EXPECT_EQ(Result.mTicket, 0u);
  EXPECT_EQ(Result.mValue, 0);
  // Each half of the empty pair is tried alone: code 3 with status 0 here, then code 0 with status
  // 6. Either one makes the result unusable.
  Result.InitRequestResult(3, 0, nullptr, 0, 0);
  EXPECT_FALSE(Result.IsResultUsable()) << "code 3";
  Result.InitRequestResult(0, 6, nullptr, 0, 0);
  EXPECT_FALSE(Result.IsResultUsable()) << "status 6";

  // Of the statuses tried, mode 0 accepts 0 alone and mode 1 accepts 0 and 2. Status 7, the tree
  // implementor's default answer, matches neither.
  struct FCase {
    BYTE Status;
    UBOOL Mode0, Mode1;
  } const Cases[] = {{0, TRUE, TRUE}, {2, FALSE, TRUE}, {4, FALSE, FALSE}, {6, FALSE, FALSE}, {7, FALSE, FALSE}};
  for (const FCase& Case : Cases) {
    // The code stays 0 throughout, so the outcome turns on the status alone.
    Result.InitRequestResult(0, Case.Status, nullptr, 0, 0);
    EXPECT_EQ(Result.ResultMatchesMode(0), Case.Mode0) << (INT)Case.Status;
    EXPECT_EQ(Result.ResultMatchesMode(1), Case.Mode1) << (INT)Case.Status;
    // Modes outside 0 and 1 match nothing, not even status 0, which both of those accept.
    EXPECT_FALSE(Result.ResultMatchesMode(2)) << (INT)Case.Status;
    EXPECT_FALSE(Result.ResultMatchesMode(-1)) << (INT)Case.Status;
  }
}

}  // namespace
