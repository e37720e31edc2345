#pragma once

#include <QString>

namespace z6 {

// Which claim a claim screen shows: a new claim, a copy of a stored claim still to be made,
// or a stored claim. Read from and written to the main window's text form ("0", "~" + key,
// key) only at its edges.
struct ClaimToOpen {
    enum class Mode { New, Copy, Stored };
    Mode mode = Mode::New;
    QString key; // empty for New

    static ClaimToOpen parse(const QString& text);
    static ClaimToOpen newClaim() { return {}; }
    static ClaimToOpen copyOf(const QString& key) { return {Mode::Copy, key}; }
    static ClaimToOpen stored(const QString& key) { return {Mode::Stored, key}; }
    QString toString() const;
    bool isNew() const { return mode == Mode::New; }
    bool operator==(const ClaimToOpen&) const = default;
};

} // namespace z6
