/*
 * Turns a typed command line into a checked verb with its names, and remote names into paths.
 * parseCommand cuts the line with words, then tests the verb and the number of names against
 * kVerbs; a line that fails leaves through badCommand, which raises. joinRemote folds a name into
 * a list of folder names, from which commandPath and urlPath build the text for FTP commands and
 * URLs. Nothing is kept between calls.
 */
#include "ftp_command.h"

#include <curl/curl.h>

#include <array>
#include <memory>

#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/inet/inet.h"

namespace vorn::inet {

namespace {

struct Verb {
  std::string_view name;
  size_t minArgs, maxArgs;
};

// Names are in upper case because parseCommand raises the typed verb to that before comparing.
constexpr std::array<Verb, 15> kVerbs{{
    {"GET", 1, 2}, {"PUT", 1, 2}, {"DIR", 0, 1}, {"LS", 0, 1}, {"CD", 1, 1}, {"CDUP", 0, 0}, {"PWD", 0, 0},
    {"MKDIR", 1, 1}, {"RMDIR", 1, 1}, {"DELETE", 1, 1}, {"RENAME", 2, 2}, {"SIZE", 1, 1}, {"CLOSE", 0, 0},
    {"QUIT", 0, 0}, {"CHDIR", 1, 1},
}};

[[noreturn]] void badCommand(std::u16string_view line) {
  raiseText(errc::kBadCommand, u"FTP コマンドが不正です。 (" + std::u16string(line) + u")");
}

std::vector<std::u16string> words(std::u16string_view line) {
  std::vector<std::u16string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    if (i >= line.size()) break;
    std::u16string w;
    bool quoted = false;
    // A quote only switches grouping and is dropped: a"b c"d gives the one word ab cd, and ""
    // gives an empty word.
    for (; i < line.size(); ++i) {
      char16_t c = line[i];
      if (c == u'"') {
        quoted = !quoted;
      } else if (!quoted && (c == u' ' || c == u'\t')) {
        break;
      } else {
        w.push_back(c);
      }
    }
    if (quoted) badCommand(line);
    out.push_back(std::move(w));
  }
  return out;
}

}  // namespace

FtpCommand parseCommand(std::u16string_view line) {
  std::vector<std::u16string> w = words(line);
  if (w.empty()) badCommand(line);
  std::string verb;
  for (char16_t c : w[0]) {
    if (c > 0x7F) badCommand(line);
    char a = static_cast<char>(c);
    verb.push_back(a >= 'a' && a <= 'z' ? static_cast<char>(a - 32) : a);
  }
  for (const Verb& v : kVerbs) {
    if (v.name != verb) continue;
    size_t n = w.size() - 1;
    if (n < v.minArgs || n > v.maxArgs) badCommand(line);
    // A control character in a name could end the command it is sent in
    // and start another.
    for (size_t k = 1; k < w.size(); ++k) {
      if (w[k].empty()) badCommand(line);
      for (char16_t c : w[k])
        if (c < 0x20 || c == 0x7F) badCommand(line);
    }
    // CHDIR is an alias; the code that runs commands knows CD only.
    if (verb == "CHDIR") verb = "CD";
    return {verb, std::vector<std::u16string>(w.begin() + 1, w.end())};
  }
  badCommand(line);
}

RemotePath joinRemote(const RemotePath& cwd, std::u16string_view name) {
  RemotePath p;
  if (name.empty() || name[0] != u'/') p = cwd;
  std::string rest = toUtf8(name);
  size_t i = 0;
  // An index equal to the size still passes, giving one empty segment that is ignored. With cwd
  // {a, b}, "../c/" gives {a, c}.
  while (i <= rest.size()) {
    size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    std::string seg = rest.substr(i, j - i);
    if (seg == "..") {
      if (!p.empty()) p.pop_back();
    } else if (!seg.empty() && seg != ".") {
      p.push_back(seg);
    }
    i = j + 1;
  }
  return p;
}

std::string commandPath(const RemotePath& p) {
  std::string out;
  for (const auto& s : p) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::string urlPath(const RemotePath& p, bool folder) {
  std::string out;
  for (const auto& s : p) {
    // Each name is escaped by itself, so the slashes between names remain separators.
    std::unique_ptr<char, void (*)(void*)> esc(curl_escape(s.c_str(), static_cast<int>(s.size())), &curl_free);
    out += "/";
    out += esc ? esc.get() : s;
  }
  if (folder || out.empty()) out += "/";
  return out;
}

}  // namespace vorn::inet
