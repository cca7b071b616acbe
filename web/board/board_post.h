// One post of the bulletin board as it is stored: the typed texts with
// their header lines and markers taken out (private to the library).
#pragma once

#include <cstdint>
#include <string>

namespace vorn::web {

struct BoardPost {
  std::u16string name;     // 担当者
  std::u16string title;    // タイトル
  std::u16string message;  // メッセージ
  int16_t link = 0;        // リンク: 0 plain, 1 the message is a link, 2 a "#" title
  std::u16string date;     // 日付 "yyyy.mm.dd"
  std::u16string time;     // 時間 "hh:mm:ss"
};

// The post of `name`, `title` and `message` typed at `date` and `time`:
//   - each text trimmed;
//   - a message starting with "hd  :" (any case) gives the name from its
//     first line; a second line "sub :" gives the title, the third line is
//     dropped and the body after it is the message;
//   - a message starting with "@" is a link: "リンク" 1, the rest lower-cased;
//   - a title starting with "#": "リンク" 2, the rest of the title;
//   - a title with "." at its 5th and 8th characters is dated: its first ten
//     characters are the date, the time is "00:00:00", and a longer title
//     loses its first eleven characters.
BoardPost parseBoardPost(std::u16string_view name, std::u16string_view title, std::u16string_view message,
                         std::u16string date, std::u16string time);

}  // namespace vorn::web
