#include "records/ui/TfrmPlanProgram.h"

#include "data/Row.h"
#include "screens/PickOpener.h"

namespace z6 {

namespace {

// The plan box the claim opened the list from: 11c or 9d (empty for anything else).
QString planBox(const PickOpener& claim) {
    const QString box = claim.pickTargetBox();
    for (const char* plan : {"edt_11c", "edt_9d"})
        if (box.compare(QLatin1String(plan), Qt::CaseInsensitive) == 0)
            return QLatin1String(plan);
    return {};
}

} // namespace

TfrmPlanProgram::TfrmPlanProgram(QWidget* parent)
    : TfrmPartyList(QStringLiteral("frmPlanProgram"), QStringLiteral("Plan/Program List"),
                    QStringLiteral("PlanProgram"), {{"Name", "Name", 260}, {"Misc", "Misc", 260}},
                    parent) {
    addText(QStringLiteral("Name"), QStringLiteral("Name"));
    addText(QStringLiteral("Misc."), QStringLiteral("Misc"));
    addAudit();
}

QString TfrmPlanProgram::pickFindText(const PickOpener& claim) const {
    const QString box = planBox(claim);
    return box.isEmpty() ? QString() : claim.claimBox(box);
}

void TfrmPlanProgram::pickInto(PickOpener& claim, const Row& stored) {
    const QString box = planBox(claim);
    if (!box.isEmpty())
        claim.setClaimBox(box, stored.text(QStringLiteral("Name")));
}

namespace {

const TfrmPartyList::Registrar<TfrmPlanProgram> registration(12, FloatingLists::Kind::PlanProgram,
                                                             "TfrmPlanProgram");

} // namespace
} // namespace z6
