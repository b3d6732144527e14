// The runtime component of a smart object: the instance data it is set up from, the properties of
// each component entry (mIsInteractible and the values its saved state keeps), the start of play
// that tells the smart object's listeners, and the persistency event of its entries.
#pragma once

#include "GSOPropertyValue.h"
#include "UnComponent.h"
#include "UnHook.h"
#include "UnInterface.h"

#include <memory>
#include <vector>

struct FGloamSOComponentEntry;

class UGloamSmartObjectSystemComponent : public UActorComponent {
  DECLARE_CLASS(UGloamSmartObjectSystemComponent, UActorComponent, 0, GloamGame)

public:
  TArray<UObject*> mInstanceData;
  // The objects the smart object keeps for the component.
  TArray<UObject*> mObjects;
  // One per element of the instance data: set when the data holds that element.
  TArray<BYTE> mElementFlags;
  // The smart object's configuration data.
  TArray<UObject*> mConfigData;
  BITFIELD mbInitialized : 1 = 0;

  // A property of an entry changed (its listeners run), and an entry got the persistency event.
  NOT_REFLECTED TMulticastHook<void(FName _Entry, FGSOPropertyValue& _Value)> OnPropertyChanged;
  NOT_REFLECTED TMulticastHook<void(FName _Entry, INT _First, INT _Second)> OnPersistencyEvent;

  void InitFromInstanceData(const TArray<UObject*>& _InstanceData, INT _ElementCount, const TArray<UObject*>& _Objects);
  // The start of play: every listener is told first, the entries' properties are made and the
  // saved states read back into them, the listeners are told again, then a last time.
  void InitSystemComponent(const TArray<FGloamSOComponentEntry>& _Entries, const TArray<BYTE>* _SavedStates,
                           const TArray<FScriptInterface>& _Listeners);
  // The saved values of every entry that keeps state (not flag bit 0), in entry order.
  void SaveSystemStates(TArray<BYTE>& _OutStates, const TArray<FGloamSOComponentEntry>& _Entries) const;
  // The persistency event, to each entry with flag bit 1.
  void SendPersistencyEvent(INT _First, INT _Second, const TArray<FGloamSOComponentEntry>& _Entries);

  // The configuration data of that class (the first); null when there is none.
  UObject* FindConfigData(UClass* _Class) const;
  template <class T> T* FindConfigData() const { return static_cast<T*>(FindConfigData(T::StaticClass())); }
  // The configuration data of that class with that name; null when there is none.
  UObject* FindConfigData(UClass* _Class, FName _Name) const;
  // An entry's property of that key; null when it has none.
  FGSOPropertyValue* FindProperty(FName _Entry, FName _Key) const;
  // Tells the property's listeners that it changed.
  void NotifyPropertyChanged(FName _Entry, FGSOPropertyValue& _Value);
  // Keeps a changed value (once) for the next report; nothing for null.
  void RecordChangedPropertyValue(FGSOPropertyValue* _Value);
  // Tells the listeners of every recorded value, in the order recorded, and empties the list.
  void ReportChangedPropertyValues();
  INT NumChangedPropertyValues() const { return mChangedValues.Num(); }
  // Reports the changes of the frame.
  void Tick(FLOAT DeltaSeconds) override;

private:
  // Each entry's property list, by entry name.
  NOT_REFLECTED TArray<FName> mPropertyEntries;
  NOT_REFLECTED std::vector<std::unique_ptr<FGSOPropertyList>> mProperties;
  NOT_REFLECTED TArray<FGSOPropertyValue*> mChangedValues;
  // The entry whose list holds the value; None when none does.
  FName FindEntryOf(const FGSOPropertyValue* _Value) const;
};
