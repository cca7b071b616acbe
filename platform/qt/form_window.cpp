/*
 * Keeps one top-level window and one form object of the model in step, in both directions. Pulls
 * copy the form's properties and its controls into the widgets under a BusyScope, which marks the
 * events they cause as the view's own. The window's events go the other way only while busy is
 * clear, and moving, resizing or closing the window ends in a full pull, so the model has the last
 * word. The controls shown, their bindings and the lookup by object describe one list and are
 * replaced together whenever the form's controls change.
 */
#include <QCloseEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "desktop_impl.h"
#include "vorn/automation/error.h"
#include "vorn/host/runtime.h"

namespace vorn::qt {

namespace {
std::vector<Ref<Dispatch>> controlsOf(Dispatch& form) {
  Variant coll = prop(form, u"Controls");
  Dispatch& c = *coll.objectIf();
  int32_t n = prop(c, u"Count").toI4();
  std::vector<Ref<Dispatch>> out;
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) out.emplace_back(prop(c, u"Item", {Variant(i)}).objectIf());
  return out;
}
}  // namespace

// Builds only the empty shell. No control is read here: shown_ starts empty, so the first
// pullAll() sees a difference as soon as the form has a control and builds the widgets then.
FormWindow::FormWindow(Context& ctx, Dispatch& form)
    : QWidget(nullptr), ctx_(ctx), form_(form), menuBar_(new QMenuBar(this)), client_(new QWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // As the layout's menu bar it sits above client_, so control positions count from below the
  // menu.
  layout->setMenuBar(menuBar_);
  layout->addWidget(client_, 1);
  menu_ = menuBar_->addMenu(QStringLiteral("メニュー(&M)"));
  setObjectName(qs(prop(form, u"Name").toStr()));
}

FormWindow::~FormWindow() {
  // The bindings are cleared by hand so that their widgets go while busy is set; left to member
  // destruction, they would go after this scope has ended.
  BusyScope busy(ctx_);
  bindings_.clear();
  retired_.clear();
}



Binding* FormWindow::binding(Dispatch& obj) const {
  auto it = byObject_.find(&obj);
  return it == byObject_.end() ? nullptr : it->second;
}

// Compares identity and order, not names: a control recreated under its old name counts as another
// one, since the old binding still refers to the old object.
bool FormWindow::sameControls() const {
  std::vector<Ref<Dispatch>> now = controlsOf(form_);
  if (now.size() != shown_.size()) return false;
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i].get() != shown_[i].get()) return false;
  return true;
}

void FormWindow::rebuild() {
  BusyScope busy(ctx_);
  // Above 0, a binding's own signal handler may still be on the call stack, and deleting that
  // binding would pull the object from under it.
  if (ctx_.pushing > 0) {
    for (auto& b : bindings_) {
      b->retire();
      retired_.push_back(std::move(b));
    }
  } else {
    retired_.clear();
  }
  bindings_.clear();
  byObject_.clear();
  shown_ = controlsOf(form_);
  for (const Ref<Dispatch>& c : shown_) {
    std::unique_ptr<Binding> b = c->className() == u"Menu" ? makeMenuBinding(ctx_, c, menu_, form_)
                                                           : makeControlBinding(ctx_, c, client_);
    // The raw pointer stays good when the unique_ptr moves into the vector or the vector grows,
    // because the binding itself does not move.
    byObject_[c.get()] = b.get();
    bindings_.push_back(std::move(b));
  }
  menuBar_->setVisible(!menu_->actions().isEmpty());
}

void FormWindow::pullAll() {
  BusyScope busy(ctx_);
  if (!sameControls()) rebuild();
  if (ctx_.pushing == 0) retired_.clear();
  // Controls are filled before pullForm(), which may show the window.
  for (auto& b : bindings_) b->pull();
  pullForm();
}

void FormWindow::pullData() {
  BusyScope busy(ctx_);
  for (auto& b : bindings_)
    if (b->showsData()) b->pull();
}

void FormWindow::pullForm() {
  BusyScope busy(ctx_);
  setWindowTitle(qtext(form_, u"Caption"));
  setEnabled(prop(form_, u"Enabled").toBool());
  setCursor(prop(form_, u"MousePointer").toI4() == 11 ? Qt::WaitCursor : Qt::ArrowCursor);
  const int state = prop(form_, u"WindowState").toI4();
  const bool visible = prop(form_, u"Visible").toBool();
  // A minimized or maximized window does not take the model's rectangle.
  if (state == 0) {
    QRect r(pxOf(form_, u"Left"), pxOf(form_, u"Top"), pxOf(form_, u"Width"), pxOf(form_, u"Height"));
    if (geometry() != r) setGeometry(r);
  }
  // Must return before the state is applied: each of the show calls below would make the hidden
  // form visible.
  if (!visible) {
    if (isVisible()) hide();
    return;
  }
  if (state == 1 && !isMinimized()) showMinimized();
  else if (state == 2 && !isMaximized()) showMaximized();
  else if (state == 0 && (isMinimized() || isMaximized() || !isVisible())) showNormal();
}

std::vector<std::string> FormWindow::check() {
  std::vector<std::string> out;
  BusyScope busy(ctx_);
  const std::string form = objectName().toStdString();
  // Stops here, as the bindings would compare themselves with controls that are no longer the
  // form's.
  if (!sameControls()) return {form + ": widgets of other controls"};
  if (auto d = differs("Caption", windowTitle(), qtext(form_, u"Caption")); !d.empty()) out.push_back(form + ": " + d);
  // Equal values mean disagreement: hidden (true) while Visible is true, or shown (false) while
  // Visible is false.
  if (isHidden() == prop(form_, u"Visible").toBool()) out.push_back(form + ": Visible");
  for (auto& b : bindings_)
    if (std::string d = b->check(); !d.empty()) out.push_back(form + "." + b->label() + ": " + d);
  return out;
}

// What the user does to the window goes to the form's own members.

void FormWindow::pushGeometry() {
  if (ctx_.busy || !isVisible() || isMinimized() || isMaximized()) return;
  QRect g = geometry();
  try {
    BusyScope busy(ctx_);
    // Compared in pixels, so a twip value that merely rounds to the same pixel is not written back
    // as a move.
    if (pxOf(form_, u"Width") != g.width() || pxOf(form_, u"Height") != g.height() ||
        pxOf(form_, u"Left") != g.x() || pxOf(form_, u"Top") != g.y()) {
      ctx_.busy = false;  // the Resize handler's changes are news
      call(form_, u"Move", {Variant(twips(g.x())), Variant(twips(g.y())), Variant(twips(g.width())),
                            Variant(twips(g.height()))});
    }
  } catch (const AutomationError& e) {
    host::runtime().messageBox(e.description(), 16, u"");
  }
  // Also runs after a refused Move, which puts the window back where the model says it is.
  pullAll();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  pushGeometry();
}

void FormWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  pushGeometry();
}

void FormWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The window system made this window the active one (a click, a window
  // manager, a program's request): the form becomes Screen.ActiveForm.
  if (e->type() != QEvent::ActivationChange || !isActiveWindow() || ctx_.busy) return;
  try {
    BusyScope busy(ctx_);
    if (has(form_, u"SetFocus") && prop(form_, u"Visible").toBool()) call(form_, u"SetFocus");
  } catch (const AutomationError&) {
    // A form that refuses the focus (disabled while a command runs) stays
    // inactive in the model; the window system's choice is not an error.
  }
}

void FormWindow::closeEvent(QCloseEvent* e) {
  // Closing the window unloads the form; the model hides it and the next
  // pull hides the window.
  e->ignore();
  // The event is already ignored, so a close that arrives during the view's own work leaves the
  // window open.
  if (ctx_.busy) return;
  try {
    host::runtime().unload(form_);
    pullAll();
  } catch (const AutomationError& err) {
    host::runtime().messageBox(err.description(), 16, u"");
  }
}

}  // namespace vorn::qt
