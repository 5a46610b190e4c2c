#pragma once
// The player's cash: the one writer of the record's balance. Every credit and debit goes through it
// with its reason and is noted in its ledger; every debit logs CashSpent and tells the screenshot
// recorder, as a purchase does.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

#include "economy/PseudoCash.h"

class GameData;

namespace model {

class MarketHost;

// Why money moved.
enum class MoneyReason : std::int32_t {
  newGame = 0,      // the start capital of a fresh game
  sale = 1,         // a sale straight to the balance (classic variant)
  coin = 2,         // a workshop's coin collected
  idleCash = 3,     // idle cash (silent, or from the dialog)
  gift = 4,         // the tutorial's or the variant change's gift
  developer = 5,    // the developer panel's cheats
  upgrade = 6,      // a workshop upgrade
  boatUpgrade = 7,  // a boat upgrade
  build = 8,        // a new workshop
  bridge = 9,       // a bridge's construction
  manager = 10,     // a manager bought
};
std::string_view MoneyReasonName(MoneyReason reason);

struct LedgerEntry {
  bool credit = true;
  PseudoCash amount;
  MoneyReason reason = MoneyReason::sale;
  friend bool operator==(const LedgerEntry&, const LedgerEntry&) = default;
};

// The wallet's book: running sums over everything since the wallet was made, and the newest entries
// (a market earns many times a second, so only the last `capacity` are kept).
class Ledger {
 public:
  explicit Ledger(std::size_t capacity = 256) : _capacity(capacity) {}
  void Note(const LedgerEntry& entry);

  const PseudoCash& credited() const { return _credited; }
  const PseudoCash& debited() const { return _debited; }
  std::int64_t count() const { return _count; }
  // The newest entries, oldest first.
  const std::deque<LedgerEntry>& recent() const { return _recent; }
  void SetCapacity(std::size_t capacity);

 private:
  std::size_t _capacity;
  PseudoCash _credited, _debited;
  std::int64_t _count = 0;
  std::deque<LedgerEntry> _recent;
};

class Wallet {
 public:
  // `host` receives the spend notices (CashSpent, the screenshot recorder); it may be null.
  Wallet(GameData& record, MarketHost* host);

  const PseudoCash& balance() const;
  bool CanAfford(const PseudoCash& price) const;
  // The balance at the wallet's making; with the ledger's sums it gives the balance now.
  const PseudoCash& opening() const { return _opening; }

  // Adds `amount` and raises the balance channel (also for 0); a negative amount changes nothing.
  void Credit(const PseudoCash& amount, MoneyReason reason);
  // Takes `amount` if the balance covers it: logs CashSpent, lowers the balance, clears the screenshot
  // recorder's recording flag. False and nothing changed when it does not (or the amount is negative).
  bool Debit(const PseudoCash& amount, MoneyReason reason);
  // A fresh game: the balance becomes 0, then `capital` is credited (the channel is raised for both).
  void StartNewGame(const PseudoCash& capital);

  const Ledger& ledger() const { return _ledger; }
  Ledger& ledger() { return _ledger; }
  // Told after every entry (a recorder, a test); one listener.
  std::function<void(const LedgerEntry&)> onEntry;

 private:
  void Note(const LedgerEntry& entry);

  GameData& _record;
  MarketHost* _host;
  PseudoCash _opening;
  Ledger _ledger;
};

}  // namespace model
