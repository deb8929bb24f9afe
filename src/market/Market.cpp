/*
 * Runs the shop while a scene is up. Build loads the catalogue and creates the component, Awake
 * registers two entry points and puts the saved looks back on, and OnDestroy takes the entry
 * points away again. Buy and Equip turn an id into a catalogue index, test it, and let the state
 * write the change to the preference store. Coins and levels won are read from that store on each
 * call, so no copy kept here can go stale.
 */
#include "market/Market.h"

#include "market/MarketLooks.h"
#include "market/MarketTill.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/Log.h"
#include "platform/base/Trace.h"
#include "platform/scene/EntryPoints.h"
#include "platform/storage/PreferenceStore.h"

namespace rs {

namespace {
constexpr const char* kBuy = "Market.Buy";
constexpr const char* kEquip = "Market.Equip";
}  // namespace

// The state is built from the member, not from the parameter, which is already moved from. This
// relies on `catalogue_` being declared before `state_` in the class.
Market::Market(MarketCatalogue inCatalogue) : catalogue_(std::move(inCatalogue)), state_(catalogue_) {}

bool Market::Build(Scene& ioScene, const std::string& inLevelsDir, std::string* outReport) {
  // Loading into a local first means that a bad catalogue leaves the scene without a Market
  // object. Problems are appended to the report, so text already in it stays.
  MarketCatalogue catalogue;
  std::vector<LevelProblem> problems;
  if (!catalogue.Load(inLevelsDir, problems)) {
    if (outReport != nullptr) {
      for (const LevelProblem& p : problems) *outReport += p.ToString() + "\n";
    }
    return false;
  }
  ioScene.CreateObject("Market")->AddComponent<Market>(std::move(catalogue));
  return true;
}

void Market::Awake() {
  EntryPoints& ep = EntryPoints::Get();
  ep.Register(kBuy, [this](const EntryArgs& inArgs) {
    // The word is read before error() is asked, so an error raised by the reading itself also
    // stops the purchase.
    const std::string& id = inArgs.Word(0);
    if (!inArgs.error()) Buy(id);
  });
  ep.Register(kEquip, [this](const EntryArgs& inArgs) {
    const std::string& id = inArgs.Word(0);
    if (!inArgs.error()) Equip(id);
  });

  std::vector<std::string> warnings;
  state_.Load(PreferenceStore::Get(), warnings);
  for (const std::string& w : warnings) Log::Warning(w);
  // Defaults are today's look: only a look the player chose is put on.
  for (const MarketItem* worn : {equippedOutfit(), equippedMask()}) {
    if (worn == nullptr || worn->isDefault) continue;
    MarketLooks::PutOnOutfit(*worn);
    MarketLooks::PutOnMask(*worn);
  }
}

void Market::OnDestroy() {
  // The registered handlers capture `this`, so they must be gone before the component is.
  EntryPoints::Get().Unregister(kBuy);
  EntryPoints::Get().Unregister(kEquip);
}

int Market::LevelsWon() { return PreferenceStore::Get().GetInt("level", 0); }
int Market::Coins() { return PreferenceStore::Get().GetInt("coin", 0); }

bool Market::Buy(std::string_view inId) {
  const int index = catalogue_.IndexOf(inId);
  if (index < 0) {
    Log::Error("market: there is no look \"" + std::string(inId) + "\" to buy");
    return false;
  }
  const MarketItem& item = catalogue_.items()[static_cast<size_t>(index)];
  MarketTill* till = MarketTill::Instance();
  // The order matters: coins are spent only after the offer is ForSale and a till exists. With a
  // price of 300 and 250 coins the offer is TooDear, SpendCoins is not called, and the refusal is
  // traced with 300 and 250.
  if (OfferFor(inId) != MarketOffer::ForSale || till == nullptr || !till->SpendCoins(item.price)) {
    Trace::Market("refuse", item.id, item.price, Coins());
    return false;
  }
  state_.Buy(index, PreferenceStore::Get());
  ++revision_;
  coinsSpent_ += item.price;
  Trace::Market("buy", item.id, item.price, Coins());
  return true;
}

bool Market::Equip(std::string_view inId) {
  const int index = catalogue_.IndexOf(inId);
  if (index < 0) {
    Log::Error("market: there is no look \"" + std::string(inId) + "\" to put on");
    return false;
  }
  const MarketItem& item = catalogue_.items()[static_cast<size_t>(index)];
  if (!state_.Owns(index, LevelsWon())) {
    Trace::Market("refuse", item.id, item.price, Coins());
    return false;
  }
  state_.Equip(index, PreferenceStore::Get());
  // Equipping the look already worn is not treated apart: it is saved, counted and put on again.
  ++revision_;
  MarketLooks::PutOnOutfit(item);
  MarketLooks::PutOnMask(item);
  Trace::Market("equip", item.id, item.price, Coins());
  return true;
}

const MarketItem* Market::Worn(MarketKind inKind) const {
  // A negative index means that nothing of this kind is worn. Otherwise the pointer goes into the
  // market's own catalogue, which is not changed after construction.
  const int i = state_.Equipped(inKind);
  return i < 0 ? nullptr : &catalogue_.items()[static_cast<size_t>(i)];
}

const MarketItem* Market::equippedOutfit() const { return Worn(MarketKind::Outfit); }
const MarketItem* Market::equippedMask() const { return Worn(MarketKind::Mask); }

std::string_view Market::wornMaskMesh() const {
  const MarketItem* mask = equippedMask();
  // The view points at the catalogue's string, so it must not outlive the market. It is empty when
  // no mask is worn or the mesh is not a mask mesh.
  return mask != nullptr && MarketLooks::IsMaskMesh(mask->mesh) ? std::string_view(mask->mesh) : std::string_view();
}

bool Market::Owns(std::string_view inId) const { return state_.Owns(catalogue_.IndexOf(inId), LevelsWon()); }

MarketOffer Market::OfferFor(std::string_view inId) const {
  const int index = catalogue_.IndexOf(inId);
  if (index < 0) return MarketOffer::Unknown;
  // Ownership is tested first, so an owned look stays Owned while the end screens are up. Progress
  // looks come next, since neither the till nor the coins matter to them.
  if (state_.Owns(index, LevelsWon())) return MarketOffer::Owned;
  const MarketItem& item = catalogue_.items()[static_cast<size_t>(index)];
  if (item.unlock == MarketUnlock::Progress) return MarketOffer::Locked;
  const MarketTill* till = MarketTill::Instance();
  if (till == nullptr || till->levelEnded()) return MarketOffer::Closed;
  // Exactly enough coins will do: at a price of 300, 300 coins give ForSale and 299 give TooDear.
  return Coins() < item.price ? MarketOffer::TooDear : MarketOffer::ForSale;
}

void Market::Describe(FieldWriter& ioOut) const {
  const MarketItem* outfit = equippedOutfit();
  const MarketItem* mask = equippedMask();
  ioOut.Field("equippedOutfit", outfit != nullptr ? std::string_view(outfit->id) : std::string_view());
  ioOut.Field("equippedMask", mask != nullptr ? std::string_view(mask->id) : std::string_view());
  std::vector<std::string> owned;
  const int levelsWon = LevelsWon();
  for (size_t i = 0; i < catalogue_.items().size(); ++i) {
    if (state_.Owns(static_cast<int>(i), levelsWon)) owned.push_back(catalogue_.items()[i].id);
  }
  ioOut.Field("owned", owned);
  ioOut.Field("looks", static_cast<int>(catalogue_.items().size()));
}

}  // namespace rs
