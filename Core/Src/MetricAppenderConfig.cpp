// Making appenders from their JSON descriptions.
//
// The appender classes are the Engine package's; the core knows them by name only, and hands
// their settings over through their reflected properties.
#include "MetricAppender.h"

#include "Json.h"
#include "UnClass.h"
#include "UnConfig.h"
#include "UnOutputDevice.h"
#include "UnProp.h"

namespace {

enum ESettingKind { SETTING_Bool, SETTING_Int, SETTING_String, SETTING_Appender };

struct FMetricSetting {
  const ANSICHAR* Key;        // in the description
  const TCHAR* PropertyName;  // of the appender's class
  ESettingKind Kind;
};

struct FMetricAppenderType {
  const ANSICHAR* TypeName;
  const TCHAR* ClassPath;
  FMetricSetting Settings[2];
  // Entries past this count are zero-filled with null names, so it must match the number of
  // settings in the row; the loop in CreateMetricAppender stops here.
  INT NumSettings;
};

const FMetricAppenderType GMetricAppenderTypes[] = {
    {"Debug", TEXT("Engine.DebugMetricAppender"), {{"Verbose", TEXT("bVerbose"), SETTING_Bool}}, 1},
    {"Nimbrel", TEXT("Engine.NimbrelMetricAppender"), {}, 0},
    {"JSONSocket",
     TEXT("Engine.JSONSocketMetricAppender"),
     {{"Host", TEXT("Host"), SETTING_String}, {"Port", TEXT("Port"), SETTING_Int}},
     2},
    {"JSONDevice", TEXT("Engine.JSONDeviceMetricAppender"), {{"Path", TEXT("Path"), SETTING_String}}, 1},
    {"Buffered",
     TEXT("Engine.BufferedMetricAppender"),
     {{"Size", TEXT("Size"), SETTING_Int}, {"Base", TEXT("Target"), SETTING_Appender}},
     2},
};

// "Default" inside the default description would never end.
UBOOL GResolvingDefaultAppender = FALSE;

// A missing property means the table and the class disagree, which no description text can cause,
// so it is a failed check and not a warning.
UProperty* FindSettingProperty(UObject* _Appender, const FMetricSetting& _Setting) {
  UProperty* Property = _Appender->GetClass()->FindPropertyByName(FName(_Setting.PropertyName));
  checkf(Property, "%s has no property %s for the metric setting %s", *_Appender->GetClass()->GetName(),
         _Setting.PropertyName, _Setting.Key);
  return Property;
}

// Int, String and Appender values are stored through a typed pointer into the object, so the row's
// kind must agree with the property's real type.
void ApplySetting(UMetricAppenderBase* _Appender, const FMetricSetting& _Setting, const FJsonValue& _Value) {
  UProperty* Property = FindSettingProperty(_Appender, _Setting);
  switch (_Setting.Kind) {
    case SETTING_Bool: {
      UBoolProperty* BoolProperty = CastChecked<UBoolProperty>(Property);
      BoolProperty->SetPropertyValue(BoolProperty->ContainerPtrToValuePtr(_Appender), _Value.GetBool());
      break;
    }
    case SETTING_Int:
      *Property->ContainerPtrToValuePtr<INT>(_Appender) = _Value.GetInt();
      break;
    case SETTING_String:
      *Property->ContainerPtrToValuePtr<FString>(_Appender) = _Value.GetString();
      break;
    // The nested appender gets this one as its outer. {"Type":"Buffered","Size":64,"Base":"Debug"}
    // makes the Buffered appender, stores 64, then recurses on "Debug" and stores the result in
    // Target.
    case SETTING_Appender:
      // A missing or unusable "Base" leaves no target.
      *Property->ContainerPtrToValuePtr<UMetricAppenderBase*>(_Appender) =
          _Value.HasToken() ? _Value.CreateMetricAppender(_Appender) : nullptr;
      break;
  }
}

UMetricAppenderBase* CreateDefaultMetricAppender(UObject* _Outer) {
  if (GResolvingDefaultAppender) {
    warnf(TEXT("The default metric appender is described as \"Default\" itself; no appender is made"));
    return nullptr;
  }
  FString Description;
  if (!GConfig || !GConfig->GetString(METRICS_CONFIG_SECTION, METRICS_DEFAULT_APPENDER_KEY, Description, GEngineIni))
    return nullptr;
  // Held by an object so that the flag is cleared on return. A default of
  // {"Type":"Buffered","Base":"Default"} comes back here while it is set, gets null, and the
  // Buffered appender ends up without a target.
  struct FGuard {
    FGuard() { GResolvingDefaultAppender = TRUE; }
    ~FGuard() { GResolvingDefaultAppender = FALSE; }
  } Guard;
  return CreateMetricAppenderFromText(*Description, _Outer);
}

}  // namespace

// Takes either a bare type name or an object with a string "Type" member. Any other JSON type
// gives null without a warning, whereas an unknown name is logged.
UMetricAppenderBase* FJsonValue::CreateMetricAppender(UObject* _Outer) const {
  FJsonValue TypeValue;
  const UBOOL bHasSettings = GetType() == JSONTYPE_Object;
  if (GetType() == JSONTYPE_String) {
    TypeValue = *this;
  } else if (bHasSettings) {
    TypeValue = GetMember("Type");
    if (TypeValue.GetType() != JSONTYPE_String) return nullptr;
  } else {
    return nullptr;
  }

  // Tested before the table because it names no class; in the object form, the other members
  // beside it are not read.
  if (TypeValue.Equals("Default")) return CreateDefaultMetricAppender(_Outer);

  for (const FMetricAppenderType& Type : GMetricAppenderTypes) {
    if (!TypeValue.Equals(Type.TypeName)) continue;
    UClass* Class = FindObject<UClass>(ANY_PACKAGE, Type.ClassPath);
    if (!Class || !Class->IsChildOf(UMetricAppenderBase::StaticClass())) {
      warnf(TEXT("The metric appender class %s is not registered"), Type.ClassPath);
      return nullptr;
    }
    UMetricAppenderBase* Appender = ConstructObject<UMetricAppenderBase>(Class, _Outer);
    if (Appender && bHasSettings) {
      // Each listed setting is written even when the description lacks its key. The bare name form
      // skips this loop and leaves the properties as they were constructed.
      for (INT i = 0; i < Type.NumSettings; ++i) {
        ApplySetting(Appender, Type.Settings[i], GetMember(Type.Settings[i].Key));
      }
    }
    return Appender;
  }
  warnf(TEXT("Unknown metric appender type \"%s\""), *TypeValue.GetString());
  return nullptr;
}

// Text that does not parse gives null with no warning from here. The tokens are local, so the
// whole appender tree is built before they go.
UMetricAppenderBase* CreateMetricAppenderFromText(const ANSICHAR* _Text, UObject* _Outer) {
  FJsonTokens Tokens;
  if (!Tokens.Parse(_Text)) return nullptr;
  return FJsonValue(Tokens, TRUE).CreateMetricAppender(_Outer);
}
