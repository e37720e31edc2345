#pragma once

// Reads the words of a PDF back with their boxes (pdftotext -bbox from poppler-utils), in
// points from the page's top-left corner.
#include "data/Row.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <vector>

namespace z6::test {

struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
    double height() const { return yMax - yMin; }
};

inline std::vector<PdfWord> pdfWords(const QString& pdf) {
    QProcess p;
    // Content-stream order: the order the elements were painted in, whatever their place.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-raw"), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<PdfWord> words;
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"(-?[\\d.]+)\" yMin=\"(-?[\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    int page = 0;
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        PdfWord w;
        w.page = page;
        w.xMin = m.captured(1).toDouble();
        w.yMin = m.captured(2).toDouble();
        w.xMax = m.captured(3).toDouble();
        w.yMax = m.captured(4).toDouble();
        w.text = m.captured(5);
        w.text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back(w);
    }
    return words;
}

// The only word with this text on the page, or nothing.
inline const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text,
                               int page = 1) {
    const PdfWord* found = nullptr;
    for (const PdfWord& w : words) {
        if (w.page == page && w.text == text) {
            if (found)
                return nullptr;
            found = &w;
        }
    }
    return found;
}

// A claim row from a JSON object as the claim import takes it.
inline Row claimFromJson(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    Row row;
    for (auto it = o.begin(); it != o.end(); ++it)
        row.set(it.key(), it.value().toVariant());
    return row;
}

} // namespace z6::test
