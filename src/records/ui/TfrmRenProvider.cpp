#include "records/ui/TfrmRenProvider.h"

#include "data/Row.h"
#include "screens/PickOpener.h"

namespace z6 {

namespace {

// The claim boxes of service line n that a rendering provider fills, with their columns.
struct LineBox {
    const char* box;
    const char* column;
};
constexpr LineBox kLineBoxes[] = {{"edt_rendprov_npi_", "NPINumber"},
                                  {"edt_idqualifier_", "NonNPICode"},
                                  {"edt_rendprov_nonnpi_", "NonNPIID"}};

int currentLine(const PickOpener& claim) {
    const int line = claim.currentServiceLine();
    return line >= 1 && line <= 6 ? line : 0;
}

} // namespace

TfrmRenProvider::TfrmRenProvider(QWidget* parent)
    : TfrmPartyList(QStringLiteral("frmRenProvider"), QStringLiteral("Rendering Provider List"),
                    QStringLiteral("RenProvider"),
                    {{"Name", "Name", 230},
                     {"NPINumber", "NPI Number", 100},
                     {"NonNPICode", "Non NPI Qual", 90},
                     {"NonNPIID", "NonNPIID", 100}},
                    parent) {
    addText(QStringLiteral("Name"), QStringLiteral("Name"));
    addText(QStringLiteral("NPI Number"), QStringLiteral("NPINumber"));
    addText(QStringLiteral("Non NPI Qualifier"), QStringLiteral("NonNPICode"));
    addText(QStringLiteral("Non NPI ID"), QStringLiteral("NonNPIID"));
    addAudit();
}

QString TfrmRenProvider::pickFindText(const PickOpener& claim) const {
    const int line = currentLine(claim);
    if (line == 0)
        return {};
    // The line's NPI, else its qualifier, else its other ID: the first one filled in.
    for (const LineBox& b : kLineBoxes) {
        const QString text = claim.claimBox(QLatin1String(b.box) + QString::number(line)).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

void TfrmRenProvider::pickInto(PickOpener& claim, const Row& stored) {
    const int line = currentLine(claim);
    if (line == 0)
        return;
    for (const LineBox& b : kLineBoxes)
        claim.setClaimBox(QLatin1String(b.box) + QString::number(line),
                          stored.text(QLatin1String(b.column)));
}

namespace {

const TfrmPartyList::Registrar<TfrmRenProvider> registration(11, FloatingLists::Kind::RenProvider,
                                                             "TfrmRenProvider");

} // namespace
} // namespace z6
