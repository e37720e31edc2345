// The claim form widget: an editor over every box the print layout fills, each inside its box
// of the picture at every zoom, and the editor kinds.
#include "claims/ClaimFormBoxes.h"
#include "claims/ui/ClaimFormView.h"
#include "print/FormLayout.h"

#include <QFile>
#include <QLineEdit>
#include <QXmlStreamReader>
#include <QtTest>

using namespace z6;
using ClaimFormBoxes::Kind;

namespace {

// The rules and check squares of a form picture, in picture units.
struct Rule {
    QLineF line;
    double width;
};

struct Picture {
    std::vector<Rule> rules;
    std::vector<QRectF> squares; // check-box squares
    QSizeF size;
};

Picture readPicture(const QString& path) {
    Picture p;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return p;
    QXmlStreamReader xml(&f);
    auto num = [&xml](const char* name) {
        return xml.attributes().value(QLatin1String(name)).toDouble();
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("svg")) {
            p.size = QSizeF(num("width"), num("height"));
        } else if (xml.name() == QLatin1String("line")) {
            p.rules.push_back(
                {QLineF(num("x1"), num("y1"), num("x2"), num("y2")), num("stroke-width")});
        } else if (xml.name() == QLatin1String("rect")) {
            const QRectF r(num("x"), num("y"), num("width"), num("height"));
            if (xml.attributes().value(QLatin1String("stroke")) == QLatin1String("none"))
                continue;
            if (qAbs(r.width() - 12) < 0.01 && qAbs(r.height() - 12) < 0.01) {
                p.squares.push_back(r);
            } else {
                // A framed rectangle is four rules.
                const double w = num("stroke-width");
                p.rules.push_back({QLineF(r.topLeft(), r.topRight()), w});
                p.rules.push_back({QLineF(r.bottomLeft(), r.bottomRight()), w});
                p.rules.push_back({QLineF(r.topLeft(), r.bottomLeft()), w});
                p.rules.push_back({QLineF(r.topRight(), r.bottomRight()), w});
            }
        }
    }
    return p;
}

// A rule that passes through the inside of the rectangle. Short vertical ticks inside a box
// (date separators, the dollars/cents divider) are part of the box, not its border.
QString crossingRule(const QRectF& r, const Picture& pic) {
    constexpr double tolerance = 0.5;
    const QRectF inner = r.adjusted(tolerance, tolerance, -tolerance, -tolerance);
    for (const Rule& rule : pic.rules) {
        const QLineF& l = rule.line;
        const double half = rule.width / 2;
        if (qAbs(l.y1() - l.y2()) < 0.01) {
            const double y = l.y1();
            if (y + half > inner.top() && y - half < inner.bottom() &&
                std::max(l.x1(), l.x2()) > inner.left() && std::min(l.x1(), l.x2()) < inner.right())
                return QStringLiteral("horizontal rule at y %1").arg(y);
        } else if (qAbs(l.x1() - l.x2()) < 0.01) {
            if (qAbs(l.y2() - l.y1()) < 12)
                continue;
            const double x = l.x1();
            if (x + half > inner.left() && x - half < inner.right() &&
                std::max(l.y1(), l.y2()) > inner.top() && std::min(l.y1(), l.y2()) < inner.bottom())
                return QStringLiteral("vertical rule at x %1").arg(x);
        }
    }
    for (const QRectF& sq : pic.squares)
        if (inner.intersects(sq))
            return QStringLiteral("check square at %1,%2").arg(sq.x()).arg(sq.y());
    return {};
}

} // namespace

class TestClaimFormView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPrintedBoxHasAnEditor();
    void editorsSitInsideTheirBoxes_data();
    void editorsSitInsideTheirBoxes();
    void zoomSteps_data();
    void zoomSteps();
    void editorKinds();
    void stateBoxes();
    void marks();
};

void TestClaimFormView::everyPrintedBoxHasAnEditor() {
    for (print::Edition edition : {print::Edition::Form0805, print::Edition::Form0212}) {
        ClaimFormView view(edition);
        const print::FormLayout layout =
            print::FormLayout::forPrint(edition, print::PrintOn::BlankColor);
        for (const print::FormElement& e : layout.elements()) {
            if (e.fill == print::Fill::SignatureImage)
                continue;
            for (const QString& column : e.columns) {
                QWidget* w = view.editor(column, e.fill == print::Fill::Mark ? e.code : 0);
                QVERIFY2(w, qPrintable(QStringLiteral("no editor for ") + e.id + " " + column));
            }
        }
    }
    ClaimFormView view(print::Edition::Form0212);
    for (const char* extra : {"PayorID", "edt_provider_po_street", "edt_provider_po_city",
                              "edt_provider_po_state", "edt_provider_po_zip"})
        QVERIFY2(view.editor(QLatin1String(extra)), extra);
    // Check-box groups of the 02/12 screen, every box of each.
    const std::pair<const char*, int> groups[] = {
        {"chk_1", 7},    {"chk_3", 2},    {"chk_6", 4},   {"chk_10_1", 2},
        {"chk_10_2", 2}, {"chk_10_3", 2}, {"chk_11a", 2}, {"chk_11d", 2},
        {"chk_20", 2},   {"chk_25", 2},   {"chk_27", 2},
    };
    for (const auto& [column, count] : groups)
        QCOMPARE(int(view.group(QLatin1String(column)).size()), count);
    QVERIFY(view.group(QStringLiteral("chk_8_1")).empty());
}

void TestClaimFormView::editorsSitInsideTheirBoxes_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("e0805");
    for (int z : {-2, 0, 3, 5})
        QTest::addRow("02/12 zoom %d", z) << z << false;
    // The older form's screen has no zoom.
    QTest::addRow("08/05") << 0 << true;
}

void TestClaimFormView::editorsSitInsideTheirBoxes() {
    QFETCH(int, zoom);
    QFETCH(bool, e0805);
    ClaimFormView view(e0805 ? print::Edition::Form0805 : print::Edition::Form0212);
    view.setPoBoxVisible(true);
    view.setZoom(zoom);
    const ClaimFormBoxes::Form& form = view.form();
    const Picture pic = readPicture(form.picture);
    QVERIFY(!pic.rules.empty());
    QVERIFY(!pic.squares.empty());
    const QRectF picture(QPointF(0, 0), pic.size);
    QStringList faults;
    for (QWidget* w : view.editors()) {
        const ClaimFormBoxes::Box* b = view.boxOf(w);
        // The box the editor stands for (an editor grows past it only as far as its text
        // needs, which lettersWholeAtEveryZoom checks).
        const QRectF r = b->rect.translated(-form.pictureOrigin);
        if (r.width() < 8 || r.height() < 9) {
            faults << QStringLiteral("%1 too small").arg(w->objectName());
            continue;
        }
        if (!b->onPicture) {
            if (r.intersects(picture))
                faults << QStringLiteral("%1 reaches into the picture").arg(w->objectName());
            continue;
        }
        if (!picture.contains(r)) {
            faults << QStringLiteral("%1 outside the picture").arg(w->objectName());
            continue;
        }
        if (b->kind == Kind::Check) {
            // Over the square the picture draws for it.
            bool over = false;
            for (const QRectF& sq : pic.squares)
                if (sq.adjusted(-1, -1, 1, 1).contains(r))
                    over = true;
            if (!over)
                faults << QStringLiteral("%1 not over a check square").arg(w->objectName());
            continue;
        }
        const QString rule = crossingRule(r, pic);
        if (!rule.isEmpty())
            faults << w->objectName() + QStringLiteral(": ") + rule;
    }
    // Editors never overlap one another.
    const std::vector<QWidget*>& all = view.editors();
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (view.boxOf(all[i])->rect.intersects(view.boxOf(all[j])->rect))
                faults << all[i]->objectName() + QStringLiteral(" overlaps ") +
                              all[j]->objectName();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestClaimFormView::zoomSteps_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("shownStep");
    QTest::addColumn<int>("points");
    QTest::newRow("-3 stays at -2") << -3 << -2 << 7;
    QTest::newRow("-2") << -2 << -2 << 7;
    QTest::newRow("-1") << -1 << -1 << 8;
    QTest::newRow("0") << 0 << 0 << 8;
    QTest::newRow("1") << 1 << 1 << 9;
    QTest::newRow("2") << 2 << 2 << 10;
    QTest::newRow("3") << 3 << 3 << 11;
    QTest::newRow("4") << 4 << 4 << 11;
    QTest::newRow("5") << 5 << 5 << 12;
    QTest::newRow("6 stays at 5") << 6 << 5 << 12;
}

void TestClaimFormView::zoomSteps() {
    QFETCH(int, step);
    QFETCH(int, shownStep);
    QFETCH(int, points);
    ClaimFormView view(print::Edition::Form0212);
    view.setZoom(step);
    QCOMPARE(view.zoom(), shownStep);
    QCOMPARE(view.lineEdit(QStringLiteral("edt_2"))->font().pointSize(), points);
    const double scale = (10 + shownStep) / 10.0;
    QCOMPARE(view.canvas()->width(), int(std::ceil(view.form().canvasSize.width() * scale)));
    const ClaimFormBoxes::Box* box = view.form().box(QStringLiteral("edt_24f_3"));
    const QRect g = view.editor(QStringLiteral("edt_24f_3"))->geometry();
    QVERIFY(qAbs(g.left() - box->rect.left() * scale) <= 1);
    // Grown about its middle where the font is taller than the box.
    QVERIFY(qAbs(QRectF(g).center().y() - box->rect.center().y() * scale) <= 1);
}

void TestClaimFormView::editorKinds() {
    ClaimFormView view(print::Edition::Form0212);
    const ClaimFormBoxes::Form& form = view.form();
    struct Case {
        const char* column;
        Kind kind;
    };
    const Case cases[] = {
        {"edt_2", Kind::Name},          {"edt_Title_1", Kind::Name},
        {"edt_17", Kind::Name},         {"edt_32_1", Kind::Name},
        {"edt_33_1", Kind::Name},       {"edt_21_1", Kind::Code},
        {"edt_21_l", Kind::Code},       {"edt_24d_6", Kind::Code},
        {"edtD_3", Kind::Date},         {"edD_31_3", Kind::Date},
        {"edtD_24a_TO2", Kind::Date},   {"edt_24f_1", Kind::Money},
        {"edt_28", Kind::Money},        {"edt_20", Kind::Money},
        {"edt_5_PHONE", Kind::Phone},   {"edt_33_4", Kind::Phone},
        {"edt_st_3", Kind::State},      {"edt_Title_State", Kind::State},
        {"edt_21_icd_ind", Kind::Text}, {"edt_24g_4", Kind::Text},
    };
    for (const Case& c : cases) {
        const ClaimFormBoxes::Box* b = form.box(QLatin1String(c.column));
        QVERIFY2(b, c.column);
        QVERIFY2(b->kind == c.kind, c.column);
    }
    // Name and code boxes complete in place from their lists.
    view.setCompletionList(ClaimFormBoxes::Lookup::Insurance,
                           {QStringLiteral("Acme Health"), QStringLiteral("Blue Shield")});
    QLineEdit* payer = view.lineEdit(QStringLiteral("edt_Title_1"));
    QVERIFY(payer->completer());
    QCOMPARE(payer->completer()->completionMode(), QCompleter::InlineCompletion);
    QCOMPARE(payer->completer()->model()->rowCount(), 2);
    // Every diagnosis box shares one list.
    QCOMPARE(view.lineEdit(QStringLiteral("edt_21_1"))->completer(),
             view.lineEdit(QStringLiteral("edt_21_k"))->completer());
    QVERIFY(view.lineEdit(QStringLiteral("edt_21_1"))->completer() !=
            view.lineEdit(QStringLiteral("edt_24d_1"))->completer());
    QCOMPARE(form.box(QStringLiteral("edt_2"))->maxLength, 28);
    QCOMPARE(form.box(QStringLiteral("edt_24d_5"))->maxLength, 6);
    QCOMPARE(form.box(QStringLiteral("edt_24d_5"))->line, 5);
}

void TestClaimFormView::stateBoxes() {
    ClaimFormView view(print::Edition::Form0212);
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QLineEdit* st = view.lineEdit(QStringLiteral("edt_st_1"));
    QSignalSpy edited(st, &QLineEdit::textEdited);
    st->setFocus();
    QTest::keyClicks(st, QStringLiteral("ny"));
    QCOMPARE(st->text(), QStringLiteral("NY"));
    st->setCursorPosition(0);
    QTest::keyClick(st, Qt::Key_Delete);
    QCOMPARE(st->text(), QString());
    // Each change is a change by the user, so that the binding takes it.
    QCOMPARE(edited.size(), 3);
    QTest::keyClicks(st, QStringLiteral("7x"));
    QCOMPARE(st->text(), QStringLiteral("X"));
}

void TestClaimFormView::marks() {
    ClaimFormView view(print::Edition::Form0212);
    view.addMark({QStringLiteral("edt_26")}, QStringLiteral("second"));
    view.addMark({QStringLiteral("edt_2")}, QStringLiteral("first"));
    view.addMark({QStringLiteral("chk_27")}, QStringLiteral("group"));
    QCOMPARE(view.topMarkColumn(), QStringLiteral("edt_2"));
    QCOMPARE(view.markHints(), QStringList({QStringLiteral("first"), QStringLiteral("second"),
                                            QStringLiteral("group")}));
    QVERIFY(view.lineEdit(QStringLiteral("edt_2"))->property("marked").toBool());
    auto* icon = view.canvas()->findChild<QLabel*>(QStringLiteral("mark_edt_2"));
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), QStringLiteral("first"));
    view.clearMarks();
    QVERIFY(!view.hasMarks());
    QVERIFY(!view.lineEdit(QStringLiteral("edt_2"))->property("marked").toBool());
    QVERIFY(!view.canvas()->findChild<QLabel*>(QStringLiteral("mark_edt_2")));
}

QTEST_MAIN(TestClaimFormView)
#include "tst_claimformview.moc"
