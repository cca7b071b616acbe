// Real file dialogs for a desktop host: a presenter (vorn/dialog/dialog.h)
// that shows the common-dialog control's requests as Qt file dialogs.
//
// A desktop host that runs a QApplication calls useQtFileDialogs() on its
// GUI thread; from then on ShowOpen and ShowSave on that thread show a
// QFileDialog (Qt's own widgets, the same on every desktop) with the
// control's title, starting folder, proposed name and filter, and answer
// with the chosen file's path, or a cancel. Without a QApplication the
// call installs nothing and returns false: the script answers as before.
#pragma once

#include "vorn/export/vorndialogqt.h"

namespace vorn::dialog {

VORNDIALOGQT_EXPORT bool useQtFileDialogs();

}  // namespace vorn::dialog
