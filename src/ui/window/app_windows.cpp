/*
 * Builds every window once, in member order, then hands the dialogs and report windows to the main
 * window.
 */
#include "ui/window/app_windows.h"

namespace rebound {

AppWindows::AppWindows(const LocaleDates &dates, Prompter &prompter, Rebound_Tester_Config &config)
    : main(dates, prompter, config), about(&main), preview(main.project(), config, prompter, &main),
      seed(prompter, &main), settings(config, prompter, &main)
{
    // The dialogs exist only after the main window, so they are attached here rather than passed
    // to its constructor.
    main.attachDialogs(&about, &seed);
    main.attachReportWindows(&preview, &settings);
}

} // namespace rebound
