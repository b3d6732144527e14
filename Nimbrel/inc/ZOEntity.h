// The typed reply objects of the web services, in their OData-style layout: an entity, a
// collection of entities in "d"/"results" with "__count", the typed values of their properties
// (texts on the wire, typed by the metadata or the member's typed key), and the "__deferred" links
// to related entities. Each reads with the metadata of the client it came from.
#pragma once

#include "ZArray.h"
#include "ZJson.h"
#include "ZObject.h"
#include "ZString.h"
#include "ZURL.h"

#include <cstdint>

class ZInputStream;
class ZOComplexType;
class ZOEntityType;
class ZOMetadata;
class ZONavigationProperty;
class ZOProperty;

class ZOPropertyValue : public ZOResult {
public:
  // Name and type from the metadata's property; the metadata types complex values ("__metadata").
  ZOPropertyValue(const ZOProperty* _Property, const ZString& _BasePath, const ZOMetadata* _Metadata);
  // Typed by the name's typed key.
  ZOPropertyValue(const ZString& _Name, const ZString& _BasePath, const ZOMetadata* _Metadata);
  ~ZOPropertyValue() override;
  ZOPropertyValue(const ZOPropertyValue&) = delete;
  ZOPropertyValue& operator=(const ZOPropertyValue&) = delete;

  bool IsKindOf(int32_t _TypeId) const override { return ZOResult::IsKindOf(_TypeId); }
  void OnMember(const ZString&, ZJsonValue*) override {}
  virtual void WriteJson(ZJsonObject* _Target, int32_t _Flags) const;
  // Reads the wire value into its canonical text (result 7 when it lacks its type's form).
  virtual void OnValue(const ZString& _Name, ZJsonValue* _Value);
  // The default text of the type.
  void Reset();

  // Ignoring case; null for a null name.
  ZOPropertyValue* GetChild(const char* _Name) const;
  bool GetString(char* _Destination, uint32_t* _InOutSize) const;
  bool GetInt32(int32_t* _Out) const;
  bool GetInt64(int64_t* _Out) const;
  int32_t GetBinarySize() const;
  bool GetBinary(uint8_t* _Destination, int32_t _Size) const;

  bool IsNull() const { return mNull != 0; }
  int32_t GetType() const { return mType; }
  const ZString& GetName() const { return mName; }
  const ZString& GetValueText() const { return mValue; }
  const ZArray<ZOPropertyValue*>& GetChildren() const { return mChildren; }

private:
  uint8_t mNull = 0;
  int32_t mType = 0;
  const ZOProperty* mProperty = nullptr;
  ZString mName;
  ZString mValue;
  // Only complex values have children: no slots until the first.
  ZArray<ZOPropertyValue*> mChildren;
  const ZOMetadata* mMetadata;
};

// A "__deferred" member: the relative URI of the related entities.
class ZONavigationLink : public ZOResult {
public:
  ZONavigationLink(const ZString& _Name, const ZString& _RelativeUri, const ZONavigationProperty* _Property,
                   const ZString& _BasePath);
  void OnMember(const ZString&, ZJsonValue*) override {}

  ZString mName;
  ZString mRelativeUri;
  const ZONavigationProperty* mProperty;
};

class ZOEntity : public ZOResult {
public:
  static const int32_t TypeId;

  // The reply body of a request to the service whose URL text and metadata are given (the
  // request's client); without metadata, or without an entity type for the URL, not valid.
  ZOEntity(ZInputStream* _Body, const ZUrl& _RequestUrl, const ZString& _ServiceUrl, const ZOMetadata* _Metadata);
  // An element of a collection (the request's URL as text): valid from the start, reads the
  // object given to ReadMembers.
  ZOEntity(const ZOEntityType* _Type, const ZString& _RequestUrl, const ZString& _ServiceUrl, const ZOMetadata* _Metadata);
  ~ZOEntity() override;
  ZOEntity(const ZOEntity&) = delete;
  ZOEntity& operator=(const ZOEntity&) = delete;

  bool IsKindOf(int32_t _TypeId) const override { return _TypeId == TypeId; }
  virtual void WriteJson(ZJsonObject* _Target, int32_t _Flags) const;
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;
  bool HasETag() const { return mETag.HasContent(); }
  const char* GetETag() const { return mETag.CStr(); }
  void SetETag(const char* _ETag) { mETag = ZString(_ETag ? _ETag : ""); }

  // Ignoring case; null for a null name.
  ZOPropertyValue* GetProperty(const char* _Name) const;
  const ZArray<ZOPropertyValue*>& GetProperties() const { return mProperties; }
  const ZArray<ZONavigationLink*>& GetLinks() const { return mLinks; }
  const ZOEntityType* GetEntityType() const { return mEntityType; }
  const ZString& GetUri() const { return mText; }
  const ZString& GetRequestUrlText() const { return mRequestUrl; }

private:
  friend class ZOEntityCollection;
  void SetTexts(const ZString& _RequestUrl);

  ZString mETag;
  ZString mRequestUrl;
  const ZOEntityType* mEntityType = nullptr;
  ZArray<ZOPropertyValue*> mProperties{16};
  // Most entities have none: no slots until the first.
  ZArray<ZONavigationLink*> mLinks;
  ZString mServiceUrl;
  const ZOMetadata* mMetadata;
};

class ZOEntityCollection : public ZOResult {
public:
  static const int32_t TypeId;

  ZOEntityCollection(ZInputStream* _Body, const ZUrl& _RequestUrl, const ZString& _ServiceUrl,
                     const ZOMetadata* _Metadata);
  ~ZOEntityCollection() override;
  ZOEntityCollection(const ZOEntityCollection&) = delete;
  ZOEntityCollection& operator=(const ZOEntityCollection&) = delete;

  bool IsKindOf(int32_t _TypeId) const override { return _TypeId == TypeId || ZOResult::IsKindOf(_TypeId); }
  virtual void WriteJson(ZJsonObject*, int32_t) const {}
  void OnMember(const ZString& _Name, ZJsonValue* _Value) override;

  uint64_t GetCount() const { return mEntities.Count(); }
  ZOEntity* GetEntity(uint64_t _Index) const { return _Index < mEntities.Count() ? mEntities[_Index] : nullptr; }
  ZArray<ZOEntity*>::Iterator Begin() { return mEntities.Begin(); }
  // -1 until a "__count" is read.
  int64_t GetTotalCount() const { return mTotalCount; }

private:
  int64_t mTotalCount = -1;
  const ZOEntityType* mEntityType = nullptr;
  ZUrl mRequestUrl;
  // Printed once for every element.
  ZString mRequestUrlText;
  ZArray<ZOEntity*> mEntities{16};
  const ZOMetadata* mMetadata;
};
