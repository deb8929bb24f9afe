/*
 * Tracks purchases as one flag per catalogue index and the worn looks as one index per kind, and
 * mirrors both in the preference store under keys made from ids. Load rebuilds the memory side
 * from the store, while Buy and Equip change both sides together. Neither of those two checks
 * coins or ownership, so the caller decides that first, with Owns for example.
 */
#include "market/MarketState.h"

#include <string_view>

#include "market/MarketLooks.h"
#include "platform/storage/PreferenceStore.h"

namespace rs {

// The flags are sized from the catalogue here and in Load, and all indices are positions in it, so
// a catalogue whose items change needs a fresh Load.
MarketState::MarketState(const MarketCatalogue& inCatalogue)
    : catalogue_(inCatalogue), bought_(inCatalogue.items().size(), false) {
  equipped_ = {DefaultIndex(MarketKind::Outfit), DefaultIndex(MarketKind::Mask)};
}

int MarketState::DefaultIndex(MarketKind inKind) const {
  const MarketItem* d = catalogue_.DefaultOf(inKind);
  return d != nullptr ? catalogue_.IndexOf(d->id) : -1;
}

bool MarketState::Bought(int inIndex) const {
  return inIndex >= 0 && static_cast<size_t>(inIndex) < bought_.size() && bought_[static_cast<size_t>(inIndex)];
}

// The order of the tests matters: a progress look is decided by wins alone, even if a bought flag
// is set for it. With "progress_full_0", 4 wins are too few and 5 are enough.
bool MarketState::Owns(int inIndex, int inLevelsWon) const {
  if (inIndex < 0 || static_cast<size_t>(inIndex) >= catalogue_.items().size()) return false;
  const MarketItem& item = catalogue_.items()[static_cast<size_t>(inIndex)];
  if (item.isDefault) return true;
  if (item.unlock == MarketUnlock::Progress) {
    return inLevelsWon >= MarketLooks::LevelsToFill(MarketLooks::PicturePosition(item.picture));
  }
  return Bought(inIndex);
}

// Works in two passes: the keys are collected first and the worn looks judged afterwards, because
// an equip key may be read before the owned key that justifies it.
void MarketState::Load(const PreferenceStore& inPrefs, std::vector<std::string>& outWarnings) {
  const std::vector<MarketItem>& items = catalogue_.items();
  bought_.assign(items.size(), false);
  equipped_ = {DefaultIndex(MarketKind::Outfit), DefaultIndex(MarketKind::Mask)};
  const int levelsWon = inPrefs.GetInt("level", 0);

  std::string dropped;
  std::array<std::vector<int>, 2> worn;  // flagged looks per kind
  for (const std::string& key : inPrefs.KeysWithPrefix("market.")) {
    const int value = inPrefs.GetInt(key);
    const std::string_view k(key);
    const bool owned = k.starts_with(kOwnedPrefix);
    const bool equip = k.starts_with(kEquipPrefix);
    if (!owned && !equip) {
      outWarnings.push_back("market: ignored the unknown saved key \"" + key + "\"");
      continue;
    }
    const std::string id(
        k.substr(owned ? std::string_view(kOwnedPrefix).size() : std::string_view(kEquipPrefix).size()));
    const int index = catalogue_.IndexOf(id);
    if (index < 0) {
      // The quotes are part of the search, so "red" is not taken for already listed when only
      // "red_suit" is. A look with both an owned and an equip key is named once.
      if (dropped.find("\"" + id + "\"") == std::string::npos) dropped += (dropped.empty() ? "\"" : ", \"") + id + "\"";
      continue;
    }
    if (value != 0 && value != 1) {
      outWarnings.push_back("market: ignored \"" + key + "\" = " + std::to_string(value) + " (expected 0 or 1)");
      continue;
    }
    // Equip leaves zeros behind for looks taken off, so a zero is normal and gets no warning.
    if (value == 0) continue;
    if (owned) {
      bought_[static_cast<size_t>(index)] = true;
    } else {
      worn[Slot(items[static_cast<size_t>(index)].kind)].push_back(index);
    }
  }
  if (!dropped.empty()) outWarnings.push_back("market: dropped saved looks the catalogue no longer has: " + dropped);

  // The defaults are already in equipped_, so each continue below leaves the default worn for that
  // kind without touching the other kind.
  for (MarketKind kind : {MarketKind::Outfit, MarketKind::Mask}) {
    const std::vector<int>& flagged = worn[Slot(kind)];
    if (flagged.empty()) continue;
    const char* name = MarketItem::KindName(kind);
    if (flagged.size() > 1) {
      outWarnings.push_back(std::string("market: several ") + name + " looks are saved as worn; wearing the default");
      continue;
    }
    const int index = flagged.front();
    if (!Owns(index, levelsWon)) {
      outWarnings.push_back("market: the saved " + std::string(name) + " look \"" +
                            items[static_cast<size_t>(index)].id + "\" is not owned; wearing the default");
      continue;
    }
    equipped_[Slot(kind)] = index;
  }
}

void MarketState::Buy(int inIndex, PreferenceStore& ioPrefs) {
  if (inIndex < 0 || static_cast<size_t>(inIndex) >= bought_.size()) return;
  bought_[static_cast<size_t>(inIndex)] = true;
  ioPrefs.SetInt(kOwnedPrefix + catalogue_.items()[static_cast<size_t>(inIndex)].id, 1);
}

void MarketState::Equip(int inIndex, PreferenceStore& ioPrefs) {
  const std::vector<MarketItem>& items = catalogue_.items();
  if (inIndex < 0 || static_cast<size_t>(inIndex) >= items.size()) return;
  const MarketKind kind = items[static_cast<size_t>(inIndex)].kind;
  // Checks the stored flag of every other look of the kind instead of only the one in equipped_,
  // so surplus flags that made Load fall back to the default are cleared too. Only set flags are
  // written, which avoids creating zero keys for looks never worn.
  for (size_t i = 0; i < items.size(); ++i) {
    if (static_cast<int>(i) == inIndex || items[i].kind != kind) continue;
    const std::string key = kEquipPrefix + items[i].id;
    if (ioPrefs.GetInt(key, 0) != 0) ioPrefs.SetInt(key, 0);
  }
  ioPrefs.SetInt(kEquipPrefix + items[static_cast<size_t>(inIndex)].id, 1);
  equipped_[Slot(kind)] = inIndex;
}

}  // namespace rs
