/*
 * Keeps two currency stocks in stat entries and reports what is spent. The soft and hard methods
 * differ only in the entry and type they pass to shared helpers. Spend reads the stock, checks it,
 * takes the amount off, reads it again and sends both readings, while the gain methods send no
 * event themselves. Entries give floats, so readings go through Amount to become ints.
 */
#include "eventkit/strategies/currency_manager.h"

#include <cmath>
#include <limits>

namespace eventkit {

CurrencyManagerImpl::CurrencyManagerImpl(EventManager* eventManager, GamestatEntry* softCurrencyStat,
                                         GamestatEntry* hardCurrencyStat)
    : _eventManager(eventManager), _softCurrencyStat(softCurrencyStat), _hardCurrencyStat(hardCurrencyStat) {
  Precondition::CheckNotNull(eventManager);
  Precondition::CheckNotNull(softCurrencyStat);
  Precondition::CheckNotNull(hardCurrencyStat);
}

// The reference is checked on each use, not just in the constructor, because its target may have
// become null since.
GamestatEntry& CurrencyManagerImpl::Stat(const SourceRef<GamestatEntry>& stat) const {
  GamestatEntry* s = stat.get();
  Precondition::CheckNotNull(s);
  return *s;
}

int CurrencyManagerImpl::Amount(const SourceRef<GamestatEntry>& stat) const {
  float v = Stat(stat).GetValuePersistent();
  // The fraction is cut off; a stock beyond int's range (or not a number) is held at its edge.
  if (std::isnan(v)) return 0;
  // As a float, int's maximum of 2147483647 rounds up to 2147483648, which no longer fits an int.
  // The comparison therefore includes equality, or the cast below would be undefined for that
  // value.
  if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

void CurrencyManagerImpl::Spend(const SourceRef<GamestatEntry>& stat, EnumGamestatTypeStd type, int change,
                                const NullableText& reason) {
  int oldValue = Amount(stat);
  // Compares whole units: a stock of 5.9 reads as 5, so spending 6 is refused and spending 5 is
  // allowed. The throw comes before the entry is changed or an event sent.
  if (oldValue < change) throw EventKitError(NotEnoughMessage);
  Stat(stat).AddToValueCurrent(-static_cast<float>(change));
  // Read back from the entry instead of computed as oldValue minus change, so the event carries
  // what the entry now gives.
  int newValue = Amount(stat);
  EventManager* events = _eventManager.get();
  Precondition::CheckNotNull(events);
  events->SendResourceSpentEvent(type, oldValue, newValue, reason);
}

int CurrencyManagerImpl::GetSoftCurrency() { return Amount(_softCurrencyStat); }
int CurrencyManagerImpl::GetHardCurrency() { return Amount(_hardCurrencyStat); }
void CurrencyManagerImpl::GainSoftCurrency(int change) { Stat(_softCurrencyStat).AddToValueCurrent(static_cast<float>(change)); }
void CurrencyManagerImpl::GainHardCurrency(int change) { Stat(_hardCurrencyStat).AddToValueCurrent(static_cast<float>(change)); }

void CurrencyManagerImpl::SpendSoftCurrency(int change, const NullableText& reason) {
  Spend(_softCurrencyStat, EnumGamestatTypeStd::SoftCurrency, change, reason);
}
void CurrencyManagerImpl::SpendHardCurrency(int change, const NullableText& reason) {
  Spend(_hardCurrencyStat, EnumGamestatTypeStd::HardCurrency, change, reason);
}

}  // namespace eventkit
