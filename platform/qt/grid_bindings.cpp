// Bindings of the grids: the cell grid (every cell a table item, fixed rows
// and columns shaded) and the data-bound grid (one row per record of its
// data control's recordset, the current record selected).
#include <QHeaderView>
#include <QTableWidget>

#include "bindings.h"
#include "desktop_impl.h"
#include "vorn/automation/error.h"

namespace vorn::qt {

namespace {

// What both grids share: a read-only table with one selection. Cells cannot be edited because
// nothing would carry the text back; the grids send only the clicked row and column to the model.
class TableBinding : public Binding {
 public:
  TableBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent) : Binding(ctx, std::move(m)), w_(new QTableWidget(parent)) {
    w_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w_->setSelectionMode(QAbstractItemView::SingleSelection);
    w_->verticalHeader()->setVisible(false);
  }
  // The parent widget may have deleted the table already; the QPointer is null then and the delete
  // does nothing.
  ~TableBinding() override { delete w_.data(); }
  QWidget* widget() const override { return w_.data(); }

 protected:
  // A table cell has no item until one is set, so the item is made on first use and belongs to the
  // table from then on. The row and column counts must be set before this is called.
  void setCell(int r, int c, const QString& text) {
    QTableWidgetItem* item = w_->item(r, c);
    if (!item) w_->setItem(r, c, item = new QTableWidgetItem);
    if (item->text() != text) item->setText(text);
  }
  // Gives an empty text for a cell without an item and also for row or column -1, which check()
  // passes when no cell is current.
  QString cell(int r, int c) const {
    const QTableWidgetItem* item = w_->item(r, c);
    return item ? item->text() : QString();
  }

  QPointer<QTableWidget> w_;
};

class CellGridBinding final : public TableBinding {
 public:
  CellGridBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent) : TableBinding(ctx, std::move(m), parent) {
    w_->horizontalHeader()->setVisible(false);
    // cellClicked comes from the mouse and not from setCurrentCell(), so the selection made by
    // pull() does not come back as input.
    QObject::connect(w_, &QTableWidget::cellClicked, [this](int r, int c) {
      push([this, r, c] {
        // Two separate writes: going from cell 1,1 to cell 3,2, the model passes through 3,1.
        put(model(), u"Row", Variant(static_cast<int32_t>(r)));
        put(model(), u"Col", Variant(static_cast<int32_t>(c)));
      });
    });
  }
  void pull() override {
    pullCommon(*w_);
    const int rows = prop(model(), u"Rows").toI4(), cols = prop(model(), u"Cols").toI4();
    const int fixedRows = prop(model(), u"FixedRows").toI4(), fixedCols = prop(model(), u"FixedCols").toI4();
    // The counts come first, as items and the current cell can only be set inside them.
    w_->setRowCount(rows);
    w_->setColumnCount(cols);
    const QBrush fixed = w_->palette().button();
    for (int c = 0; c < cols; ++c) w_->setColumnWidth(c, pxOf(model(), u"ColWidth", {Variant(int32_t{c})}));
    for (int r = 0; r < rows; ++r) {
      w_->setRowHeight(r, pxOf(model(), u"RowHeight", {Variant(int32_t{r})}));
      for (int c = 0; c < cols; ++c) {
        setCell(r, c, qs(prop(model(), u"TextMatrix", {Variant(int32_t{r}), Variant(int32_t{c})}).toStr()));
        // setCell() has just made sure that the item exists. With 3 x 3 cells, one fixed row and
        // one fixed column, row 0 and column 0 are shaded: 5 of the 9 cells.
        if (r < fixedRows || c < fixedCols) w_->item(r, c)->setBackground(fixed);
      }
    }
    w_->setCurrentCell(prop(model(), u"Row").toI4(), prop(model(), u"Col").toI4());
  }
  std::string check() override {
    if (auto c = checkCommon(*w_); !c.empty()) return c;
    if (w_->rowCount() != prop(model(), u"Rows").toI4() || w_->columnCount() != prop(model(), u"Cols").toI4())
      return "Rows x Cols";
    if (w_->currentRow() != prop(model(), u"Row").toI4() || w_->currentColumn() != prop(model(), u"Col").toI4())
      return "Row, Col";
    // Of the texts, only the current cell's is compared; the other cells are not read again.
    return differs("Text", cell(w_->currentRow(), w_->currentColumn()), qtext(model(), u"Text"));
  }
};

// Shows one row per record. Columns, widths and the current row are set on each pull, while the
// cell texts, which need a walk through the whole recordset, are read only when the test in pull()
// asks for it.
class DataGridBinding final : public TableBinding {
 public:
  DataGridBinding(Context& ctx, Ref<Dispatch> m, QWidget* parent) : TableBinding(ctx, std::move(m), parent) {
    w_->setSelectionBehavior(QAbstractItemView::SelectRows);
    QObject::connect(w_, &QTableWidget::cellClicked, [this](int r, int c) {
      push([this, r, c] {
        put(model(), u"Row", Variant(static_cast<int32_t>(r)));
        put(model(), u"Col", Variant(static_cast<int32_t>(c)));
      });
    });
  }
  bool showsData() const override { return true; }

  void pull() override {
    pullCommon(*w_);
    Variant cols = prop(model(), u"Columns");
    Dispatch& columns = *cols.objectIf();
    const int n = prop(columns, u"Count").toI4();
    std::vector<Ref<Dispatch>> col;
    QStringList captions;
    for (int c = 0; c < n; ++c) {
      col.emplace_back(prop(columns, u"Item", {Variant(int32_t{c})}).objectIf());
      captions << qtext(*col.back(), u"Caption");
    }
    w_->setColumnCount(n);
    w_->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < n; ++c) {
      w_->setColumnWidth(c, pxOf(*col[static_cast<size_t>(c)], u"Width"));
      // A column that is not Visible is hidden rather than left out, so table column c stays item
      // c of Columns.
      w_->setColumnHidden(c, !prop(*col[static_cast<size_t>(c)], u"Visible").toBool());
    }
    // Must come before the test below, because recordset() also sets source_, which that test
    // compares with the changed object.
    Ref<Dispatch> rs = recordset();
    const int count = rs ? prop(*rs, u"RecordCount").toI4() : 0;
    // The key notices another recordset, record count or set of captions. A value edited in place
    // changes none of these; it shows up through ctx_.changed instead.
    const Key key{rs.get(), count, captions};
    // Moving through the records changes only the current row; the rows are
    // read again when the records or the columns may have changed.
    if (!(key == key_) || ctx_.changed == &model() || ctx_.changed == nullptr || ctx_.changed == source_) {
      key_ = key;
      w_->setRowCount(count);
      int r = 0;
      if (rs)
        eachRecord(*rs, [&] {
          // The column's Text is that of the current record, so it has to be read inside
          // eachRecord(). Record 1 fills row 0, and with 3 records the last fills row 2.
          for (int c = 0; c < n; ++c) setCell(r, c, qtext(*col[static_cast<size_t>(c)], u"Text"));
          ++r;
        });
    }
    const int row = prop(model(), u"Row").toI4();
    // A row outside the records leaves no cell current. A negative Col still selects the row,
    // through column 0.
    if (row >= 0 && row < count) w_->setCurrentCell(row, std::max(0, prop(model(), u"Col").toI4()));
    else w_->setCurrentCell(-1, -1);
  }
  std::string check() override {
    if (auto c = checkCommon(*w_); !c.empty()) return c;
    Ref<Dispatch> rs = recordset();
    const int count = rs ? prop(*rs, u"RecordCount").toI4() : 0;
    if (w_->rowCount() != count) return "rows";
    const int row = prop(model(), u"Row").toI4();
    // The same rule as in pull(): with 3 records, a model Row of 5 expects the table's -1.
    if ((row >= 0 && row < count ? row : -1) != w_->currentRow()) return "Row";
    if (row >= 0 && w_->columnCount() > 0) {
      Variant cols = prop(model(), u"Columns");
      Variant first = prop(*cols.objectIf(), u"Item", {Variant(int32_t{0})});
      return differs("Text", cell(row, 0), qtext(*first.objectIf(), u"Text"));
    }
    return {};
  }

 private:
  struct Key {
    Dispatch* rs = nullptr;
    // Differs from the 0 that a missing recordset gives, so the first pull without records does
    // not match the initial key either.
    int count = -1;
    QStringList captions;
    bool operator==(const Key&) const = default;
  };

  Ref<Dispatch> recordset() {
    // Cleared first, so that a failed lookup does not leave the previous data control in place.
    source_ = nullptr;
    try {
      Variant form = prop(model(), u"Parent");
      const std::u16string source = prop(model(), u"DataSource").toStr();
      if (!form.objectIf() || source.empty()) return {};
      Variant dc = prop(*form.objectIf(), source);
      // Set before Recordset is read: if that read fails, a later notification from this data
      // control is still recognised.
      source_ = dc.objectIf();
      Variant rs = prop(*dc.objectIf(), u"Recordset");
      return Ref<Dispatch>(rs.objectIf());
    } catch (const AutomationError&) {
      return {};  // no such data control: no records
    }
  }

  Key key_;
  // Only its address is compared with ctx_.changed; it is not used to reach the object.
  Dispatch* source_ = nullptr;
};

}  // namespace

// Every class name other than DataGrid gets the cell grid, so the caller must pass nothing but
// grids.
std::unique_ptr<Binding> makeGridBinding(Context& ctx, Ref<Dispatch> c, QWidget* parent) {
  if (c->className() == u"DataGrid") return std::make_unique<DataGridBinding>(ctx, c, parent);
  return std::make_unique<CellGridBinding>(ctx, c, parent);
}

}  // namespace vorn::qt
