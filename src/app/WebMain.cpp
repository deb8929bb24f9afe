// runstack in the browser: the page passes its URL's query as the command line, one key
// and one value per query entry (`?autopilot&play=1` -> "--autopilot" "" "--play" "1").
// A page address is often not the player's own: campaign and ad links add keys of their
// own (utm_source, fbclid, gclid, ...). So:
// - only the game's own option names (those its --help lists) are options; any other key
//   is ignored with one console line;
// - a known option with a bad value is left out with a short notice on the page (the
//   option's own error), and the game plays with its default;
// - a flag given a value (`?autopilot=1`) is the flag.
// When the game ends without frames (--help, --version, a start that failed), the page
// shows what it printed.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"

namespace {

// A short notice on the page that goes away by itself (web/page.js).
EM_JS(void, rs_web_notice, (const char* text), {
  if (Module.runstackNotice) Module.runstackNotice(UTF8ToString(text));
});

// The game returned without running frames: the page shows its output or its error.
EM_JS(void, rs_web_ended, (int status), {
  if (Module.runstackEnded) Module.runstackEnded(status);
});

// Whether `--name` is one of the game's options: its help lists each as "  --name".
bool KnownOption(const std::string& inName) {
  if (inName.empty() || inName.find_first_of(" \n") != std::string::npos) return false;
  const std::string help = rs::CommandLine::HelpText();
  const std::string entry = "\n  --" + inName;
  for (size_t at = help.find(entry); at != std::string::npos; at = help.find(entry, at + 1)) {
    const size_t end = at + entry.size();
    if (end == help.size() || help[end] == ' ' || help[end] == '\n') return true;
  }
  return false;
}

// The key as a console line shows it: campaign keys can be long.
std::string Shown(const std::string& inText) {
  constexpr size_t kMax = 60;
  return inText.size() <= kMax ? inText : inText.substr(0, kMax) + "...";
}

bool Parses(const std::vector<std::string>& inArgs, std::string* outError) {
  return rs::CommandLine::Parse(inArgs, outError).has_value();
}

// The command line from the page's key/value pairs (see above).
std::vector<std::string> OptionsFromPage(const std::vector<std::string>& inPairs) {
  std::vector<std::string> args;
  for (size_t i = 0; i + 1 < inPairs.size(); i += 2) {
    const std::string& key = inPairs[i];
    const std::string& value = inPairs[i + 1];
    if (!KnownOption(key)) {
      std::fprintf(stderr, "[info] the page address's '%s' is no option of the game: ignored\n", Shown(key).c_str());
      continue;
    }
    std::vector<std::string> option{"--" + key};
    if (!value.empty()) option.push_back(value);
    std::string error;
    if (Parses(option, &error)) {
      args.insert(args.end(), option.begin(), option.end());
    } else if (!value.empty() && Parses({"--" + key}, nullptr)) {
      args.push_back("--" + key);  // a flag given a value
    } else {
      std::fprintf(stderr, "[warning] %s: playing with the default\n", error.c_str());
      rs_web_notice((error + ": playing with the default").c_str());
    }
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> pairs(argv + 1, argv + argc);
  std::vector<std::string> args = OptionsFromPage(pairs);
  std::string error;
  // Each option parsed alone; together they could still disagree.
  if (!Parses(args, &error)) {
    std::fprintf(stderr, "[warning] %s: playing with the defaults\n", error.c_str());
    rs_web_notice((error + ": playing with the defaults").c_str());
    args.clear();
  }
  const int status = rs::App::Run(args);
  rs_web_ended(status);
  return status;
}
