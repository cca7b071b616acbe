// The registration file: its text model and its safe reading and writing.
//
// IniDocument holds the file line by line so that a rewrite keeps what it
// does not understand: comments, blank lines, unknown keys and even lines
// that are neither section headers nor entries stay exactly where they were.
// Section and key names match without regard to ASCII case; the first
// section of a name and the first key of a name in it are the ones read and
// written.
//
// loadRegistrationFile reads without a lock (writers replace the file by
// rename, so a reader sees the old or the new file, never half of one) and
// caches the parsed document by the file's identity and stamp.
// modifyRegistrationFile serialises writers of all processes with an
// exclusive flock on "<target>.lock" beside the file a link leads to,
// re-reads, applies the change and
// replaces the file through a temporary file in the same folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorn/export/vornauto.h"

namespace vorn::registry::detail {

class VORNAUTO_INTERNAL IniDocument {
 public:
  static IniDocument parse(std::string_view text);
  std::string serialize() const;

  // Section names in file order (first occurrence of each name).
  std::vector<std::string> sectionNames() const;
  bool hasSection(std::string_view section) const;
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // The entries of a section in file order, first occurrence of each key.
  std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

  // Sets a key: rewrites the first entry of the name in place, else adds it
  // after the last entry of the section, else adds the section at the end.
  void set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every section of the name, from its header to the next header.
  bool removeSection(std::string_view section);

 private:
  struct Line {
    enum class Kind : uint8_t { Blank, Comment, Header, Entry, Other } kind = Kind::Other;
    std::string text;   // the line as written, without its line end
    std::string name;   // section name (Header) or key (Entry)
    std::string value;  // Entry only
  };
  struct Section {
    bool hasHeader = false;  // false only for the lines before the first header
    Line header;
    std::vector<Line> body;
  };

  const Section* findSection(std::string_view name) const;
  Section* findSection(std::string_view name);

  std::vector<Section> sections_;
};

// ASCII case-insensitive equality, the matching rule of names in the file.
VORNAUTO_INTERNAL bool namesMatch(std::string_view a, std::string_view b) noexcept;

// The parsed file; a missing file reads as an empty document. Fails with
// AutomationError when the file exists but cannot be read.
VORNAUTO_INTERNAL std::shared_ptr<const IniDocument> loadRegistrationFile(const std::filesystem::path& file);

// Applies `change` to the current contents under the writers' lock and
// replaces the file atomically. The file is not rewritten when the change
// leaves the text as it was. Creates the folder on first write.
void modifyRegistrationFile(const std::filesystem::path& file,
                            const std::function<void(IniDocument&)>& change);

// How many times a registration file was read and parsed from disk by this
// process (diagnostics: repeated lookups of an unchanged file do not count).
VORNAUTO_INTERNAL uint64_t registrationFileParses() noexcept;

// The description of the last failed class write or removal on this thread.
// A server's entry points swallow the exception (they answer with a result
// code only); registerLibrary picks the reason up here to report it.
void noteWriteFailure(std::u16string description);
std::u16string takeWriteFailure();

}  // namespace vorn::registry::detail
