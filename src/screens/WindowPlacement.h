#pragma once

#include <QRect>
#include <QString>

namespace z6 {

// Window placement per window class, kept under the current user (organisation norvaxcorp,
// application RIRAR, one group per class name). All values are texts; a missing value reads as
// empty and a failing store is ignored.
namespace WindowPlacement {

QString read(const QString& className, const QString& value);
void write(const QString& className, const QString& value, const QString& text);

// "left,top,width,height"; an invalid rectangle when the stored text has not exactly four
// whole numbers.
QRect readPosSize(const QString& className);
void writePosSize(const QString& className, const QRect& geometry);

// Where a window of this client geometry goes so that it and its frame (`frame`: the extra
// width and height of the border and title bar) lie inside `available`: shrunk to fit, then
// moved in. An invalid `wanted` takes `fallback`'s size centred in `available`.
QRect fitInside(const QRect& wanted, const QSize& fallback, const QRect& available,
                const QSize& frame);

// "True"/"False" flags; missing counts as the fallback.
bool readFlag(const QString& className, const QString& value, bool fallback = true);
void writeFlag(const QString& className, const QString& value, bool on);

} // namespace WindowPlacement
} // namespace z6
