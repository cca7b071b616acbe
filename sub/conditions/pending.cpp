// Methods of this folder (saved conditions, the SQL dialog, the search window) not built yet: each answers with an
// automation error naming the method. A method moves out of this file when
// it is built.
#include "vorn/sub/vornsub.h"

namespace vorn {

// The hold is a local, so it is released only while the error raised by notBuilt unwinds, after
// the last use of the object.
void VornSubCls::CtlSQLDialog(Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"CtlSQLDialog");
}

// The parameters have no names because the body reads none of them; arrays, numbers and strings
// passed by reference come back to the caller unchanged.
void VornSubCls::SetUserSQL(Variant&, Variant&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"SetUserSQL");
}

// Of the two numbers behind the arrays, the first is the target entry and the second the source.
// Both have the same type, so swapped arguments would still compile.
void VornSubCls::MoveUserSQL(Variant&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&, int16_t&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"MoveUserSQL");
}

void VornSubCls::InitSQLDialog(Variant&, Variant&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"InitSQLDialog");
}

void VornSubCls::AddPrvSQL(Variant&, Variant&, int16_t&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"AddPrvSQL");
}

// Takes no condition arrays, since a rename touches the name alone.
void VornSubCls::RenamePrvSQL(Variant&, Variant&, int16_t&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"RenamePrvSQL");
}

void VornSubCls::DltPrvSQL(Variant&, Variant&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"DltPrvSQL");
}

// There is no return statement because notBuilt leaves by its error, so the caller gets no VBool.
VBool VornSubCls::SetQueryList(int16_t&, Variant&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&, std::u16string&, std::u16string&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"SetQueryList");
}

void VornSubCls::MoveFocusSQL(Variant&, int16_t&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"MoveFocusSQL");
}

void VornSubCls::SetSQL(Variant&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&) {
  auto hold = keepAlive();
  notBuilt(u"SetSQL");
}

}  // namespace vorn
