/*
 * Moves the player's money in the record and books each movement in a ledger. The balance itself
 * stays in the record; the wallet keeps the opening amount and the sums beside it. Credit and
 * Debit change the balance first and note the entry after.
 */
#include "model/Wallet.h"

#include <array>

#include "model/MarketHost.h"
#include "state/GameData.h"

namespace model {

// The names are indexed by the enum's value, so they must keep its order, and a new reason needs
// its name here. A negative value casts to a huge index and also gives "?".
std::string_view MoneyReasonName(MoneyReason reason) {
  static constexpr std::array<std::string_view, 11> names = {"newGame", "sale",      "coin",    "idleCash",
                                                             "gift",    "developer", "upgrade", "boatUpgrade",
                                                             "build",   "bridge",    "manager"};
  const auto i = static_cast<std::size_t>(reason);
  return i < names.size() ? names[i] : std::string_view("?");
}

void Ledger::Note(const LedgerEntry& entry) {
  if (entry.credit)
    _credited = _credited + entry.amount;
  else
    _debited = _debited + entry.amount;
  ++_count;
  // A capacity of 0 keeps sums and count but no entries; returning here also keeps pop_front away
  // from an empty deque.
  if (_capacity == 0) return;
  if (_recent.size() >= _capacity) _recent.pop_front();
  _recent.push_back(entry);
}

void Ledger::SetCapacity(std::size_t capacity) {
  _capacity = capacity;
  while (_recent.size() > _capacity)
    _recent.pop_front();
}

Wallet::Wallet(GameData& record, MarketHost* host)
    : _record(record), _host(host), _opening(record.balance()) {}

const PseudoCash& Wallet::balance() const {
  return _record.balance();
}

bool Wallet::CanAfford(const PseudoCash& price) const {
  return price <= _record.balance();
}

// The listener runs last, so it sees the new balance and a ledger that already holds the entry.
void Wallet::Note(const LedgerEntry& entry) {
  _ledger.Note(entry);
  if (onEntry) onEntry(entry);
}

void Wallet::Credit(const PseudoCash& amount, MoneyReason reason) {
  if (amount < PseudoCash::Zero) return;
  _record.SetBalance(_record.balance() + amount);
  Note({true, amount, reason});
}

bool Wallet::Debit(const PseudoCash& amount, MoneyReason reason) {
  if (amount < PseudoCash::Zero || !CanAfford(amount)) return false;
  // The spend is logged while the record still holds the balance from before it.
  if (_host)
    if (TelemetryInterface* telemetry = _host->telemetry()) telemetry->LogCashSpent(amount);
  _record.SetBalance(_record.balance() - amount);
  Note({false, amount, reason});
  if (_host)
    if (ScreenshotRecorderInterface* recorder = _host->screenshots()) recorder->ClearRecord();
  return true;
}

void Wallet::StartNewGame(const PseudoCash& capital) {
  _record.SetBalance(PseudoCash::Zero);
  _opening = PseudoCash::Zero;
  // The ledger restarts along with the opening amount so the two still add up: a capital of 50
  // gives opening 0, credited 50, balance 50.
  _ledger = Ledger();
  _record.SetBalance(capital);
  Note({true, capital, MoneyReason::newGame});
}

}  // namespace model
