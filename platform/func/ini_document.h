// IniDocument: one INI file held as its lines, for reading keys and for
// rewriting one key while every other line keeps its bytes.
//
// Layout of the files (system code page, CR LF):
//   ; comment                  lines starting with ";" or "#" are comments
//   [section]                  a section header
//   key=value                  a key; blanks around the key and value ignored
// Sections and keys match without regard to case (ASCII and full-width
// letters); the first section and the first key of a name win. Lines of any
// other form are kept as they are and otherwise ignored.
//
// Values: a value that would not read back as written (line breaks or other
// control characters, blanks at either end, a leading double quote) is
// stored in double quotes with backslash escapes (\n \r \t \" \\ and \xHH
// for the other control characters); every other value is stored as it is,
// so files stay hand-editable. A value in double quotes whose closing quote
// ends the line is read decoded; an unbalanced quote reads as plain text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn::func {

// Blanks that surround names and values: ASCII blank and tab, and (with
// `wide`) the ideographic blank U+3000.
std::u16string_view trimBlanks(std::u16string_view s, bool wide);

// The stored form of a value (quoted and escaped only when needed).
std::u16string encodeIniValue(std::u16string_view value);
// The value a stored form reads as; `quoted` tells whether it was decoded.
std::u16string decodeIniValue(std::u16string_view stored, bool* quoted = nullptr);

class IniDocument {
 public:
  // Parses the file's bytes (system code page). Never fails: bytes that do
  // not convert read as replacement characters and keep their bytes on
  // rewrite.
  static IniDocument parse(std::string_view bytes);

  // The value of section/key, nullopt when absent. `wide` also trims
  // ideographic blanks around a value stored without quotes.
  std::optional<std::u16string> get(std::u16string_view section, std::u16string_view key, bool wide) const;

  // Sets section/key: replaces the first key line of that name, or adds the
  // key at the end of its section, or adds the section at the end of the
  // file. False when a name cannot be stored (empty, line breaks, "=" or a
  // leading ";" "#" "[" in a key, "]" in a section).
  bool set(std::u16string_view section, std::u16string_view key, std::u16string_view value);

  // Removes every line of section/key in the section that counts (the first
  // of its name), so that no later duplicate comes to light; the other lines
  // keep their bytes. False when there was no such key.
  bool remove(std::u16string_view section, std::u16string_view key);

  // The file's bytes: every line ended by CR LF; lines not touched by set()
  // keep their original bytes. `lost` counts characters of new lines that the
  // code page could not hold.
  std::string serialize(size_t* lost = nullptr) const;

  size_t keyCount() const { return index_.size(); }

 private:
  enum class Kind : uint8_t { Other, Section, Key };
  struct Line {
    Kind kind = Kind::Other;
    std::string bytes;         // original bytes; empty with `text` set when rewritten
    std::u16string text;       // the new text of a rewritten or added line
    bool rewritten = false;
    std::u16string name;       // section or key name (trimmed)
    std::u16string value;      // key: the stored value text (ASCII blanks trimmed)
    size_t section = 0;        // key: index of its section's header line (npos: before any)
  };
  static constexpr size_t kNoSection = static_cast<size_t>(-1);

  void reindex();
  static std::u16string indexKey(std::u16string_view section, std::u16string_view key);

  std::vector<Line> lines_;
  // folded "section \0 key" -> line index of the first such key
  std::unordered_map<std::u16string, size_t> index_;
  // folded section name -> line index of the first such header
  std::unordered_map<std::u16string, size_t> sections_;
};

}  // namespace vorn::func
