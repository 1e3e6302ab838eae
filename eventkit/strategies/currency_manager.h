// Soft and hard currency kept in two game statistics; every spending is reported.
#pragma once

#include "eventkit/manager/event_manager.h"

namespace eventkit {

class CurrencyManager {
 public:
  virtual ~CurrencyManager() = default;
  virtual int GetSoftCurrency() = 0;
  virtual void GainSoftCurrency(int currencyChange) = 0;
  /// Fails with "You can't spend more currency than you have" and changes nothing when short.
  virtual void SpendSoftCurrency(int currencyChange, const NullableText& reason) = 0;
  virtual int GetHardCurrency() = 0;
  virtual void GainHardCurrency(int currencyChange) = 0;
  virtual void SpendHardCurrency(int currencyChange, const NullableText& reason) = 0;
};

class CurrencyManagerImpl final : public CurrencyManager {
 public:
  static constexpr const char* NotEnoughMessage = "You can't spend more currency than you have";

  /// All three must be given ("Object is null"): the SoftCurrency and HardCurrency statistics.
  CurrencyManagerImpl(EventManager* eventManager, GamestatEntry* softCurrencyStat, GamestatEntry* hardCurrencyStat);

  int GetSoftCurrency() override;
  void GainSoftCurrency(int currencyChange) override;
  void SpendSoftCurrency(int currencyChange, const NullableText& reason) override;
  int GetHardCurrency() override;
  void GainHardCurrency(int currencyChange) override;
  void SpendHardCurrency(int currencyChange, const NullableText& reason) override;

 private:
  GamestatEntry& Stat(const SourceRef<GamestatEntry>& stat) const;
  int Amount(const SourceRef<GamestatEntry>& stat) const;
  void Spend(const SourceRef<GamestatEntry>& stat, EnumGamestatTypeStd type, int change, const NullableText& reason);

  SourceRef<EventManager> _eventManager;
  SourceRef<GamestatEntry> _softCurrencyStat;
  SourceRef<GamestatEntry> _hardCurrencyStat;
};

}  // namespace eventkit
