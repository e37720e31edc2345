#pragma once

#include <QString>

namespace z6 {

class TfrmBaseMain;
class TfrmBaseSDI;

// The two kinds of permanent screens (plain and list-and-detail) share no base beyond
// TfrmBaseSDI; these dispatch to whichever the screen is.
namespace PermanentScreens {

void dock(TfrmBaseSDI* screen, TfrmBaseMain* host, const QString& caption);
void hideAway(TfrmBaseSDI* screen);

} // namespace PermanentScreens
} // namespace z6
