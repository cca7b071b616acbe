/*
 * Turns the typed texts of a post into the record to be stored. parseBoardPost trims them, lets
 * takeHeaderLines replace them from header lines, and only then looks for markers, so a title or
 * message from the header form can carry a marker too.
 */
#include "board/board_post.h"

#include "web_text.h"

namespace vorn::web {

namespace {

constexpr std::u16string_view kBreak = u"\r\n";

// prefix must be given in lower case, because only the text is lowered.
bool startsLower(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && lowered(std::u16string(text.substr(0, prefix.size()))) == prefix;
}

// "hd  :name" CR LF "sub :title" CR LF skipped line CR LF body.
void takeHeaderLines(BoardPost& p) {
  if (!startsLower(p.message, u"hd  :")) return;
  size_t nameEnd = p.message.find(kBreak);
  if (nameEnd == std::u16string::npos) return;
  p.name = trimmed(std::u16string_view(p.message).substr(5, nameEnd - 5));
  std::u16string_view rest = std::u16string_view(p.message).substr(nameEnd + 2);
  // Stopping here or below keeps the name already taken and leaves the message whole, header lines
  // included.
  if (!startsLower(rest, u"sub :")) return;
  size_t titleEnd = rest.find(kBreak);
  if (titleEnd == std::u16string_view::npos) return;
  p.title = trimmed(rest.substr(5, titleEnd - 5));
  std::u16string_view skipped = rest.substr(titleEnd + 2);
  size_t skippedEnd = skipped.find(kBreak);
  if (skippedEnd == std::u16string_view::npos) return;
  p.message = std::u16string(skipped.substr(skippedEnd + 2));
}

}  // namespace

BoardPost parseBoardPost(std::u16string_view name, std::u16string_view title, std::u16string_view message,
                         std::u16string date, std::u16string time) {
  BoardPost p{trimmed(name), trimmed(title), trimmed(message), 0, std::move(date), std::move(time)};
  takeHeaderLines(p);
  if (p.message.starts_with(u'@')) {
    p.link = 1;
    p.message = lowered(p.message.substr(1));
  }
  if (p.title.starts_with(u'#')) {
    p.link = 2;
    p.title.erase(0, 1);
  }
  // "2026.01.05 Notice" gives the date "2026.01.05" and the title "Notice"; a title of just the
  // date stays unchanged.
  if (p.title.size() >= 8 && p.title[4] == u'.' && p.title[7] == u'.') {
    p.date = p.title.substr(0, 10);
    p.time = u"00:00:00";
    if (p.title.size() > 10) p.title = p.title.size() > 11 ? p.title.substr(11) : std::u16string();
  }
  return p;
}

}  // namespace vorn::web
