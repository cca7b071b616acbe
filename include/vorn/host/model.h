// The in-memory form model, seen from C++.
//
// Forms and controls are Dispatch objects reached late-bound by member name,
// exactly as component code reaches a caller's forms. Most tests build forms
// from JSON (form_json.h); these functions cover what JSON cannot say: the
// event handlers through which a test plays the user (a click, the user's
// actions while a modal dialog is shown, a form's resize handling), building
// forms piece by piece, and per-control recordset providers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/host/recordset.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

// Handlers run on the thread that raised the event; `sender` is the form or
// control. Events:
//   form:                   Load, Unload, Resize, Show (during Show; for a
//                           modal Show this is where the scripted user acts)
//   CommandButton:          Click (Value = True)
//   TextBox, ComboBox:      Change (the text changed)
//   every control that takes the focus:
//                           GotFocus, LostFocus. These are queued when the
//                           focus moves and run at the next DoEvents, as the
//                           host's message queue delivers them.
// All other events run at once, inside the call that raised them.
using EventHandler = std::function<void(Dispatch& sender)>;

// Installs (or with an empty handler removes) the handler of `event`.
// Fails with 5 when the object has no such event or is not a model object.
VORNHOST_EXPORT void setEventHandler(Dispatch& object, std::u16string_view event, EventHandler handler);

// A new empty form named `name` (not loaded, not shown).
VORNHOST_EXPORT Ref<Dispatch> newForm(std::u16string_view name);
// Appends a control of `type` (the JSON type names: CommandButton, TextBox,
// Label, ComboBox, ListBox, Menu, Line, Frame, PictureBox, CellGrid,
// DataGrid, DataControl, DBCombo, and the kinds of the libraries that add
// their own: InetTransfer, MailSession, MailMessage, CommonDialog) to the
// form's collection. `index` >= 0
// makes it element `index` of a control array. Fails with 5 on an unknown
// type or a name that clashes with a form member or another control.
VORNHOST_EXPORT Ref<Dispatch> addControl(Dispatch& form, std::u16string_view type, std::u16string_view name,
                         int32_t index = -1);
// The control type names addControl and the JSON format accept.
VORNHOST_EXPORT std::vector<std::u16string_view> controlTypes();

// Writes a property as the form designer would: design-time properties
// (Name excepted) such as a combo box's Style or a grid's DataSource can be
// set this way; everything else behaves as a run-time write.
VORNHOST_EXPORT void setDesignProperty(Dispatch& object, std::u16string_view name, const Variant& value);

// The recordset provider of one data control (an empty function removes it).
VORNHOST_EXPORT void setRecordsetProvider(Dispatch& dataControl, RecordsetProvider provider);

// True when `object` belongs to the in-memory model.
VORNHOST_EXPORT bool isModelObject(const Dispatch& object) noexcept;

}  // namespace vorn::host
