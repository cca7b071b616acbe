#include "vorn/dialog/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include <filesystem>

#include "vorn/automation/error.h"
#include "vorn/dialog/dialog.h"
#include "vorn/text/dos_path.h"

namespace vorn::dialog {

namespace {

QString qt(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

std::u16string ours(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())); }

// "CSV (*.csv)|*.csv|All (*.*)|*.*" as Qt writes filters: "CSV (*.csv) (*.csv)"
// keeps the description as the user reads it and adds the patterns
// (";"-separated patterns become blank-separated).
QStringList filters(const std::u16string& filter) {
  QStringList parts = qt(filter).split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i] + QStringLiteral(" (") + parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ') + QStringLiteral(")");
  return out;
}

QString hostFolder(const std::u16string& dir) {
  if (dir.empty()) return {};
  try {
    return QString::fromStdString(text::hostPath(dir).string());
  } catch (const AutomationError&) {
    return {};  // a drive the table does not know: no starting folder
  }
}

std::optional<std::u16string> show(const FileRequest& r) {
  QFileDialog dlg(QApplication::activeWindow(), qt(r.title), hostFolder(r.initDir));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList f = filters(r.filter);
  if (!f.isEmpty()) {
    dlg.setNameFilters(f);
    qsizetype index = r.filterIndex > 0 ? r.filterIndex - 1 : 0;  // FilterIndex counts from 1
    if (index < f.size()) dlg.selectNameFilter(f[index]);
  }
  if (!r.fileName.empty()) dlg.selectFile(qt(r.fileName));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  return ours(dlg.selectedFiles().front());
}

}  // namespace

bool useQtFileDialogs() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  setPresenter(&show);
  return true;
}

}  // namespace vorn::dialog
