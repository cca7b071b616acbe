// The scripted walk through the demo client: what a user does on the
// query form, step by step, with a screenshot of the window after each.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "demo_client.h"

namespace vorn::demo {

struct Step {
  std::string name;            // "1-opened"
  std::filesystem::path shot;  // the PNG written
  QImage screen;               // the window as the display shows it
  QImage own;                  // the window's own rendering
  QRect firstCell;             // the grid's first record, second column, in the window (empty: no records)
};

// Opens the query form, types the conditions, runs the query, saves the
// conditions under a name in the SQL dialog, exports CSV, zooms, resizes
// the window, and shows the about texts; writes
// <shotDir>/<step>.png after each step. Message boxes are answered with
// their default button (and recorded by the runtime).
std::vector<Step> walk(DemoClient& client, qt::Desktop& desktop, const std::filesystem::path& shotDir);

// The window as the display shows it: the screen's pixels where the window
// is (its own rendering when the platform has no screen to read).
QImage screenOf(QWidget& window);

}  // namespace vorn::demo
