#pragma once

#include <QDialog>

class QLabel;

namespace z6 {

// What the About box shows.
struct AboutInfo {
    QString fileVersion; // "6.80.0.1"
    QString databaseVersion;
    QString databasePath;
    QString operatingSystem;
    int pixelsPerInch = 96;
    QString supportEmail;
};

// "About Tarsel Claims": versions, database, system and the support address.
class TdlgAbout : public QDialog {
    Q_OBJECT
public:
    TdlgAbout(const AboutInfo& info, QWidget* parent = nullptr);
    // The lines as shown, top to bottom (without the picture).
    QStringList lines() const;
    QLabel* emailLabel() const { return m_email; }

private:
    QList<QLabel*> m_lines;
    QLabel* m_email;
};

} // namespace z6
