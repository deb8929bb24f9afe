/*
 * Turns the catalogue's JSON text into a list of looks, or into a list of problems. Load finds and
 * reads the file, and Parse checks the outer shape, has ReadItem fill and check one look at a
 * time, and then has CheckDefaults test each kind's default. A Checker carries the file name and
 * the caller's problem list through these steps. The stored items are replaced only when the whole
 * text passed, so a failed Parse leaves the earlier ones in place. Two functions at the end serve
 * the command line.
 */
#include "market/MarketCatalogue.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>

#include "level/JsonFieldReader.h"
#include "level/LevelLimits.h"
#include "market/MarketLooks.h"
#include "platform/storage/TextFileReader.h"

namespace rs {

namespace {

using json = nlohmann::json;

// The message for a bad id in ReadItem spells this number out, so change both together.
constexpr size_t kMaxIdLength = 40;

// A short rendering of a value for "found ...".
std::string Show(const json& inValue) {
  // Objects are only named, since their text could run long; lists are written out and cut like
  // other values.
  if (inValue.is_object()) return "an object";
  if (inValue.is_null()) return "null";
  std::string s = inValue.dump();
  // The cut keeps the result at 48: a text of 60 becomes its first 45 plus three dots, while one
  // of exactly 48 stays whole.
  if (s.size() > 48) s = s.substr(0, 45) + "...";
  return s;
}

// For the names outfit and mask this gives "one of outfit, mask".
std::string OneOf(std::span<const std::string_view> inNames) {
  std::string s = "one of ";
  for (size_t i = 0; i < inNames.size(); ++i) {
    if (i > 0) s += ", ";
    s += inNames[i];
  }
  return s;
}

// The ranges are spelled out instead of using the C library's character tests, so the locale has
// no say in which ids pass.
bool IdFitsKey(const std::string& inId) {
  if (inId.empty() || inId.size() > kMaxIdLength) return false;
  for (char c : inId) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Collects the problems of one file.
class Checker {
 public:
  Checker(const std::string& inFile, std::vector<LevelProblem>& ioOut)
      : file_(inFile), out_(ioOut), start_(ioOut.size()) {}
  // Counts only the problems added since this checker was made. If the caller's list came in with
  // 2 entries, it is clean at 2 and no longer at 3.
  bool clean() const { return out_.size() == start_; }

  // Only records the problem; whether to go on or give up is the caller's choice.
  void Fail(const std::string& inPointer, std::string inExpected, std::string inFound = {}) {
    out_.push_back(LevelProblem{file_, inPointer, std::move(inExpected), std::move(inFound)});
  }

  std::optional<json> Parse(std::string_view inText) {
    try {
      return json::parse(inText.begin(), inText.end());
    } catch (const json::exception& e) {
      std::string what = e.what();
      if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
      // The empty JSON pointer stands for the whole document.
      Fail("", "valid JSON", what);
      return std::nullopt;
    }
  }

  // A member's text; a problem when missing or not a non-empty string.
  std::optional<std::string> Text(const json& inObject, const std::string& inPointer, const char* inKey,
                                  const char* inWhat = "a text") {
    // The keys passed in are literals without "/" or "~", so they can join the pointer without
    // escaping: "/items/3" and "price" give "/items/3/price".
    const std::string at = inPointer + "/" + inKey;
    const auto it = inObject.find(inKey);
    if (it == inObject.end()) {
      Fail(at, inWhat, "nothing");
      return std::nullopt;
    }
    // The type must be tested first, since get_ref throws on a value that is not a string.
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      Fail(at, inWhat, Show(*it));
      return std::nullopt;
    }
    return it->get<std::string>();
  }

  // A name from a list the game has.
  std::optional<std::string> Name(const json& inObject, const std::string& inPointer, const char* inKey,
                                  std::span<const std::string_view> inNames, const char* inWhat) {
    // Built before the member is read, so a missing name and a wrong one both get the full list of
    // choices in their message.
    const std::string expected = std::string(inWhat) + " (" + OneOf(inNames) + ")";
    std::optional<std::string> name = Text(inObject, inPointer, inKey, expected.c_str());
    if (!name) return std::nullopt;
    for (std::string_view n : inNames) {
      if (n == *name) return name;
    }
    Fail(inPointer + "/" + inKey, expected, Show(json(*name)));
    return std::nullopt;
  }

 private:
  // Both references must outlive the checker. Load passes a temporary string made from kFile,
  // which lives until Parse has returned.
  const std::string& file_;
  std::vector<LevelProblem>& out_;
  size_t start_;
};

const std::vector<std::string_view>& CommonKeys() {
  // Members allowed for both kinds. "comment" is accepted but not read. A new shared member has to
  // be added here too, or ReadItem reports it as unknown.
  static const std::vector<std::string_view> keys = {"id",      "name",    "kind",    "price",  "unlock",
                                                     "picture", "default", "pattern", "comment"};
  return keys;
}

void ReadItem(Checker& ioCheck, const json& inItem, const std::string& inAt, MarketItem& outItem) {
  // Only a value that is no object ends the reading of a look. After any other problem the field
  // keeps its initial value and the next one is read, so outItem must come in fresh and may be
  // left incomplete.
  if (!inItem.is_object()) {
    ioCheck.Fail(inAt, "a look (an object)", Show(inItem));
    return;
  }
  if (std::optional<std::string> id = ioCheck.Text(inItem, inAt, "id", "an id of lower-case letters, digits and _")) {
    if (IdFitsKey(*id)) {
      outItem.id = *id;
    } else {
      // The id stays empty here, which makes Parse leave this look out of its search for
      // duplicates.
      ioCheck.Fail(inAt + "/id", "an id of 1 to 40 lower-case letters, digits and _", Show(json(*id)));
    }
  }
  if (std::optional<std::string> name = ioCheck.Text(inItem, inAt, "name")) outItem.name = *name;

  static constexpr std::string_view kKinds[] = {"outfit", "mask"};
  const std::optional<std::string> kind = ioCheck.Name(inItem, inAt, "kind", kKinds, "a kind");
  // On a bad kind the item still says Outfit, its initial value. Later tests therefore ask `kind`
  // first and do not rely on outItem.kind alone.
  if (kind) outItem.kind = *kind == "mask" ? MarketKind::Mask : MarketKind::Outfit;

  bool priceKnown = false;
  // Only whole JSON numbers pass, so 2.0 is refused like a text. The type is tested before the
  // value is converted to 64 bits.
  if (const auto it = inItem.find("price"); it == inItem.end()) {
    ioCheck.Fail(inAt + "/price", "a price in coins (a whole number of 0 or more)", "nothing");
  } else if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 1000000000) {
    ioCheck.Fail(inAt + "/price", "a price in coins (a whole number of 0 or more)", Show(*it));
  } else {
    // The upper bound of 1000000000 tested above fits a 32-bit int, so the cast loses nothing.
    outItem.price = static_cast<int>(it->get<int64_t>());
    priceKnown = true;
  }

  static constexpr std::string_view kUnlocks[] = {"coins", "progress"};
  const std::optional<std::string> unlock = ioCheck.Name(inItem, inAt, "unlock", kUnlocks, "a way to unlock");
  // A picture is required with "progress" and refused with "coins". When the unlock itself is bad
  // neither branch runs, so the picture is not judged by a guess.
  if (unlock && *unlock == "progress") {
    outItem.unlock = MarketUnlock::Progress;
    if (std::optional<std::string> picture =
            ioCheck.Name(inItem, inAt, "picture", MarketLooks::ProgressPictures(), "a picture of the progress bar")) {
      outItem.picture = *picture;
    }
    if (kind && outItem.kind != MarketKind::Mask) {
      ioCheck.Fail(inAt + "/unlock", "\"coins\" for an outfit (progress pictures unlock mask looks)", "\"progress\"");
    }
    if (priceKnown && outItem.price != 0) {
      ioCheck.Fail(inAt + "/price", "0 for a look that progress unlocks", std::to_string(outItem.price));
    }
  } else if (unlock && inItem.contains("picture")) {
    // Indexing a const JSON object needs the key to exist, which the contains test has made sure
    // of.
    ioCheck.Fail(inAt + "/picture", "no picture for a look bought with coins", Show(inItem["picture"]));
  }

  // Leaving the member out means false. When present it must be a real boolean: 1 or "true" in
  // quotes is a problem.
  if (const auto it = inItem.find("default"); it != inItem.end()) {
    if (!it->is_boolean()) {
      ioCheck.Fail(inAt + "/default", "true or false", Show(*it));
    } else {
      outItem.isDefault = it->get<bool>();
    }
  }
  if (std::optional<std::string> p = ioCheck.Name(inItem, inAt, "pattern", MarketLooks::PatternNames(), "a pattern")) {
    outItem.pattern = *p;
  }

  // A copy, since the keys of one kind are added below and must not leak into the shared list used
  // for the next look.
  std::vector<std::string_view> keys = CommonKeys();
  if (kind && outItem.kind == MarketKind::Outfit) {
    if (auto c = ioCheck.Name(inItem, inAt, "suit", MarketLooks::ColorNames(), "a colour of the game"))
      outItem.suit = *c;
    if (auto c = ioCheck.Name(inItem, inAt, "shoes", MarketLooks::ColorNames(), "a colour of the game"))
      outItem.shoes = *c;
    // Name reports a missing member as a problem, so the optional piece is asked for only when it
    // is there.
    if (inItem.contains("extra")) {
      if (auto e = ioCheck.Name(inItem, inAt, "extra", MarketLooks::OutfitExtras(), "an extra piece")) {
        outItem.extra = *e;
      }
    }
    keys.insert(keys.end(), {"suit", "shoes", "extra"});
  } else if (kind) {
    if (auto m = ioCheck.Name(inItem, inAt, "mesh", MarketLooks::MaskMeshes(), "a mask mesh")) outItem.mesh = *m;
    if (auto c = ioCheck.Name(inItem, inAt, "color", MarketLooks::ColorNames(), "a colour of the game"))
      outItem.color = *c;
    keys.insert(keys.end(), {"mesh", "color"});
  }
  // Which members belong depends on the kind, so with an unknown kind this check is left out
  // rather than reporting good members. An outfit with "mesh" fails here, as that key is added for
  // masks only.
  if (kind) {
    for (const auto& [key, value] : inItem.items()) {
      bool known = false;
      for (std::string_view k : keys) known = known || k == key;
      if (!known)
        ioCheck.Fail(JsonFieldReader::Child(inAt, key), "no such member for " + *kind + std::string(" looks"), Show(value));
    }
  }
}

// The one default of a kind must be today's look: players who never shop wear it.
void CheckDefaults(Checker& ioCheck, const std::vector<MarketItem>& inItems, MarketKind inKind) {
  const char* kind = MarketItem::KindName(inKind);
  std::vector<size_t> defaults;
  for (size_t i = 0; i < inItems.size(); ++i) {
    if (inItems[i].kind == inKind && inItems[i].isDefault) defaults.push_back(i);
  }
  // The code below needs a first default. An empty list of looks therefore fails with two
  // problems, one for each kind, whereas a folder without the file is accepted by Load.
  if (defaults.empty()) {
    ioCheck.Fail("/items", std::string("one ") + kind + " look with \"default\": true", "none");
    return;
  }
  // Starts at 1 because the first default counts as the right one. With defaults at 0, 3 and 5,
  // items 3 and 5 are reported and both messages point to /items/0.
  for (size_t n = 1; n < defaults.size(); ++n) {
    ioCheck.Fail(
        "/items/" + std::to_string(defaults[n]) + "/default",
        std::string("only one default ") + kind + " look (the first is /items/" + std::to_string(defaults[0]) + ")",
        "true");
  }
  // Only the first default is held to the rules for price, unlock and appearance.
  const MarketItem& d = inItems[defaults[0]];
  const std::string at = "/items/" + std::to_string(defaults[0]);
  if (d.price != 0) ioCheck.Fail(at + "/price", "0 for a default look", std::to_string(d.price));
  if (d.unlock != MarketUnlock::Coins) ioCheck.Fail(at + "/unlock", "\"coins\" for a default look", "\"progress\"");
  // These names have to follow the game's own look: if that changes, change them, the messages
  // below and the catalogue together.
  const bool today =
      inKind == MarketKind::Outfit
          ? d.suit == "runner_suit" && d.shoes == "runner_shoes" && d.pattern == "plain" && d.extra.empty()
          : d.mesh == "mask_oval" && d.color == "mask_white" && d.pattern == "plain";
  if (!today) {
    ioCheck.Fail(
        at, inKind == MarketKind::Outfit
                ? "the game's own outfit as default (suit runner_suit, shoes runner_shoes, pattern plain, no extra)"
                : "the game's own mask as default (mesh mask_oval, color mask_white, pattern plain)");
  }
}

// Gives the text its quotes and escapes, so an id appears in a problem as it does in the file.
std::string JsonText(std::string_view inText) { return json(std::string(inText)).dump(); }

}  // namespace

bool MarketCatalogue::Parse(const std::string& inFile, std::string_view inText, std::vector<LevelProblem>& ioProblems) {
  Checker check(inFile, ioProblems);
  std::optional<json> doc = check.Parse(inText);
  if (!doc) return false;
  if (!doc->is_object()) {
    check.Fail("", "an object with \"items\"", Show(*doc));
    return false;
  }
  // An unknown member is reported but does not stop the reading, so the looks are still checked in
  // the same pass.
  for (const auto& [key, value] : doc->items()) {
    if (key != "items" && key != "comment") {
      check.Fail(JsonFieldReader::Child("", key), "no such member (the catalogue holds \"items\")", Show(value));
    }
  }
  const auto list = doc->find("items");
  // The end test comes first, as an end iterator must not be dereferenced.
  if (list == doc->end() || !list->is_array()) {
    check.Fail("/items", "a list of looks", list == doc->end() ? "nothing" : Show(*list));
    return false;
  }
  // Tested before any look is read, so an overlong list gives one problem and not one for each bad
  // entry.
  if (list->size() > LevelLimits::kMaxLooks) {
    check.Fail("/items", "a list of at most " + std::to_string(LevelLimits::kMaxLooks) + " looks",
               std::to_string(list->size()) + " looks");
    return false;
  }
  std::vector<MarketItem> items;
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string at = "/items/" + std::to_string(i);
    MarketItem item;
    ReadItem(check, (*list)[i], at, item);
    if (!item.id.empty()) {
      // emplace keeps the first entry for an id. With ids a, b, a, a the looks 2 and 3 are both
      // reported, and each message names /items/0.
      const auto [it, fresh] = seen.emplace(item.id, i);
      if (!fresh) {
        check.Fail(at + "/id", "an id no other look has (/items/" + std::to_string(it->second) + " has it)",
                   JsonText(item.id));
      }
    }
    // Faulty looks are added too, which keeps each place in the vector equal to the place in the
    // JSON list. CheckDefaults builds its pointers from these places. The move comes last because
    // the id is still needed above.
    items.push_back(std::move(item));
  }
  // The defaults are judged only when each look was read without a problem. Otherwise a misspelt
  // suit colour, left empty in the item, would also be reported as a default that is not the
  // game's own outfit.
  if (check.clean()) {
    CheckDefaults(check, items, MarketKind::Outfit);
    CheckDefaults(check, items, MarketKind::Mask);
  }
  // Asked again, since CheckDefaults may have added problems of its own.
  if (!check.clean()) return false;
  items_ = std::move(items);
  return true;
}

bool MarketCatalogue::Load(const std::string& inLevelsDir, std::vector<LevelProblem>& ioProblems) {
  const std::string path = inLevelsDir + "/" + kFile;
  std::error_code ec;
  // The error_code form is used so that the lookup does not throw.
  if (!std::filesystem::exists(path, ec)) {
    items_.clear();  // a folder without a catalogue has an empty market
    return true;
  }
  std::string error;
  const std::optional<std::string> text = TextFileReader::Read(path, LevelLimits::kMaxFileBytes, &error);
  if (!text) {
    // The problem names the file by its path within the levels folder, the same name Parse gets
    // below.
    ioProblems.push_back(LevelProblem{kFile, "", "a readable file", error});
    return false;
  }
  return Parse(kFile, *text, ioProblems);
}

// The pointer goes into the item list, so it holds only until a later Parse or Load replaces or
// clears that list.
const MarketItem* MarketCatalogue::Find(std::string_view inId) const {
  const int i = IndexOf(inId);
  return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

int MarketCatalogue::IndexOf(std::string_view inId) const {
  // A plain scan is enough for a list capped at kMaxLooks. Ids are unique after a successful
  // Parse, so the first match is the only one.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].id == inId) return static_cast<int>(i);
  }
  return -1;
}

const MarketItem* MarketCatalogue::DefaultOf(MarketKind inKind) const {
  for (const MarketItem& item : items_) {
    // Parse accepts just one default for each kind, so the first hit is the answer.
    if (item.kind == inKind && item.isDefault) return &item;
  }
  return nullptr;
}

void MarketCatalogue::WriteLines(std::ostream& outLines) const {
  for (const MarketItem& item : items_) {
    // ordered_json keeps the members in the order they are set here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json line;
    line["id"] = item.id;
    line["kind"] = MarketItem::KindName(item.kind);
    line["price"] = item.price;
    line["unlock"] = item.unlock == MarketUnlock::Coins ? "coins" : "progress";
    if (item.unlock == MarketUnlock::Progress) line["picture"] = item.picture;
    // dump without an indent writes no line breaks and escapes those inside texts, so each look
    // stays on one line.
    outLines << line.dump() << "\n";
  }
}

bool CheckMarketCatalogue(const std::string& inLevelsDir, std::ostream& out) {
  MarketCatalogue catalogue;
  std::vector<LevelProblem> problems;
  if (catalogue.Load(inLevelsDir, problems)) {
    // A file that passes holds at least the two defaults, so an empty catalogue here means that
    // the folder has none, and nothing is printed.
    if (!catalogue.empty()) {
      out << inLevelsDir << "/" << MarketCatalogue::kFile << ": " << catalogue.items().size()
          << " looks: no problems\n";
    }
    return true;
  }
  for (const LevelProblem& p : problems) out << p.ToString() << "\n";
  out << inLevelsDir << "/" << MarketCatalogue::kFile << ": " << problems.size()
      << (problems.size() == 1 ? " problem" : " problems") << "\n";
  return false;
}

bool PrintMarketCatalogue(const std::string& inLevelsDir, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (!std::filesystem::is_directory(inLevelsDir, ec)) {
    // Without this, a mistyped folder would print an empty market and pass.
    err << "runstack: " << inLevelsDir << ": expected a levels folder, found no such folder\n";
    return false;
  }
  MarketCatalogue catalogue;
  std::vector<LevelProblem> problems;
  if (!catalogue.Load(inLevelsDir, problems)) {
    // Problems go to `err` alone and nothing has been written to `out` yet, so a reader of `out`
    // gets either the full list or nothing.
    for (const LevelProblem& p : problems) err << "runstack: " << p.ToString() << "\n";
    return false;
  }
  catalogue.WriteLines(out);
  return true;
}

}  // namespace rs
