// Where the market pays: the coin counter on screen (ui/UIManager), which stays the only
// writer of the saved coins and counts a price down. The user interface sits above the
// market and registers itself here; without one nothing is sold.
#pragma once

#include "platform/base/Manager.h"

namespace rs {

class MarketTill : public Manager<MarketTill> {
 public:
  // Pays inPrice from the saved coins; false, taking nothing, when it cannot.
  virtual bool SpendCoins(int inPrice) = 0;
  // A win or a loss arrived since the load: the end screens are up and nothing is sold.
  virtual bool levelEnded() const = 0;

 protected:
  MarketTill() = default;
  ~MarketTill() = default;
};

}  // namespace rs
