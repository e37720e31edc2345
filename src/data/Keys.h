#pragma once

#include <QString>

namespace z6 {

// New record key: a GUID as 38-character upper-case text with braces and hyphens.
QString newKey();
bool isKey(const QString& text);

} // namespace z6
