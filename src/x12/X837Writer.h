#pragma once

#include "x12/X837Checks.h"
#include "x12/X837Claim.h"
#include "x12/X837Settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <array>
#include <cstring>

namespace z6::x12 {

// Builds one 837P (005010X222A1) interchange from checked claims: ISA/GS/ST envelopes with
// their trailers, the submitter and receiver, and per claim the billing provider (reused while
// claims in a row share it), subscriber, patient, claim and service line loops. Claims must
// have passed checkClaim(); the writer does not judge them again.
class X837Writer {
public:
    X837Writer(const X837Settings& settings, const QDateTime& when);

    // Appends the loops of a claim. primary is the primary claim of a secondary claim; split
    // holds the claim's names as splitNames(claim, primary) splits them.
    void addClaim(const X837Claim& claim, const X837Claim* primary, const ClaimNames& split,
                  const ProviderNames& names);

    // Room for about this many claims, so the body is not copied as it grows.
    void reserve(qsizetype claims);

    // The whole interchange, trailers counted; one segment a line.
    QByteArray finish() const;
    // The same in three parts, written one after the other (no copy of the body):
    // ISA and GS, the transaction set, and SE, GE and IEA.
    QByteArray envelope() const;
    QByteArrayView body() const { return m_body.view(); }
    QByteArray trailers() const;
    // Empties the body written so far (kept room and all), once it has gone to the file: a run
    // writes the envelope first, then the body a round of claims at a time, then the trailers,
    // and so holds one round's text, not the whole file's. The counts go on.
    void bodyWritten() { m_body.truncate(0); }

    int claimCount() const { return m_claims; }
    // Claims a transaction set holds at most; more go on in further sets of the same group.
    static constexpr int ClaimsPerSet = 5000;
    void setClaimsPerSet(int n) { m_claimsPerSet = n; }
    qint64 controlNumber() const { return m_settings.nextControlNumber; }

    static constexpr char Element = '*';
    static constexpr char Component = ':';
    static constexpr char Repetition = '^';
    static constexpr char Terminator = '~';

    // Bytes appended at a cursor: room is made in large steps, and appending is a copy.
    class Sink {
    public:
        void append(const char* p, qsizetype n) {
            char* d = room(n);
            std::memcpy(d, p, size_t(n));
            m_len += n;
        }
        void append(char c) {
            *room(1) = c;
            ++m_len;
        }
        // Room for n more bytes at the end; write them and call grew(n).
        char* room(qsizetype n) {
            if (m_len + n > m_buf.size())
                grow(n);
            return m_data + m_len;
        }
        void grew(qsizetype n) { m_len += n; }
        qsizetype size() const { return m_len; }
        void truncate(qsizetype n) { m_len = n; }
        void reserve(qsizetype n);
        QByteArrayView view() const { return QByteArrayView(m_data, m_len); }

    private:
        void grow(qsizetype n);
        QByteArray m_buf; // its size is the room; m_len of it is written
        char* m_data = nullptr;
        qsizetype m_len = 0;
    };

private:
    class Seg;
    void put(Seg& s);
    void billingProvider(const X837Claim& c, const ClaimNames& split);
    void subscriber(const X837Claim& c, const ClaimNames& split, bool patientFollows);
    void patientLevel(const X837Claim& c, const ClaimNames& split);
    void claimLoop(const X837Claim& c, const X837Claim* primary, const ClaimNames& split,
                   const ProviderNames& names);
    void otherPayer(const X837Claim& c, const X837Claim& primary, const ClaimNames& split);
    void otherInsurance(const X837Claim& c, const ClaimNames& split);
    void box17Provider(const X837Claim& c, const ClaimNames& split, const char* entity);
    void startSet();
    QByteArray setControl() const;
    void serviceLine(const X837Claim& c, const X837Line& l, int lx, const QString& claimRendering,
                     const ClaimNames& split, const ProviderNames& names);
    void personNm1(const char* entity, const PersonName& name, const char* idQualifier,
                   const QString& id);
    void addressSegs(const QString& street1, const QString& street2, const QString& city,
                     const QString& state, const QString& zip);
    // A rendering provider's name from the provider list, split once for the whole file.
    const PersonName& renderingName(const QString& npi, const ProviderNames& names);

    X837Settings m_settings;
    QDateTime m_when;
    Sink m_body; // ST to the last segment before SE
    int m_segments = 0;
    int m_hl = 0;
    int m_billingHl = 0;
    // What makes a billing provider loop: claims in a row that agree on all of it share one.
    // The texts point into the buffer of the claim they came from, which m_billingTexts keeps.
    std::array<QString, 12> m_billingKey;
    int m_billingTaxIdKind = 0;
    QString m_billingTexts;
    QHash<QString, PersonName> m_renderingNames; // by NPI
    int m_claims = 0;
    int m_sets = 0;      // transaction sets begun
    int m_setClaims = 0; // claims in the current one
    int m_claimsPerSet = ClaimsPerSet;
};

// The payer ID of a primary claim's other plan (box 9d): the one the payer list gives, else
// the plan's name in capitals, letters and digits only.
QString otherPayerIdOf(const X837Claim& claim);

} // namespace z6::x12
