// make_levels: composes runner levels from hazard and layout patterns, deterministically.
//
//   make_levels --campaign DIR          every bundled level and the manifest into DIR
//                                       (DIR/levels/NNN_*.json, DIR/levels/pro/eNN_*.json)
//   make_levels --level N [--out FILE]  ordinary level N of the campaign (E1.. for extra)
//   make_levels --seed S --difficulty D --patterns a,b [--new a] [--number N] [--out FILE]
//                                       one free level (number N sets its length)
//
// A level is a function of its seed, difficulty, pattern set and number only: the same
// arguments write the same bytes, and each file's comment gives the command that remakes
// it. The output is an ordinary level file, one object a line, for a designer to edit.
//
// The campaign: a new pattern every few levels, first alone, then mixed with the ones
// before; difficulty climbs in stretches of ten with a relief level after each stretch's
// hardest; running time grows from about 15 s to about 35 s. From level 3 on no loose
// item lies on the centre line, so a player who never steers reaches the finish empty.
// Extra levels come from the top of the curve with every pattern in play.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kOrdinary = 100;
constexpr int kExtra = 24;
constexpr double kPi = 3.14159265358979323846;
// Items a row holds at the start of a level, as a share of its pattern's count, and how
// fast that share falls along the body at the highest difficulty.
constexpr double kSupplyEarly = 1.5;
// How far a bend may take the road from the start's line, world units.
constexpr double kMaxStray = 3.6;
constexpr double kSupplyFall = 3.2;

// ---- randomness ------------------------------------------------------------------------

// splitmix64: the same stream on every platform and standard library.
class Rng {
 public:
  explicit Rng(uint64_t inSeed) : state_(inSeed * 0x2545f4914f6cdd1dULL + 0x1234567ULL) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Range(double inLo, double inHi) { return inLo + (inHi - inLo) * Unit(); }
  int Int(int inCount) { return static_cast<int>(Next() % static_cast<uint64_t>(std::max(1, inCount))); }
  double Side() { return (Next() & 1) ? 1.0 : -1.0; }

 private:
  uint64_t state_;
};

// ---- numbers as the files write them -----------------------------------------------------

std::string Num(double inValue) {
  const double r = std::round(inValue * 100.0) / 100.0;
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", r == 0.0 ? 0.0 : r);
  std::string s = b;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Vec(double inX, double inY, double inZ) { return "[" + Num(inX) + ", " + Num(inY) + ", " + Num(inZ) + "]"; }

// ---- the vocabulary ----------------------------------------------------------------------

// Patterns in the order the campaign introduces them, with the level that does.
struct PatternInfo {
  const char* name;
  int intro;
  bool layout;  // bends the road rather than placing a hazard
};

const PatternInfo kPatterns[] = {
    {"spinner", 3, false},   {"slider", 5, false},      {"curve", 8, true},    {"hammer", 11, false},
    {"narrow", 14, false},   {"gap_wall", 18, false},   {"s_bend", 22, true},  {"kerb_coins", 26, false},
    {"split", 30, false},    {"slider_pair", 35, false}, {"zigzag", 40, false},
};

// Each hazard pattern's own colour, so a player tells them apart at a glance.
constexpr const char* kSliderColour = "#2ec4b6";
constexpr const char* kHammerColour = "#7b2cbf";
constexpr const char* kBollardColour = "#8d99ae";
constexpr const char* kWallColour = "#3a86ff";
constexpr const char* kKerbColour = "#ffb703";
constexpr const char* kDividerColour = "#f1faee";
constexpr const char* kPairColour = "#ff5d8f";
constexpr const char* kPostColour = "#52b788";

const PatternInfo* FindPattern(const std::string& inName) {
  for (const PatternInfo& p : kPatterns) {
    if (inName == p.name) return &p;
  }
  return nullptr;
}

// ---- a level under construction ----------------------------------------------------------

struct Recipe {
  uint64_t seed = 1;
  double difficulty = 0;
  std::vector<std::string> patterns;  // hazards and layouts it may use
  std::string fresh;                  // the pattern it introduces (alone), or empty
  int number = 1;                     // sets its length and speed
  bool extra = false;
  bool relief = false;
  std::string command;  // what remakes it
};

struct Bend {
  double from, to;  // path units
  double turn;      // degrees, positive to the right
};

class Builder {
 public:
  explicit Builder(const Recipe& inRecipe) : r_(inRecipe), rng_(inRecipe.seed) {}

  std::string Build();

 private:
  void Line(const std::string& inJson) { objects_.push_back(inJson); }
  // A row of loose items. Harder levels hand out more of their items early and fewer late,
  // so a chain worn down by mistakes along the run can reach the finish empty.
  void Items(double inAt, double inOffset, int inCount, double inStep = 0) {
    if (!centreItems_) {
      const double supply = std::clamp(kSupplyEarly - kSupplyFall * r_.difficulty * inAt / bodyEnd_, 0.0, kSupplyEarly);
      inCount = static_cast<int>(std::lround(inCount * supply));
      if (inCount <= 0) return;
    }
    std::string s = "{\"kind\": \"item\", \"distance\": " + Num(inAt) + ", \"offset\": " + Num(inOffset) +
                    ", \"count\": " + std::to_string(inCount) + ", \"spacing\": 2";
    items_ += inCount;
    if (inStep != 0) s += ", \"offsetStep\": " + Num(inStep);
    Line(s + "}");
  }
  void Coins(double inAt, double inOffset, int inCount) {
    Line("{\"kind\": \"coin\", \"distance\": " + Num(inAt) + ", \"offset\": " + Num(inOffset) +
         ", \"count\": " + std::to_string(inCount) + ", \"spacing\": 2}");
  }
  // A knocking hazard; inAnimators is the inside of its "animators" object.
  // inCount > 1: a row of them, inSpacing apart along the path.
  void Knock(double inAt, double inOffset, double inSx, double inSy, double inSz, const char* inColour,
             const std::string& inAnimators, int inCount = 1, double inSpacing = 0) {
    std::string s = "{\"kind\": \"knock_obstacle\", \"distance\": " + Num(inAt) + ", \"offset\": " + Num(inOffset) +
                    ", \"size\": " + Vec(inSx, inSy, inSz);
    if (inCount > 1) s += ", \"count\": " + std::to_string(inCount) + ", \"spacing\": " + Num(inSpacing);
    if (inColour) s += std::string(", \"color\": \"") + inColour + "\"";
    Line(s + ", \"animators\": {" + inAnimators + "}}");
  }
  static std::string Spin(double inSpeed) { return "\"ObstacleRotation\": {\"speed\": " + Num(inSpeed) + "}"; }
  // Slides from where it stands by inTravel sideways and back, inTime seconds a way.
  static std::string Slide(double inTravel, double inHub, double inTime) {
    return Spin(0) + ", \"ObstacleTween\": {\"goPos\": " + Vec(inTravel, inHub, 0) + ", \"time\": " + Num(inTime) +
           "}";
  }
  static double Hub(double inSy) { return std::max(inSy * 0.5, 0.6); }
  // A value between an easy level's and a hard one's, by the level's difficulty.
  double Mix(double inEasy, double inHard) const { return inEasy + (inHard - inEasy) * r_.difficulty; }

  double Heading(double inAt) const;  // degrees, at a path distance
  bool InBend(double inFrom, double inTo) const;

  // Patterns: each places its objects from inAt on and returns the path units it used.
  double Place(const std::string& inPattern, double inAt);
  double Spinner(double inAt);
  double Slider(double inAt);
  double Hammer(double inAt);
  double Narrow(double inAt);
  double GapWall(double inAt);
  double KerbCoins(double inAt);
  double Split(double inAt);
  double SliderPair(double inAt);
  double Zigzag(double inAt);
  double CurveStretch(double inAt, bool inS);
  double Blocks(double inAt);
  double Gentle(double inAt);
  void Dressing(double inAt);

  void Scenery(double inFinish);
  std::string Name();
  std::string Path(double inLength) const;
  std::string Scatter();

  const Recipe& r_;
  Rng rng_;
  std::vector<std::string> objects_;
  std::vector<Bend> bends_;
  bool centreItems_ = false;
  bool painted_ = false;      // a paint gate stands before this point
  int items_ = 0;             // loose items placed
  double room_ = 0;           // path units left for the pattern being placed
  double bodyEnd_ = 1;        // where the hazards end and the last fifth begins  // gentle levels may lay items on the centre line
};

double Builder::Heading(double inAt) const {
  double h = 0;
  for (const Bend& b : bends_) {
    if (inAt >= b.to) {
      h += b.turn;
    } else if (inAt > b.from) {
      h += b.turn * (inAt - b.from) / (b.to - b.from);
    }
  }
  return h;
}

bool Builder::InBend(double inFrom, double inTo) const {
  for (const Bend& b : bends_) {
    if (inTo > b.from - 6 && inFrom < b.to + 6) return true;
  }
  return false;
}

double Builder::Spinner(double inAt) {
  const double side = rng_.Side();
  const double bait = Mix(14.0, 6.0);
  Items(inAt, side * 1.8, 3 + rng_.Int(3));
  const double at = inAt + 4 + bait + 4;
  const double speed = side * Mix(100.0, 170.0);
  Knock(at, side * 1.3, 2.4, 1.0, 0.5, nullptr, Spin(speed));
  double used = at - inAt + 6;
  if (r_.difficulty > 0.45 && rng_.Unit() < 0.6) {
    // A second one on the other side: the lane must change between them.
    const double next = at + Mix(22.0, 16.0);
    Items(at + 4, -side * 1.8, 3);
    Knock(next, -side * 1.3, 2.4, 1.0, 0.5, nullptr, Spin(-speed));
    used = next - inAt + 6;
  }
  return used;
}

double Builder::Slider(double inAt) {
  const double side = rng_.Side();
  const double travel = Mix(1.3, 2.5);
  const double bait = Mix(13.0, 6.0);
  Items(inAt, side * 1.9, 3 + rng_.Int(3));
  const double at = inAt + 6 + bait;
  Knock(at, side * 2.4, 1.2, 0.8, 0.5, kSliderColour, Slide(-side * travel, Hub(0.8), Mix(1.5, 0.9)));
  Items(at + 5, -side * 1.9, 2);
  return at - inAt + 10;
}

double Builder::Hammer(double inAt) {
  const double side = rng_.Side();
  const double bait = Mix(13.0, 6.0);
  Items(inAt, side * 1.8, 3 + rng_.Int(3));
  const double at = inAt + 6 + bait;
  // A tall bar on the kerb tipping over its half of the road and back. The swing's end is
  // a world rotation, so it carries the road's heading there.
  Knock(at, side * 2.0, 0.6, 2.6, 0.6, kHammerColour,
        Spin(0) + ", \"SwingTween\": {\"rotAxis\": " + Vec(0, Heading(at), side * 70) +
            ", \"time\": " + Num(Mix(1.0, 0.6)) + "}");
  Items(at + 5, -side * 1.8, 2);
  return at - inAt + 10;
}

double Builder::Narrow(double inAt) {
  // Bollards on both sides of a lane off the centre line; the lane narrows and lengthens
  // with the difficulty.
  const double side = rng_.Side();
  const double halfGap = Mix(1.8, 1.55);
  const double lane = side * (3.0 - halfGap);
  const double length = Mix(12.0, 27.0);
  Items(inAt, lane, 3);
  const int bollards = static_cast<int>(length / 3) + 1;
  Knock(inAt + 8, lane - halfGap, 0.6, 0.9, 0.6, kBollardColour, Spin(0), bollards, 3);
  Knock(inAt + 8, lane + halfGap, 0.6, 0.9, 0.6, kBollardColour, Spin(0), bollards, 3);
  Items(inAt + 10, lane, static_cast<int>(length / 3));
  return length + 14;
}

double Builder::GapWall(double inAt) {
  // Walls across the road, each with one gap; harder levels have more walls in a row, with
  // narrower gaps that move.
  const double travel = r_.difficulty > 0.4 ? Mix(0.2, 0.6) : 0.0;
  // Half the gap's width: what the planner keeps clear of a wall (the item's half-width and
  // a margin) on both sides, plus a lane that narrows with the difficulty.
  const double half = (Mix(1.1, 0.45) + 1.7 + travel) * 0.5;
  const int walls = 1 + static_cast<int>(r_.difficulty * 2.2);
  const double side = rng_.Side();
  Items(inAt, side * 1.8, 4);
  double at = inAt + 8 + Mix(10.0, 5.0);
  double gap = rng_.Range(-1.3, 1.3);
  const std::string move = travel > 0 ? Slide(travel, 0.6, Mix(1.6, 1.0)) : Spin(0);
  for (int w = 0; w < walls; ++w) {
    // Each wall runs from its gap's edge to just past the kerb.
    const double leftEdge = gap - half - travel * 0.5, rightEdge = gap + half - travel * 0.5;
    // (A gap at the kerb needs no wall on that side.)
    if (leftEdge > -2.4) Knock(at, (leftEdge - 3.4) * 0.5, leftEdge + 3.4, 1.0, 0.5, kWallColour, move);
    if (rightEdge < 2.4) Knock(at, (rightEdge + 3.4) * 0.5, 3.4 - rightEdge, 1.0, 0.5, kWallColour, move);
    const double next = std::clamp(gap + rng_.Side() * rng_.Range(1.0, 2.0), -1.3, 1.3);
    gap = std::fabs(next - gap) < 0.8 ? -gap : next;
    at += Mix(20.0, 12.0);
  }
  Items(at - 6, -side * 1.8, 2);
  return at - inAt;
}

double Builder::KerbCoins(double inAt) {
  const double side = rng_.Side();
  Items(inAt, -side * 1.6, 3);
  const int spinners = 2 + static_cast<int>(r_.difficulty * 2.5);
  const double step = Mix(11.0, 8.0);
  for (int i = 0; i < spinners; ++i) {
    const double at = inAt + 8 + step * i;
    Knock(at, side * 2.6, 1.0, 0.8, 0.5, kKerbColour, Spin(side * (i % 2 ? -140 : 140)));
    Coins(at + step * 0.5 - 2, side * 2.3, 2);
  }
  Items(inAt + 10, side * 1.7, 2 + rng_.Int(2));
  return 8 + step * spinners + 4;
}

double Builder::Split(double inAt) {
  // A divider down the middle; the risky lane holds more items and coins and a spinner in
  // a break of the divider, the safe lane a few items.
  const double risky = rng_.Side();
  const double run = 12;
  const int posts = static_cast<int>(run / 3) + 1;
  Knock(inAt + 6, 0, 0.4, 1.2, 0.4, kDividerColour, Spin(0), posts, 3);
  Items(inAt + 2, -risky * 2.0, 2);
  Items(inAt + 2, risky * 2.0, 4);
  const double spin = inAt + 6 + run + 6;
  Knock(spin, risky * 2.4, 0.8, 0.8, 0.5, nullptr, Spin(risky * 120));
  Knock(spin + 6, 0, 0.4, 1.2, 0.4, kDividerColour, Spin(0), posts, 3);
  Items(spin + 7, risky * 2.0, 3);
  Coins(spin + 8, risky * 2.0, 3);
  Items(spin + 7, -risky * 2.0, 1);
  return spin + 6 + run - inAt + 4;
}

double Builder::SliderPair(double inAt) {
  const double side = rng_.Side();
  const double travel = Mix(1.2, 1.9);
  Items(inAt, side * 1.9, 4);
  const double at = inAt + 6 + Mix(12.0, 6.0);
  const double time = Mix(1.4, 0.9);
  Knock(at, side * 2.4, 1.2, 0.8, 0.5, kPairColour, Slide(-side * travel, Hub(0.8), time));
  Knock(at + 6, side * (2.4 - travel), 1.2, 0.8, 0.5, kPairColour, Slide(side * travel, Hub(0.8), time));
  Items(at + 10, -side * 1.9, 2);
  return at - inAt + 14;
}

double Builder::Zigzag(double inAt) {
  // Posts on alternate sides; the items weave between them.
  const double first = rng_.Side();
  const int posts = 3 + static_cast<int>(r_.difficulty * 3);
  const double step = Mix(10.0, 8.0);
  for (int i = 0; i < posts; ++i) {
    const double side = (i % 2 ? -first : first);
    const double at = inAt + 6 + step * i;
    Knock(at, side * Mix(1.6, 1.35), 0.5, 0.8, 0.5, kPostColour, Spin(0));
    Items(at - 1, -side * 1.6, 1);
  }
  return 6 + step * posts + 4;
}

double Builder::CurveStretch(double inAt, bool inS) {
  // Both come back to the line they left, on its heading, and stray at most kMaxStray from
  // it (the environments' decorations stand beyond): a curve shifts the road sideways in a
  // pair of turns, runs along, and shifts it back; an S-bend swings out and back in one
  // wiggle. Each turn is at least 30 degrees.
  const double side = rng_.Side();
  const double degrees = rng_.Range(32, 38);
  const double a = degrees * kPi / 180.0;
  const double drift = (1 - std::cos(a)) / a;  // sideways travel per path unit of a turn
  const double from = inAt + 4;
  const double turn = degrees * side;
  double length = 0;
  if (inS) {
    const double leg = kMaxStray / (2 * drift);
    bends_.push_back(Bend{from, from + leg, turn});
    bends_.push_back(Bend{from + leg, from + 3 * leg, -2 * turn});
    bends_.push_back(Bend{from + 3 * leg, from + 4 * leg, turn});
    length = 4 * leg;
  } else {
    const double leg = kMaxStray / (2 * drift);
    const double run = 14;
    bends_.push_back(Bend{from, from + leg, turn});
    bends_.push_back(Bend{from + leg, from + 2 * leg, -turn});
    bends_.push_back(Bend{from + 2 * leg + run, from + 3 * leg + run, -turn});
    bends_.push_back(Bend{from + 3 * leg + run, from + 4 * leg + run, turn});
    length = 4 * leg + run;
  }
  // Items on the inside of the first turn, a spinner on the outside as the road swings back.
  const double strength = Mix(90.0, 150.0);
  Items(from, side * 1.7, 4);
  Knock(from + length * 0.45, -side * 1.4, 2.0, 1.0, 0.5, nullptr, Spin(side * strength));
  Items(from + length * 0.55, -side * 1.7, 3);
  Knock(from + length + 4, side * 1.4, 2.0, 1.0, 0.5, nullptr, Spin(-side * strength));
  return length + 10;
}

double Builder::Blocks(double inAt) {
  // Plain bumps the runner feels, with items round them.
  const double side = rng_.Side();
  Line("{\"kind\": \"obstacle\", \"distance\": " + Num(inAt + 8) + ", \"offset\": " + Num(side * 1.6) + "}");
  Items(inAt, centreItems_ ? 0.0 : -side * 1.8, 4);
  Items(inAt + 12, centreItems_ ? 0.0 : -side * 1.6, 3);
  return 22;
}

double Builder::Gentle(double inAt) {
  // Items to collect, a gate that paints them and nothing to fear: the first level.
  Items(inAt, 0, 4);
  Coins(inAt + 10, 0, 3);
  Items(inAt + 18, rng_.Side() * 1.2, 3);
  if (!painted_) {
    Line("{\"kind\": \"gate_paint\", \"distance\": " + Num(inAt + 28) + ", \"isBlue\": true}");
    painted_ = true;
    Items(inAt + 34, 0, 4);
    return 42;
  }
  return 26;
}

void Builder::Dressing(double inAt) {
  // Glitter and plumes show only on painted items: the first gate paints.
  const int pick = rng_.Int(5);
  switch (!painted_ && (pick == 2 || pick == 3) ? 0 : pick) {
    case 0:
      painted_ = true;
      Line("{\"kind\": \"gate_paint\", \"distance\": " + Num(inAt) + ", \"isBlue\": " +
           (rng_.Unit() < 0.5 ? "true" : "false") + "}");
      break;
    case 1:
      Line("{\"kind\": \"gate_shape\", \"distance\": " + Num(inAt) + ", \"isDiamond\": true, \"offset\": -1.5, "
           "\"width\": 3}");
      Line("{\"kind\": \"gate_shape\", \"distance\": " + Num(inAt) + ", \"isDiamond\": false, \"offset\": 1.5, "
           "\"width\": 3}");
      break;
    case 2: Line("{\"kind\": \"gate_shimmer\", \"distance\": " + Num(inAt) + "}"); break;
    case 3: Line("{\"kind\": \"gate_feather\", \"distance\": " + Num(inAt) + "}"); break;
    default: Coins(inAt, rng_.Side() * 1.5, 3); break;
  }
}

double Builder::Place(const std::string& inPattern, double inAt) {
  if (inPattern == "spinner") return Spinner(inAt);
  if (inPattern == "slider") return Slider(inAt);
  if (inPattern == "hammer") return Hammer(inAt);
  if (inPattern == "narrow") return Narrow(inAt);
  if (inPattern == "gap_wall") return GapWall(inAt);
  if (inPattern == "kerb_coins") return KerbCoins(inAt);
  if (inPattern == "split") return Split(inAt);
  if (inPattern == "slider_pair") return SliderPair(inAt);
  if (inPattern == "zigzag") return Zigzag(inAt);
  if (inPattern == "curve") return CurveStretch(inAt, false);
  if (inPattern == "s_bend") return CurveStretch(inAt, true);
  if (inPattern == "items") return Gentle(inAt);
  return Blocks(inAt);
}

// Roadside scenery from a stream of its own, so the gameplay of a level does not change
// with it: a banner over the start, a few animated pieces along the road, confetti at the
// finish.
void Builder::Scenery(double inFinish) {
  Rng look(r_.seed ^ 0x5ce9e7ULL);
  static const char* const kColours[] = {"#ffc9a8", "#d9c8ff", "#8ec5ff", "#b8f2e6", "#ffd166", "#ffd6e8"};
  auto colour = [&] { return std::string(kColours[look.Int(static_cast<int>(std::size(kColours)))]); };
  Line("{\"kind\": \"banner\", \"distance\": 3, \"offset\": 0, \"color\": \"" + colour() + "\"}");
  for (double d = 30 + look.Range(0, 20); d < inFinish - 20; d += look.Range(35, 60)) {
    const double side = look.Side();
    switch (look.Int(6)) {
      case 5: Line("{\"kind\": \"beacon\", \"distance\": " + Num(d) + ", \"offset\": " + Num(side * 6.5) +
                   ", \"color\": \"" + colour() + "\"}"); break;
      case 0: Line("{\"kind\": \"windmill\", \"distance\": " + Num(d) + ", \"offset\": " + Num(side * 9.5) +
                   ", \"speed\": " + std::to_string(40 + look.Int(50)) + "}"); break;
      case 1: Line("{\"kind\": \"balloon\", \"distance\": " + Num(d) + ", \"offset\": " + Num(side * 7) +
                   ", \"color\": \"" + colour() + "\"}"); break;
      case 2: Line("{\"kind\": \"conveyor\", \"distance\": " + Num(d) + ", \"offset\": " + Num(side * 7.2) +
                   ", \"length\": " + std::to_string(8 + look.Int(7)) + "}"); break;
      case 3: Line("{\"kind\": \"blocks\", \"distance\": " + Num(d) + ", \"offset\": " + Num(side * 7.5) +
                   ", \"stack\": " + std::to_string(2 + look.Int(3)) + ", \"color\": \"" + colour() + "\"}"); break;
      default: Line("{\"kind\": \"cart\", \"distance\": " + Num(d) + ", \"offset\": " + Num(side * 7) +
                    ", \"travel\": 2.5, \"color\": \"" + colour() + "\"}"); break;
    }
  }
  Line("{\"kind\": \"confetti\", \"distance\": " + Num(inFinish - 14) + ", \"offset\": 6.5, \"color\": \"#ffd166\"}");
  Line("{\"kind\": \"confetti\", \"distance\": " + Num(inFinish - 14) + ", \"offset\": -6.5, \"color\": \"#7bdff2\"}");
}

std::string Builder::Name() {
  static const char* const kFirst[] = {"Amber", "Velvet", "Copper", "Lantern", "Marble", "Saffron", "Cobalt",
                                       "Maple",  "Pepper", "Juniper", "Coral",  "Indigo", "Thistle", "Harbour",
                                       "Sable",  "Clover", "Ember",  "Quartz",  "Willow", "Garnet"};
  static const char* const kSecond[] = {"Parade", "Alley",  "Carousel", "Boulevard", "Masquerade", "Lane",
                                        "Promenade", "Square", "Crossing", "Fair",  "Gallop",     "Market",
                                        "Festival", "Causeway", "Bazaar", "Row",    "Quay",       "Circuit"};
  // The first two levels are named for what they teach.
  if (!r_.extra && r_.number == 1) return "First steps";
  if (!r_.extra && r_.number == 2) return "Side steps";
  const uint64_t n = r_.seed * 2654435761ULL;
  return std::string(kFirst[(n >> 8) % std::size(kFirst)]) + " " + kSecond[(n >> 20) % std::size(kSecond)];
}

// Control points every 10 path units on straights and every 2 in bends; straight at both
// ends.
std::string Builder::Path(double inLength) const {
  std::string s = "{\"points\": [[0, 0, 0]";
  double x = 0, z = 0, d = 0;
  while (d < inLength - 1e-6) {
    const double step = InBend(d, d + 10) ? 2.0 : std::min(10.0, inLength - d);
    // The heading changes linearly through a bend: integrate it in small steps.
    for (int i = 0; i < 8; ++i) {
      const double h = Heading(d + step * (i + 0.5) / 8) * kPi / 180.0;
      x += std::sin(h) * step / 8;
      z += std::cos(h) * step / 8;
    }
    d += step;
    s += ", " + Vec(x, 0, z);
  }
  return s + "]}";
}

std::string Builder::Scatter() {
  static const char* const kSets[] = {
      "{\"kind\": \"lamp\", \"pair\": true}",
      "{\"kind\": \"flag\", \"pair\": true, \"color\": \"#8ec5ff\"}, {\"kind\": \"lamp\", \"pair\": true}",
      "{\"kind\": \"tree\", \"pair\": true}, {\"kind\": \"lamp\", \"pair\": true}",
      "{\"kind\": \"bush\", \"pair\": true}, {\"kind\": \"flag\", \"pair\": true, \"color\": \"#ffd166\"}",
      "{\"kind\": \"beacon\", \"offset\": 5.2}, {\"kind\": \"beacon\", \"offset\": -5.2}, "
      "{\"kind\": \"lamp\", \"pair\": true}",
  };
  // The first level keeps to plain lamps.
  const int set = !r_.extra && r_.number == 1 ? 0 : rng_.Int(static_cast<int>(std::size(kSets)));
  return "{\"distance\": " + std::to_string(18 + rng_.Int(6)) + ", \"templates\": [" + kSets[set] + "]}";
}

std::string Builder::Build() {
  // Length and speed from the level's number: about 15 s at 1, about 35 s at 100.
  const double t = std::clamp((r_.number - 1) / 99.0, 0.0, 1.0);
  const double speed = std::round((8.0 + 3.0 * t) * 2.0) / 2.0;
  const double seconds = (15.0 + 20.0 * t) * (r_.relief ? 0.9 : 1.0);
  const double finish = std::round((seconds - 2.6) * speed);
  centreItems_ = r_.number <= 2 && !r_.extra;

  const std::string name = Name();
  objects_.clear();
  painted_ = false;
  items_ = 0;
  Line("{\"kind\": \"arch\", \"distance\": 20, \"offset\": 0, \"width\": 9}");
  // The second level has the free-roam plaza beside its start.
  if (!r_.extra && r_.number == 2) Line("{\"kind\": \"idle_zone\", \"distance\": 6, \"offset\": -7.5}");
  // The runner starts 0.03 of the path's length in (the path runs some 60 to 160 units
  // past the finish): the first pattern a few units after that.
  double at = std::max(12.0, std::ceil(0.03 * (finish + 160)) + 3);
  // The body ends where the last fifth begins: that stretch only pays (coins, a gate).
  const double bodyEnd = finish * 0.8;
  bodyEnd_ = bodyEnd;
  // Every pattern of the set once, in a shuffled order, then more while room is left;
  // a pattern that introduces itself stands alone.
  std::vector<std::string> order = r_.patterns;
  for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[static_cast<size_t>(rng_.Int(static_cast<int>(i)))]);
  const double gap = r_.relief ? 14 : Mix(10.0, 3.0);
  size_t next = 0;
  int placed = 0;
  while (at < bodyEnd - 16) {
    std::string p;
    if (next < order.size()) {
      p = order[next++];
    } else {
      p = order[static_cast<size_t>(rng_.Int(static_cast<int>(order.size())))];
    }
    // Hammers swing in world angles: keep them off the bends.
    if (p == "hammer" && InBend(at, at + 30)) p = "spinner";
    const size_t objectsBefore = objects_.size(), bendsBefore = bends_.size();
    room_ = bodyEnd - at;
    const double used = Place(p, at);
    if (at + used > bodyEnd && placed > 0) {
      // No room for it: the body ends here.
      objects_.resize(objectsBefore);
      bends_.resize(bendsBefore);
      break;
    }
    at += used + gap;
    if (++placed % 2 == 0 && at < bodyEnd - 10) {
      Dressing(at);
      at += 8;
    }
  }
  // The last fifth: coins and a gate on the way to the finish.
  const double tail = std::max(at, bodyEnd);
  if (tail + 2 < finish - 16) Dressing(tail + 2);
  if (tail + 10 < finish - 18) Coins(tail + 10, 0, 4);
  Coins(finish - 10, rng_.Side() * 1.6, 3);
  Scenery(finish);

  const int maskPoints = std::clamp(std::max(static_cast<int>(12 + 40 * t), items_), 12, 400);
  const double pathLength = std::ceil((finish + 14 + maskPoints + 40) / 10.0) * 10.0;

  std::ostringstream out;
  std::string patterns;
  for (const std::string& p : r_.patterns) patterns += (patterns.empty() ? "" : ", ") + p;
  out << "{\n  \"comment\": \"Made by " << r_.command << ". Patterns: " << patterns << ". New: "
      << (r_.fresh.empty() ? "-" : r_.fresh) << ". Difficulty: " << Num(r_.difficulty)
      << (r_.relief ? ". A relief level." : ".") << "\",\n";
  out << "  \"name\": \"" << name << "\",\n";
  out << "  \"splineFollowSpeed\": " << Num(speed) << ",\n";
  out << "  \"paths\": [" << Path(pathLength) << "],\n";
  out << "  \"scatter\": " << Scatter() << ",\n";
  out << "  \"objects\": [\n";
  for (size_t i = 0; i < objects_.size(); ++i) out << "    " << objects_[i] << (i + 1 < objects_.size() ? ",\n" : "\n");
  out << "  ],\n";
  out << "  \"finish\": {\"distance\": " << Num(finish) << ", \"characters\": 6, \"maskPoints\": " << maskPoints
      << ", \"spacing\": 1.0}\n}\n";
  return out.str();
}

// ---- the campaign ------------------------------------------------------------------------

// Difficulty of ordinary level inN: climbing through stretches of ten, the first of each
// stretch after the first a relief level below the curve.
double CampaignDifficulty(int inN, bool& outRelief) {
  const double base = 0.05 + 0.9 * std::pow((inN - 1) / 99.0, 0.7);
  const int inStretch = (inN - 1) % 10;  // 0..9
  outRelief = inN > 10 && inStretch == 0;
  if (outRelief) return std::max(0.0, base - 0.2);
  return std::clamp(base + 0.08 * (inStretch - 4.5) / 4.5, 0.0, 1.0);
}

std::vector<std::string> Known(int inN) {
  // Plain bumps are there from level 2 on.
  std::vector<std::string> k = {"blocks"};
  for (const PatternInfo& p : kPatterns) {
    if (p.intro <= inN) k.push_back(p.name);
  }
  return k;
}

std::string Slug(const std::string& inName) {
  std::string s;
  for (char c : inName) s += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A variant of a level: another seed and a nudge of its difficulty. Variant 0 is the level
// as the curve gives it.
constexpr int kVariants = 12;
double VariantNudge(int inVariant) {
  static constexpr double kNudge[] = {0.0, 0.1, -0.1, 0.2};
  return kNudge[inVariant % 4];
}

// The variant each level uses, ordinary levels then extra ones: picked by playing every
// variant with the balance report and keeping the one nearest the curve whose best player
// always wins (and whose player who never steers always loses).
const int kTuned[kOrdinary + kExtra] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 1, 0, 1, 0, 0, 4, 5, 0, 1, 0,
    6, 3, 1, 0, 0, 3, 6, 4, 1, 0, 1, 11, 3, 0, 0, 1, 0, 8, 3, 3, 1, 4, 5, 0, 0, 11, 0, 0, 0, 1, 1, 0, 0, 0, 3, 0,
    3, 0, 1, 7, 3, 4, 2, 0, 3, 10, 6, 3, 1, 7, 3, 0, 2, 6, 5, 1, 5, 2, 7, 4, 1, 3, 2, 0, 11, 1, 3, 6, 0, 1, 8, 0,
    1, 3, 5, 1, 2, 5, 1, 1, 1, 2, 1, 3, 4, 6, 5
};

// inVariant >= 0: every level in that variant (to measure the variants), else the tuned one.
std::vector<Recipe> Campaign(int inVariant = -1) {
  std::vector<Recipe> all;
  std::vector<std::string> previous;
  for (int n = 1; n <= kOrdinary + kExtra; ++n) {
    Recipe r;
    r.extra = n > kOrdinary;
    r.number = r.extra ? 60 + (n - kOrdinary) * 40 / kExtra : n;
    const int variant = inVariant >= 0 ? inVariant : kTuned[n - 1];
    r.seed = static_cast<uint64_t>((r.extra ? 5000 + (n - kOrdinary) : 1000 + n) + 10000 * variant);
    Rng pick(static_cast<uint64_t>(r.extra ? 5000 + (n - kOrdinary) : 1000 + n) ^ 0xabcdefULL);
    if (r.extra) {
      r.difficulty = 0.75 + 0.25 * pick.Unit();
    } else {
      r.difficulty = CampaignDifficulty(n, r.relief);
    }
    r.difficulty = std::clamp(r.difficulty + VariantNudge(variant), 0.0, 1.0);
    const std::vector<std::string> known = Known(r.extra ? kOrdinary : n);
    for (const PatternInfo& p : kPatterns) {
      if (!r.extra && p.intro == n) r.fresh = p.name;
    }
    if (n <= 2) {
      r.patterns = {n == 1 ? "items" : "blocks"};
    } else if (!r.fresh.empty()) {
      r.patterns = {r.fresh};
    } else {
      // The newest pattern while it is recent, and a few of the others; never the same
      // set as the level before.
      for (int tries = 0; tries < 20; ++tries) {
        std::vector<std::string> set;
        const int want = r.relief ? 1 : std::min<int>(static_cast<int>(known.size()), 2 + static_cast<int>(r.difficulty * 3));
        const std::string& newest = known.back();
        if (!r.relief && !r.extra && FindPattern(newest) && n - FindPattern(newest)->intro < 4) set.push_back(newest);
        while (static_cast<int>(set.size()) < want) {
          const std::string& c = known[static_cast<size_t>(pick.Int(static_cast<int>(known.size())))];
          if (std::find(set.begin(), set.end(), c) == set.end()) set.push_back(c);
        }
        // Half the levels past the first bends also bend their road.
        const bool bends = std::find_if(set.begin(), set.end(), [](const std::string& c) {
                             return FindPattern(c) && FindPattern(c)->layout;
                           }) != set.end();
        if (!bends && !r.relief && n > 8 && pick.Unit() < 0.55) {
          set.push_back(n > 22 && pick.Unit() < 0.5 ? "s_bend" : "curve");
        }
        std::sort(set.begin(), set.end());
        r.patterns = set;
        if (set != previous) break;
      }
    }
    previous = r.patterns;
    if (r.extra) {
      r.command = "make_levels --level E" + std::to_string(n - kOrdinary);
    } else {
      r.command = "make_levels --level " + std::to_string(n);
    }
    all.push_back(r);
  }
  return all;
}

std::string FileName(const Recipe& inR, const std::string& inText, int inIndex) {
  const size_t at = inText.find("\"name\": \"") + 9;
  const std::string name = inText.substr(at, inText.find('"', at) - at);
  char b[96];
  if (inR.extra) {
    std::snprintf(b, sizeof b, "pro/e%02d_%s.json", inIndex, Slug(name).c_str());
  } else {
    std::snprintf(b, sizeof b, "%03d_%s.json", inIndex, Slug(name).c_str());
  }
  return b;
}

[[noreturn]] void Usage(const std::string& inWhy) {
  std::cerr << "make_levels: " << inWhy
            << "\nusage: make_levels --campaign DIR | --level N|EN [--out FILE] |"
               " --seed S --difficulty D --patterns a,b [--new a] [--number N] [--out FILE]\n";
  std::exit(2);
}

void Write(const std::string& inText, const std::string& inOut) {
  if (inOut.empty()) {
    std::cout << inText;
    return;
  }
  std::ofstream f(inOut, std::ios::binary);
  f << inText;
  if (!f) Usage("cannot write " + inOut);
}

}  // namespace

int main(int argc, char** argv) {
  std::string campaign, level, out, patterns, fresh;
  long long seed = -1, number = 1;
  int variant = -1;
  double difficulty = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) Usage(a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--campaign") campaign = v;
    else if (a == "--level") level = v;
    else if (a == "--out") out = v;
    else if (a == "--patterns") patterns = v;
    else if (a == "--new") fresh = v;
    else if (a == "--seed") seed = std::atoll(v.c_str());
    else if (a == "--number") number = std::atoll(v.c_str());
    else if (a == "--difficulty") difficulty = std::atof(v.c_str());
    else if (a == "--variant") variant = std::atoi(v.c_str());
    else Usage("unknown option " + a);
  }
  if (!campaign.empty()) {
    if (variant >= kVariants) Usage("--variant needs 0 to " + std::to_string(kVariants - 1));
    const std::vector<Recipe> all = Campaign(variant);
    const fs::path dir = fs::path(campaign) / "levels";
    fs::create_directories(dir / "pro");
    std::string ordinary, extra;
    int o = 0, e = 0;
    for (const Recipe& r : all) {
      const std::string text = Builder(r).Build();
      const std::string file = FileName(r, text, r.extra ? ++e : ++o);
      Write(text, (dir / file).string());
      std::string& list = r.extra ? extra : ordinary;
      list += std::string(list.empty() ? "" : ",\n") + "    \"" + file + "\"";
    }
    Write("{\n  \"comment\": \"Ordinary levels in play order; extra levels are drawn at random once the ordinary ones "
          "are done. Made by make_levels --campaign.\",\n  \"levels\": [\n" +
              ordinary + "\n  ],\n  \"pro\": [\n" + extra + "\n  ],\n  \"randomThemeSelect\": true\n}\n",
          (dir / "manifest.json").string());
    return 0;
  }
  if (!level.empty()) {
    const bool isExtra = level[0] == 'E' || level[0] == 'e';
    const int n = std::atoi(level.c_str() + (isExtra ? 1 : 0));
    const int index = isExtra ? kOrdinary + n : n;
    if (n < 1 || (isExtra ? n > kExtra : n > kOrdinary)) Usage("no level " + level);
    Write(Builder(Campaign()[static_cast<size_t>(index - 1)]).Build(), out);
    return 0;
  }
  if (seed < 0 || difficulty < 0 || difficulty > 1 || patterns.empty()) Usage("a free level needs --seed, --difficulty and --patterns");
  Recipe r;
  r.seed = static_cast<uint64_t>(seed);
  r.difficulty = difficulty;
  r.number = static_cast<int>(std::clamp(number, 1LL, 100LL));
  r.fresh = fresh;
  std::stringstream in(patterns);
  std::string p;
  while (std::getline(in, p, ',')) {
    if (!FindPattern(p) && p != "blocks" && p != "items") Usage("unknown pattern " + p);
    r.patterns.push_back(p);
  }
  r.command = "make_levels --seed " + std::to_string(seed) + " --difficulty " + Num(difficulty) + " --patterns " +
              patterns + (fresh.empty() ? "" : " --new " + fresh) + " --number " + std::to_string(r.number);
  Write(Builder(r).Build(), out);
  return 0;
}
