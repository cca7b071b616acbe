// The named controls and menu items that the entry and query form methods
// switch together, in the order in which they are written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorn::forms {

// Items that stay usable while the operator logs in: log in, quit, copy and
// paste, the zoom steps and the about boxes. Shared by entry and query forms.
inline constexpr std::array<std::u16string_view, 18> kLoginGroup{
    u"CmdLogin",    u"CmdExit",     u"IDM_LOGIN",   u"IDM_EXIT",    u"IDM_COPY",      u"IDM_PAST",
    u"IDM_SIZEMIN", u"IDM_SIZEDEF", u"IDM_SIZE110", u"IDM_SIZE120", u"IDM_SIZE140",   u"IDM_SIZE160",
    u"IDM_SIZE180", u"IDM_SIZE200", u"IDM_SIZEMAX", u"IDM_ABOUT",   u"IDM_ABOUT_SUB", u"IDM_ABOUT_GYM"};

// The entry form's input, command and option items (the TextData and
// TextSQL arrays follow them).
inline constexpr std::array<std::u16string_view, 48> kEntryDataGroup{
    u"GridText",    u"GridData",    u"CmdRun",     u"CmdRun2",     u"CmdRun3",    u"CmdRun4",
    u"CmdRun5",     u"CmdRunA",     u"CmdPrint",   u"CmdPreview",  u"CmdFirst",   u"CmdClear",
    u"CmdHCopy",    u"CmdAdd",      u"CmdMent",    u"CmdDlt",      u"CmdExec",    u"CmdQExec",
    u"CmdSQL",      u"CmdSQLCls",   u"ComboSQL",   u"IDM_HCOPY",   u"IDM_CIN",    u"IDM_EXEC",
    u"IDM_QEXEC",   u"IDM_RUN",     u"IDM_RUN2",   u"IDM_RUN3",    u"IDM_RUN4",   u"IDM_RUN5",
    u"IDM_RUNA",    u"IDM_PRINT",   u"IDM_PREVIEW", u"IDM_ADD",    u"IDM_MENT",   u"IDM_DLT",
    u"IDM_FIRST",   u"IDM_MULT",    u"IDM_CLEAR",  u"IDM_SQLCLR",  u"IDM_CLROFF", u"IDM_CHKADD",
    u"IDM_CHKMENT", u"IDM_CHKDLT",  u"IDM_CHKBOX", u"IDM_SQLONE",  u"IDM_SQLADD", u"IDM_SAVESIZE"};

// Record navigation of an entry form. "Perv" is the spelling the forms use.
inline constexpr std::array<std::u16string_view, 6> kNavigationGroup{
    u"CmdPerv", u"CmdNext", u"CmdLast", u"IDM_PERV", u"IDM_NEXT", u"IDM_LAST"};

// The query form's grid, data control, command and menu items (the TextSQL
// array follows them).
inline constexpr std::array<std::u16string_view, 47> kQueryDataGroup{
    u"GridData",    u"DataCtl",     u"CmdTop",      u"CmdBottom",    u"CmdSQL",      u"CmdSQLCls",
    u"CmdCSV",      u"CmdExcel",    u"CmdHCopy",    u"CmdSQL1",      u"CmdSQL2",     u"CmdSQL3",
    u"CmdExec",     u"CmdEExec",    u"CmdChart",    u"ComboSQL",     u"IDM_HCOPY",   u"IDM_EXCEL",
    u"IDM_CSV",     u"IDM_EXEC",    u"IDM_EEXEC",   u"IDM_TOP",      u"IDM_BOTTOM",  u"IDM_MULT",
    u"IDM_MULT1",   u"IDM_MULT2",   u"IDM_MULT3",   u"IDM_CHART",    u"IDM_SQLCLR",  u"IDM_GDMIN",
    u"IDM_GDMAX",   u"IDM_FSIZEA",  u"IDM_FSIZE8",  u"IDM_FSIZE9",   u"IDM_FSIZE10", u"IDM_FSIZE11",
    u"IDM_FSIZE12", u"IDM_FSIZE14", u"IDM_FSIZE16", u"IDM_FSIZE18",  u"IDM_FSIZE20", u"IDM_COPYITEM",
    u"IDM_COPYLINE", u"IDM_COPYKEY", u"IDM_SQLONE", u"IDM_SQLADD",   u"IDM_SAVESIZE"};

// Every slot of a group holds a name (a short initializer list would leave
// empty ones at the end).
template <size_t N>
constexpr bool allNamed(const std::array<std::u16string_view, N>& names) {
  for (auto n : names)
    if (n.empty()) return false;
  return true;
}
static_assert(allNamed(kLoginGroup) && allNamed(kEntryDataGroup) && allNamed(kNavigationGroup) &&
              allNamed(kQueryDataGroup));

// Mouse pointer values of a form.
inline constexpr int16_t kPointerDefault = 0;
inline constexpr int16_t kPointerHourglass = 11;

}  // namespace vorn::forms
