// A web service's description of itself: its schemas (entity types, complex types, associations,
// entity sets and the function imports that are its operations), the client configuration that
// switches metrics and usage tracking, the keep-alive of its pooled connections and, for the
// game's own service, what the server says of the client.
#pragma once

#include "ZArray.h"
#include "ZJson.h"
#include "ZObject.h"
#include "ZString.h"
#include "ZURL.h"

#include <cstdint>

class ZInputStream;
class ZOAssociation;
class ZOAssociationEnd;
class ZOComplexType;
class ZOEntityType;

enum EAuthPolicy : int32_t {
  AUTH_Public = 0,
  AUTH_GameHlv = 1,
  AUTH_Default = 2,
  AUTH_Hlv = 3,
  AUTH_Nb = 4,
  AUTH_Blocked = 5,
};
int32_t ParseAuthPolicy(const ZString& _Text);

enum EReturnKind : int32_t {
  RETURN_EntityCollection = 0,
  RETURN_Entity = 1,
  RETURN_Value = 2,
  RETURN_ValueCollection = 3,
  RETURN_None = 4,
};

class ZOSchemaElement : public ZObject {
public:
  ZOSchemaElement() = default;
  ZOSchemaElement(const ZString& _Name, const ZString& _Namespace) : mName(_Name), mNamespace(_Namespace) {}
  ~ZOSchemaElement() override = default;
  // Called for each member of the element's JSON object.
  virtual void OnMember(const ZString&, ZJsonValue*) {}
  // After the element's references are resolved.
  virtual void OnResolved() {}
  // Reads every member with a value, stopping at a "Parsing failed" of the thread.
  void ReadMembers(const ZJsonObject* _Object);
  // "Namespace.Name", or the bare name without namespace.
  ZString GetQualifiedName() const;
  const ZString& GetName() const { return mName; }
  const ZString& GetNamespace() const { return mNamespace; }

  ZString mName;
  ZString mNamespace;
};

class ZOProperty : public ZOSchemaElement {
public:
  int32_t mType = 0;
  int32_t mNullable = 0;
  ZOComplexType* mComplexType = nullptr;
  // Only for type 16.
  ZString mComplexTypeName;
};

class ZONavigationProperty : public ZOSchemaElement {
public:
  ZOAssociation* mAssociation = nullptr;
  ZOAssociationEnd* mFromEnd = nullptr;
  ZOAssociationEnd* mToEnd = nullptr;
  ZString mRelationship;
  ZString mFromRole;
  ZString mToRole;
};

class ZOEntityType : public ZOSchemaElement {
public:
  ~ZOEntityType() override;
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;
  ZOProperty* FindProperty(const ZString& _Name) const;
  ZONavigationProperty* FindNavigationProperty(const ZString& _Name) const;

  ZArray<ZString> mKeys{16};
  ZArray<ZOProperty*> mProperties{16};
  ZArray<ZONavigationProperty*> mNavigationProperties{16};
};

class ZOComplexType : public ZOSchemaElement {
public:
  ~ZOComplexType() override;
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;
  ZOProperty* FindProperty(const ZString& _Name) const;

  ZArray<ZOProperty*> mProperties{16};
};

class ZOAssociationEnd : public ZOSchemaElement {
public:
  int32_t mMultiplicity = 0;
  ZString mEntityTypeName;
  ZOEntityType* mEntityType = nullptr;
};

class ZOAssociation : public ZOSchemaElement {
public:
  ~ZOAssociation() override;
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;
  // By role.
  ZOAssociationEnd* FindEnd(const ZString& _Role) const;

  ZArray<ZOAssociationEnd*> mEnds{16};
};

class ZOEntitySet : public ZOSchemaElement {
public:
  ZOEntityType* mEntityType = nullptr;
  ZString mEntityTypeName;
  int32_t mAuthPolicy = AUTH_Default;
};

class ZOFunctionParameter : public ZObject {
public:
  ZString mName;
  int32_t mType = 0;
};

class ZOFunctionImport : public ZOSchemaElement {
public:
  ~ZOFunctionImport() override;
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;
  void ParseReturnType(const ZString& _Text);

  int32_t mReturnKind = RETURN_None;
  int32_t mAuthPolicy = AUTH_Default;
  int64_t mPacing = 0;
  ZString mReturnTypeName;
  ZOEntityType* mReturnEntityType = nullptr;
  ZString mHttpMethod{"GET"};
  ZArray<ZOFunctionParameter*> mParameters{16};
};

class ZOClientConfiguration : public ZOSchemaElement {
public:
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;

  int64_t mMetricsThreshold = 0;
  int64_t mMetricsPriorityThreshold = 0;
  uint8_t mUsageTrackingEnabled = 0;
  uint8_t mUsageTrackingMetricsEnabled = 0;
  int64_t mUsageTrackingSamplingInterval = 0;
  int64_t mUsageTrackingMetricsInterval = 0;
};

class ZOMetadata : public ZOResult {
public:
  static const int32_t TypeId;

  // The downloaded document of the metadata URL. The game's own service URL tells whether this is
  // its metadata; without one (no game service client) the metadata stays empty and not valid.
  ZOMetadata(ZInputStream* _Body, const ZUrl& _MetadataUrl, const ZUrl* _GameServiceUrl);
  ~ZOMetadata() override;
  ZOMetadata(const ZOMetadata&) = delete;
  ZOMetadata& operator=(const ZOMetadata&) = delete;

  bool IsKindOf(int32_t _TypeId) const override { return _TypeId == TypeId || ZOResult::IsKindOf(_TypeId); }
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;

  ZOEntityType* FindEntityType(const ZString& _QualifiedName) const;
  ZOComplexType* FindComplexType(const ZString& _QualifiedName) const;
  ZOAssociation* FindAssociation(const ZString& _QualifiedName) const;
  ZOEntitySet* FindEntitySet(const ZString& _Name) const;
  ZOFunctionImport* FindFunctionImport(const ZString& _Name) const;
  // The entity type a request URL returns, or null.
  ZOEntityType* GetResultType(const ZUrl& _Url) const;
  int64_t GetKeepAliveMS() const { return mKeepAliveMs; }
  ZOClientConfiguration* GetClientConfiguration() const { return mClientConfiguration; }
  bool IsMainService() const { return mMainService != 0; }
  // The metadata URL up to its operation.
  const ZString& GetServiceBaseUrl() const { return mSecondText; }
  const ZArray<ZOEntityType*>& GetEntityTypes() const { return mEntityTypes; }
  const ZArray<ZOComplexType*>& GetComplexTypes() const { return mComplexTypes; }
  const ZArray<ZOEntitySet*>& GetEntitySets() const { return mEntitySets; }
  const ZArray<ZOFunctionImport*>& GetFunctionImports() const { return mFunctionImports; }
  const ZArray<ZOAssociation*>& GetAssociations() const { return mAssociations; }

  // Namespace and name of a qualified name, cut at its first "."; false without one or with it first.
  static bool SplitQualifiedName(const ZString& _Text, ZString& _OutNamespace, ZString& _OutName);

private:
  void Build(ZInputStream* _Body, const ZUrl& _MetadataUrl, const ZUrl* _GameServiceUrl);
  void ReadSchema(const ZString& _Namespace, const ZJsonObject* _Schema);
  void ResolveReferences();

  ZOClientConfiguration* mClientConfiguration = nullptr;
  ZArray<ZOEntityType*> mEntityTypes{16};
  ZArray<ZOComplexType*> mComplexTypes{16};
  ZArray<ZOEntitySet*> mEntitySets{16};
  ZArray<ZOFunctionImport*> mFunctionImports{16};
  uint8_t mMainService = 0;
  int64_t mKeepAliveMs = 20000;
  ZArray<ZOAssociation*> mAssociations{16};
};
