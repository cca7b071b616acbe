/*
 * Builds and throws the runtime's numbered errors. raise looks up the standard Japanese text for a
 * number and appends the detail, while raiseText takes the caller's text as it stands. Each change
 * to an AutomationError renders the whole message again, so what() only hands out a stored string.
 */
#include "vorn/automation/error.h"

#include "vorn/automation/ustring.h"

namespace vorn {

std::u16string_view standardDescription(int32_t number) noexcept {
  switch (number) {
    case 3: return u"Return に対応する GoSub がありません。";
    case 5: return u"プロシージャの呼び出し、または引数が不正です。";
    case 6: return u"オーバーフローしました。";
    case 7: return u"メモリが不足しています。";
    case 9: return u"インデックスが有効範囲にありません。";
    case 10: return u"この配列は固定されているか、または一時的にロックされています。";
    case 11: return u"0 で除算しました。";
    case 13: return u"型が一致しません。";
    case 48: return u"DLL の読み込み時にエラーが発生しました。";
    case 51: return u"内部エラーです。";
    case 52: return u"ファイル名または番号が不正です。";
    case 53: return u"ファイルが見つかりません。";
    case 54: return u"ファイル モードが不正です。";
    case 55: return u"ファイルは既に開かれています。";
    case 57: return u"デバイス I/O エラーです。";
    case 58: return u"既に同名のファイルが存在しています。";
    case 61: return u"ディスクの空き容量が不足しています。";
    case 62: return u"ファイルにこれ以上データがありません。";
    case 67: return u"ファイルが多すぎます。";
    case 70: return u"書き込みできません。";
    case 75: return u"パス名が無効です。";
    case 76: return u"パスが見つかりません。";
    case 91: return u"オブジェクト変数が設定されていません。";
    case 94: return u"Null の使い方が不正です。";
    case 424: return u"オブジェクトが必要です。";
    case 429: return u"コンポーネントはオブジェクトを作成できません。";
    case 430: return u"クラスはオートメーションをサポートしていません。";
    case 438: return u"オブジェクトは、このプロパティまたはメソッドをサポートしていません。";
    case 445: return u"オブジェクトは、この動作をサポートしていません。";
    case 446: return u"オブジェクトは名前付き引数をサポートしていません。";
    case 449: return u"引数は省略できません。";
    case 450: return u"引数の数が一致していません。または不正なプロパティを指定しています。";
    case 451: return u"オブジェクトはコレクションではありません。";
    case 453: return u"DLL のエントリ ポイントが見つかりません。";
    // Empty means there is no standard text; raise tests for it and falls back to the general
    // application-defined message.
    default: return u"";
  }
}

AutomationError::AutomationError(int32_t number, std::u16string description)
    : number_(number), description_(std::move(description)) {
  render();
}

// Returns the same object so calls can be chained. Rendering again replaces the stored message, so
// a pointer taken earlier from what() must not be kept.
AutomationError& AutomationError::withSqlState(std::string state) {
  sqlState_ = std::move(state);
  render();
  return *this;
}

// Lines are shown in the order they were added, so context added closest to the failure comes
// first.
AutomationError& AutomationError::addContext(std::u16string line) {
  context_.push_back(std::move(line));
  render();
  return *this;
}

const char* AutomationError::what() const noexcept { return what_.c_str(); }

// Rebuilds the message from its parts, so repeated calls duplicate nothing. Number 11 with state
// 22012 gives "11: 0 で除算しました。 [SQLSTATE 22012]", followed by each context line on a row of its
// own, indented by two spaces.
void AutomationError::render() {
  what_ = std::to_string(number_) + ": " + toUtf8(description_);
  if (!sqlState_.empty()) what_ += " [SQLSTATE " + sqlState_ + "]";
  for (const auto& c : context_) what_ += "\n  " + toUtf8(c);
}

// raise(53, u"a.txt") throws with the description "ファイルが見つかりません。 (a.txt)"; an empty detail adds no
// parentheses.
void raise(int32_t number, std::u16string_view detail) {
  std::u16string text(standardDescription(number));
  if (text.empty()) text = u"アプリケーション定義またはオブジェクト定義のエラーです。";
  if (!detail.empty()) {
    text += u" (";
    text += detail;
    text += u")";
  }
  throw AutomationError(number, std::move(text));
}

void raiseText(int32_t number, std::u16string description) {
  throw AutomationError(number, std::move(description));
}

}  // namespace vorn
