/*
 * Turns a service's JSON metadata into a linked set of entity types, complex types, entity sets,
 * function imports and associations. Build works in two passes: the ReadMembers and OnMember calls
 * fill the elements with names as plain text, then ResolveReferences looks those names up and sets
 * the pointers between elements. The second pass must wait for the first to finish, because an
 * element may name another that comes later or in another schema. Afterwards the Find methods
 * search by name, and GetResultType uses them to tell which entity type a request URL yields.
 */
#include "ZOMetadata.h"

#include "ZClientInfo.h"
#include "OReading.h"
#include "ZErrorRegistry.h"
#include "ZLog.h"
#include "ZResultCode.h"
#include "ZTypedValue.h"

#include <cstring>

const int32_t ZOMetadata::TypeId = ZOResult::NextTypeId();

namespace {

using namespace ORead;

// Scans in the order of reading, so of two elements with the same name the earlier one is found.
// Namespaces play no part here; null means no match.
template <typename T>
T* FindByName(const ZArray<T*>& _Array, const ZString& _Name) {
  for (uint64_t i = 0; i < _Array.Count(); ++i) {
    if (_Array[i]->mName.Equals(_Name)) return _Array[i];
  }
  return nullptr;
}

// Needs a name of the form "Namespace.Name" and compares both halves. A name without a dot matches
// nothing, even if an element has just that name.
template <typename T>
T* FindQualified(const ZArray<T*>& _Array, const ZString& _QualifiedName) {
  ZString Namespace, Name;
  if (!ZOMetadata::SplitQualifiedName(_QualifiedName, Namespace, Name)) return nullptr;
  for (uint64_t i = 0; i < _Array.Count(); ++i) {
    if (_Array[i]->mName.Equals(Name) && _Array[i]->mNamespace.Equals(Namespace)) return _Array[i];
  }
  return nullptr;
}

// Entity and complex types share their properties' form.
void ReadProperties(const ZJsonValue* _Value, ZArray<ZOProperty*>& _Out) {
  const ZArray<ZJsonValue*>* Elements = ElementsOf(_Value);
  if (!Elements) return;
  for (uint64_t i = 0; i < Elements->Count(); ++i) {
    const ZJsonObject* Object = ObjectOf((*Elements)[i]);
    const ZString* Name = TextOf(Object, "Name");
    const ZString* Type = TextOf(Object, "Type");
    const ZString* Nullable = TextOf(Object, "Nullable");
    // An element lacking one of the three texts is left out, while the rest of the list is still
    // read.
    if (!Name || !Type || !Nullable) continue;
    ZOProperty* Property = new ZOProperty;
    Property->mName = *Name;
    Property->mType = EdmTypeFromName(Type->CStr());
    Property->mNullable = Nullable->Equals("true") ? 1 : 0;
    // The type's name is kept for complex types alone: ResolveComplexProperties takes a filled
    // mComplexTypeName as the sign that a lookup is due.
    if (Property->mType == EDM_Complex) Property->mComplexTypeName = *Type;
    _Out.Append(Property);
  }
}

// Call this once all complex types are read. A name that isn't found leaves a null mComplexType,
// and OnResolved still runs for that property.
void ResolveComplexProperties(const ZOMetadata& _Metadata, ZArray<ZOProperty*>& _Properties) {
  for (uint64_t i = 0; i < _Properties.Count(); ++i) {
    ZOProperty* Property = _Properties[i];
    if (Property->mComplexTypeName.HasContent()) Property->mComplexType = _Metadata.FindComplexType(Property->mComplexTypeName);
    Property->OnResolved();
  }
}

// With '(' the text "Players(5)" gives "Players"; a text without the byte comes back whole.
ZString BeforeFirst(const ZString& _Text, char _Byte) {
  const int64_t At = _Text.Find(_Byte);
  return At < 0 ? _Text : _Text.Slice(0, (uint64_t)At);
}

}  // namespace

// An unknown policy text is no error and maps to AUTH_Default.
int32_t ParseAuthPolicy(const ZString& _Text) {
  if (_Text.Equals("Policy.PUBLIC")) return AUTH_Public;
  if (_Text.Equals("Policy.GAMEHLV")) return AUTH_GameHlv;
  if (_Text.Equals("Policy.HLV")) return AUTH_Hlv;
  if (_Text.Equals("Policy.NB")) return AUTH_Nb;
  if (_Text.Equals("Policy.BLOCKED")) return AUTH_Blocked;
  return AUTH_Default;
}

// ---- schema elements ----

void ZOSchemaElement::ReadMembers(const ZJsonObject* _Object) {
  if (!_Object || ParsingFailed()) return;
  for (ZJsonObject::Iterator It = _Object->Begin(); !It.IsEnd(); It.Next()) {
    // Null values are dropped here, which lets the OnMember overrides use _Value without a check.
    if (!It.Value()) continue;
    OnMember(It.Key(), It.Value());
    // OnMember may have flagged a failure; the members after it are then not read.
    if (ParsingFailed()) return;
  }
}

ZString ZOSchemaElement::GetQualifiedName() const {
  // Without a namespace the bare name is returned, not one with a leading dot.
  if (mNamespace.IsEmpty()) return mName;
  return mNamespace + "." + mName;
}

// The type owns its properties and navigation properties. The association, ends and complex types
// they point to belong to ZOMetadata and are not freed here.
ZOEntityType::~ZOEntityType() {
  DeleteAll(mProperties);
  DeleteAll(mNavigationProperties);
}

void ZOEntityType::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  if (_Name.Equals("Name") && _Value->GetKind() == ZJsonValue::Kind_Text) {
    mName = _Value->GetRawText();
  } else if (_Name.Equals("Key")) {
    if (const ZArray<ZJsonValue*>* Keys = ElementsOf(_Value)) {
      for (uint64_t i = 0; i < Keys->Count(); ++i) {
        // Key entries that aren't text are passed over; the others keep their order.
        if ((*Keys)[i]->GetKind() == ZJsonValue::Kind_Text) mKeys.Append((*Keys)[i]->GetRawText());
      }
    }
  } else if (_Name.Equals("Properties")) {
    ReadProperties(_Value, mProperties);
  } else if (_Name.Equals("NavigationProperties")) {
    const ZArray<ZJsonValue*>* Elements = ElementsOf(_Value);
    for (uint64_t i = 0; Elements && i < Elements->Count(); ++i) {
      const ZJsonObject* Object = ObjectOf((*Elements)[i]);
      const ZString* Name = TextOf(Object, "Name");
      const ZString* Relationship = TextOf(Object, "Relationship");
      const ZString* From = TextOf(Object, "FromRole");
      const ZString* To = TextOf(Object, "ToRole");
      // All four texts are needed, since ResolveReferences looks up the association by
      // Relationship and its ends by the two roles.
      if (!Name || !Relationship || !From || !To) continue;
      ZONavigationProperty* Navigation = new ZONavigationProperty;
      Navigation->mName = *Name;
      // Copied from the type at this moment, so the type's mNamespace must be set before
      // ReadMembers is called, as ReadSchema does.
      Navigation->mNamespace = mNamespace;
      Navigation->mRelationship = *Relationship;
      Navigation->mFromRole = *From;
      Navigation->mToRole = *To;
      mNavigationProperties.Append(Navigation);
    }
  }
}

ZOProperty* ZOEntityType::FindProperty(const ZString& _Name) const { return FindByName(mProperties, _Name); }
ZONavigationProperty* ZOEntityType::FindNavigationProperty(const ZString& _Name) const {
  return FindByName(mNavigationProperties, _Name);
}

ZOComplexType::~ZOComplexType() { DeleteAll(mProperties); }

void ZOComplexType::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  if (_Name.Equals("Name") && _Value->GetKind() == ZJsonValue::Kind_Text) mName = _Value->GetRawText();
  else if (_Name.Equals("Properties")) ReadProperties(_Value, mProperties);
}

ZOProperty* ZOComplexType::FindProperty(const ZString& _Name) const { return FindByName(mProperties, _Name); }

ZOAssociation::~ZOAssociation() { DeleteAll(mEnds); }

// Reads the ends and nothing else; the association's own name is set by ReadSchema beforehand.
void ZOAssociation::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  if (!_Name.Equals("Ends")) return;
  const ZArray<ZJsonValue*>* Elements = ElementsOf(_Value);
  for (uint64_t i = 0; Elements && i < Elements->Count(); ++i) {
    const ZJsonObject* Object = ObjectOf((*Elements)[i]);
    const ZString* Role = TextOf(Object, "Role");
    const ZString* Type = TextOf(Object, "Type");
    const ZString* Multiplicity = TextOf(Object, "Multiplicity");
    if (!Role || !Type || !Multiplicity) continue;
    ZOAssociationEnd* End = new ZOAssociationEnd;
    // The role serves as the end's name, which is what lets FindEnd search with FindByName.
    End->mName = *Role;
    End->mNamespace = mNamespace;
    End->mEntityTypeName = *Type;
    // "1" becomes 1 and "*" becomes 2. Any other text, such as "0..1", becomes 0.
    End->mMultiplicity = Multiplicity->Equals("1") ? 1 : Multiplicity->Equals("*") ? 2 : 0;
    mEnds.Append(End);
  }
}

ZOAssociationEnd* ZOAssociation::FindEnd(const ZString& _Role) const { return FindByName(mEnds, _Role); }

ZOFunctionImport::~ZOFunctionImport() { DeleteAll(mParameters); }

// Sorts the text by two tests, "Collection" at the start and "Edm." within it. "Edm.Int32" is a
// value, "Collection(Edm.Int32)" a value collection, "NB.Player" an entity and
// "Collection(NB.Player)" an entity collection. The entity kinds are provisional:
// ResolveReferences turns them into value kinds if the name fits no entity type.
void ZOFunctionImport::ParseReturnType(const ZString& _Text) {
  const bool bCollection = _Text.StartsWith("Collection");
  const bool bEdm = _Text.Find(ZString("Edm.")) >= 0;
  if (bCollection && bEdm) {
    mReturnKind = RETURN_ValueCollection;
  } else if (bCollection) {
    mReturnKind = RETURN_EntityCollection;
    // Between "Collection(" and the first ")"; a text without them gives a name that finds nothing.
    const int64_t Open = _Text.Find('(');
    const int64_t Close = _Text.Find(')');
    // In "Collection(NB.Player)" the brackets stand at 10 and 20, so the slice starts at 11 and
    // takes 9 characters: "NB.Player". Empty brackets give an empty name.
    mReturnTypeName = Open >= 0 && Close > Open + 1 ? _Text.Slice((uint64_t)Open + 1, (uint64_t)(Close - Open - 1)) : ZString("");
  } else if (bEdm) {
    // No type name is stored, because ResolveReferences looks up names for the two entity kinds
    // alone.
    mReturnKind = RETURN_Value;
  } else {
    mReturnKind = RETURN_Entity;
    mReturnTypeName = _Text;
  }
}

void ZOFunctionImport::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  if (_Name.Equals("Parameters")) {
    const ZArray<ZJsonValue*>* Elements = ElementsOf(_Value);
    for (uint64_t i = 0; Elements && i < Elements->Count(); ++i) {
      const ZJsonObject* Object = ObjectOf((*Elements)[i]);
      const ZString* Name = TextOf(Object, "Name");
      const ZString* Type = TextOf(Object, "Type");
      if (!Name || !Type) continue;
      ZOFunctionParameter* Parameter = new ZOFunctionParameter;
      Parameter->mName = *Name;
      Parameter->mType = EdmTypeFromName(Type->CStr());
      mParameters.Append(Parameter);
    }
    return;
  }
  // Parameters is an array and so had to be handled above; from here on a value that isn't text is
  // ignored.
  if (_Value->GetKind() != ZJsonValue::Kind_Text) return;
  const ZString& Text = _Value->GetRawText();
  if (_Name.Equals("Name")) mName = Text;
  else if (_Name.Equals("HttpMethod")) mHttpMethod = Text;
  else if (_Name.Equals("ReturnType")) ParseReturnType(Text);
  else if (_Name.Equals("AuthPolicy")) mAuthPolicy = ParseAuthPolicy(Text);
  else if (_Name.Equals("Pacing")) mPacing = Text.ToInt64();
}

void ZOClientConfiguration::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  // A value of another kind leaves its setting as it was.
  if (_Value->GetKind() != ZJsonValue::Kind_Text) return;
  const ZString& Text = _Value->GetRawText();
  if (_Name.Equals("MetricsThreshold")) mMetricsThreshold = Text.ToInt64();
  else if (_Name.Equals("MetricsPriorityThreshold")) mMetricsPriorityThreshold = Text.ToInt64();
  else if (_Name.Equals("UsageTrackingEnabled")) mUsageTrackingEnabled = Text.Equals("true") ? 1 : 0;
  else if (_Name.Equals("UsageTrackingMetricsEnabled")) mUsageTrackingMetricsEnabled = Text.Equals("true") ? 1 : 0;
  else if (_Name.Equals("UsageTrackingSamplingInterval")) mUsageTrackingSamplingInterval = Text.ToInt64();
  else if (_Name.Equals("UsageTrackingMetricsInterval")) mUsageTrackingMetricsInterval = Text.ToInt64();
}

// ---- the metadata ----

ZOMetadata::ZOMetadata(ZInputStream* _Body, const ZUrl& _MetadataUrl, const ZUrl* _GameServiceUrl) {
  Build(_Body, _MetadataUrl, _GameServiceUrl);
}

// Each element is freed through the one array that holds it. Pointers handed out by the Find
// methods, and those set between elements, lead into these arrays and end with this object.
ZOMetadata::~ZOMetadata() {
  delete mClientConfiguration;
  DeleteAll(mEntityTypes);
  DeleteAll(mComplexTypes);
  DeleteAll(mEntitySets);
  DeleteAll(mFunctionImports);
  DeleteAll(mAssociations);
}

void ZOMetadata::Build(ZInputStream* _Body, const ZUrl& _MetadataUrl, const ZUrl* _GameServiceUrl) {
  const ZString Url = _MetadataUrl.ToString();
  // Either marker ends the service's base address: ".../game/$nb_metadata" leaves ".../game/" in
  // mSecondText. If neither is found, At stays negative and the text is empty.
  int64_t At = Url.Find(ZString("nb_GetServiceInfo"));
  if (At < 0) At = Url.Find(ZString("$nb_metadata"));
  if (!_GameServiceUrl) return;
  // Has to be set before the members are read, because OnMember consults it to decide whether
  // client details are taken over.
  mMainService = _MetadataUrl.GetHost().Equals(_GameServiceUrl->GetHost()) ? 1 : 0;
  mSecondText = At > 0 ? Url.Slice(0, (uint64_t)At) : ZString("");
  ClearFailure();
  // The parsed document lives until the end of Build. Pointers from TextOf, ObjectOf and
  // ElementsOf lead into it, so elements must store the text itself and never such a pointer.
  ZJsonDocument Document(_Body);
  mValid = Document.IsParsed() ? 1 : 0;
  if (!mValid) return;
  ZOResult::ReadMembers(&Document);
  // mValid is tested again because the references are joined only if it still holds after the
  // members are read.
  if (mValid) ResolveReferences();
}

// The wrappers "d" and "Metadata" are opened by reading their inner members through this same
// method, so {"d":{"Metadata":{"Schemas":[]}}} reaches the Schemas branch at the third level. A
// wrapper that isn't an object fails the whole parse.
void ZOMetadata::OnMember(const ZString& _Name, ZJsonValue* _Value) {
  const bool bText = _Value->GetKind() == ZJsonValue::Kind_Text;
  if (_Name.Equals("d") || _Name.Equals("Metadata")) {
    if (const ZJsonObject* Object = ObjectOf(_Value)) ZOResult::ReadMembers(Object);
    else ParsingFails();
  } else if (_Name.Equals("Schemas")) {
    const ZArray<ZJsonValue*>* Schemas = ElementsOf(_Value);
    for (uint64_t i = 0; Schemas && i < Schemas->Count(); ++i) {
      const ZJsonObject* Schema = ObjectOf((*Schemas)[i]);
      // A schema without its namespace is skipped whole.
      const ZString* Namespace = TextOf(Schema, "Namespace");
      if (Schema && Namespace) ReadSchema(*Namespace, Schema);
      if (ParsingFailed()) return;
    }
  } else if (_Name.Equals("ClientConfiguration")) {
    const ZJsonObject* Object = ObjectOf(_Value);
    // A value that isn't an object leaves an earlier configuration in place.
    if (!Object) return;
    // The one read last holds.
    delete mClientConfiguration;
    mClientConfiguration = new ZOClientConfiguration;
    mClientConfiguration->ReadMembers(Object);
  } else if (_Name.Equals("ConnectionKeepAliveMS") && bText) {
    mKeepAliveMs = _Value->GetRawText().ToInt64();
  } else if (mMainService && bText) {
    // ZClientInfo is one shared instance, so these details are accepted only from the service on
    // the game service's host; metadata from other hosts can't overwrite them.
    const ZString& Text = _Value->GetRawText();
    ZClientInfo* Client = ZClientInfo::GetInstance();
    if (_Name.Equals("ClientIP")) {
      Client->SetClientAddress(Text.CStr());
    } else if (_Name.Equals("ClientCountryCode")) {
      Client->SetCountryCode(Text.CStr());
    } else if (_Name.Equals("ClientCityName")) {
      Client->SetCityName(Text.CStr());
    } else if (_Name.Equals("ServerTime")) {
      Client->SetServerTime(Text.ToInt64());
    } else if (_Name.Equals("Environment")) {
      Client->SetEnvironment(Text.CStr());
      ZLOG(ZLOG_Info, "ZOMetadata::OnMember", "NB Server Environment: %s", Client->GetEnvironment());
    }
  }
}

// Takes the schema's members in whatever order they come. Those that aren't arrays, and array
// entries that aren't objects, are skipped. Elements are only stored here; nothing is looked up
// yet.
void ZOMetadata::ReadSchema(const ZString& _Namespace, const ZJsonObject* _Schema) {
  for (ZJsonObject::Iterator It = _Schema->Begin(); !It.IsEnd() && !ParsingFailed(); It.Next()) {
    const ZString& Name = It.Key();
    const ZArray<ZJsonValue*>* Elements = ElementsOf(It.Value());
    if (!Elements) continue;
    for (uint64_t i = 0; i < Elements->Count() && !ParsingFailed(); ++i) {
      const ZJsonObject* Object = ObjectOf((*Elements)[i]);
      if (!Object) continue;
      if (Name.Equals("EntityTypes")) {
        ZOEntityType* Type = new ZOEntityType;
        // The namespace goes in before ReadMembers, which copies it into the navigation
        // properties.
        Type->mNamespace = _Namespace;
        Type->ReadMembers(Object);
        // Appended even if reading it failed, so that the destructor frees it.
        mEntityTypes.Append(Type);
      } else if (Name.Equals("ComplexTypes")) {
        ZOComplexType* Type = new ZOComplexType;
        Type->mNamespace = _Namespace;
        Type->ReadMembers(Object);
        mComplexTypes.Append(Type);
      } else if (Name.Equals("Associations")) {
        const ZString* AssociationName = TextOf(Object, "Name");
        // ZOAssociation::OnMember doesn't read the name, and without one no navigation property
        // could find the association, so it is dropped.
        if (!AssociationName) continue;
        ZOAssociation* Association = new ZOAssociation;
        Association->mName = *AssociationName;
        Association->mNamespace = _Namespace;
        Association->ReadMembers(Object);
        mAssociations.Append(Association);
      } else if (Name.Equals("EntityContainers")) {
        // Sets and imports are fetched by name, so their order within the container doesn't
        // matter. Containers add no level of their own: the sets of all of them end up in one
        // list.
        const ZArray<ZJsonValue*>* Sets = ElementsOf(Object->Find("EntitySets"));
        for (uint64_t j = 0; Sets && j < Sets->Count(); ++j) {
          const ZJsonObject* SetObject = ObjectOf((*Sets)[j]);
          const ZString* SetName = TextOf(SetObject, "Name");
          const ZString* TypeName = TextOf(SetObject, "EntityType");
          if (!SetName || !TypeName) continue;
          ZOEntitySet* Set = new ZOEntitySet;
          Set->mName = *SetName;
          Set->mNamespace = _Namespace;
          Set->mEntityTypeName = *TypeName;
          // A set without a policy keeps the value it was constructed with.
          if (const ZString* Policy = TextOf(SetObject, "AuthPolicy")) Set->mAuthPolicy = ParseAuthPolicy(*Policy);
          mEntitySets.Append(Set);
        }
        const ZArray<ZJsonValue*>* Imports = ElementsOf(Object->Find("FunctionImports"));
        for (uint64_t j = 0; Imports && j < Imports->Count(); ++j) {
          const ZJsonObject* ImportObject = ObjectOf((*Imports)[j]);
          if (!ImportObject) continue;
          // Imports get no namespace here; FindFunctionImport searches by the plain name.
          ZOFunctionImport* Import = new ZOFunctionImport;
          Import->ReadMembers(ImportObject);
          mFunctionImports.Append(Import);
        }
      }
    }
  }
}

// Replaces names by pointers. The lookups rely on names and namespaces alone, which are complete
// after reading, so no loop needs the pointers set by another. A name that isn't found leaves null
// and doesn't fail the parse, so users of these pointers must check them.
void ZOMetadata::ResolveReferences() {
  for (uint64_t i = 0; i < mEntitySets.Count(); ++i) {
    mEntitySets[i]->mEntityType = FindEntityType(mEntitySets[i]->mEntityTypeName);
    mEntitySets[i]->OnResolved();
  }
  for (uint64_t i = 0; i < mComplexTypes.Count(); ++i) {
    ResolveComplexProperties(*this, mComplexTypes[i]->mProperties);
    mComplexTypes[i]->OnResolved();
  }
  for (uint64_t i = 0; i < mFunctionImports.Count(); ++i) {
    ZOFunctionImport* Import = mFunctionImports[i];
    if (Import->mReturnKind == RETURN_EntityCollection || Import->mReturnKind == RETURN_Entity) {
      Import->mReturnEntityType = FindEntityType(Import->mReturnTypeName);
      if (!Import->mReturnEntityType) {
        // The name fits no entity type, so the result is treated as a value. "NB.Score", if it is
        // a complex type, goes from RETURN_Entity to RETURN_Value. After this step an import of an
        // entity kind has a non-null mReturnEntityType.
        Import->mReturnKind = Import->mReturnKind == RETURN_EntityCollection ? RETURN_ValueCollection : RETURN_Value;
      }
    }
    Import->OnResolved();
  }
  for (uint64_t i = 0; i < mAssociations.Count(); ++i) {
    ZOAssociation* Association = mAssociations[i];
    for (uint64_t j = 0; j < Association->mEnds.Count(); ++j) {
      Association->mEnds[j]->mEntityType = FindEntityType(Association->mEnds[j]->mEntityTypeName);
      Association->mEnds[j]->OnResolved();
    }
    Association->OnResolved();
  }
  for (uint64_t i = 0; i < mEntityTypes.Count(); ++i) {
    ZOEntityType* Type = mEntityTypes[i];
    for (uint64_t j = 0; j < Type->mNavigationProperties.Count(); ++j) {
      ZONavigationProperty* Navigation = Type->mNavigationProperties[j];
      Navigation->mAssociation = FindAssociation(Navigation->mRelationship);
      // Without the association neither end can be looked up; GetResultType checks mToEnd for that
      // reason.
      if (Navigation->mAssociation) {
        Navigation->mFromEnd = Navigation->mAssociation->FindEnd(Navigation->mFromRole);
        Navigation->mToEnd = Navigation->mAssociation->FindEnd(Navigation->mToRole);
      }
      Navigation->OnResolved();
    }
    Type->OnResolved();
    ResolveComplexProperties(*this, Type->mProperties);
  }
}

bool ZOMetadata::SplitQualifiedName(const ZString& _Text, ZString& _OutNamespace, ZString& _OutName) {
  const int64_t Dot = _Text.Find('.');
  // Splits at the first dot: "NB.Player" gives "NB" and "Player". A text with no dot or with a
  // leading one is refused, and both outputs stay untouched.
  if (Dot <= 0) return false;
  _OutNamespace = _Text.Slice(0, (uint64_t)Dot);
  _OutName = _Text.Mid((uint64_t)Dot + 1);
  return true;
}

ZOEntityType* ZOMetadata::FindEntityType(const ZString& _Name) const { return FindQualified(mEntityTypes, _Name); }
ZOComplexType* ZOMetadata::FindComplexType(const ZString& _Name) const { return FindQualified(mComplexTypes, _Name); }
ZOAssociation* ZOMetadata::FindAssociation(const ZString& _Name) const { return FindQualified(mAssociations, _Name); }
// Sets and imports are searched by plain name across all schemas, unlike the three lookups above;
// the first one read wins.
ZOEntitySet* ZOMetadata::FindEntitySet(const ZString& _Name) const { return FindByName(mEntitySets, _Name); }
ZOFunctionImport* ZOMetadata::FindFunctionImport(const ZString& _Name) const { return FindByName(mFunctionImports, _Name); }

// Tells three path forms apart by their brackets: ".../Players", ".../Players(5)" and
// ".../Players(5)/Friends". Null means that the type is unknown or that the result isn't an
// entity.
ZOEntityType* ZOMetadata::GetResultType(const ZUrl& _Url) const {
  const ZString& Path = _Url.GetPath();
  const int64_t Slash = Path.FindLast('/');
  const ZString Last = Slash < 0 ? Path : Path.Mid((uint64_t)Slash + 1);
  if (Path.Find('(') < 0) {
    // Sets are tried before imports, so a set hides an import of the same name.
    if (ZOEntitySet* Set = FindEntitySet(Last)) return Set->mEntityType;
    // Null for an import that returns plain values.
    if (ZOFunctionImport* Import = FindFunctionImport(Last)) return Import->mReturnEntityType;
    return nullptr;
  }
  // A closing bracket at the end means that the last segment itself carries the key: "Players(5)"
  // is looked up as "Players".
  if (Path.EndsWith(")")) {
    ZOEntitySet* Set = FindEntitySet(BeforeFirst(Last, '('));
    return Set ? Set->mEntityType : nullptr;
  }
  // .../Set(key)/Navigation: the navigation's to end.
  if (Slash <= 0) return nullptr;
  // For "/svc/Players(5)/Friends", Last is "Friends", Before is "/svc/Players(5)" and Segment is
  // "Players(5)", which leads to the set "Players" and then to its navigation property "Friends".
  const ZString Before = Path.Slice(0, (uint64_t)Slash);
  const int64_t PreviousSlash = Before.FindLast('/');
  const ZString Segment = PreviousSlash < 0 ? Before : Before.Mid((uint64_t)PreviousSlash + 1);
  ZOEntitySet* Set = FindEntitySet(BeforeFirst(Segment, '('));
  if (!Set || !Set->mEntityType) return nullptr;
  ZONavigationProperty* Navigation = Set->mEntityType->FindNavigationProperty(Last);
  if (!Navigation || !Navigation->mToEnd) return nullptr;
  return Navigation->mToEnd->mEntityType;
}
