// Shared pieces of the grid tests: an entry form with a cell grid built from
// rows of cell texts, its in-cell editor, and the component objects.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/host_fixture.h"
#include "support/error_of.h"
#include "vorn/sub/vornsub.h"

namespace vorn::grid::test {

using host::test::formFrom;
using host::test::u8;
using vorn::testing::errorOf;

using Rows = std::vector<std::vector<std::string>>;

// The JSON description of a form whose cell grid GridData (one fixed row
// and column, at 120/1980, column widths 300 then 1000 each) holds `cells`
// (row 0 the captions), with the editor GridText hidden over it and the
// given further controls.
inline std::string gridFormJson(const Rows& cells, const std::string& extraControls = "") {
  std::string rows, widths;
  size_t cols = cells.front().size();
  for (size_t r = 0; r < cells.size(); ++r) {
    rows += r ? ",[" : "[";
    for (size_t c = 0; c < cols; ++c) rows += (c ? ",\"" : "\"") + cells[r][c] + "\"";
    rows += "]";
  }
  for (size_t c = 0; c < cols; ++c) widths += c ? ",1000" : "300";
  return R"({"version": 1, "name": "FrmGrid", "controls": [
    {"type": "CellGrid", "name": "GridData", "Rows": )" +
         std::to_string(cells.size()) + R"(, "Cols": )" + std::to_string(cols) +
         R"(, "FixedRows": 1, "FixedCols": 1,
     "Left": 120, "Top": 1980, "Width": 20000, "Height": 6000, "colWidths": [)" +
         widths + R"(], "cells": [)" + rows + R"(]},
    {"type": "TextBox", "name": "GridText", "Visible": false},
    {"type": "Label", "name": "LabelMsg", "Caption": ""})" +
         (extraControls.empty() ? "" : "," + extraControls) + "]}";
}

class GridFixture : public host::test::HostTest {
 protected:
  // Loads and shows the form (focus moves need a shown form).
  void load(const std::string& json) {
    form = formFrom(json);
    fm = Variant(form.ref());
    gd = form["GridData"].get();
    ed = form["GridText"].get();
    form["Show"].call();
  }
  void load(const Rows& cells, const std::string& extraControls = "") { load(gridFormJson(cells, extraControls)); }

  void at(int16_t row, int16_t col) {
    grid()["Row"] = Variant(row);
    grid()["Col"] = Variant(col);
  }
  Path grid() const { return form["GridData"]; }
  Path editor() const { return form["GridText"]; }
  std::u16string cell(int32_t r, int32_t c) const { return form["GridData"]["TextMatrix"](r, c).str(); }
  // The name of the control that has the focus ("" when none).
  static std::u16string focused() {
    Ref<Dispatch> c = host::runtime().activeControl();
    if (!c) return {};
    return HostObject(c)["Name"].str();
  }

  Ref<VornSubCls> sub = make<VornSubCls>();
  HostObject form;
  Variant fm, gd, ed;
};

}  // namespace vorn::grid::test
