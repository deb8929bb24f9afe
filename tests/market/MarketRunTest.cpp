// The market end to end through the executable: a scripted purchase on one run is owned
// and worn on the next, the coins go down by exactly the price, and a purchase the coins
// do not reach leaves them as they were.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/PreferenceStore.h"

#include "support/RunGame.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;



// Blank lines are skipped. A line that is not JSON makes parse throw, which gtest reports as a
// failure of the calling test, so stray output among the lines does not go unnoticed.
std::vector<json> Lines(const std::string& inText) {
  std::vector<json> lines;
  std::istringstream in(inText);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(json::parse(line));
  }
  return lines;
}


// Keeps the trace's order, which the tests rely on when they index the result.
std::vector<json> MarketLines(const fs::path& inTrace) {
  std::vector<json> found;
  // The reference is not const on purpose: looking up a missing key on a const json is undefined,
  // while here it yields null, which simply does not match.
  for (json& j : Lines(test::ReadWholeFile(inTrace))) {
    if (j["kind"] == "market") found.push_back(j);
  }
  return found;
}

// The Market component's fields in a scene dump.
json MarketFields(const fs::path& inDump) {
  // Stays null when the dump has no such component, so callers check for an object before reading
  // fields. With several, the last one visited wins.
  json found;
  // A std::function is needed because the lambda calls itself through this name.
  std::function<void(const json&)> walk = [&](const json& j) {
    if (j.is_object()) {
      if (j.contains("type") && j["type"] == "Market") found = j["fields"];
      for (const auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (const json& v : j) walk(v);
    }
  };
  walk(json::parse(test::ReadWholeFile(inDump)));
  return found;
}

// A file without the coin entry reads as 0, because the map creates the missing value.
int SavedCoins(const fs::path& inDir) {
  std::map<std::string, int, std::less<>> values;
  EXPECT_TRUE(PreferenceStore::Parse(test::ReadWholeFile(inDir / "prefs.json"), values, nullptr));
  return values["coin"];
}

// The destructor removes the folder even when an ASSERT returns from the test early.
struct TempDir {
  fs::path path;
  TempDir() {
    char pattern[] = "/tmp/runstack-market-run-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(MarketRun, CatalogueListsEveryLookAsJsonLines) {
  const test::GameRun r = test::RunGame("--market-catalogue");
  ASSERT_EQ(r.status, 0);
  const std::vector<json> looks = Lines(r.out);
  // The sum of the least numbers the catalogue test asks for: 7 outfits and 7 masks.
  ASSERT_GE(looks.size(), 14u);
  for (const json& l : looks) {
    EXPECT_TRUE(l["id"].is_string());
    EXPECT_TRUE(l["kind"] == "outfit" || l["kind"] == "mask");
    EXPECT_GE(l["price"].get<int>(), 0);
    // The picture is looked up only for a progress look, as coin looks have none.
    EXPECT_TRUE(l["unlock"] == "coins" || (l["unlock"] == "progress" && l["picture"].is_string()));
  }
}

TEST(MarketRun, BoughtLookIsOwnedAndWornOnTheNextRun) {
  // The cheapest and the dearest look on sale.
  std::string cheap, dear;
  int cheapPrice = 0, dearPrice = 0;
  // Takes the looks from the game's own list, so changing ids or prices in the catalogue does not
  // break the test. Progress looks and free ones are passed over, since buying them would not move
  // the coins.
  for (const json& l : Lines(test::RunGame("--market-catalogue").out)) {
    const int price = l["price"];
    if (l["unlock"] != "coins" || price == 0) continue;
    if (cheap.empty() || price < cheapPrice) cheap = l["id"], cheapPrice = price;
    if (dear.empty() || price > dearPrice) dear = l["id"], dearPrice = price;
  }
  ASSERT_FALSE(cheap.empty());
  ASSERT_LT(cheapPrice, 1000);
  // With the 1000 coins given below, the first purchase must succeed and what is left must not
  // reach the dearest look. If the cheapest costs 150, for example, the dearest must cost more
  // than 850.
  ASSERT_GT(dearPrice, 1000 - cheapPrice);

  TempDir d;
  std::ofstream(d.path / "prefs.json") << "{\"coin\": 1000}\n";
  // The look is bought before it is put on, so it is already owned when Equip is called.
  std::ofstream(d.path / "first.txt") << "at 3 call Market.Buy " << cheap << "\nat 4 call Market.Equip " << cheap
                                      << "\n";
  // Both runs share this data folder, which is how the second sees the coins and looks the first
  // one saved.
  const std::string dir = " --headless --frames 10 --data-dir " + d.path.string();
  ASSERT_EQ(
      test::RunGame(dir + " --script " + (d.path / "first.txt").string() + " --trace " + (d.path / "t1.jsonl").string()).status,
      0);
  const std::vector<json> first = MarketLines(d.path / "t1.jsonl");
  // Exactly two market lines, one for each call in the script. The checks below index them, so a
  // different count has to stop the test.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]["action"], "buy");
  EXPECT_EQ(first[0]["item"], cheap);
  EXPECT_EQ(first[0]["price"], cheapPrice);
  EXPECT_EQ(first[0]["coins"], 1000 - cheapPrice);
  EXPECT_EQ(first[1]["action"], "equip");
  EXPECT_EQ(SavedCoins(d.path), 1000 - cheapPrice);

  // Second run: the look is owned (a second buy is refused), still worn, and the dearest look
  // is out of reach, which leaves the coins as they were.
  std::ofstream(d.path / "second.txt") << "at 3 call Market.Buy " << cheap << "\nat 4 call Market.Buy " << dear << "\n";
  ASSERT_EQ(test::RunGame(dir + " --script " + (d.path / "second.txt").string() + " --trace " + (d.path / "t2.jsonl").string() +
                 " --dump-scene " + (d.path / "scene.json").string())
                .status,
            0);
  const std::vector<json> second = MarketLines(d.path / "t2.jsonl");
  ASSERT_EQ(second.size(), 2u);
  // The two refusals have different causes, one look already owned and the other too dear, yet
  // both must report the same unchanged coins.
  for (const json& l : second) {
    EXPECT_EQ(l["action"], "refuse");
    EXPECT_EQ(l["coins"], 1000 - cheapPrice);
  }
  EXPECT_EQ(second[1]["item"], dear);
  const json market = MarketFields(d.path / "scene.json");
  ASSERT_TRUE(market.is_object());
  // rfind with position 0 tests for a prefix. The kind is taken from the id, so this relies on
  // mask ids in the catalogue starting with "mask" and outfit ids not doing so.
  const bool isMask = cheap.rfind("mask", 0) == 0;
  EXPECT_EQ(market[isMask ? "equippedMask" : "equippedOutfit"], cheap);
  EXPECT_NE(std::find(market["owned"].begin(), market["owned"].end(), cheap), market["owned"].end());
  EXPECT_EQ(SavedCoins(d.path), 1000 - cheapPrice);
}

// Standard error is merged into the output, so the message is found whichever stream it is written
// to.
TEST(MarketRun, PrintingTheCatalogueOfAMissingFolderIsAnError) {
  // Once printed nothing and exited 0, as if the market were empty.
  const test::GameRun r = test::RunGame("--market-catalogue --levels-dir /nonexistent/levels", test::GameStderr::Merged);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("/nonexistent/levels: expected a levels folder, found no such folder"), std::string::npos) << r.out;
}

TEST(MarketRun, CheckLevelsReportsABadCatalogueAndExitsTwo) {
  TempDir d;
  // Works on a copy of the assets, as the catalogue is about to be overwritten.
  fs::copy(RUNSTACK_TEST_ASSETS, d.path / "assets", fs::copy_options::recursive);
  json catalogue = json::parse(test::ReadWholeFile(d.path / "assets/market/catalogue.json"));
  // Gives the second look the id of the first. The problem is expected at the second, where the id
  // is met again.
  catalogue["items"][1]["id"] = catalogue["items"][0]["id"];
  std::ofstream(d.path / "assets/market/catalogue.json") << catalogue.dump(2);
  const test::GameRun r = test::RunGame("--check-levels --levels-dir " + (d.path / "assets").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("market/catalogue.json: /items/1/id: expected an id no other look has"), std::string::npos)
      << r.out;
  // The game does not start on it either.
  EXPECT_EQ(test::RunGame("--headless --frames 2 --levels-dir " + (d.path / "assets").string()).status, 2);
}

}  // namespace
}  // namespace rs
