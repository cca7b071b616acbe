// The three INI files of a form's program, worked out through the common
// functions: the common INI file (installation keys in section "vorn"), the
// program INI file (in the "vornprog" folder, named after the program with
// "ini" for its extension) and the operator's private INI file (in the
// "vornpini" folder, named after the operator code of TextTnPs(0)). Each
// candidate path goes through GetIniFile with its alternative.
//
// Private to vornsub.
#pragma once

#include <string>

#include "vorn/automation/host.h"
#include "vorn/automation/variant.h"

#pragma GCC visibility push(hidden)

namespace vorn::sub {

// GetIniFile(hwd, ini, dbg).
std::u16string commonIniFile(Variant& hwd, std::u16string& ini, std::u16string& dbg);

// A key of the common INI file's section "vorn", read with the flag true.
std::u16string installationKey(std::u16string& commonIni, std::u16string_view key);

// GetIniFile(hwd, folder of "vornprog" + programIniName(pgm), dpg).
std::u16string programIniFile(std::u16string& commonIni, Variant& hwd, const std::u16string& pgm,
                              std::u16string& dpg);

// GetIniFile(hwd, folder of "vornpini" + code + ".ini", folder of `alt` + code + ".ini").
std::u16string privateIniFile(std::u16string& commonIni, Variant& hwd, const std::u16string& code,
                              std::u16string& alt);

// The operator code: the text of TextTnPs(0).
std::u16string operatorCode(const HostObject& f);

// A name with its last three characters (the extension) replaced by `ext`;
// a name shorter than three characters fails as taking a left part of
// negative length does (5).
std::u16string withExtension(const std::u16string& name, std::u16string_view ext);

}  // namespace vorn::sub

#pragma GCC visibility pop
