#pragma once

// Small 837P files built in the tests: an interchange around the segments of one transaction
// set, with correct trailers, and a practice's claims to put in it.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace z6::test {

inline QString x12Sample(const QString& name) {
    return QStringLiteral(ZENTRIX6_SOURCE_DIR "/tests/x12/data/") + name;
}

inline QByteArray readSample(const QString& name) {
    QFile f(x12Sample(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", qPrintable(name));
    return f.readAll();
}

// Segments written with '*', ':' and '~' are rewritten with the given separators.
struct X12Style {
    char element = '*';
    char component = ':';
    char segment = '~';
    QByteArray afterSegment; // "\r\n" for files with a line per segment
};

// ISA, GS and ST around the body, then SE, GE and IEA with the right counts.
inline QByteArray interchange(const QStringList& body, const X12Style& style = {}) {
    QStringList segs;
    segs << QStringLiteral("ISA*00*          *00*          *ZZ*SUBMITTER01    *ZZ*RECEIVER01     "
                           "*240101*1200*^*00501*000000905*0*T*:");
    segs << QStringLiteral("GS*HC*SUBMITTER01*RECEIVER01*20240101*1200*77*X*005010X222A1");
    segs << QStringLiteral("ST*837*0001*005010X222A1");
    segs << body;
    segs << QStringLiteral("SE*%1*0001").arg(body.size() + 2);
    segs << QStringLiteral("GE*1*77") << QStringLiteral("IEA*1*000000905");
    QByteArray out;
    for (QString s : segs) {
        QByteArray b = s.toUtf8();
        if (b.startsWith("ISA")) {
            b.replace('*', style.element);
            b[104] = style.component;
        } else {
            b.replace('*', style.element).replace(':', style.component);
        }
        out += b + style.segment + style.afterSegment;
    }
    return out;
}

// The header and billing provider of a practice, as most files begin.
inline QStringList practiceHeader() {
    return {QStringLiteral("BHT*0019*00*0123*20240101*1200*CH"),
            QStringLiteral("NM1*41*2*SUBMITTER*****46*S1"),
            QStringLiteral("PER*IC*JANE*TE*5555550000"),
            QStringLiteral("NM1*40*2*RECEIVER*****46*R1"),
            QStringLiteral("HL*1**20*1"),
            QStringLiteral("NM1*85*2*BILLING GROUP*****XX*1234567893"),
            QStringLiteral("N3*1 MAIN ST"),
            QStringLiteral("N4*TOWN*NY*10001"),
            QStringLiteral("REF*EI*123456789")};
}

// A subscriber who is the patient, with claims of the given numbers of service lines. Claim n
// (from 1) has account ACCn; line k charges k dollars, on day k of January 2024.
inline QStringList selfSubscriber(int hl, const QList<int>& linesPerClaim,
                                  const QString& lastName = QStringLiteral("DOE")) {
    QStringList s{QStringLiteral("HL*%1*1*22*0").arg(hl),
                  QStringLiteral("SBR*P*18*GRP1******CI"),
                  QStringLiteral("NM1*IL*1*%1*JOHN*Q***MI*ID123").arg(lastName),
                  QStringLiteral("N3*5 ELM ST"),
                  QStringLiteral("N4*CITY*NY*10002"),
                  QStringLiteral("DMG*D8*19800102*M"),
                  QStringLiteral("NM1*PR*2*ACME HEALTH*****PI*P1")};
    for (int c = 0; c < linesPerClaim.size(); ++c) {
        const int n = linesPerClaim[c];
        s << QStringLiteral("CLM*ACC%1*%2***11:B:1*Y*A*Y*Y").arg(c + 1).arg(n * (n + 1) / 2);
        s << QStringLiteral("HI*ABK:E119*ABF:I10");
        for (int k = 1; k <= n; ++k) {
            s << QStringLiteral("LX*%1").arg(k);
            s << QStringLiteral("SV1*HC:99213*%1*UN*1***1:2").arg(k);
            s << QStringLiteral("DTP*472*D8*202401%1")
                     .arg((k - 1) % 28 + 1, 2, 10, QLatin1Char('0'));
        }
    }
    return s;
}

// A whole file: the practice and one subscriber with these claims.
inline QByteArray claimsFile(const QList<int>& linesPerClaim, const X12Style& style = {}) {
    return interchange(practiceHeader() + selfSubscriber(2, linesPerClaim), style);
}

} // namespace z6::test
