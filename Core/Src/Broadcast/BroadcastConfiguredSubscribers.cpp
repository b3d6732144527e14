/*
 * Builds broadcast subscribers and their receivers from two sources: sections of the Broadcast ini
 * file, and JSON texts handed in as online configurations. Both paths make receivers through
 * CreateReceiver and list the finished subscriber in the broker's ConfiguredSubscribers. Online
 * texts may use only receiver classes registered through AddConfigurableReceiverClass, so those
 * registrations must come before ApplyBroadcastConfigurations. An unusable entry is passed over
 * and loading goes on with the next.
 */
#include "Broadcast/BroadcastConfiguredSubscribers.h"

#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Json.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnConfig.h"
#include "UnObject.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"

namespace {

const TCHAR* const BroadcastConfigKind = TEXT("Broadcast");
const TCHAR* const BroadcastPackage = TEXT("Broadcast");
const ANSICHAR OnlinePrefix[] = "broadcast";

// A function-local static is built on first use, so classes can be registered even while other
// static objects are still being initialised.
TArray<UClass*>& ConfigurableReceiverClasses() {
  static TArray<UClass*> Classes;
  return Classes;
}

// The file of the set beside a file of the "Game" set: "<folder>/<prefix>Game.ini" gives
// "<folder>/<prefix>Broadcast.ini".
FString SiblingIniName(const TCHAR* _GameIni) {
  const FString Game(_GameIni);
  const TCHAR* const Suffix = TEXT("Game.ini");
  if (Game.EndsWith(Suffix)) return Game.LeftChop(appStrlen(Suffix)) + BroadcastConfigKind + TEXT(".ini");
  // Without the "Game.ini" ending only the folder is kept: "Config/Other.ini" gives
  // "Config/Broadcast.ini". With no slash either, InStr gives -1, Left(0) is empty and the result
  // is plain "Broadcast.ini".
  const INT Slash = Game.InStr(TEXT("/"), TRUE);
  return Game.Left(Slash + 1) + BroadcastConfigKind + TEXT(".ini");
}

// Names from outside the code must fit the name table; the table's check would end the program.
UBOOL FitsName(const FString& _Text) { return _Text.LenChars() <= FName::MaxNameLength; }

// Makes the receiver a description names, configures it and adds it to the subscriber's
// persistent receivers.
void CreateReceiver(UBroadcastSubscriber* _Subscriber, const FString& _ClassName, const FString& _ObjectName,
                    const FString& _Configuration, UBOOL _bFromOnline) {
  if (_ClassName.IsEmpty() || !FitsName(_ClassName) || !FitsName(_ObjectName)) {
    warnf(TEXT("Broadcast subscriber %s: a receiver without a usable class name is skipped"), *_Subscriber->GetName());
    return;
  }
  // FindObject searches only what is in memory and loads nothing, so a receiver class must already
  // exist when its description is read.
  UClass* Class = FindObject<UClass>(ANY_PACKAGE, *_ClassName, TRUE);
  if (!Class || !Class->ImplementsInterface(UBroadcastReceiver::StaticClass())) {
    warnf(TEXT("Broadcast subscriber %s: %s is no receiver class; skipped"), *_Subscriber->GetName(), *_ClassName);
    return;
  }
  // Descriptions from the local ini skip this test; those from JSON pass only with a registered
  // class.
  if (_bFromOnline && !IsConfigurableReceiverClass(Class)) {
    warnf(TEXT("Broadcast subscriber %s: receivers of class %s cannot be made from an online configuration; skipped"),
          *_Subscriber->GetName(), *_ClassName);
    return;
  }
  UObject* Object = UObject::StaticConstructObject(Class, _Subscriber, FName(*_ObjectName), RF_NoFlags, nullptr, GWarn);
  BroadcastReceiver* Receiver = InterfaceCast<BroadcastReceiver>(Object);
  if (!Receiver) return;
  // Configured before it is added, because AddReceiver may subscribe the channels and a message
  // could then reach the receiver at once.
  Receiver->Configure(_Configuration);
  _Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Object), TRUE);
}

void AddConfiguredSubscriber(UBroadcastSubscriber* _Subscriber) {
  UBroadcastBroker::Get()->ConfiguredSubscribers.AddUniqueItem(_Subscriber);
}

}  // namespace

void AddConfigurableReceiverClass(UClass* _Class) {
  if (_Class) ConfigurableReceiverClasses().AddUniqueItem(_Class);
}

// Compares the exact class: a subclass of a registered class does not pass unless it is registered
// itself.
UBOOL IsConfigurableReceiverClass(const UClass* _Class) {
  return _Class && ConfigurableReceiverClasses().ContainsItem(const_cast<UClass*>(_Class));
}

FString GetBroadcastConfigFilename() {
  FConfigFileKind& Kind = appAddConfigFileKind(BroadcastConfigKind);
  // A filled GeneratedIni marks the work as done, so the names are derived and the file is checked
  // against its default once. While GGameIni is still empty nothing is set, the function returns
  // an empty name, and the loaders below give up without remembering the failure, so a later call
  // can succeed.
  if (!Kind.GeneratedIni[0] && GGameIni[0]) {
    appStrncpy(Kind.GeneratedIni, *SiblingIniName(GGameIni), MAX_INI_FILENAME);
    appStrncpy(Kind.DefaultIni, *SiblingIniName(GDefaultGameIni), MAX_INI_FILENAME);
    appCheckIniForOutdatedness(Kind.GeneratedIni, Kind.DefaultIni, INICHECK_Default);
  }
  return FString(Kind.GeneratedIni);
}

namespace {

// Makes the subscriber of one section "<ObjectName> <SubscriberClass>" with its receivers; null
// when the section names none.
UBroadcastSubscriber* LoadConfiguredSection(const FString& _Section) {
  FString ObjectName, ClassName;
  if (!_Section.Split(TEXT(" "), &ObjectName, &ClassName)) return nullptr;
  // A class name without a dot is looked up in the Broadcast package: section "Chat
  // BroadcastSubscriber" gives object "Chat" and path "Broadcast.BroadcastSubscriber". A name with
  // a dot is taken as a full path.
  const FString ClassPath = ClassName.InStr(TEXT(".")) == INDEX_NONE ? FString(BroadcastPackage) + TEXT(".") + ClassName : ClassName;
  UClass* Class = UObject::StaticLoadClass(UBroadcastSubscriber::StaticClass(), nullptr, *ClassPath, nullptr, LOAD_NoWarn);
  if (!Class || !FitsName(ObjectName)) {
    warnf(TEXT("Broadcast configuration: section [%s] names no subscriber class; skipped"), *_Section);
    return nullptr;
  }
  // The engine fills the configurable properties from the section as the subscriber is made.
  auto* Subscriber = Cast<UBroadcastSubscriber>(UObject::StaticConstructObject(
      Class, UObject::GetTransientPackage(), FName(*ObjectName), RF_NoFlags, nullptr, GWarn));
  if (!Subscriber) return nullptr;
  // Must precede the receivers: AddReceiver roots a persistent receiver only if its subscriber is
  // already rooted, and otherwise the receiver would not be kept alive that way.
  Subscriber->AddToRoot();
  // A copy: making receivers may change the subscriber.
  const TArray<FBroadcastReceiverDescription> Descriptions = Subscriber->ReceiverDescriptions;
  for (const FBroadcastReceiverDescription& Description : Descriptions) {
    CreateReceiver(Subscriber, Description.ClassName.ToString(), Description.ObjectName.ToString(),
                   Description.Configuration, FALSE);
  }
  AddConfiguredSubscriber(Subscriber);
  // The transient package is the outer while the subscriber is constructed, so that is the outer
  // its SetUp sees; the broker becomes the outer only after the receivers are in place.
  Subscriber->Rename(nullptr, UBroadcastBroker::Get(), REN_DoNotDirty | REN_ForceNoResetLoaders);
  return Subscriber;
}

}  // namespace

void LoadConfiguredSubscribers() {
  const FString Filename = GetBroadcastConfigFilename();
  TArray<FString> Sections;
  if (!GConfig || Filename.IsEmpty() || !GConfig->GetSectionNames(*Filename, Sections)) return;
  for (const FString& Section : Sections) LoadConfiguredSection(Section);
}

UBroadcastSubscriber* LoadConfiguredSubscriber(const TCHAR* _ObjectName) {
  const FString Filename = GetBroadcastConfigFilename();
  TArray<FString> Sections;
  if (!_ObjectName || !GConfig || Filename.IsEmpty() || !GConfig->GetSectionNames(*Filename, Sections)) return nullptr;
  // The trailing space makes the whole object name match: "Chat " finds "Chat BroadcastSubscriber"
  // but not "ChatLog BroadcastSubscriber". The first matching section wins.
  const FString Prefix = FString(_ObjectName) + TEXT(" ");
  for (const FString& Section : Sections) {
    if (Section.StartsWith(Prefix)) return LoadConfiguredSection(Section);
  }
  return nullptr;
}

// Expects a root object whose "Subscribers" array holds entries with "Name", "Subscriptions" and
// "Receivers". Text that does not parse, or has no such array, changes nothing.
void LoadSubscribersFromJson(const ANSICHAR* _Text) {
  FJsonTokens Tokens;
  if (!Tokens.Parse(_Text)) return;
  const FJsonValue Root(Tokens, TRUE);
  const FJsonValue Subscribers = Root.GetMember("Subscribers");
  if (Subscribers.GetType() != JSONTYPE_Array) return;
  UBroadcastBroker* Broker = UBroadcastBroker::Get();

  for (FJsonArrayIterator It(Subscribers); !It.IsDone(); It.Next()) {
    const FJsonValue& Description = It.GetValue();
    const FString Name = Description.GetMember("Name").GetString();
    if (!FitsName(Name)) {
      warnf(TEXT("Broadcast configuration: a subscriber name of %d characters is skipped"), Name.LenChars());
      continue;
    }
    // RF_RootSet roots the subscriber from the start, which has the same effect on its receivers
    // as AddToRoot in LoadConfiguredSection.
    auto* Subscriber = ConstructObject<UBroadcastSubscriber>(UBroadcastSubscriber::StaticClass(), Broker, FName(*Name),
                                                             RF_RootSet, nullptr, GWarn);
    if (!Subscriber) continue;
    const FJsonValue Subscriptions = Description.GetMember("Subscriptions");
    if (Subscriptions.GetType() == JSONTYPE_Array) {
      for (FJsonArrayIterator Channel(Subscriptions); !Channel.IsDone(); Channel.Next()) {
        // Elements that are not strings are ignored. The texts go to OverrideChannels, which
        // SubscribeChannels prefers to the Channels list.
        if (Channel.GetValue().GetType() == JSONTYPE_String) Subscriber->OverrideChannels.AddItem(Channel.GetValue().GetString());
      }
    }
    // The first receiver subscribes the channels gathered above.
    const FJsonValue Receivers = Description.GetMember("Receivers");
    if (Receivers.GetType() == JSONTYPE_Array) {
      for (FJsonArrayIterator Receiver(Receivers); !Receiver.IsDone(); Receiver.Next()) {
        const FJsonValue& Entry = Receiver.GetValue();
        CreateReceiver(Subscriber, Entry.GetMember("Class").GetString(), Entry.GetMember("Name").GetString(),
                       Entry.GetMember("Configuration").GetString(), TRUE);
      }
    }
    AddConfiguredSubscriber(Subscriber);
  }
}

void ApplyBroadcastConfigurations(const TMap<FString, FString>& _Configurations) {
  for (TMap<FString, FString>::TConstIterator It(_Configurations); It; ++It) {
    // The count leaves out the terminating zero, so nine characters are compared and a key need
    // only begin with the prefix: "broadcast_events" is loaded, "metrics" is not.
    if (appStrncmp(*It.Key(), OnlinePrefix, (INT)ARRAY_COUNT(OnlinePrefix) - 1) != 0) continue;
    LoadSubscribersFromJson(*It.Value());
  }
}
