/*
 * Fills a grid with one cell per catalogue item and keeps the cells' prices, states and buttons in
 * step with the market. OnEnable builds the cells once and Refresh writes their texts and colours;
 * Update polls the market, the saved coins and level and the level-ended flag, and calls Refresh
 * when one differs from the values last stored. A press reaches the market through the entry name
 * Refresh puts on the button, while the listener added in BuildCells answers refusals. Outfits and
 * masks share the same grid area, and ShowTab switches between them by activating cells.
 */
#include "ui/MarketPanel.h"

#include <algorithm>

#include "art/Palette.h"
#include "market/Market.h"
#include "market/MarketLooks.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/Log.h"
#include "platform/scene/EntryPoints.h"
#include "platform/scene/ObjectDef.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/time/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDef.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextDef.h"
#include "ui/UIManager.h"

namespace rs {

namespace {

using namespace palette;

// The grid: three columns, three rows of cells, in canvas units from the grid's centre.
constexpr int kColumns = 3;
constexpr Vec2 kCellSize(206.0f, 232.0f);
// The steps exceed the cell size by 9 units across and 8 down, which is the gap between
// neighbours.
constexpr float kColumnStep = 215.0f;
constexpr float kRowStep = 240.0f;

// A refused press: the cell shakes sideways and the buy button flashes red.
constexpr float kShakeOffset = 12.0f;
constexpr float kShakeStep = 0.05f;
constexpr int kShakeSteps = 6;  // even: the cell ends where it started
constexpr float kFlashSeconds = 0.6f;

constexpr const char* kTabEntry = "MarketPanel.Tab";

Color Mix(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// Tween callback: 0 gives the refusal colour and 1 the colour of a price out of reach, so a
// finished flash leaves the button as Refresh paints it for that case. The cast is unchecked, so
// the tween must be started on an Image.
void FlashButton(Component& ioImage, float inT) { static_cast<Image&>(ioImage).color = Mix(kRefuse, kBuyShort, inT); }

// A name the looks do not know gives opaque white, which leaves the shape visible.
Color ColorOf(const std::string& inName) { return MarketLooks::FindColor(inName).value_or(Color(1, 1, 1, 1)); }

}  // namespace

// Linear search by item id, null when there is no such cell. The pointer goes into cells_, so it
// must not be kept across BuildCells, which grows the vector.
const MarketPanel::Cell* MarketPanel::CellOf(const std::string& inId) const {
  for (const Cell& c : cells_) {
    if (c.id == inId) return &c;
  }
  return nullptr;
}

// Cells must exist before Refresh can fill them. BuildCells returns at once on later enables;
// without a market the first build waits for a later enable, because Update never builds.
void MarketPanel::OnEnable() {
  if (const Market* market = Market::Instance()) BuildCells(market->catalogue());
  Refresh();
  EntryPoints::Get().Register(kTabEntry, [this](const EntryArgs& inArgs) {
    const std::string& which = inArgs.Word(0);
    if (inArgs.error()) return;
    if (which == "outfits") {
      ShowTab(Tab::Outfits);
    } else if (which == "masks") {
      ShowTab(Tab::Masks);
    } else {
      Log::Error("market panel: no tab \"" + which + "\" (outfits or masks)");
    }
  });
}

// The registered lambda holds a raw pointer to this panel, so the entry must not outlive the time
// the panel is enabled.
void MarketPanel::OnDisable() { EntryPoints::Get().Unregister(kTabEntry); }

void MarketPanel::Update() {
  if (UIManager* ui = UIManager::Instance()) {
    Text* mirror = textCoins.get();
    Text* counter = ui->textCoin.get();
    // The counter's own text, so the price counts down here as it does on the HUD.
    if (mirror != nullptr && counter != nullptr && mirror->text != counter->text) mirror->SetText(counter->text);
  }
  const Market* market = Market::Instance();
  if (market == nullptr) return;
  PreferenceStore& prefs = PreferenceStore::Get();
  const UIManager* ui = UIManager::Instance();
  // Refresh stores all four values, so one change leads to one Refresh and an idle frame costs
  // only the comparisons.
  if (market->revision() != shownRevision_ || prefs.GetInt("coin", 0) != shownCoins_ ||
      prefs.GetInt("level", 0) != shownLevel_ || (ui != nullptr && ui->levelEnded()) != shownClosed_) {
    Refresh();
  }
}

void MarketPanel::BuildCells(const MarketCatalogue& inCatalogue) {
  GameObject* parent = grid.get();
  // built_ is set only once a grid is found, so a missing grid leaves the build to be tried again.
  if (built_ || parent == nullptr) return;
  built_ = true;
  // Outfits and masks are counted separately, so each tab fills the grid from its first slot
  // whatever the order of the catalogue.
  int placed[2] = {0, 0};
  for (const MarketItem& item : inCatalogue.items()) {
    const bool outfit = item.kind == MarketKind::Outfit;
    const int slot = placed[outfit ? 0 : 1]++;
    // Slots run left to right, then down: slot 5 is column 2 of row 1, so x is (2 - 1) * 215 = 215
    // and y is -240.
    const Vec3 home((static_cast<float>(slot % kColumns) - 1.0f) * kColumnStep,
                    -static_cast<float>(slot / kColumns) * kRowStep, 0.0f);
    Cell cell;
    cell.id = item.id;
    cell.outfit = outfit;
    cell.home = home;
    GameObject* root = CreateChild(parent, {.name = "Cell_" + item.id, .position = home});
    cell.root = root;
    cell.frame = AddImage(root, {.sprite = "panel", .size = kCellSize, .color = kWhite});
    AddPreview(root, item);
    cell.dim = AddImage(CreateChild(root, {.name = "Dim"}), {.size = kCellSize, .color = kLockedDim});
    cell.name = AddText(CreateChild(root, {.name = "TextName", .position = {0, -24.0f, 0}}),
                        {.text = item.name, .fontSize = 22.0f, .color = kInk, .outline = false});
    cell.state = AddText(CreateChild(root, {.name = "TextState", .position = {0, -56.0f, 0}}),
                         {.text = "", .fontSize = 26.0f, .color = kInk, .outline = false});
    GameObject* action = CreateChild(root, {.name = "BtnAction", .position = {0, -92.0f, 0}});
    cell.action = action;
    AddImage(action, {.sprite = "button_wide", .size = {176.0f, 48.0f}, .color = kGreen});
    cell.actionLabel = AddText(CreateChild(action, {.name = "TextAction"}), {.text = "", .fontSize = 26.0f});
    auto* button = action->AddComponent<Button>();
    cell.button = button;
    // The listener captures the index, not the address, because push_back may move the cells to
    // new storage.
    const size_t index = cells_.size();
    button->AddListener([this, index](Button&) {
      const Market* m = Market::Instance();
      // Buying and equipping go through onClickTarget, so this only looks at the result: an item
      // still not owned when the listener runs counts as refused.
      if (m != nullptr && index < cells_.size() && !m->Owns(cells_[index].id)) Refused(index);
    });
    cells_.push_back(std::move(cell));
  }
  // New cells of both kinds start out in the same places, so the ones outside the current tab have
  // to be hidden.
  ShowTab(tab_);
}

void MarketPanel::AddPreview(GameObject* ioCell, const MarketItem& inItem) {
  GameObject* preview = CreateChild(ioCell, {.name = "Preview", .position = {0, 52.0f, 0}});
  if (inItem.kind == MarketKind::Outfit) {
    // A small runner in the outfit's colours: head, body, legs and shoes, and its extra
    // piece (a cape behind it, a cap or a crown on its head).
    const Color suit = ColorOf(inItem.suit), shoes = ColorOf(inItem.shoes), skin = ColorOf("figure_skin");
    // Created before the other pieces so that they cover it. It takes the shoe colour at 80
    // percent: a channel of 0.5 becomes 0.4.
    if (inItem.extra == "cape") {
      AddImage(CreateChild(preview, {.name = "Cape", .position = {0, -2.0f, 0}}),
               {.sprite = "button_wide", .size = {66.0f, 58.0f}, .color = Color(shoes.r * 0.8f, shoes.g * 0.8f, shoes.b * 0.8f, 1.0f)});
    }
    AddImage(CreateChild(preview, {.name = "Head", .position = {0, 40.0f, 0}}),
             {.sprite = "circle", .size = Vec2(34.0f), .color = skin});
    if (inItem.extra == "cap") {
      AddImage(CreateChild(preview, {.name = "Cap", .position = {0, 53.0f, 0}}),
               {.sprite = "button_wide", .size = {38.0f, 16.0f}, .color = shoes});
      AddImage(CreateChild(preview, {.name = "CapBrim", .position = {12.0f, 47.0f, 0}}),
               {.sprite = "button_wide", .size = {28.0f, 7.0f}, .color = shoes});
    } else if (inItem.extra == "crown") {
      AddImage(CreateChild(preview, {.name = "Crown", .position = {0, 60.0f, 0}}),
               {.sprite = "star", .size = Vec2(30.0f), .color = ColorOf("coin_gold")});
    }
    AddImage(CreateChild(preview, {.name = "Body", .position = {0, 4.0f, 0}}),
             {.sprite = "button_wide", .size = {50.0f, 44.0f}, .color = suit});
    // Mirrors one leg and one shoe about the middle: legs at x -11 and 11, shoes 2 units further
    // out at -13 and 13.
    for (float side : {-1.0f, 1.0f}) {
      AddImage(CreateChild(preview, {.name = "Leg", .position = {side * 11.0f, -28.0f, 0}}),
               {.size = {15.0f, 24.0f}, .color = suit});
      AddImage(CreateChild(preview, {.name = "Shoe", .position = {side * 13.0f, -44.0f, 0}}),
               {.sprite = "button_wide", .size = {24.0f, 12.0f}, .color = shoes});
    }
    return;
  }
  // A picture takes precedence over the mask's mesh and colour, and is added without a tint.
  if (!inItem.picture.empty()) {
    AddImage(CreateChild(preview, {.name = "Picture"}), {.sprite = inItem.picture, .size = {144.0f, 90.0f}});
    return;
  }
  // The mask's own shape (oval, cat eye or diamond cut) in its colour.
  const char* shape = inItem.mesh == "mask_cateye"    ? "mask_shape_1"
                      : inItem.mesh == "mask_diamond" ? "mask_shape_2"
                                                      : "mask_shape_0";
  // Any mesh other than the two named above, an empty one included, is shown as the oval.
  AddImage(CreateChild(preview, {.name = "Mask"}), {.sprite = shape, .size = {144.0f, 90.0f}, .color = ColorOf(inItem.color)});
}

// Switches cells on and off rather than rebuilding them. The choice is kept in tab_, so BuildCells
// can apply it to cells made later.
void MarketPanel::ShowTab(Tab inTab) {
  tab_ = inTab;
  for (Cell& c : cells_) {
    if (GameObject* o = c.root.get()) o->SetActive(c.outfit == (inTab == Tab::Outfits));
  }
  if (Image* t = tabOutfits.get()) t->color = inTab == Tab::Outfits ? kGold : Color(0.8f, 0.8f, 0.85f, 1);
  if (Image* t = tabMasks.get()) t->color = inTab == Tab::Masks ? kGold : Color(0.8f, 0.8f, 0.85f, 1);
}

void MarketPanel::Refresh() {
  const Market* market = Market::Instance();
  if (market == nullptr) return;
  PreferenceStore& prefs = PreferenceStore::Get();
  const UIManager* ui = UIManager::Instance();
  // This snapshot is what Update compares against; a value read below but not stored here would
  // not trigger a new Refresh when it changes.
  shownRevision_ = market->revision();
  shownCoins_ = prefs.GetInt("coin", 0);
  shownLevel_ = prefs.GetInt("level", 0);
  shownClosed_ = ui != nullptr && ui->levelEnded();
  const MarketItem* outfit = market->equippedOutfit();
  const MarketItem* mask = market->equippedMask();
  for (Cell& c : cells_) {
    const MarketItem* item = market->catalogue().Find(c.id);
    Text* state = c.state.get();
    Text* label = c.actionLabel.get();
    GameObject* action = c.action.get();
    Button* button = c.button.get();
    if (item == nullptr || state == nullptr || label == nullptr || action == nullptr || button == nullptr) continue;
    auto* buttonImage = action->GetComponent<Image>();
    // Compares addresses, so it relies on the equipped items pointing into the same catalogue that
    // Find searches. A null equipped item cannot match, since item is not null here.
    const bool worn = item == outfit || item == mask;
    const MarketOffer offer = market->OfferFor(c.id);
    if (Image* frame = c.frame.get()) frame->color = worn ? kGold : kWhite;
    if (Image* dim = c.dim.get()) dim->SetEnabled(offer == MarketOffer::Locked);
    // Cells are reused, so whatever the worn and locked cases switch off is switched on again
    // first; otherwise an item that leaves either state would keep a hidden or dead button.
    action->SetActive(true);
    button->interactable = true;
    if (buttonImage != nullptr) buttonImage->SetEnabled(true);
    switch (offer) {
      case MarketOffer::Owned:
        if (worn) {
          state->SetText("EQUIPPED");
          state->color = kWorn;
          action->SetActive(false);
        } else {
          state->SetText("OWNED");
          state->color = kOwned;
          label->SetText("EQUIP");
          button->onClickTarget = "Market.Equip";
          if (buttonImage != nullptr) buttonImage->color = kSky;
        }
        break;
      case MarketOffer::Locked: {
        const int levels = MarketLooks::LevelsToFill(MarketLooks::PicturePosition(item->picture));
        // No button: the wins still needed stand where it would be.
        state->SetText("LOCKED");
        state->color = kInk;
        label->SetNumber(levels, {}, " WINS");
        // The action object stays active because the label is its child; only the press and the
        // button's image are turned off.
        button->interactable = false;
        if (buttonImage != nullptr) buttonImage->SetEnabled(false);
        break;
      }
      case MarketOffer::ForSale:
      case MarketOffer::TooDear:
      case MarketOffer::Closed:
      case MarketOffer::Unknown: {
        // These four offers all show the price, and only ForSale gets the affordable colours. The
        // button stays pressable in the others, so that a press can be answered by Refused. A
        // price of 500 reads "500 coins" above "BUY 500".
        const bool affordable = offer == MarketOffer::ForSale;
        state->SetNumber(item->price, {}, " coins");
        state->color = affordable ? kPriceOk : kPriceShort;
        label->SetNumber(item->price, "BUY ");
        button->onClickTarget = "Market.Buy";
        if (buttonImage != nullptr) buttonImage->color = affordable ? kGreen : kBuyShort;
        break;
      }
    }
    // Market.Buy and Market.Equip both receive the item's id as their one argument.
    button->onClickArgs = {c.id};
  }
}

// Expects a valid index, which the listener checks. Shakes the cell, pulses its state text and
// flashes its button, each skipped if its object is gone.
void MarketPanel::Refused(size_t inCell) {
  Cell& c = cells_[inCell];
  ++c.refusals;
  GameObject* root = c.root.get();
  if (root == nullptr) return;
  Tweens& tweens = Tweens::Get();
  // A second press can come in the middle of a shake. The old tween is stopped and the cell put
  // back home first, or the new shake would start from, and return to, a displaced position.
  tweens.Kill(root);
  root->transform().SetLocalPosition(c.home);
  // The target is absolute: a cell at x 215 swings to 227 and back, three times in 0.3 seconds.
  tweens.MoveLocalX(root, c.home.x + kShakeOffset, kShakeStep)
      .SetLoops(kShakeSteps, LoopType::Yoyo)
      .OnComplete([this, inCell] {
        // Finds the cell again by index, as its object may be gone by the time the shake ends.
        if (GameObject* o = cells_[inCell].root.get()) o->transform().SetLocalPosition(cells_[inCell].home);
      });
  if (Text* state = c.state.get()) {
    tweens.Kill(state->gameObject());
    // Undoes a pulse that was cut short, so repeated presses do not make the text grow step by
    // step.
    state->gameObject()->transform().SetLocalScale(Vec3(1.0f));
    state->color = kPriceShort;
    // Two passes of 0.15 seconds, up to 1.3 and back to 1.
    tweens.ScaleTo(state->gameObject(), Vec3(1.3f), kFlashSeconds / 4).SetLoops(2, LoopType::Yoyo);
  }
  if (GameObject* action = c.action.get()) {
    if (auto* image = action->GetComponent<Image>()) {
      // Stops a flash still running on this button, so two tweens never write its colour at once.
      tweens.Kill(action);
      tweens.Float(image, 0.0f, 1.0f, kFlashSeconds, FlashButton);
    }
  }
}

void MarketPanel::Describe(FieldWriter& ioOut) const {
  // Uses the same two words that the tab entry accepts.
  ioOut.Field("tab", tab_ == Tab::Outfits ? std::string_view("outfits") : std::string_view("masks"));
  ioOut.Field("cells", static_cast<int>(cells_.size()));
}

}  // namespace rs
