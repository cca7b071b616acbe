/*
 * Turns Variants into the plain types that property setters store, and builds the errors they
 * throw. The numeric and Boolean converters refuse Null first and then leave the conversion to the
 * Variant. Most raise helpers hand an error number, a fixed Japanese message and a detail to
 * raiseWith, which throws, so control does not come back to the caller.
 */
#include "values.h"

#include <cmath>

#include "vorn/automation/error.h"
#include "vorn/host/errors.h"

namespace vorn::host {

namespace {

// Runs before each numeric or Boolean conversion, so that Null gets its own error and is not left
// to the Variant.
void refuseNull(const Variant& v) {
  if (v.isNull()) raise(err::kInvalidUseOfNull);
}

// Puts the detail in parentheses after the text: "Text1.Alignment = 3" ends the message as "
// (Text1.Alignment = 3)". An empty detail adds nothing.
[[noreturn]] void raiseWith(int32_t number, std::u16string_view text, std::u16string_view detail) {
  std::u16string d(text);
  if (!detail.empty()) {
    d += u" (";
    d += detail;
    d += u")";
  }
  throw AutomationError(number, std::move(d));
}

}  // namespace

bool toFlag(const Variant& v) {
  refuseNull(v);
  return v.toBool();
}

// No refuseNull here, unlike the other converters: what Null gives is up to toStr.
std::u16string toText(const Variant& v) { return v.toStr(); }

int32_t toLong(const Variant& v) {
  refuseNull(v);
  return v.toI4();
}

int16_t toShort(const Variant& v) {
  refuseNull(v);
  return v.toI2();
}

double toDouble(const Variant& v) {
  refuseNull(v);
  return v.toR8();
}

float toSingle(const Variant& v) {
  refuseNull(v);
  return v.toR4();
}

int32_t toIndex(const Variant& v) {
  refuseNull(v);
  return v.toI4();
}

std::u16string memberDetail(std::u16string_view owner, std::u16string_view member) {
  std::u16string s(owner);
  s += u'.';
  s += member;
  return s;
}

std::u16string numberText(double v) { return generalNumberText(v); }

void raiseInvalidValue(std::u16string_view detail) {
  raiseWith(errors::kInvalidPropertyValue, u"プロパティの値が不正です。", detail);
}
void raiseBadIndex(std::u16string_view detail) {
  raiseWith(errors::kInvalidPropertyIndex, u"プロパティ配列のインデックスが不正です。", detail);
}
void raiseDesignOnly(std::u16string_view detail) {
  raiseWith(errors::kSetNotAtRunTime, u"このプロパティは実行時には設定できません。", detail);
}
void raiseReadOnly(std::u16string_view detail) {
  raiseWith(errors::kReadOnlyProperty, u"このプロパティは読み取り専用です。", detail);
}
void raiseNoElement(std::u16string_view name, int32_t index) {
  std::u16string d(name);
  d += u'(';
  // A double holds any int32_t exactly, so the index is not rounded; name List1 and index 2 give
  // List1(2).
  d += numberText(index);
  d += u')';
  raiseWith(errors::kNoArrayElement, u"コントロール配列の要素が存在しません。", d);
}
void raiseNotArray(std::u16string_view name) {
  raiseWith(errors::kNotAnArray, u"オブジェクトは配列ではありません。", name);
}
void raiseNeedIndex(std::u16string_view name) {
  raiseWith(errors::kNeedArrayIndex, u"オブジェクト配列にはインデックスを指定してください。", name);
}
void raiseCannotFocus(std::u16string_view name) {
  raiseWith(errors::kCannotFocus,
            u"コントロールが非表示、使用不可、またはフォーカスを受け取れないため、フォーカスを移動できません。", name);
}
void raiseCannotSize(std::u16string_view name) {
  raiseWith(errors::kCannotSizeWindow, u"フォームが最小化または最大化されているときは、移動やサイズ変更はできません。",
            name);
}
void raiseNoCurrentRecord(std::u16string_view detail) {
  raiseWith(errors::kNoCurrentRecord, u"カレント レコードがありません。", detail);
}
void raiseItemNotFound(std::u16string_view detail) {
  raiseWith(errors::kItemNotFound, u"要求された名前、または序数に対応する項目がコレクションに見つかりません。", detail);
}
void raiseSubscript(std::u16string_view detail) { raise(err::kSubscriptOutOfRange, detail); }

}  // namespace vorn::host
