// Form descriptions: loading, dumping, the round trip, and the errors of a
// description that cannot be loaded.
#include "host_fixture.h"
#include "vorn/host/errors.h"

namespace vorn::host::test {
namespace {

// Checks that a form survives being dumped to JSON and loaded again, and that a bad description is
// refused with an error that tells where the fault is. The round trips change a form, dump it,
// load the dump into a second form and compare both the new dump and single members. Comparing
// dumps covers the whole form at once, while the single members show that the loaded form behaves
// the same.
class HostJson : public HostTest {};

// Runs its test once for each sample file name listed in the instantiation below.
class HostJsonSample : public HostTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostJsonSample, DumpLoadsBackToTheSameDump) {
  HostObject f = sampleForm(GetParam());
  std::string first = dumpFormJson(*f.get());
  // The second dump is compared with the first and not with the sample file, so the file's own
  // layout and key order do not matter.
  std::string second = dumpFormJson(*loadForm(first));
  EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(Samples, HostJsonSample,
                         ::testing::Values("entry_form.json", "query_form.json", "search_window.json"));

TEST_F(HostJson, RoundTripKeepsRunTimeChanges) {
  HostObject f = sampleForm("entry_form.json");
  f[u"TextData"](1) = u"C0042";
  f[u"TextData"](1)[u"SelStart"] = 2;
  f[u"TextData"](1)[u"SelLength"] = 2;
  f[u"ComboSQL"][u"ListIndex"] = 1;
  // Text and selected item now disagree, so the dump has to keep ListIndex and Text separately;
  // deriving either from the other would lose one of them.
  f[u"ComboSQL"][u"List"](1) = u"出荷済";  // the text keeps the old item, as in a real combo
  f[u"GridData"][u"TextMatrix"](2, 2) = u"ナット";
  // The row count grows first, because row 7 exists only once there are eight rows.
  f[u"GridData"][u"Rows"] = 8;
  f[u"GridData"][u"Row"] = 7;
  f[u"GridData"][u"ColWidth"](2) = 2500;
  f[u"IDM_CHKBOX"][u"Checked"] = false;
  // The width is written before the form is maximised, since a maximised form refuses to be sized.
  f[u"Width"] = 9000;
  f[u"WindowState"] = 2;
  f[u"Font"][u"Size"] = 11;

  HostObject g(loadForm(dumpFormJson(*f.get())));
  EXPECT_EQ(dumpFormJson(*g.get()), dumpFormJson(*f.get()));
  // Start 2 and length 2 in "C0042" pick out "04".
  EXPECT_EQ(g[u"TextData"](1)[u"SelText"].str(), u"04");
  EXPECT_EQ(g[u"ComboSQL"][u"ListIndex"].i32(), 1);
  EXPECT_EQ(g[u"ComboSQL"][u"Text"].str(), u"未出荷");
  EXPECT_EQ(g[u"GridData"][u"TextMatrix"](2, 2).str(), u"ナット");
  EXPECT_EQ(g[u"GridData"][u"Row"].i32(), 7);
  EXPECT_EQ(g[u"GridData"][u"ColWidth"](2).i32(), 2500);
  EXPECT_FALSE(g[u"IDM_CHKBOX"][u"Checked"].toBool());
  EXPECT_EQ(g[u"WindowState"].i32(), 2);
  // While maximised, Width reads as the screen's width, so the form goes back to normal before the
  // saved width is checked.
  g[u"WindowState"] = 0;
  EXPECT_EQ(g[u"Width"].i32(), 9000);  // the normal rectangle was saved, not the maximised one
  EXPECT_EQ(g[u"FontSize"].dbl(), 11);
}

TEST_F(HostJson, QueryFormRoundTripKeepsRecordsetAndColumns) {
  HostObject f = sampleForm("query_form.json");
  f[u"DataCtl"][u"Recordset"][u"MoveNext"].call();
  f[u"GridData"][u"Columns"](2)[u"Alignment"] = 1;
  // A fractional width shows that the dump does not round to whole units.
  f[u"GridData"][u"Columns"](2)[u"Width"] = 1500.5;
  f[u"GridData"][u"Col"] = 2;
  HostObject g(loadForm(dumpFormJson(*f.get())));
  EXPECT_EQ(dumpFormJson(*g.get()), dumpFormJson(*f.get()));
  // The grid's own text is its current cell, so this one read depends on both the restored record
  // and the restored column.
  EXPECT_EQ(g[u"GridData"].str(), u"4500.5");
  EXPECT_EQ(g[u"GridData"][u"Columns"](2)[u"Width"].dbl(), 1500.5);
  EXPECT_EQ(g[u"DataCtl"][u"Recordset"][u"AbsolutePosition"].i32(), 2);
}

TEST_F(HostJson, DumpWritesAFixedKeyOrder) {
  // The keys are given in another order than the expected one, so the order in the dump cannot
  // come from the input.
  std::string dump = dumpFormJson(*loadForm(R"({"controls": [{"name": "CmdOK", "Caption": "OK", "type": "CommandButton"}],
                                               "Caption": "c", "name": "FrmD"})"));
  // The two name searches include the value, because the form and the control both have a "name"
  // key.
  size_t version = dump.find("\"version\""), name = dump.find("\"name\": \"FrmD\""), caption = dump.find("\"Caption\""),
         controls = dump.find("\"controls\""), type = dump.find("\"type\": \"CommandButton\""),
         cmd = dump.find("\"name\": \"CmdOK\"");
  EXPECT_LT(version, name);
  EXPECT_LT(name, caption);
  EXPECT_LT(caption, controls);
  EXPECT_LT(controls, type);
  EXPECT_LT(type, cmd);
}

TEST_F(HostJson, BadDescriptionsFailWithTheirPlace) {
  // A value of the wrong JSON kind gives a type mismatch; an unknown, missing, repeated or
  // out-of-range entry gives an invalid call. So SelStart -1 fails here with a different number
  // than when it is written at run time. The grid of 100000 x 100000 has 10,000,000,000 cells,
  // more than a 32-bit product can hold.
  struct Case {
    const char* json;
    int32_t number;
    const char* mentions;
  } cases[] = {
      {R"({"name": "F", "controls": [)", err::kTypeMismatch, "JSON"},
      {R"([1, 2])", err::kTypeMismatch, ""},
      {R"({"controls": []})", err::kInvalidProcedureCall, "name"},
      {R"({"name": "F", "controls": {}})", err::kTypeMismatch, "controls"},
      {R"({"name": "F", "controls": [{"type": "Spinner", "name": "S"}]})", err::kInvalidProcedureCall, "Spinner"},
      {R"({"name": "F", "controls": [{"name": "S"}]})", err::kInvalidProcedureCall, "controls[0]"},
      {R"({"name": "F", "controls": [{"type": "TextBox", "name": "T", "Colour": 1}]})", err::kInvalidProcedureCall,
       "T.Colour"},
      {R"({"name": "F", "controls": [{"type": "TextBox", "name": "T", "Enabled": "maybe"}]})", err::kTypeMismatch,
       "T.Enabled"},
      {R"({"name": "F", "controls": [{"type": "TextBox", "name": "T", "SelStart": -1}]})",
       err::kInvalidProcedureCall, "SelStart"},
      {R"({"name": "F", "controls": [{"type": "TextBox", "name": "T", "Text": [1]}]})", err::kTypeMismatch, "T.Text"},
      {R"({"name": "F", "controls": [{"type": "Label", "name": "L"}, {"type": "Label", "name": "L"}]})",
       err::kInvalidProcedureCall, "controls[1]"},
      {R"({"name": "F", "controls": [{"type": "CellGrid", "name": "G", "Rows": 2, "Cols": 2, "cells": [["a", "b", "c"]]}]})",
       err::kInvalidProcedureCall, "cells"},
      // A grid's cells are bounded before anything is allocated.
      {R"({"name": "F", "controls": [{"type": "CellGrid", "name": "G", "Rows": 4026000, "Cols": 8}]})",
       err::kInvalidProcedureCall, "G.Rows/Cols: 4026000 x 8"},
      {R"({"name": "F", "controls": [{"type": "CellGrid", "name": "G", "Rows": 100000, "Cols": 100000}]})",
       err::kInvalidProcedureCall, "G.Rows/Cols"},
      {R"({"name": "F", "controls": [{"type": "DataControl", "name": "D", "fields": [{"name": "n", "type": 3}],
           "rows": [[1], [2, 3]]}]})",
       err::kInvalidProcedureCall, "rows[1]"},
      {R"({"name": "F", "controls": [{"type": "DataControl", "name": "D", "fields": [{"name": "n", "type": 3}],
           "rows": [["x"]]}]})",
       err::kTypeMismatch, "rows[0]"},
      {R"({"name": "F", "Visible": true})", err::kInvalidProcedureCall, "Visible"},
      {R"({"name": "F", "version": 2})", err::kInvalidProcedureCall, "version"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    AutomationError e = errorOf([&] { loadForm(c.json); });
    EXPECT_EQ(e.number(), c.number) << u8(e.description());
    // The message must contain the given text, usually the path to the faulty entry. An empty text
    // is found in any message, so that case checks only the number.
    EXPECT_NE(u8(e.description()).find(c.mentions), std::string::npos) << u8(e.description());
  }
}

TEST_F(HostJson, FilesThatCannotBeReadFailWith53) {
  EXPECT_EQ(errorOf([] { loadFormFile("/nonexistent/form.json"); }).number(), err::kFileNotFound);
  // This path is a folder, which gives the same error as a path that does not exist.
  EXPECT_EQ(errorOf([] { loadFormFile(VORN_SOURCE_DIR "/examples/forms"); }).number(), err::kFileNotFound);
}

TEST_F(HostJson, DumpRefusesObjectsThatAreNotForms) {
  HostObject f = sampleForm("search_window.json");
  // A command button is a host object too, but it is not a form, so it cannot be dumped on its
  // own.
  EXPECT_EQ(errorOf([&] { dumpFormJson(*f[u"CmdOK"].object().get()); }).number(), err::kTypeMismatch);
}

}  // namespace
}  // namespace vorn::host::test
