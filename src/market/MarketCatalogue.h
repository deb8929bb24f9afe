// The looks the market sells: outfits for the runner and looks for the masks, read from
// `<levels folder>/market/catalogue.json` (the format is documented in docs/market.md).
//
// Reading checks the whole file and goes on after a problem, so one pass reports
// everything wrong, each problem with the file, the JSON pointer and what was expected:
// the shape and types of every field, ids that are unique and fit a preference key,
// prices of 0 or more, names of colours, patterns, mask shapes and progress pictures the
// game has (MarketLooks), a progress unlock only for mask looks, and exactly one default
// look of each kind, free and equal to the game's own look (the runner's blue suit and the
// plain white oval mask), since players who never shop wear it.
//
// Pure: text in, items and problems out; no scene and no globals.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelProblem.h"

namespace rs {

enum class MarketKind { Outfit, Mask };
enum class MarketUnlock { Coins, Progress };

// One look of the catalogue. Names are checked against MarketLooks when read.
struct MarketItem {
  std::string id;    // stable name, also part of its preference keys: [a-z0-9_], 1..40 chars
  std::string name;  // what the player reads
  MarketKind kind = MarketKind::Outfit;
  int price = 0;  // coins; 0 for defaults and progress looks
  MarketUnlock unlock = MarketUnlock::Coins;
  std::string picture;     // progress only: the full picture of the progress bar that unlocks it
  bool isDefault = false;  // owned from the start and worn until something else is equipped
  std::string pattern;     // MarketLooks pattern
  // Outfits: colours of the suit and the shoes, and an optional extra piece (MarketLooks).
  std::string suit;
  std::string shoes;
  std::string extra;  // empty: none
  // Mask looks: shape (a mask mesh) and colour.
  std::string mesh;
  std::string color;

  static const char* KindName(MarketKind inKind) { return inKind == MarketKind::Outfit ? "outfit" : "mask"; }
};

class MarketCatalogue {
 public:
  // Where a levels folder keeps its catalogue, relative to the folder.
  static constexpr const char* kFile = "market/catalogue.json";

  // Reads a catalogue's text; inFile names it in problems. True when nothing was wrong;
  // only then are the items replaced. Problems are appended to ioProblems.
  bool Parse(const std::string& inFile, std::string_view inText, std::vector<LevelProblem>& ioProblems);
  // Reads `<inLevelsDir>/market/catalogue.json`. A folder without one has an empty market
  // (true, no problem); a file that cannot be read is a problem.
  bool Load(const std::string& inLevelsDir, std::vector<LevelProblem>& ioProblems);

  const std::vector<MarketItem>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  // The look of that id, or null.
  const MarketItem* Find(std::string_view inId) const;
  // Its place in items(), or -1.
  int IndexOf(std::string_view inId) const;
  // The default look of a kind, or null (only an empty catalogue has none).
  const MarketItem* DefaultOf(MarketKind inKind) const;

  // One JSON line per look: {"id":..,"kind":..,"price":..,"unlock":"coins"|"progress"}
  // (progress looks add "picture"), in catalogue order.
  void WriteLines(std::ostream& outLines) const;

 private:
  std::vector<MarketItem> items_;
};

// `runstack --check-levels`, the market's part: checks the folder's catalogue when it has
// one and prints every problem (nothing when there is no catalogue). True when valid.
bool CheckMarketCatalogue(const std::string& inLevelsDir, std::ostream& out);
// `runstack --market-catalogue`: the folder's looks as JSON lines on `out`; on an invalid
// catalogue the problems go to `err` instead and the result is false.
bool PrintMarketCatalogue(const std::string& inLevelsDir, std::ostream& out, std::ostream& err);

}  // namespace rs
