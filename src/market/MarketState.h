// The player's looks: which are owned and which of each kind is worn, kept in the
// preference store beside the game's progress, one key per fact so that the saved state
// does not depend on the order of the catalogue:
//
//   "market.owned.<id>" = 1   a look bought with coins
//   "market.equip.<id>" = 1   the worn look of its kind (set to 0 when another is put on)
//
// Defaults are owned from the start and worn while nothing else is; a look that progress
// unlocks is owned once its picture of the progress bar has filled (the saved "level"
// reaches MarketLooks::LevelsToFill), which needs no key at all.
//
// The store is outside input. Loading never fails: a key of a look the catalogue no
// longer has is dropped (one warning names them all; the key stays in the file, so a look
// that comes back is owned again), and whatever else is wrong loads as the default for
// that part and keeps the rest: a value other than 0 or 1, a worn look that is not owned,
// two worn looks of one kind, an unknown market key. Each of these is one warning.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "market/MarketCatalogue.h"

namespace rs {

class PreferenceStore;

class MarketState {
 public:
  static constexpr const char* kOwnedPrefix = "market.owned.";
  static constexpr const char* kEquipPrefix = "market.equip.";

  // The state of a fresh player: defaults owned and worn. The catalogue must outlive it.
  explicit MarketState(const MarketCatalogue& inCatalogue);

  // Replaces the state with what the store holds; warnings (one line each) are appended.
  void Load(const PreferenceStore& inPrefs, std::vector<std::string>& outWarnings);

  // Owned with `inLevelsWon` levels won (progress looks depend on it).
  bool Owns(int inIndex, int inLevelsWon) const;
  bool Bought(int inIndex) const;
  // The worn look of a kind (an index of the catalogue), -1 with an empty catalogue.
  int Equipped(MarketKind inKind) const { return equipped_[Slot(inKind)]; }

  // Marks a look bought and saves it.
  void Buy(int inIndex, PreferenceStore& ioPrefs);
  // Wears a look and saves it: its flag 1, every other set flag of its kind 0, so that the
  // store always names at most one worn look per kind.
  void Equip(int inIndex, PreferenceStore& ioPrefs);

 private:
  static size_t Slot(MarketKind inKind) { return inKind == MarketKind::Outfit ? 0 : 1; }
  int DefaultIndex(MarketKind inKind) const;

  const MarketCatalogue& catalogue_;
  std::vector<bool> bought_;       // by catalogue index
  std::array<int, 2> equipped_{};  // outfit, mask
};

}  // namespace rs
