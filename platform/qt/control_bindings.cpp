// Bindings of the plain controls: command buttons, text boxes, labels,
// frames, picture boxes, lines and data controls.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "bindings.h"
#include "desktop_impl.h"

namespace vorn::qt {

// makeControlBinding, at the end, hands the list and grid kinds to these two.
std::unique_ptr<Binding> makeListBinding(Context& ctx, Ref<Dispatch> control, QWidget* parent);
std::unique_ptr<Binding> makeGridBinding(Context& ctx, Ref<Dispatch> control, QWidget* parent);

namespace {

// Holds the widget that a binding shows. The widget has two possible destroyers, its Qt parent and
// this binding. QPointer turns null when the parent goes first, so the destructor then deletes
// null, and widget() returns null from that moment.
template <class W>
class WidgetBinding : public Binding {
 public:
  WidgetBinding(Context& ctx, Ref<Dispatch> model, W* w) : Binding(ctx, std::move(model)), w_(w) {}
  ~WidgetBinding() override { delete w_.data(); }
  QWidget* widget() const override { return w_.data(); }

 protected:
  QPointer<W> w_;
};

// Shows a button's caption and default state and turns a click into a write. The connection ends
// with the widget, which the binding deletes, so the captured this does not outlive its use.
class ButtonBinding final : public WidgetBinding<QPushButton> {
 public:
  ButtonBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent) : WidgetBinding(ctx, std::move(m), new QPushButton(parent)) {
    // Writing True to Value is the click a program makes; the Click event runs.
    QObject::connect(w_, &QPushButton::clicked, [this] { push([this] { put(model(), u"Value", Variant(true)); }); });
  }
  void pull() override {
    pullCommon(*w_);
    w_->setText(qtext(model(), u"Caption"));
    w_->setDefault(prop(model(), u"Default").toBool());
  }
  std::string check() override {
    if (auto c = checkCommon(*w_); !c.empty()) return c;
    return differs("Caption", w_->text(), qtext(model(), u"Caption"));
  }
};

// A text box whose edits go to the model on each keystroke. It listens to textEdited, which Qt
// emits for user input but not for setText, so the setText in pull does not come back as an edit.
class TextBinding final : public WidgetBinding<QLineEdit> {
 public:
  TextBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent) : WidgetBinding(ctx, std::move(m), new QLineEdit(parent)) {
    // The model applies MaxLength and raises Change; the widget then shows
    // the model's text (so no widget-side length limit is set).
    QObject::connect(w_, &QLineEdit::textEdited, [this](const QString& t) {
      push([this, t] {
        // Read before Text is written: that write can notify the view, and a pull moves the caret
        // to the model's old SelStart. Typing b between a and c gives caret 2, then Text "abc" and
        // SelStart 2, so the pull at the end of push leaves the caret behind the b.
        const int caret = w_->cursorPosition();
        put(model(), u"Text", Variant(us(t)));
        put(model(), u"SelStart", Variant(static_cast<int32_t>(caret)));
      });
    });
  }
  void pull() override {
    pullCommon(*w_);
    const QString text = qtext(model(), u"Text");
    // Skipped when equal, because setText moves the caret to the end and clears the undo history.
    if (w_->text() != text) w_->setText(text);
    const QString pw = qtext(model(), u"PasswordChar");
    w_->setEchoMode(pw.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    w_->setReadOnly(prop(model(), u"Locked").toBool());
    const int align = prop(model(), u"Alignment").toI4();
    // 1 is right, 2 is centred, and any other value falls to the left.
    w_->setAlignment(align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    // The selection comes last, since setText above would discard it. With no length, setting the
    // caret also clears a selection left in the widget.
    const int start = prop(model(), u"SelStart").toI4(), length = prop(model(), u"SelLength").toI4();
    if (length > 0) w_->setSelection(start, length);
    else w_->setCursorPosition(start);
  }
  std::string check() override {
    if (auto c = checkCommon(*w_); !c.empty()) return c;
    return differs("Text", w_->text(), qtext(model(), u"Text"));
  }
};

// Label, Frame and DataControl show their Caption.
class CaptionBinding final : public WidgetBinding<QWidget> {
 public:
  // The frame flag picks the widget class here and is kept, because the casts in pull and check
  // rely on it: true must mean QGroupBox and false QLabel.
  CaptionBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent, bool frame)
      : WidgetBinding(ctx, std::move(m), frame ? static_cast<QWidget*>(new QGroupBox(parent)) : new QLabel(parent)),
        frame_(frame) {}
  void pull() override {
    pullCommon(*w_);
    const QString caption = qtext(model(), u"Caption");
    if (frame_) {
      static_cast<QGroupBox*>(w_.data())->setTitle(caption);
      return;
    }
    auto* l = static_cast<QLabel*>(w_.data());
    l->setText(caption);
    // Asked for only where the object has the member, as labels and data controls share this code.
    if (has(model(), u"WordWrap")) l->setWordWrap(prop(model(), u"WordWrap").toBool());
    if (has(model(), u"Alignment")) {
      const int a = prop(model(), u"Alignment").toI4();
      l->setAlignment((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (model().className() == u"DataControl") l->setFrameStyle(QFrame::Panel | QFrame::Raised);
  }
  std::string check() override {
    if (auto c = checkCommon(*w_); !c.empty()) return c;
    const QString shown = frame_ ? static_cast<QGroupBox*>(w_.data())->title() : static_cast<QLabel*>(w_.data())->text();
    return differs("Caption", shown, qtext(model(), u"Caption"));
  }
  // Has a data control pulled again when records change, while labels and frames are left alone.
  bool showsData() const override { return model().className() == u"DataControl"; }

 private:
  bool frame_;
};

// A bordered, empty frame that carries only the common state. It also serves kinds that
// makeControlBinding does not name.
class PictureBinding final : public WidgetBinding<QFrame> {
 public:
  PictureBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent) : WidgetBinding(ctx, std::move(m), new QFrame(parent)) {
    w_->setFrameStyle(QFrame::Box | QFrame::Plain);
  }
  void pull() override { pullCommon(*w_); }
  std::string check() override { return checkCommon(*w_); }
};

// A line from (X1, Y1) to (X2, Y2), drawn by a widget that covers it.
class LineWidget final : public QWidget {
 public:
  using QWidget::QWidget;
  // In the widget's own coordinates, not the form's; LineBinding does the conversion.
  QPoint from, to;
  int width = 1;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(palette().windowText().color(), width));
    p.drawLine(from, to);
  }
};

// Turns two end points in form coordinates into a widget just large enough for the stroke, and the
// same points relative to that widget.
class LineBinding final : public WidgetBinding<LineWidget> {
 public:
  LineBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent) : WidgetBinding(ctx, std::move(m), new LineWidget(parent)) {
    // The widget covers the whole box around a slanted line, so without this it would take clicks
    // meant for controls under it.
    w_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void pull() override {
    // The false leaves geometry out, since it is worked out from the end points below.
    pullCommon(*w_, false);
    QPoint a(pxOf(model(), u"X1"), pxOf(model(), u"Y1")), b(pxOf(model(), u"X2"), pxOf(model(), u"Y2"));
    w_->width = std::max(1, prop(model(), u"BorderWidth").toI4());
    // normalized allows ends given in any order, and the margin leaves room for the pen. From (10,
    // 20) to (50, 20) with width 1 the box runs from (9, 19) to (51, 21), so from is (1, 1) and to
    // is (41, 1).
    QRect box = QRect(a, b).normalized().adjusted(-w_->width, -w_->width, w_->width, w_->width);
    w_->setGeometry(box);
    w_->from = a - box.topLeft();
    w_->to = b - box.topLeft();
    // The fields are plain data and cause no repaint; a line that changes inside an unchanged box
    // would otherwise keep its old picture.
    w_->update();
  }
  std::string check() override { return checkCommon(*w_); }
};

}  // namespace

// Chooses the binding by class name, which must match exactly. Any kind not listed gets a
// PictureBinding.
std::unique_ptr<Binding> makeControlBinding(Context& ctx, Ref<Dispatch> c, QWidget* parent) {
  const std::u16string kind(c->className());
  std::unique_ptr<Binding> b;
  if (kind == u"CommandButton") b = std::make_unique<ButtonBinding>(ctx, c, parent);
  else if (kind == u"TextBox") b = std::make_unique<TextBinding>(ctx, c, parent);
  else if (kind == u"Label" || kind == u"DataControl") b = std::make_unique<CaptionBinding>(ctx, c, parent, false);
  else if (kind == u"Frame") b = std::make_unique<CaptionBinding>(ctx, c, parent, true);
  else if (kind == u"Line") b = std::make_unique<LineBinding>(ctx, c, parent);
  else if (kind == u"CellGrid" || kind == u"DataGrid") b = makeGridBinding(ctx, c, parent);
  else if (kind == u"ComboBox" || kind == u"ListBox" || kind == u"DBCombo") b = makeListBinding(ctx, c, parent);
  else b = std::make_unique<PictureBinding>(ctx, c, parent);
  // Lets a widget be found by its control's label, with the index for an element of a control
  // array.
  b->widget()->setObjectName(QString::fromStdString(b->label()));
  return b;
}

}  // namespace vorn::qt
