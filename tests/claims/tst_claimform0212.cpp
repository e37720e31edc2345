// The 02/12 claim screen driven as a user would: typing reaches the claim,
// picks fill it, keys, zoom, saving through the screen (and a failed save
// keeping what was typed), the scrub-review window's focus, and pictures of an
// empty and a filled claim.
#include "TestSupport.h"
#include "Typing.h"
#include "claims/ClaimEntry.h"
#include "claims/ClaimJson.h"
#include "claims/ui/ClaimFormView.h"
#include "claims/ui/TfrmClaimForm0212.h"
#include "data/RecordTable.h"
#include "data/SettingsRow.h"
#include "screens/ModuleRegistry.h"
#include "screens/Prompts.h"
#include "screens/RecordEditor.h"

#include "../app/AppTestSupport.h"
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QSqlQuery>
#include <QtTest>
#include <deque>

using namespace z6;
using z6::test::sampleClaimJson;
using z6::test::typeInto;

namespace {

// Rows of an image holding ink (a dark pixel): how tall the drawn letters are.
int inkRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 90) {
                ++rows;
                break;
            }
    return rows;
}

QString storedText(MainDB& db, const QString& key, const QString& column) {
    const std::optional<Row> r = RecordTable(db, QStringLiteral("Claim")).byKey(key);
    return r ? r->text(column) : QString();
}

} // namespace

class TestClaimForm0212 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void typingReachesTheClaim_data();
    void typingReachesTheClaim();
    void everyEditorIsBound();
    void checkBoxGroups();
    void pickFills();
    void lineCopyAndJumps();
    void zoomControls();
    void saveThroughTheScreen();
    void failedSaveKeepsTypedValues();
    void scrubReviewFocus_data();
    void scrubReviewFocus();
    void lettersWholeAtEveryZoom_data();
    void lettersWholeAtEveryZoom();
    void firstKeyOfADateOnAnEmptyScreen();
    void refusedDateNamesItsBox();
    void screenshots();

private:
    std::unique_ptr<test::TempDatabase> m_db;
    std::unique_ptr<test::ScriptedPrompts> m_prompts;
    std::unique_ptr<TfrmClaimForm0212> m_screen;
};

void TestClaimForm0212::init() {
    m_db = std::make_unique<test::TempDatabase>();
    SettingsRow(m_db->db()).ensureExists();
    m_prompts = std::make_unique<test::ScriptedPrompts>();
    m_screen = std::make_unique<TfrmClaimForm0212>(m_db->db());
    m_screen->prepare();
    m_screen->resize(1100, 800);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    m_screen->openClaim(QStringLiteral("0"));
}

void TestClaimForm0212::cleanup() {
    m_screen.reset();
    m_prompts.reset();
    m_db.reset();
}

void TestClaimForm0212::typingReachesTheClaim_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("text") << "edt_1a"
                          << "XJ123"
                          << "XJ123";
    QTest::newRow("insured name") << "edt_4"
                                  << "DOE, JOHN"
                                  << "DOE, JOHN";
    QTest::newRow("date with slashes") << "edtD_3"
                                       << "03/14/1981"
                                       << "03/14/1981";
    QTest::newRow("date as eight digits") << "edtD_11a"
                                          << "07041976"
                                          << "07/04/1976";
    QTest::newRow("service date") << "edtD_24a_2"
                                  << "01022024"
                                  << "01/02/2024";
    QTest::newRow("phone digits only") << "edt_5_PHONE"
                                       << "8605551234"
                                       << "8605551234";
    QTest::newRow("state upper case") << "edt_st_1"
                                      << "ct"
                                      << "CT";
    QTest::newRow("charge of a line without a date") << "edt_24f_2"
                                                     << "12.5"
                                                     << "12.5";
    QTest::newRow("modifier") << "edt_mod_3_4"
                              << "59"
                              << "59";
    QTest::newRow("limit of 2") << "edt_17_qualifier"
                                << "DNX"
                                << "DN";
}

void TestClaimForm0212::typingReachesTheClaim() {
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ClaimFormView* form = m_screen->form();
    typeInto(form, column, typed);
    QCOMPARE(m_screen->entry().text(column), stored);
    QVERIFY(m_screen->entry().isEditing());
    // Leaving the box keeps it.
    form->focusBox(QStringLiteral("edt_Title_1"));
    QCOMPARE(m_screen->entry().text(column), stored);
}

void TestClaimForm0212::everyEditorIsBound() {
    // A value the claim holds shows in its box, for every box of the form.
    ClaimFormView* form = m_screen->form();
    const QStringList keys = ClaimJson::import(m_db->db(), sampleClaimJson());
    m_screen->openClaim(keys.value(0));
    QCOMPARE(m_screen->entry().state(), ClaimEntry::State::Shown);
    const Row& row = m_screen->entry().row();
    int checked = 0;
    for (const QString& column : form->form().columns()) {
        const ClaimFormBoxes::Box* b = form->form().box(column);
        if (b->kind == ClaimFormBoxes::Kind::Check) {
            const int code = row.integer(column);
            for (QAbstractButton* box : form->group(column))
                QCOMPARE(box->isChecked(), form->boxOf(box)->code == code);
            ++checked;
            continue;
        }
        const QString expected = m_screen->entry().text(column);
        QString shown = form->lineEdit(column)->text();
        if (b->kind == ClaimFormBoxes::Kind::Phone)
            shown = RecordEditor::phoneDigits(shown);
        QVERIFY2(shown == expected, qPrintable(column + ": " + shown + " / " + expected));
        ++checked;
    }
    QVERIFY(checked > 200);
    QCOMPARE(m_screen->notesBox()->toPlainText(), row.text(QStringLiteral("edt_notes")));
}

void TestClaimForm0212::checkBoxGroups() {
    ClaimFormView* form = m_screen->form();
    auto* male = form->editor(QStringLiteral("chk_3"), 1);
    auto* female = form->editor(QStringLiteral("chk_3"), 2);
    QTest::mouseClick(male, Qt::LeftButton);
    QCOMPARE(m_screen->entry().groupCode(QStringLiteral("chk_3")), 1);
    QTest::mouseClick(female, Qt::LeftButton);
    QCOMPARE(m_screen->entry().groupCode(QStringLiteral("chk_3")), 2);
    QVERIFY(!static_cast<QAbstractButton*>(male)->isChecked());
    // Clicking the ticked box leaves the group empty.
    QTest::mouseClick(female, Qt::LeftButton);
    QCOMPARE(m_screen->entry().groupCode(QStringLiteral("chk_3")), 0);
    QVERIFY(!static_cast<QAbstractButton*>(female)->isChecked());
}

void TestClaimForm0212::pickFills() {
    ClaimFormView* form = m_screen->form();
    // A payer picked from its list fills the carrier block on the screen.
    const Row payer{{QStringLiteral("ID_Insurance"), QStringLiteral("{PAYER}")},
                    {QStringLiteral("Name"), QStringLiteral("ACME HEALTH")},
                    {QStringLiteral("Street"), QStringLiteral("1 MAIN ST")},
                    {QStringLiteral("City"), QStringLiteral("SALEM")},
                    {QStringLiteral("State"), QStringLiteral("OR")},
                    {QStringLiteral("Zip"), QStringLiteral("97301")},
                    {QStringLiteral("PayorID"), QStringLiteral("AC123")}};
    typeInto(form, QStringLiteral("edt_19"), QStringLiteral("X"));
    m_screen->fillInsurance(payer);
    QCOMPARE(form->lineEdit(QStringLiteral("edt_Title_1"))->text(), QStringLiteral("ACME HEALTH"));
    QCOMPARE(form->lineEdit(QStringLiteral("edt_Title_State"))->text(), QStringLiteral("OR"));
    QCOMPARE(form->lineEdit(QStringLiteral("PayorID"))->text(), QStringLiteral("AC123"));
    // A code list hands over boxes of the line the list was opened from.
    form->focusBox(QStringLiteral("edt_24d_3"));
    QCOMPARE(m_screen->currentServiceLine(), 3);
    m_screen->setClaimBox(QStringLiteral("edt_24d_3"), QStringLiteral("99213"));
    QCOMPARE(form->lineEdit(QStringLiteral("edt_24d_3"))->text(), QStringLiteral("99213"));
    form->focusBox(QStringLiteral("edt_21_g"));
    QCOMPARE(m_screen->currentDiagnosisBox(), QStringLiteral("g"));
    // Double-click and Ctrl+D ask for the list that feeds the box.
    QSignalSpy asked(m_screen.get(), &TfrmClaimForm0212::pickListRequested);
    QTest::mouseDClick(form->lineEdit(QStringLiteral("edt_32_2")), Qt::LeftButton);
    QTest::keyClick(form->lineEdit(QStringLiteral("edt_24b_2")), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(form->lineEdit(QStringLiteral("edt_2")), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(0).at(0).toInt(), int(FloatingLists::Kind::Facility));
    QCOMPARE(asked.at(1).at(0).toInt(), int(FloatingLists::Kind::PlaceOfService));
    QCOMPARE(asked.at(2).at(0).toInt(), int(FloatingLists::Kind::Patient));
    QVERIFY(m_screen->pickByInsuredId());
    QCOMPARE(m_screen->currentServiceLine(), 2);
}

void TestClaimForm0212::lineCopyAndJumps() {
    ClaimFormView* form = m_screen->form();
    typeInto(form, QStringLiteral("edtD_24a_1"), QStringLiteral("01052024"));
    typeInto(form, QStringLiteral("edt_24d_1"), QStringLiteral("99213"));
    // F4 copies line 1 into line 2 and goes there.
    QTest::keyClick(form->lineEdit(QStringLiteral("edt_24d_1")), Qt::Key_F4);
    QCOMPARE(m_screen->entry().text(QStringLiteral("edt_24d_2")), QStringLiteral("99213"));
    QCOMPARE(form->focusedColumn(), QStringLiteral("edtD_24a_2"));
    // F8 and F7 move between the sections.
    form->focusBox(QStringLiteral("edt_5"));
    QTest::keyClick(form->lineEdit(QStringLiteral("edt_5")), Qt::Key_F8);
    QCOMPARE(form->focusedColumn(), QStringLiteral("edt_11"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(form->focusedColumn(), QStringLiteral("edt_4"));
    form->focusBox(QStringLiteral("edt_Title_1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(form->focusedColumn(), QStringLiteral("edt_33_4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QCOMPARE(form->focusedColumn(), QStringLiteral("edt_Title_1"));
}

void TestClaimForm0212::zoomControls() {
    m_screen->setZoomStep(0);
    QCOMPARE(m_screen->zoomLabel()->text(), QStringLiteral("100%"));
    for (int i = 0; i < 7; ++i)
        m_screen->enlargeButton()->click();
    QCOMPARE(m_screen->form()->zoom(), 5);
    QCOMPARE(m_screen->zoomLabel()->text(), QStringLiteral("150%"));
    QVERIFY(!m_screen->enlargeButton()->isEnabled());
    for (int i = 0; i < 9; ++i)
        if (m_screen->shrinkButton()->isEnabled())
            m_screen->shrinkButton()->click();
    QCOMPARE(m_screen->form()->zoom(), -2);
    QCOMPARE(m_screen->zoomLabel()->text(), QStringLiteral("80%"));
    m_screen->resizingBox()->setChecked(false);
    QCOMPARE(m_screen->form()->zoom(), 0);
    QVERIFY(!m_screen->enlargeButton()->isEnabled());
    QVERIFY(!m_screen->shrinkButton()->isEnabled());
    m_screen->resizingBox()->setChecked(true);
    QVERIFY(m_screen->enlargeButton()->isEnabled());
}

void TestClaimForm0212::saveThroughTheScreen() {
    ClaimFormView* form = m_screen->form();
    typeInto(form, QStringLiteral("edt_2"), QStringLiteral("SMITH, ANN"));
    typeInto(form, QStringLiteral("edtD_3"), QStringLiteral("02281990"));
    typeInto(form, QStringLiteral("edt_Title_1"), QStringLiteral("NEW PAYER"));
    QTest::mouseClick(form->editor(QStringLiteral("chk_27"), 1), Qt::LeftButton);
    m_screen->notesBox()->setFocus();
    QTest::keyClicks(m_screen->notesBox(), QStringLiteral("call back"));
    QVERIFY(m_screen->isActionEnabled(Act::EditCommit));
    QVERIFY(m_screen->runAction(Act::EditCommit));
    const QString key = m_screen->entry().row().text(QStringLiteral("ID_Claim"));
    QVERIFY(!key.isEmpty());
    QCOMPARE(storedText(m_db->db(), key, QStringLiteral("edt_2")), QStringLiteral("SMITH, ANN"));
    QCOMPARE(storedText(m_db->db(), key, QStringLiteral("edt_Title_1")),
             QStringLiteral("NEW PAYER"));
    QCOMPARE(storedText(m_db->db(), key, QStringLiteral("chk_27")), QStringLiteral("1"));
    QCOMPARE(storedText(m_db->db(), key, QStringLiteral("edt_notes")), QStringLiteral("call back"));
    QCOMPARE(storedText(m_db->db(), key, QStringLiteral("Status")), QStringLiteral("SAVE"));
    QCOMPARE(m_screen->modeLabel()->text(), QStringLiteral("Edit"));
    QCOMPARE(m_screen->statusLabel()->text(), QStringLiteral("SAVE"));
    QVERIFY(!m_screen->isActionEnabled(Act::EditCommit));
    // A date that is no date stops the save and says why.
    typeInto(form, QStringLiteral("edtD_14"), QStringLiteral("13/45/2020"));
    QVERIFY(!m_screen->runAction(Act::EditCommit));
    QVERIFY(
        m_prompts->told.contains(QStringLiteral("Box 14: Date must be in the format MM/DD/YYYY.")));
    QVERIFY(m_screen->entry().isEditing());
}

void TestClaimForm0212::failedSaveKeepsTypedValues() {
    ClaimFormView* form = m_screen->form();
    const std::pair<const char*, const char*> typed[] = {
        {"edt_2", "JONES, MARY"},     {"edt_1a", "ABC987"},
        {"edtD_24a_1", "03/01/2024"}, {"edt_24d_1", "99214"},
        {"edt_24f_1", "125.00"},      {"edt_26", "ACCT77"},
        {"edt_33_1", "DR WHO"},       {"edt_rendprov_npi_1", "1234567893"},
    };
    for (const auto& [column, text] : typed)
        typeInto(form, QLatin1String(column), QLatin1String(text));
    test::refuseInserts(m_db->db(), QStringLiteral("refuse"), QStringLiteral("Claim"),
                        QStringLiteral("disk is full"));
    QVERIFY(!m_screen->runAction(Act::EditCommit));
    QVERIFY(!m_prompts->told.isEmpty());
    QCOMPARE(m_screen->entry().state(), ClaimEntry::State::Inserting);
    for (const auto& [column, text] : typed) {
        QCOMPARE(form->lineEdit(QLatin1String(column))->text(), QLatin1String(text));
        QCOMPARE(m_screen->entry().text(QLatin1String(column)), QLatin1String(text));
    }
    QCOMPARE(RecordTable(m_db->db(), QStringLiteral("Claim")).count(), 0);
    // Once the fault is gone the same entries save.
    test::allowInserts(m_db->db(), QStringLiteral("refuse"), QStringLiteral("Claim"));
    QVERIFY(m_screen->runAction(Act::EditCommit));
    QCOMPARE(RecordTable(m_db->db(), QStringLiteral("Claim")).count(), 1);
}

void TestClaimForm0212::scrubReviewFocus_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("box");
    QTest::newRow("01a") << "01a"
                         << "chk_1_1";
    QTest::newRow("02") << "02"
                        << "edt_2";
    QTest::newRow("03 (DOB)") << "03 (DOB)"
                              << "edtD_3";
    QTest::newRow("03 (GEN)") << "03 (GEN)"
                              << "chk_3_1";
    QTest::newRow("21 ICD") << "21 ICD"
                            << "edt_21_icd_ind";
    QTest::newRow("24 (1A) Fr") << "24 (1A) Fr"
                                << "edtD_24a_1";
    QTest::newRow("24 (4A) To") << "24 (4A) To"
                                << "edtD_24a_TO4";
    QTest::newRow("24 (5F)") << "24 (5F)"
                             << "edt_24f_5";
    QTest::newRow("24 (2J)") << "24 (2J)"
                             << "edt_rendprov_npi_2";
    QTest::newRow("27") << "27"
                        << "chk_27_1";
    QTest::newRow("33") << "33"
                        << "edt_33_1";
    QTest::newRow("unknown stays on the carrier") << "17 Qual"
                                                  << "edt_Title_1";
}

void TestClaimForm0212::scrubReviewFocus() {
    QFETCH(QString, code);
    QFETCH(QString, box);
    const QStringList keys = ClaimJson::import(m_db->db(), sampleClaimJson());
    QPointer<TfrmClaimForm0212> review =
        TfrmClaimForm0212::openScrubReview(m_db->db(), nullptr, keys.value(0), code);
    QVERIFY(review);
    QVERIFY(QTest::qWaitForWindowExposed(review.data()));
    // Maximised: the whole window on any screen.
    QVERIFY(review->isMaximized());
    review->activateWindow();
    QTRY_COMPARE(review->form()->editorByName(box), QApplication::focusWidget());
    QVERIFY(!review->isPermanent());
    QVERIFY(!review->isActionEnabled(Act::FileNew));
    QVERIFY(!review->isActionEnabled(Act::FilePrint));
    review->close();
    QTRY_VERIFY(!review);
}

void TestClaimForm0212::lettersWholeAtEveryZoom_data() {
    QTest::addColumn<int>("step");
    for (int step = -2; step <= 5; ++step)
        QTest::newRow(qPrintable(QStringLiteral("%1%").arg(100 + 10 * step))) << step;
}

void TestClaimForm0212::lettersWholeAtEveryZoom() {
    // The letters a box shows are as tall as the same text drawn with nothing to cut it: the
    // commas of "Last, First" keep their tails.
    QFETCH(int, step);
    m_screen->setZoomStep(step);
    QCOMPARE(m_screen->form()->zoom(), step);
    // Texts short enough for their boxes: letters scrolled out of sight are not cut ones.
    const std::pair<const char*, const char*> boxes[] = {{"edt_2", "MOORE, LUIS, Eg"},
                                                         {"edt_12_1", "Signature on File"},
                                                         {"edtD_3", "g,j"},
                                                         {"edt_24f_1", "g,j"}};
    for (const auto& [column, typed] : boxes) {
        const QString text = QString::fromLatin1(typed);
        QLineEdit* box = m_screen->form()->lineEdit(QLatin1String(column));
        QVERIFY(box);
        box->setText(text);
        box->setCursorPosition(0);
        QImage shown(box->size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        box->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage free(box->width(), box->height() * 4, QImage::Format_RGB32);
        free.fill(Qt::white);
        {
            QPainter p(&free);
            p.setFont(box->font());
            p.setPen(Qt::black);
            p.drawText(free.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        QCOMPARE(inkRows(shown), inkRows(free));
        // The box stays within the row the form prints it in.
        const QRectF unitRect = m_screen->form()->editorRectInUnits(box);
        QVERIFY2(unitRect.height() <= 17, column);
    }
}

void TestClaimForm0212::firstKeyOfADateOnAnEmptyScreen() {
    // Two templates: Cancel leaves an empty screen that the first key starts a claim on.
    for (const char* name : {"North", "South"})
        RecordTable(m_db->db(), QStringLiteral("ClaimDefault"))
            .insert(Row{{QStringLiteral("ClaimDefaultName"), QString::fromLatin1(name)}});
    m_screen->openClaim(QStringLiteral("0"));
    m_screen->runAction(Act::EditCancel);
    QCOMPARE(m_screen->entry().state(), ClaimEntry::State::Empty);
    ClaimFormView* form = m_screen->form();
    typeInto(form, QStringLiteral("edtD_24a_1"), QStringLiteral("12012026"));
    QCOMPARE(form->lineEdit(QStringLiteral("edtD_24a_1"))->text().remove(QLatin1Char('/')),
             QStringLiteral("12012026"));
    QCOMPARE(m_screen->entry().text(QStringLiteral("edtD_24a_1")), QStringLiteral("12/01/2026"));
    // The "to" date follows, F4 copies the line.
    form->focusBox(QStringLiteral("edtD_24a_TO1"));
    QCOMPARE(m_screen->entry().text(QStringLiteral("edtD_24a_TO1")), QStringLiteral("12/01/2026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QCOMPARE(m_screen->entry().text(QStringLiteral("edtD_24a_2")), QStringLiteral("12/01/2026"));
    QVERIFY(m_screen->runAction(Act::EditCommit));
    QCOMPARE(RecordTable(m_db->db(), QStringLiteral("Claim")).count(), 1);
}

void TestClaimForm0212::refusedDateNamesItsBox() {
    ClaimFormView* form = m_screen->form();
    typeInto(form, QStringLiteral("edt_2"), QStringLiteral("SMITH, ANN"));
    typeInto(form, QStringLiteral("edtD_3"), QStringLiteral("02302026"));
    typeInto(form, QStringLiteral("edt_Title_1"), QStringLiteral("NEW PAYER"));
    QVERIFY(!m_screen->runAction(Act::EditCommit));
    QCOMPARE(m_prompts->told.value(0),
             QStringLiteral("Box 3: Date must be in the format MM/DD/YYYY."));
    QCOMPARE(form->focusedColumn(), QStringLiteral("edtD_3"));
    QCOMPARE(form->lineEdit(QStringLiteral("edtD_3"))->text(), QStringLiteral("02302026"));
    QVERIFY(m_screen->entry().isEditing());
}

void TestClaimForm0212::screenshots() {
    // Pictures of an empty and of a filled claim at zoom 0 and +3, for looking
    // at.
    const QString dir = qEnvironmentVariable("ZENTRIX6_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("ZENTRIX6_SHOT_DIR not set");
    const QStringList keys = ClaimJson::import(m_db->db(), sampleClaimJson());
    for (const QString& key : {QStringLiteral("0"), keys.value(0)}) {
        m_screen->openClaim(key);
        for (int zoom : {0, 3}) {
            m_screen->setZoomStep(zoom);
            QApplication::processEvents();
            ClaimFormView* form = m_screen->form();
            const QString name = QStringLiteral("%1/claim0212-%2-zoom%3.png")
                                     .arg(dir, key == QLatin1String("0") ? "empty" : "filled")
                                     .arg(zoom);
            QVERIFY(form->canvas()->grab().save(name));
        }
    }
    m_screen->setZoomStep(0);
    QApplication::processEvents();
    QVERIFY(m_screen->grab().save(dir + QStringLiteral("/claim0212-screen.png")));
}

QTEST_MAIN(TestClaimForm0212)
#include "tst_claimform0212.moc"
