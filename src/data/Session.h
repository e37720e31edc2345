#pragma once

#include <QString>

namespace z6 {

// Values shared by the whole run that the data layer needs.
namespace Session {

// Login name of the current user (at most 255 characters), "Unknown" when none can be read.
// Written into every ChangeUser audit column.
QString userName();
// The login name the operating system gives for the current user (empty when it has none).
QString systemLoginName();
// Replaces the login name (tests, and callers that act for someone else).
void setUserName(const QString& name);

} // namespace Session
} // namespace z6
