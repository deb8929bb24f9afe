// The market panel's grid of looks: one cell per look of the catalogue, outfits and masks
// on two tabs, each cell with a preview, the name, the state and one button.
//
// A cell shows its look as the market offers it (Market::OfferFor):
// - locked (progress unlocks it): dimmed, "LOCKED" and the levels still to win, no button;
// - for sale: the price in green, a "BUY <price>" button;
// - too dear: the price in red, the same button, which the market refuses; a refused press
//   shakes the cell and flashes the price;
// - owned: "OWNED" and an "EQUIP" button; worn: "EQUIPPED", no button, a gold frame.
// The buttons call the entry points `Market.Buy ID` and `Market.Equip ID`, so a press is
// what a script's call is. The cells are made once the market is built (it comes after the
// user interface), so opening the panel creates nothing, and redrawn whenever the market's revision, the
// saved coins or the end screens change.
//
// While the panel is open, `MarketPanel.Tab outfits|masks` turns to a tab (for scripts).
#pragma once

#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Scene.h"

namespace rs {

class Button;
class Image;
class Text;
class MarketCatalogue;
struct MarketItem;

class MarketPanel : public Component {
 public:
  enum class Tab { Outfits, Masks };

  // One look's cell (read by tests).
  struct Cell {
    std::string id;
    bool outfit = true;
    Ref<GameObject> root;
    Ref<Image> frame;
    Ref<Image> dim;
    Ref<Text> name;
    Ref<Text> state;
    Ref<GameObject> action;
    Ref<Text> actionLabel;
    Ref<Button> button;
    Vec3 home{0.0f};
    int refusals = 0;  // refused presses shown so far
  };

  // Where the grid goes and its tab buttons' labels (set by the factory).
  Ref<GameObject> grid;
  Ref<Image> tabOutfits;
  Ref<Image> tabMasks;
  Ref<Text> textCoins;

  // Makes one cell per look of the catalogue (once; later calls do nothing).
  void BuildCells(const MarketCatalogue& inCatalogue);
  void ShowTab(Tab inTab);
  Tab tab() const { return tab_; }
  // Redraws every cell from the market now.
  void Refresh();
  const std::vector<Cell>& cells() const { return cells_; }
  const Cell* CellOf(const std::string& inId) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  const char* TypeName() const override { return "MarketPanel"; }
  void Describe(FieldWriter& ioOut) const override;

 private:
  void AddPreview(GameObject* ioCell, const MarketItem& inItem);
  void Refused(size_t inCell);

  std::vector<Cell> cells_;
  Tab tab_ = Tab::Outfits;
  bool built_ = false;
  // What the cells show; a change of any redraws them.
  int shownRevision_ = -1;
  int shownCoins_ = -1;
  int shownLevel_ = -1;
  bool shownClosed_ = false;
};

}  // namespace rs
