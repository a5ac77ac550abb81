#pragma once

class QWidget;

namespace quorvane::gui {

// For the documentation and the smoke run: QUORVANE_SCREENSHOT=<file.png>
// saves a picture of the window after QUORVANE_SCREENSHOT_DELAY_MS (default
// 2000) and ends the program without saving anything. Does nothing when the
// variable is not set.
void ScheduleScreenshot(QWidget& window);

}  // namespace quorvane::gui
