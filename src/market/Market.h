// The market: coins buy new looks for the runner (outfits) and for the masks.
//
// One component on the "Market" object of the runner scene, reached through
// `Market::Instance()`. It holds the catalogue (MarketCatalogue) and the player's looks
// (MarketState, saved in the preference store), and answers two entry points that the
// market panel's buttons and input scripts call with a look's id:
//
//   Market.Buy ID     pays the price and owns the look. Refused, taking nothing, when the
//                     coins do not reach the price, when the look is owned already (so two
//                     presses in one frame pay once), when progress unlocks it rather than
//                     coins, and while a level's end screens are up. An unknown id is an
//                     error line in the log and changes nothing.
//   Market.Equip ID   wears an owned look of either kind (refused when not owned).
//
// Coins are paid through the MarketTill (the UIManager's SpendCoins): the user interface stays the only writer
// of the saved coins, and its counter counts the price down. Each purchase, refusal and
// equip is a `market` trace line with the look's id, its price and the coins after it.
//
// A worn look is put on at once (MarketLooks changes the shared materials of the runner's
// clothes and of the plain mask) and again when the game starts. Nothing is touched while
// the defaults are worn, so a player who never shops sees the game exactly as before.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "market/MarketCatalogue.h"
#include "market/MarketState.h"
#include "platform/base/Manager.h"
#include "platform/scene/Scene.h"
#include "player/WornMaskShape.h"

namespace rs {

// What the market can do with a look right now (for the panel's buttons).
enum class MarketOffer {
  Unknown,  // no such look
  Owned,    // owned: Equip puts it on
  ForSale,  // Buy pays for it
  TooDear,  // for sale, but the coins do not reach the price
  Locked,   // progress unlocks it and its picture has not filled yet
  Closed,   // for sale, but nothing is sold while the end screens are up
};

class Market : public Component, public Manager<Market>, public WornMaskShape {
 public:
  using Manager<Market>::Instance;  // Market::Instance() is the Market, not the WornMaskShape
  explicit Market(MarketCatalogue inCatalogue);

  // Reads `<inLevelsDir>/market/catalogue.json` and adds the market to the scene. False
  // with the problems in `outReport` when the catalogue is invalid (the game must not
  // start); a folder without a catalogue gives a market with nothing to sell.
  static bool Build(Scene& ioScene, const std::string& inLevelsDir, std::string* outReport);

  // The entry points; true when the look was bought / put on.
  bool Buy(std::string_view inId);
  bool Equip(std::string_view inId);

  // The worn looks (null only with an empty catalogue). Read where looks are put on: the
  // item builder takes the mask's shape (`mesh`) from equippedMask(), through wornMaskMesh().
  const MarketItem* equippedOutfit() const;
  const MarketItem* equippedMask() const;
  std::string_view wornMaskMesh() const override;
  bool Owns(std::string_view inId) const;
  MarketOffer OfferFor(std::string_view inId) const;
  // Grows by one with every purchase and equip, so a panel can tell when to redraw.
  int revision() const { return revision_; }
  // Coins paid for looks since the market was built (the only way saved coins go down).
  long long coinsSpent() const { return coinsSpent_; }

  const MarketCatalogue& catalogue() const { return catalogue_; }

  void Awake() override;
  void OnDestroy() override;
  void Describe(FieldWriter& ioOut) const override;
  const char* TypeName() const override { return "Market"; }

 private:
  const MarketItem* Worn(MarketKind inKind) const;
  static int LevelsWon();
  static int Coins();

  MarketCatalogue catalogue_;
  MarketState state_;
  int revision_ = 0;
  long long coinsSpent_ = 0;
};

}  // namespace rs
