// The market's catalogue: the bundled file is valid, and each kind of mistake a designer
// can make is reported with the file, the JSON pointer and what was expected.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "market/MarketCatalogue.h"
#include "market/MarketLooks.h"

namespace rs {
namespace {

using json = nlohmann::json;

// A small valid catalogue: the two defaults, a look for coins and one for progress.
json Valid() {
  // The cases below edit these looks by position, so the order matters: 0 and 2 are the default
  // outfit and mask, 1 is an outfit for coins and 3 is a mask for progress. Moving an entry would
  // shift the edits and the pointers they expect.
  return json::parse(R"({"items": [
    {"id": "outfit_classic", "name": "Classic", "kind": "outfit", "price": 0, "unlock": "coins", "default": true,
     "suit": "runner_suit", "shoes": "runner_shoes", "pattern": "plain"},
    {"id": "outfit_red", "name": "Red", "kind": "outfit", "price": 150, "unlock": "coins",
     "suit": "hazard_red", "shoes": "mask_white", "pattern": "flat"},
    {"id": "mask_classic", "name": "White", "kind": "mask", "price": 0, "unlock": "coins", "default": true,
     "mesh": "mask_oval", "color": "mask_white", "pattern": "plain"},
    {"id": "mask_pink", "name": "Pink", "kind": "mask", "price": 0, "unlock": "progress", "picture": "progress_full_1",
     "mesh": "mask_cateye", "color": "mask_pink", "pattern": "shimmer"}
  ]})");
}

// Besides returning the problems, this checks two rules on each text it is given: Parse succeeds
// exactly when it reports no problem, and the catalogue holds looks exactly when Parse succeeded.
// A refused file must therefore leave no half-read looks behind.
std::vector<LevelProblem> Problems(const std::string& inText) {
  MarketCatalogue catalogue;
  std::vector<LevelProblem> problems;
  const bool ok = catalogue.Parse("market/catalogue.json", inText, problems);
  EXPECT_EQ(ok, problems.empty());
  EXPECT_EQ(ok, !catalogue.empty());
  return problems;
}

// Puts one problem on each line, so a failed check prints what the parser really reported.
std::string Joined(const std::vector<LevelProblem>& inProblems) {
  std::string s;
  for (const LevelProblem& p : inProblems) s += p.ToString() + "\n";
  return s;
}

// Guards the shipped data, not the parser: an edit to the bundled file that breaks a rule or drops
// too many looks fails here, with the problems printed.
TEST(MarketCatalogue, BundledCatalogueIsValidWithEnoughLooksOfEachKind) {
  MarketCatalogue catalogue;
  std::vector<LevelProblem> problems;
  ASSERT_TRUE(catalogue.Load(RUNSTACK_TEST_ASSETS, problems)) << Joined(problems);
  int outfits = 0, masks = 0;
  // The conditional picks which counter to increment, so a look that is not an outfit counts as a
  // mask.
  for (const MarketItem& item : catalogue.items()) (item.kind == MarketKind::Outfit ? outfits : masks)++;
  EXPECT_GE(outfits, 7);  // the default and six to buy
  EXPECT_GE(masks, 7);
  ASSERT_NE(catalogue.DefaultOf(MarketKind::Outfit), nullptr);
  ASSERT_NE(catalogue.DefaultOf(MarketKind::Mask), nullptr);
}

// Reads the same text the failing cases start from. If this one fails, their results mean little,
// since each relies on its own edit being the only mistake.
TEST(MarketCatalogue, SmallValidCatalogueReadsEveryField) {
  MarketCatalogue catalogue;
  std::vector<LevelProblem> problems;
  ASSERT_TRUE(catalogue.Parse("c.json", Valid().dump(), problems)) << Joined(problems);
  const MarketItem* pink = catalogue.Find("mask_pink");
  ASSERT_NE(pink, nullptr);
  EXPECT_EQ(pink->kind, MarketKind::Mask);
  EXPECT_EQ(pink->unlock, MarketUnlock::Progress);
  EXPECT_EQ(pink->picture, "progress_full_1");
  EXPECT_EQ(pink->mesh, "mask_cateye");
  EXPECT_EQ(catalogue.Find("outfit_red")->price, 150);
  EXPECT_EQ(catalogue.DefaultOf(MarketKind::Outfit)->id, "outfit_classic");

  std::ostringstream lines;
  catalogue.WriteLines(lines);
  // The whole text is compared, so the order of the file, the order of the keys and the newline
  // after each look are all fixed. The picture appears only on the progress look, and the name,
  // mesh and colours are not written.
  EXPECT_EQ(
      lines.str(),
      "{\"id\":\"outfit_classic\",\"kind\":\"outfit\",\"price\":0,\"unlock\":\"coins\"}\n"
      "{\"id\":\"outfit_red\",\"kind\":\"outfit\",\"price\":150,\"unlock\":\"coins\"}\n"
      "{\"id\":\"mask_classic\",\"kind\":\"mask\",\"price\":0,\"unlock\":\"coins\"}\n"
      "{\"id\":\"mask_pink\",\"kind\":\"mask\",\"price\":0,\"unlock\":\"progress\",\"picture\":\"progress_full_1\"}\n");
}

// One mistake to make in a fresh copy of the valid catalogue. The pointer must match in full,
// while the expected text only has to occur somewhere in the message, so wording around it may
// change.
struct BadCase {
  const char* what;
  std::function<void(json&)> change;
  const char* pointer;   // where the (first) problem must be reported
  const char* expected;  // part of what it says was expected
};

TEST(MarketCatalogue, EachMistakeIsReportedAtItsPlace) {
  const BadCase cases[] = {
      {"duplicate id", [](json& j) { j["items"][1]["id"] = "outfit_classic"; }, "/items/1/id", "no other look has"},
      {"negative price", [](json& j) { j["items"][1]["price"] = -5; }, "/items/1/price", "0 or more"},
      {"price as text", [](json& j) { j["items"][1]["price"] = "150"; }, "/items/1/price", "whole number"},
      {"fractional price", [](json& j) { j["items"][1]["price"] = 1.5; }, "/items/1/price", "whole number"},
      {"missing price", [](json& j) { j["items"][1].erase("price"); }, "/items/1/price", "price in coins"},
      {"unknown colour", [](json& j) { j["items"][1]["suit"] = "neon_green"; }, "/items/1/suit", "colour of the game"},
      {"unknown mask mesh", [](json& j) { j["items"][3]["mesh"] = "mask_star"; }, "/items/3/mesh", "mask mesh"},
      {"a mesh that is no mask", [](json& j) { j["items"][3]["mesh"] = "box"; }, "/items/3/mesh", "mask mesh"},
      {"unknown pattern", [](json& j) { j["items"][1]["pattern"] = "stripes"; }, "/items/1/pattern", "a pattern"},
      {"unknown picture", [](json& j) { j["items"][3]["picture"] = "progress_full_7"; }, "/items/3/picture",
       "picture of the progress bar"},
      {"progress without picture", [](json& j) { j["items"][3].erase("picture"); }, "/items/3/picture", "picture"},
      {"progress look with a price", [](json& j) { j["items"][3]["price"] = 10; }, "/items/3/price", "0 for a look"},
      {"progress outfit",
       [](json& j) {
         // A progress look also needs a price of 0 and a known picture. Setting both leaves the
         // kind of look as the only thing wrong, so the problem lands on the unlock and not on the
         // price or picture.
         j["items"][1]["unlock"] = "progress";
         j["items"][1]["price"] = 0;
         j["items"][1]["picture"] = "progress_full_0";
       },
       "/items/1/unlock", "coins\" for an outfit"},
      {"unknown kind", [](json& j) { j["items"][1]["kind"] = "hat"; }, "/items/1/kind", "a kind"},
      {"kind as number", [](json& j) { j["items"][1]["kind"] = 3; }, "/items/1/kind", "a kind"},
      {"unknown unlock", [](json& j) { j["items"][1]["unlock"] = "ads"; }, "/items/1/unlock", "a way to unlock"},
      {"id as number", [](json& j) { j["items"][1]["id"] = 7; }, "/items/1/id", "an id"},
      {"id unfit for a key", [](json& j) { j["items"][1]["id"] = "Red Outfit"; }, "/items/1/id", "lower-case"},
      {"empty name", [](json& j) { j["items"][1]["name"] = ""; }, "/items/1/name", "a text"},
      {"default not boolean", [](json& j) { j["items"][1]["default"] = 1; }, "/items/1/default", "true or false"},
      {"mask member on an outfit", [](json& j) { j["items"][1]["mesh"] = "mask_oval"; }, "/items/1/mesh",
       "no such member"},
      {"look not an object", [](json& j) { j["items"][1] = "outfit_red"; }, "/items/1", "a look"},
      {"items not a list", [](json& j) { j["items"] = json::object(); }, "/items", "a list of looks"},
      {"unknown top-level member", [](json& j) { j["sale"] = true; }, "/sale", "no such member"},
      {"no default mask", [](json& j) { j["items"][2].erase("default"); }, "/items", "mask look with \"default\""},
      {"two default outfits",
       [](json& j) {
         // A default look must cost 0, so the price is cleared as well. Otherwise the price of 150
         // would be a second mistake beside the one under test. The later of the two defaults is
         // the one reported.
         j["items"][1]["default"] = true;
         j["items"][1]["price"] = 0;
       },
       "/items/1/default", "only one default"},
      {"default with a price", [](json& j) { j["items"][0]["price"] = 100; }, "/items/0/price", "0 for a default"},
      {"default unlike today's look", [](json& j) { j["items"][2]["color"] = "mask_pink"; }, "/items/2",
       "the game's own mask"},
      {"unknown extra piece", [](json& j) { j["items"][1]["extra"] = "wings"; }, "/items/1/extra", "an extra piece"},
      {"extra piece on a mask look", [](json& j) { j["items"][3]["extra"] = "cap"; }, "/items/3/extra",
       "no such member"},
      {"default outfit with an extra piece", [](json& j) { j["items"][0]["extra"] = "crown"; }, "/items/0",
       "the game's own outfit"},
      // 100,000 looks once took 74 s and 690 MB to set up one level.
      {"more looks than a market shows",
       [](json& j) {
         // Adds 500 looks to the 4 already there, 504 in all, which is over the limit of 500. Each
         // copy gets its own id, outfit_0 to outfit_499, so that no duplicate id is at fault as
         // well.
         for (int i = 0; i < 500; ++i) {
           json look = j["items"][1];
           look["id"] = "outfit_" + std::to_string(i);
           j["items"].push_back(look);
         }
       },
       "/items", "a list of at most 500 looks"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case keeps one case's mistake from leaking into the next.
    json doc = Valid();
    c.change(doc);
    const std::vector<LevelProblem> problems = Problems(doc.dump());
    // Must stop the test here, because the checks below read the first entry. It also ends the
    // loop, so the cases after a failing one are not run.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].file, "market/catalogue.json");
    EXPECT_EQ(problems[0].pointer, c.pointer) << Joined(problems);
    // Only the first problem is compared. A mistake may lead to further reports after it without
    // failing the case.
    EXPECT_NE(problems[0].expected.find(c.expected), std::string::npos) << Joined(problems);
  }
}

// Covers text that breaks off in the middle as well as sound JSON whose top level is a list or a
// number. Exactly one problem may come back, so the parser must not go on to complain about
// missing members.
TEST(MarketCatalogue, NotJsonOrNotAnObjectIsOneProblemOfTheDocument) {
  for (const char* text : {"{\"items\": [", "[1, 2]", "", "42"}) {
    SCOPED_TRACE(text);
    const std::vector<LevelProblem> problems = Problems(text);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].pointer, "");
  }
}

// Two mistakes sit in one look and the third in another, so the parser may stop neither at the
// first bad member nor at the first bad look. The exact count also rules out follow-on reports.
TEST(MarketCatalogue, OnePassReportsEveryProblem) {
  json doc = Valid();
  doc["items"][1]["price"] = -1;
  doc["items"][1]["suit"] = "neon";
  // A mask takes the id of an outfit: ids must be unique across both kinds, not just within one.
  doc["items"][3]["id"] = "outfit_red";
  EXPECT_EQ(Problems(doc.dump()).size(), 3u);
}

TEST(MarketCatalogue, CheckOfAFolderUsesTheLevelsFormatAndIsQuietWithoutACatalogue) {
  namespace fs = std::filesystem;
  // mkdtemp writes the generated name over the X characters, so this has to be a writable array
  // and not a pointer to a literal.
  char pattern[] = "/tmp/runstack-market-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::ostringstream none;
  // The folder exists but has no market folder in it yet. That counts as a pass and writes
  // nothing.
  EXPECT_TRUE(CheckMarketCatalogue(dir.string(), none));
  EXPECT_EQ(none.str(), "");

  fs::create_directories(dir / "market");
  json doc = Valid();
  doc["items"][1]["price"] = -3;
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the check below opens it.
  std::ofstream(dir / "market" / "catalogue.json") << doc.dump(2);
  std::ostringstream out;
  EXPECT_FALSE(CheckMarketCatalogue(dir.string(), out));
  // Fixes the full line a designer sees: file, pointer, what was expected and the value found. The
  // file is named relative to the folder checked, not by its temporary path.
  EXPECT_NE(out.str().find("market/catalogue.json: /items/1/price: expected a price in coins (a whole number of 0 or "
                           "more), found -3\n"),
            std::string::npos)
      << out.str();
  // Reached even when a check above fails, since those after the folder was made are all EXPECT.
  // An ASSERT added between would return early and leave the folder behind.
  fs::remove_all(dir);
}

// Positions count from 0 and each picture takes five levels, so position 2 is full after (2 + 1) *
// 5 = 15 levels. A name that is not one of the full pictures gives -1.
TEST(MarketLooks, ProgressPicturesFillEveryFiveLevels) {
  EXPECT_EQ(MarketLooks::PicturePosition("progress_full_0"), 0);
  EXPECT_EQ(MarketLooks::PicturePosition("progress_full_2"), 2);
  EXPECT_EQ(MarketLooks::PicturePosition("progress_empty_0"), -1);
  EXPECT_EQ(MarketLooks::LevelsToFill(0), 5);
  EXPECT_EQ(MarketLooks::LevelsToFill(2), 15);
}

}  // namespace
}  // namespace rs
