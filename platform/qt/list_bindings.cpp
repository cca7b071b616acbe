// Bindings of the list controls: combo box, list box and the data-bound
// combo box (whose items are the ListField texts of its RowSource's records).
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "bindings.h"
#include "desktop_impl.h"
#include "vorn/automation/error.h"

namespace vorn::qt {

namespace {

// List counts from 0, so the position in the result equals the model's ListIndex.
QStringList itemsOf(Dispatch& m) {
  QStringList items;
  const int32_t n = prop(m, u"ListCount").toI4();
  for (int32_t i = 0; i < n; ++i) items << qs(prop(m, u"List", {Variant(i)}).toStr());
  return items;
}

QStringList widgetItems(const QComboBox& w) {
  QStringList items;
  for (int i = 0; i < w.count(); ++i) items << w.itemText(i);
  return items;
}

// The ListField texts of the records of the DBCombo's RowSource, the
// recordset put back on its record afterwards.
QStringList boundItems(Dispatch& combo) {
  QStringList items;
  try {
    Variant form = prop(combo, u"Parent");
    const std::u16string source = prop(combo, u"RowSource").toStr(), field = prop(combo, u"ListField").toStr();
    if (!form.objectIf() || source.empty() || field.empty()) return items;
    Variant dc = prop(*form.objectIf(), source);
    Variant rs = prop(*dc.objectIf(), u"Recordset");
    Dispatch* r = rs.objectIf();
    if (!r) return items;
    eachRecord(*r, [&] {
      // Fields is fetched anew for each record, after eachRecord() has moved to it.
      Variant fields = prop(*r, u"Fields");
      Variant f = prop(*fields.objectIf(), u"Item", {Variant(field)});
      Variant v = prop(*f.objectIf(), u"Value");
      // A Null becomes an empty item instead of being skipped, which keeps one item per record.
      items << (v.isNull() ? QString() : qs(v.toStr()));
    });
  } catch (const AutomationError&) {
    // A row source that does not answer shows no items.
  }
  return items;
}

// One class for two kinds of combo. The plain one takes its items from List and is tied to the
// model by ListIndex; the bound one takes them from records and is tied by Text alone.
class ComboBinding final : public Binding {
 public:
  ComboBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent, bool bound)
      : Binding(ctx, std::move(m)), w_(new QComboBox(parent)), bound_(bound) {
    // activated comes from a choice by the user, not from setCurrentIndex() in pull().
    QObject::connect(w_, &QComboBox::activated, [this](int i) {
      push([this, i] {
        // A bound combo sends the text, so equal items are not told apart: with A, B, B, choosing
        // index 2 writes B, and the next pull selects index 1, the first match. An unbound one
        // sends the index and keeps them distinct.
        if (bound_) put(model(), u"Text", Variant(us(w_->itemText(i))));
        else put(model(), u"ListIndex", Variant(static_cast<int32_t>(i)));
      });
    });
  }
  ~ComboBinding() override { delete w_.data(); }
  QWidget* widget() const override { return w_.data(); }
  bool showsData() const override { return bound_; }

  void pull() override {
    pullCommon(*w_);
    const bool editable = prop(model(), u"Style").toI4() != 2;
    // Turning editing on creates a new line edit, which needs its own connection. Without this
    // test every pull would connect again, and one keystroke would be pushed several times.
    if (w_->isEditable() != editable) {
      w_->setEditable(editable);
      if (editable) connectEdits();
    }
    const QStringList items = bound_ ? boundItems(model()) : itemsOf(model());
    // Refilled only on a difference, since clear() also drops the selection and the edited text.
    if (widgetItems(*w_) != items) {
      w_->clear();
      w_->addItems(items);
    }
    const QString text = qtext(model(), u"Text");
    if (!bound_) w_->setCurrentIndex(prop(model(), u"ListIndex").toI4());
    else w_->setCurrentIndex(static_cast<int>(items.indexOf(text)));
    // Must follow setCurrentIndex(), which can replace the edited text with the item's. It is
    // written only when different, because setting the text moves the cursor of a user who is
    // typing.
    if (editable && w_->currentText() != text) w_->setEditText(text);
  }
  std::string check() override {
    if (auto c = checkCommon(*w_); !c.empty()) return c;
    // A bound combo's items are not compared; reading them would step through its records again.
    if (!bound_ && widgetItems(*w_) != itemsOf(model())) return "List";
    return differs("Text", w_->currentText(), qtext(model(), u"Text"));
  }

 private:
  void connectEdits() {
    // textEdited reports typing only, so setEditText() in pull() is not sent back as input.
    QObject::connect(w_->lineEdit(), &QLineEdit::textEdited,
                     [this](const QString& t) { push([this, t] { put(model(), u"Text", Variant(us(t))); }); });
  }

  QPointer<QComboBox> w_;
  bool bound_;
};

class ListBinding final : public Binding {
 public:
  ListBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent) : Binding(ctx, std::move(m)), w_(new QListWidget(parent)) {
    // Unlike the combo's activated, this signal also comes from clear() and setCurrentRow() in
    // pull(). Pulls therefore need ctx.busy set, as FormWindow's pulls do. Row -1 means that no
    // item is current.
    QObject::connect(w_, &QListWidget::currentRowChanged, [this](int row) {
      push([this, row] { put(model(), u"ListIndex", Variant(static_cast<int32_t>(row))); });
    });
  }
  ~ListBinding() override { delete w_.data(); }
  QWidget* widget() const override { return w_.data(); }

  void pull() override {
    pullCommon(*w_);
    const QStringList items = itemsOf(model());
    if (shown() != items) {
      w_->clear();
      w_->addItems(items);
    }
    // Comes after the items, since only an existing row can become current; ListIndex -1 leaves
    // none selected.
    w_->setCurrentRow(prop(model(), u"ListIndex").toI4());
  }
  std::string check() override {
    if (auto c = checkCommon(*w_); !c.empty()) return c;
    // The items are compared first, as equal indexes say nothing about different lists.
    if (shown() != itemsOf(model())) return "List";
    if (w_->currentRow() != prop(model(), u"ListIndex").toI4()) return "ListIndex";
    return {};
  }

 private:
  QStringList shown() const {
    QStringList items;
    for (int i = 0; i < w_->count(); ++i) items << w_->item(i)->text();
    return items;
  }

  QPointer<QListWidget> w_;
};

}  // namespace

// Any class name but ListBox gets a combo, and only DBCombo gets a bound one.
std::unique_ptr<Binding> makeListBinding(Context& ctx, Ref<Dispatch> c, QWidget* parent) {
  if (c->className() == u"ListBox") return std::make_unique<ListBinding>(ctx, c, parent);
  return std::make_unique<ComboBinding>(ctx, c, parent, c->className() == u"DBCombo");
}

}  // namespace vorn::qt
