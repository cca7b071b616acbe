// IniDocument: one INI file held as its bytes and a compact index of its
// section and key lines, for reading keys and for rewriting one key while
// every other line keeps its bytes.
//
// Layout of the files (CR LF):
//   ; comment                  lines starting with ";" or "#" are comments
//   [section]                  a section header
//   key=value                  a key; blanks around the key and value ignored
// Sections and keys match without regard to case (ASCII and full-width
// letters), after the mapping a write applies (a name written in the code
// page is found again by the text it was written from); the first section
// and the first key of a name win. Lines of any other form are kept as they
// are and otherwise ignored.
//
// Encodings, told by the first bytes: a UTF-16 byte-order mark (FF FE little
// endian, FE FF big endian) or the UTF-8 mark (EF BB BF) says the file is in
// that encoding, and new lines are written in it after the kept mark;
// anything else is the system code page.
//
// Values (see decodeIniValue): a hand-made value in one pair of matching
// quotes reads without them, everything between kept as it stands. Our
// writer stores a value that would not read back as written in the stored
// form %"...."% (see encodeIniValue).
//
// Memory: the file's bytes, 12 bytes per section or key line and about 17
// per distinct name; other lines (comments, blank lines, text) cost nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/export/vornfunc.h"

namespace vorn::func {

enum class IniEncoding : uint8_t { CodePage, Utf8, Utf16LE, Utf16BE };

// Blanks that surround names and values: ASCII blank and tab, and (with
// `wide`) the ideographic blank U+3000.
VORNFUNC_INTERNAL std::u16string_view trimBlanks(std::u16string_view s, bool wide);

// The text a value is stored as: the value itself when it reads back as
// itself and holds no control character; otherwise the stored form: %" and
// "% around the value, with "%" and every control character (CR, LF, tab
// ...) written as % and two hex digits ("%0D%0A", "%25"), everything else
// as it is. Values that take it: control characters anywhere, blanks
// (also ideographic) at either end, a value in matching quotes ("x", 'x'),
// a value that is itself in the stored form.
VORNFUNC_INTERNAL std::u16string encodeIniValue(std::u16string_view value);
// The value a stored text (ASCII blanks around it trimmed) reads as: the
// stored form decoded (only when every "%" in it starts an escape of two hex
// digits, else it is plain text); else one pair of matching quotes (" or ')
// around the whole dropped and the rest kept as it stands; else the text
// itself, with `wide` also trimmed of ideographic blanks at either end.
VORNFUNC_INTERNAL std::u16string decodeIniValue(std::u16string_view stored, bool wide);

class VORNFUNC_INTERNAL IniDocument {
 public:
  // Parses the file's bytes. Never fails: bytes that do not convert read as
  // replacement characters and keep their bytes on rewrite.
  static IniDocument parse(std::string bytes);

  // The value of section/key, nullopt when absent. `wide` also trims
  // ideographic blanks around a plain value.
  std::optional<std::u16string> get(std::u16string_view section, std::u16string_view key, bool wide) const;

  // Sets section/key: replaces the first key line of that name, or adds the
  // key at the end of its section, or adds the section at the end of the
  // file. False when a name cannot be stored (empty, control characters,
  // "=" or a leading ";" "#" "[" in a key, "]" in a section).
  bool set(std::u16string_view section, std::u16string_view key, std::u16string_view value);

  // Removes every line of section/key in the section that counts (the first
  // of its name), so that no later duplicate comes to light; the other lines
  // keep their bytes. False when there was no such key.
  bool remove(std::u16string_view section, std::u16string_view key);

  // The file's bytes: the mark it had, every line ended by CR LF in its
  // encoding; lines not touched by set() keep their original bytes. `lost`
  // counts the added lines holding characters the encoding could not hold.
  std::string serialize(size_t* lost = nullptr) const;

  // False when a line cannot be added without breaking the file (UTF-16
  // with an odd number of bytes).
  bool writable() const;
  IniEncoding encoding() const { return enc_; }
  const std::string& bytes() const { return bytes_; }
  size_t keyCount() const { return keys_; }
  // Bytes held by the document (the file's bytes, lines, index).
  size_t memoryUse() const;

 private:
  enum Kind : uint8_t { kBlank = 0, kSection = 1, kKey = 2 };
  struct Line {
    uint32_t start = 0;   // in bytes_, or in added_ when `added`
    uint32_t length = 0;  // without the line end
    Kind kind = kBlank;
    bool added : 1 = false;    // a line set() made
    bool lossy : 1 = false;    // an added line with characters the encoding could not hold
    bool removed : 1 = false;  // a line of the file remove() took out: not written
    bool ascii : 1 = false;    // a line of the file in ASCII, in the code page or UTF-8
  };
  // A line of the file that set() rewrote, found by its place in the file.
  struct Replacement {
    uint32_t origStart;
    uint32_t start;  // in added_
    uint32_t length;
    bool lossy;
  };
  struct Entry {
    uint64_t hash;     // of the folded section (headers) or section and key
    uint32_t line;     // index in lines_
    uint32_t section;  // keys: their header's index in lines_, kNone before any
  };
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  std::string_view lineBytes(size_t i, bool* lossy = nullptr) const;
  std::u16string lineText(size_t i) const;
  std::u16string decode(std::string_view bytes) const;
  std::string encode(std::u16string_view text, bool* lossy) const;
  // The end of the line starting at `pos` and where the next one starts.
  std::pair<size_t, size_t> lineEnd(size_t pos) const;
  void appendLines(std::string& out, size_t from, size_t to) const;
  void appendEol(std::string& out) const;
  std::u16string fold(std::u16string_view name) const;
  const Entry* findSection(std::u16string_view section) const;
  const Entry* findKey(std::u16string_view section, std::u16string_view key) const;
  std::vector<Entry>::const_iterator firstOfHash(uint64_t hash) const;
  // True with the line's bytes when they can be read as ASCII text as they
  // are (an ASCII line in the code page or UTF-8).
  bool asciiLine(uint32_t line, std::string_view& bytes) const;
  // True when the name of a section or key line matches `lookedUp` (from
  // asLookedUp) without regard to case.
  bool nameMatches(uint32_t line, std::u16string_view lookedUp) const;
  std::u16string nameOf(uint32_t line) const;
  // The name as a lookup compares it: in a code-page file, the text it
  // reads back as once written (into `mapped`); otherwise itself.
  std::u16string_view asLookedUp(std::u16string_view name, std::u16string& mapped) const;
  // True when a name from the file matches `lookedUp` (from asLookedUp)
  // without regard to case.
  bool matches(std::u16string_view fileName, std::u16string_view lookedUp) const;
  // True when a name from the file folds to `folded`.
  bool sameName(std::u16string_view name, std::u16string_view folded) const;
  void addLine(size_t at, Kind kind, std::u16string_view text);
  void reindex();

  std::string bytes_;
  std::string added_;
  std::vector<Line> lines_;
  std::vector<Replacement> replaced_;
  std::vector<Entry> index_;  // sorted by hash
  std::vector<uint32_t> buckets_;  // the first entry of each value of a hash's top bits
  unsigned bucketShift_ = 63;      // hash >> bucketShift_ is its bucket
  size_t keys_ = 0;
  uint32_t bodyStart_ = 0;        // after the mark
  IniEncoding enc_ = IniEncoding::CodePage;
  bool hasLines_ = false;         // the file held at least one line
  bool endsBlank_ = false;        // its last line is blank
  size_t appendFrom_ = SIZE_MAX;  // first line added after the end of the file
};

}  // namespace vorn::func
