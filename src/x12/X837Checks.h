#pragma once

#include "scrub/ScrubRules.h"
#include "x12/X837Claim.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace z6::x12 {

// Whether the text is a National Provider Identifier: ten digits whose last is the Luhn
// check digit over "80840" and the first nine.
bool isValidNpi(QStringView npi);

// Names of providers by NPI, for rendering providers (the claim keeps only their NPI).
using ProviderNames = QHash<QString, QString>;

// What keeps a claim out of an 837P file, in the form of scrub findings (box code and
// message). primary is the primary claim of a secondary claim (nullptr when it is gone or the
// claim is not one); split holds the claim's names as splitNames(claim, primary) splits them.
// today is the date dates of service may not pass (the current date when
// not given; a run over many claims passes its own). An empty list means the claim can be
// written.
std::vector<ScrubRules::Finding> checkClaim(const X837Claim& claim, const X837Claim* primary,
                                            const ClaimNames& split, const ProviderNames& names,
                                            QDate today = {});

// The rendering provider of the whole claim (loop 2310B): the NPI every line names, when it
// is not the billing provider's; empty otherwise (then lines name their own, 2420A).
QString claimRenderingNpi(const X837Claim& claim);

// Whether the claim names a service facility apart from the billing provider's address (loop
// 2310C).
bool facilityLoop(const X837Claim& claim);

// A drug of a service line, from the shaded half of box 24: "N4", the 11-digit NDC (hyphens and
// blanks allowed), the unit (F2, GR, ME, ML or UN) and the quantity ("N412345678901 UN1").
struct Ndc {
    QString code, unit, quantity;
};
std::optional<Ndc> parseNdc(const QString& shaded);
// Whether the shaded text is meant as an NDC (it begins with the qualifier N4).
bool namesNdc(const QString& shaded);

} // namespace z6::x12
