#pragma once

#include <QProxyStyle>

namespace z6 {

// The program's style: the one it would have had (the platform's, or the one chosen with -style
// or QT_STYLE_OVERRIDE), named by BASE, except that the pictures of the toolbar and menu bar
// extension buttons are read when first drawn. Every toolbar and menu bar asks for them when it
// is made, and reading the first of them loads every picture-format plugin installed, a
// noticeable part of the start; the buttons show only on a window too narrow for its toolbar.
class DeferredIconStyle : public QProxyStyle {
public:
    explicit DeferredIconStyle(const QString& base);
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace z6
