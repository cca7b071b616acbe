// The class registry over the registration file: where the file is, the
// class entries and the components' settings.
//
// A class is a section named by its ProgID with a parsable `clsid`; the
// sections [settings] and [drives] are reserved for the components' own
// settings and are never classes. One class id belongs to one ProgID:
// writing a class drops any other section that claims the same class id.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "registration_file.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/registry/registry.h"

namespace vorn::registry {

using detail::IniDocument;
using detail::namesMatch;

namespace {

constexpr std::string_view kSettings = "settings";
constexpr std::string_view kDrives = "drives";

std::mutex locationMutex;
std::filesystem::path& overridePath() {
  static auto* p = new std::filesystem::path();  // lives to process end
  return *p;
}

thread_local std::u16string lastWriteFailure;

bool reserved(std::string_view section) { return namesMatch(section, kSettings) || namesMatch(section, kDrives); }

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != std::string_view::npos; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

[[noreturn]] void invalid(std::string_view what) { raise(err::kInvalidProcedureCall, fromUtf8(what)); }

// A ProgID is letters, digits, '.', '_' and '-' (which is also what keeps
// it a well-formed section name).
void checkProgId(const std::string& progId) {
  if (progId.empty()) invalid("empty ProgID");
  for (char c : progId) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) invalid("ProgID \"" + progId + "\" may hold only letters, digits, '.', '_' and '-'");
  }
  if (reserved(progId)) invalid("\"" + progId + "\" is a reserved section of the registration file");
}

void checkValue(std::string_view what, std::string_view value) {
  if (hasLineBreak(value)) invalid(std::string(what) + " must not contain a line break");
}

// The class of a section, when the section is one: a relative library path
// is taken relative to the registration file's folder.
std::optional<ClassEntry> entryOf(const IniDocument& doc, const std::string& section,
                                  const std::filesystem::path& file) {
  if (reserved(section)) return std::nullopt;
  auto clsidText = doc.get(section, "clsid");
  if (!clsidText) return std::nullopt;
  auto clsid = Guid::parse(*clsidText);
  if (!clsid) return std::nullopt;
  ClassEntry e;
  e.progId = fromUtf8(section);
  e.clsid = *clsid;
  std::filesystem::path lib = doc.get(section, "library").value_or("");
  if (!lib.empty() && lib.is_relative()) lib = (file.parent_path() / lib).lexically_normal();
  e.library = lib;
  e.typeLib = fromUtf8(doc.get(section, "typelib").value_or(""));
  e.version = doc.get(section, "version").value_or("");
  return e;
}

template <class Fn>
void writeRecordingFailure(Fn&& fn) {
  try {
    fn();
  } catch (const AutomationError& e) {
    detail::noteWriteFailure(e.description());
    throw;
  } catch (const std::exception& e) {
    detail::noteWriteFailure(fromUtf8(e.what()));
    throw;
  }
}

}  // namespace

namespace detail {
void noteWriteFailure(std::u16string description) { lastWriteFailure = std::move(description); }
std::u16string takeWriteFailure() { return std::exchange(lastWriteFailure, {}); }
}  // namespace detail

// ---- location -------------------------------------------------------------

std::filesystem::path defaultRegistrationFile() {
  // The home folder comes from the password database, never from the
  // environment, so a changed HOME cannot redirect the class registry.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buf(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  passwd pw{};
  passwd* found = nullptr;
  int rc;
  while ((rc = getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found)) == ERANGE && buf.size() < (1u << 20))
    buf.resize(buf.size() * 2);
  if (rc != 0 || !found || !found->pw_dir || !*found->pw_dir)
    raise(err::kPathNotFound, u"no home folder for user id " + fromUtf8(std::to_string(getuid())));
  return std::filesystem::path(found->pw_dir) / ".config" / "vorn" / "components.ini";
}

namespace {
std::filesystem::path fromEnvironment(const char* name) {
  const char* v = secure_getenv(name);
  if (!v || !*v) return {};
  return std::filesystem::absolute(v).lexically_normal();
}
}  // namespace

std::filesystem::path registrationFile() {
  {
    std::lock_guard lock(locationMutex);
    if (!overridePath().empty()) return overridePath();
  }
  if (auto env = fromEnvironment("VORN_REGISTRY"); !env.empty()) return env;
  return defaultRegistrationFile();
}

std::filesystem::path systemRegistrationFile() {
  if (auto env = fromEnvironment("VORN_SYSTEM_REGISTRY"); !env.empty()) return env;
  return std::filesystem::path(VORN_SYSCONFDIR) / "vorn" / "components.ini";
}

namespace {
// The files read, first wins: the registration file, then the system layer
// when it is another file that exists.
std::vector<std::filesystem::path> readLayers() {
  std::vector<std::filesystem::path> files{registrationFile()};
  std::filesystem::path sys = systemRegistrationFile();
  std::error_code ec;
  if (sys != files[0] && std::filesystem::exists(sys, ec)) files.push_back(std::move(sys));
  return files;
}
}  // namespace

void setRegistrationFile(std::filesystem::path p) {
  // Made absolute now, so that a later change of the working folder does
  // not move the registry.
  if (!p.empty()) p = std::filesystem::absolute(p).lexically_normal();
  std::lock_guard lock(locationMutex);
  overridePath() = std::move(p);
}

// ---- classes --------------------------------------------------------------

std::vector<ClassEntry> classes() {
  std::vector<ClassEntry> out;
  for (const auto& file : readLayers()) {
    auto doc = detail::loadRegistrationFile(file);
    for (const std::string& name : doc->sectionNames()) {
      auto e = entryOf(*doc, name, file);
      if (!e) continue;
      bool shadowed = std::any_of(out.begin(), out.end(), [&](const ClassEntry& o) {
        return namesMatch(toUtf8(o.progId), toUtf8(e->progId)) || o.clsid == e->clsid;
      });
      if (!shadowed) out.push_back(std::move(*e));
    }
  }
  return out;
}

std::optional<ClassEntry> findClass(std::u16string_view progId) {
  std::string wanted = toUtf8(progId);
  for (const auto& file : readLayers()) {
    auto doc = detail::loadRegistrationFile(file);
    for (const std::string& name : doc->sectionNames())
      if (namesMatch(name, wanted)) return entryOf(*doc, name, file);
  }
  return std::nullopt;
}

std::optional<ClassEntry> findClass(const Guid& clsid) {
  for (const auto& file : readLayers()) {
    auto doc = detail::loadRegistrationFile(file);
    for (const std::string& name : doc->sectionNames())
      if (auto e = entryOf(*doc, name, file); e && e->clsid == clsid) return e;
  }
  return std::nullopt;
}

void writeClass(const ClassEntry& e) {
  writeRecordingFailure([&] {
    const std::string section = toUtf8(e.progId);
    checkProgId(section);
    const std::string library = e.library.string();
    const std::string typeLib = toUtf8(e.typeLib);
    checkValue("the library path", library);
    checkValue("the type library", typeLib);
    checkValue("the version", e.version);
    detail::modifyRegistrationFile(registrationFile(), [&](IniDocument& doc) {
      for (const std::string& name : doc.sectionNames()) {
        if (reserved(name) || namesMatch(name, section)) continue;
        auto other = Guid::parse(doc.get(name, "clsid").value_or(""));
        if (other && *other == e.clsid) doc.removeSection(name);
      }
      doc.set(section, "clsid", e.clsid.text());
      doc.set(section, "library", trimBlanks(library));
      doc.set(section, "typelib", trimBlanks(typeLib));
      doc.set(section, "version", trimBlanks(e.version));
    });
  });
}

void removeClass(const Guid& clsid) {
  writeRecordingFailure([&] {
    detail::modifyRegistrationFile(registrationFile(), [&](IniDocument& doc) {
      for (const std::string& name : doc.sectionNames()) {
        if (reserved(name)) continue;
        auto g = Guid::parse(doc.get(name, "clsid").value_or(""));
        if (g && *g == clsid) doc.removeSection(name);
      }
    });
  });
}

// ---- settings -------------------------------------------------------------

std::optional<std::string> setting(std::string_view section, std::string_view key) {
  for (const auto& file : readLayers())
    if (auto v = detail::loadRegistrationFile(file)->get(section, key)) return v;
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> settings(std::string_view section) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& file : readLayers())
    for (auto& entry : detail::loadRegistrationFile(file)->entries(section)) {
      // (not a structured binding: clang does not let a lambda capture one)
      const std::string& k = entry.first;
      bool shadowed = std::any_of(out.begin(), out.end(), [&](const auto& o) { return namesMatch(o.first, k); });
      if (!shadowed) out.emplace_back(k, entry.second);
    }
  return out;
}

void writeSetting(std::string_view section, std::string_view key, std::string_view value) {
  if (!reserved(section))
    invalid("settings live in [settings] or [drives], not [" + std::string(section) + "]");
  std::string_view k = trimBlanks(key);
  if (k.empty() || k.size() != key.size()) invalid("a setting's key must be non-empty without surrounding blanks");
  if (k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';' || k.front() == '#')
    invalid("the key \"" + std::string(key) + "\" cannot be written as an entry");
  checkValue("a setting's key", k);
  checkValue("a setting's value", value);
  // Blanks around a value are not part of it when it is read back, so they
  // are not written either.
  std::string v(trimBlanks(value));
  std::string s = namesMatch(section, kSettings) ? std::string(kSettings) : std::string(kDrives);
  detail::modifyRegistrationFile(registrationFile(), [&](IniDocument& doc) { doc.set(s, k, v); });
}

}  // namespace vorn::registry
