// Typed literals: how a command-line word becomes an automation value.
//
//   s:TEXT                 String (TEXT may be empty and may hold colons)
//   WORD                   a bare word without ':' is a String too, except
//                          the keywords below and words starting with '$'
//   null empty missing nothing
//                          Null, Empty, the missing-argument marker, an
//                          object reference to no object
//   i16:N  i32:N  u8:N     16-bit, 32-bit integers, byte (decimal, range-checked)
//   f32:X  f64:X           single and double floats (finite)
//   bool:true  bool:false  automation Boolean -1 / 0; bool:N gives raw value N
//   date:YYYY-MM-DD[THH:MM[:SS]]   date:HH:MM[:SS]
//   arr[@L[..U]]:KIND:ITEM,ITEM,...
//                          a one-dimensional array; KIND is s, i16, i32, u8,
//                          f32, f64, bool, date or v (items are literals);
//                          lower bound L (default 0), upper bound U (default
//                          from the items; missing items are blank); "\,"
//                          is a comma inside an item, "\\" a backslash
//   form:PATH              a form object loaded from a JSON description
//
// A word with ':' whose prefix is none of these is an error, never text, so
// a typo in a kind cannot pass silently as a string.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "vorn/automation/variant.h"

namespace vorn::ctl {

// Loads a form literal's file; throws UsageError when it cannot.
using FormLoader = std::function<Variant(const std::string& path)>;

// Parses one literal; throws UsageError naming the word and what is wrong.
Variant parseLiteral(std::string_view word, const FormLoader& loadForm);

}  // namespace vorn::ctl
