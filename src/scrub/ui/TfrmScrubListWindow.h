#pragma once

#include "screens/TfrmBase.h"

namespace z6 {

class MainDB;
class TfrmscrubList;

// The "Scrub List" as a floating list of the main window (module 15): the findings list in a
// window of its own, opened by "Results" after a scrub run and from the main window's list
// menu, kept once and raised when asked for again.
class TfrmScrubListWindow : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmScrubListWindow(MainDB& db, QWidget* parent = nullptr);
    TfrmscrubList* list() const { return m_list; }

private:
    TfrmscrubList* m_list;
};

} // namespace z6
