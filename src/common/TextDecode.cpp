#include "common/TextDecode.h"

#include "data/DbError.h"

#include <QDir>
#include <QStringDecoder>

namespace z6::TextDecode {

namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString unreadable(const QString& fileName, const QString& why) {
    return QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(fileName), why);
}

// Plain ASCII, the common case for code lists and other exchange files: read as it is, far
// faster than through the UTF-8 decoder (the result is the same).
bool isAscii(const QByteArray& bytes) {
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

} // namespace

QString fromWindows1252(const QByteArray& bytes, bool* ok) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    bool good = true;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        char16_t c = b;
        if (b >= 0x80 && b <= 0x9F) {
            c = HighControls[b - 0x80];
            if (c == 0) {
                good = false;
                c = 0xFFFD;
            }
        }
        out[i] = QChar(c);
    }
    if (ok)
        *ok = good;
    return text;
}

QString decodeFile(const QByteArray& bytes, const QString& fileName) {
    QString text;
    const auto marked = QStringConverter::encodingForData(bytes);
    if (marked) {
        QStringDecoder decoder(*marked);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            throw Error(unreadable(fileName, QStringLiteral("the text is not valid %1.")
                                                 .arg(QString::fromLatin1(
                                                     QStringConverter::nameForEncoding(*marked)))));
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else if (isAscii(bytes)) {
        text = QString::fromLatin1(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            bool ok = false;
            text = fromWindows1252(bytes, &ok);
            if (!ok)
                throw Error(unreadable(
                    fileName, QStringLiteral("the text is neither UTF-8 nor Windows-1252.")));
        }
    }
    if (text.contains(QChar(0)))
        throw Error(unreadable(fileName, QStringLiteral("the text holds zero characters (save it "
                                                        "as UTF-8 or Unicode text).")));
    return text;
}

} // namespace z6::TextDecode
