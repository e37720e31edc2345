/*
 * Edits the alignment of printed data in a working copy and shows its effect on a small drawing of
 * the form. The arrow buttons change one value at a time through a range-checked step, then update
 * the number and nudge the drawing; the two restore buttons replace the whole copy and place the
 * drawing afresh. The settings object passed in is read when the dialog opens or restores, and
 * written only on OK, which also saves the file. Cancel therefore has nothing to undo.
 */
#include "print/ui/TdlgHCFASettings.h"

#include "print/HCFAPrintSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace z6::print {

namespace {
// Size in pixels of the All Text panel when both spacings are 0; each spacing step adds or removes
// one pixel.
constexpr int PanelWidth = 180;
constexpr int PanelHeight = 140;
} // namespace

// Keeps the settings pointer without owning it, so the object must outlive the dialog. The widgets
// are built first and filled by restoreSaved() at the end.
TdlgHCFASettings::TdlgHCFASettings(THCFAPrintSettings* settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setWindowTitle(QStringLiteral("CMS-1500 Form / Printer Settings"));
    setObjectName(QStringLiteral("TdlgHCFASettings"));
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left);

    // Builds one titled box: the arrows in the top row, the numbers they change below. A group
    // with a single value passes ValueCount as the second one, which the loop skips.
    auto group = [this](const QString& title, Value a, Value b,
                        std::initializer_list<std::tuple<QString, QString, Value, int>> arrows) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        int col = 0;
        for (const auto& [caption, glyph, v, delta] : arrows)
            grid->addWidget(arrow(caption, glyph, v, delta), 0, col++);
        for (Value v : {a, b}) {
            if (v == ValueCount)
                continue;
            // The four groups together must create a label for each value before ValueCount,
            // because showValues() uses all the entries without a null check. A new value needs a
            // group here as well.
            m_valueLabels[v] = new QLabel(box);
            m_valueLabels[v]->setFrameShape(QFrame::Panel);
            m_valueLabels[v]->setFrameShadow(QFrame::Sunken);
            m_valueLabels[v]->setAlignment(Qt::AlignCenter);
            m_valueLabels[v]->setMinimumWidth(36);
            m_valueLabels[v]->setMaximumHeight(26);
            m_valueLabels[v]->setObjectName(QStringLiteral("value%1").arg(int(v)));
            // Each number spans two columns. With four arrows, the horizontal value sits under
            // Move Left and Move Right (columns 0 and 1) and the vertical one under Move Up and
            // Move Down (columns 2 and 3).
            grid->addWidget(m_valueLabels[v], 1, v == a ? 0 : 2, 1, 2);
        }
        return box;
    };
    left->addWidget(group(QStringLiteral("All Text"), FormX, FormY,
                          {{QStringLiteral("Move Left"), QStringLiteral("\u25C0"), FormX, -1},
                           {QStringLiteral("Move Right"), QStringLiteral("\u25B6"), FormX, +1},
                           {QStringLiteral("Move Up"), QStringLiteral("\u25B2"), FormY, -1},
                           {QStringLiteral("Move Down"), QStringLiteral("\u25BC"), FormY, +1}}));
    left->addWidget(group(QStringLiteral("Carrier Text"), CarrierX, CarrierY,
                          {{QStringLiteral("Move Left"), QStringLiteral("\u25C0"), CarrierX, -1},
                           {QStringLiteral("Move Right"), QStringLiteral("\u25B6"), CarrierX, +1},
                           {QStringLiteral("Move Up"), QStringLiteral("\u25B2"), CarrierY, -1},
                           {QStringLiteral("Move Down"), QStringLiteral("\u25BC"), CarrierY, +1}}));
    left->addWidget(
        group(QStringLiteral("Vertical spacing (All Text)"), VSpace, ValueCount,
              {{QStringLiteral("Expand Vertical Spacing"), QStringLiteral("\u2195 +"), VSpace, +1},
               {QStringLiteral("Contract Vertical Spacing"), QStringLiteral("\u2195 \u2212"),
                VSpace, -1}}));
    left->addWidget(group(
        QStringLiteral("Horizontal spacing (All Text)"), HSpace, ValueCount,
        {{QStringLiteral("Expand Horizontal Spacing"), QStringLiteral("\u2194 +"), HSpace, +1},
         {QStringLiteral("Contract Horizontal Spacing"), QStringLiteral("\u2194 \u2212"), HSpace,
          -1}}));

    auto* right = new QVBoxLayout;
    main->addLayout(right);
    auto* preview = new QFrame(this);
    preview->setFrameShape(QFrame::StyledPanel);
    // Comes to 354 x 284 pixels. With offsets and spacings all at 25, the All Text panel ends at
    // 72 + 25 + 180 + 25 = 302 across and 72 + 25 + 140 + 25 = 262 down, so it still fits within
    // the preview.
    preview->setFixedSize(72 * 2 + PanelWidth + 30, 72 * 2 + PanelHeight);
    // The selector names the object because style sheets pass down to child widgets, and both the
    // panels and the labels are QFrames: a plain QFrame rule would colour them too.
    preview->setStyleSheet(QStringLiteral("QFrame#preview { background: white; }"));
    preview->setObjectName(QStringLiteral("preview"));
    m_allText = new QFrame(preview);
    m_allText->setObjectName(QStringLiteral("allText"));
    m_allText->setFrameShape(QFrame::Box);
    m_allText->setStyleSheet(QStringLiteral("QFrame#allText { background: #fde9e7; }"));
    auto* allCaption = new QLabel(QStringLiteral("All Text"), m_allText);
    allCaption->move(6, 60);
    // A child of the All Text panel, so moving that panel carries this one along, just as the form
    // offsets are meant for all text. Its own position is relative to the panel.
    m_carrier = new QFrame(m_allText);
    m_carrier->setObjectName(QStringLiteral("carrierText"));
    m_carrier->setFrameShape(QFrame::Box);
    m_carrier->setStyleSheet(QStringLiteral("QFrame#carrierText { background: #f6b9b2; }"));
    m_carrier->resize(50, 30);
    auto* carrierCaption = new QLabel(QStringLiteral("Carrier\nText"), m_carrier);
    carrierCaption->move(3, 1);
    right->addWidget(preview);
    // The hints keep clear of the preview's border and wrap at its width.
    right->addSpacing(8);

    auto* hint1 = new QLabel(QStringLiteral("Using the All Text alignments in the upper left will "
                                            "resolve almost all alignment issues."),
                             this);
    hint1->setWordWrap(true);
    // A wrapped label's height depends on its width, so the height is computed for the preview's
    // width and both are fixed. Changing the text later would need a new size.
    hint1->setFixedSize(preview->width(), hint1->heightForWidth(preview->width()));
    right->addWidget(hint1);
    auto* hint2 = new QLabel(
        QStringLiteral("Make your adjustments to center the \"X\" in field 3 - Patient Sex and "
                       "field 27 - Accept Assignment. Adjust in the direction you need to move the "
                       "X. Adjusting by 6 points will move the text by about the height of a "
                       "capital X."),
        this);
    hint2->setWordWrap(true);
    hint2->setFixedSize(preview->width(), hint2->heightForWidth(preview->width()));
    right->addWidget(hint2);

    auto* fontBox = new QGroupBox(QStringLiteral("Text Font"), this);
    auto* fontRow = new QHBoxLayout(fontBox);
    m_fontLabel = new QLabel(fontBox);
    m_fontLabel->setObjectName(QStringLiteral("fontLabel"));
    fontRow->addWidget(m_fontLabel, 1);
    auto* modify = new QPushButton(QStringLiteral("Modify"), fontBox);
    modify->setObjectName(QStringLiteral("btnModifyFont"));
    fontRow->addWidget(modify);
    right->addWidget(fontBox);
    connect(modify, &QPushButton::clicked, this, [this] {
        // The choice is made on a copy, so Cancel in the font dialog leaves the working font and
        // its label alone. Even an accepted font reaches the settings only with OK.
        QFont f = m_font;
        bool ok = false;
        if (askFont) {
            ok = askFont(f);
        } else {
            f = QFontDialog::getFont(&ok, m_font, this);
        }
        if (ok) {
            m_font = f;
            showFont();
        }
    });

    auto* bottomBox = new QGroupBox(QStringLiteral("Bottom Row Text Adjustment"), this);
    auto* bottomRow = new QHBoxLayout(bottomBox);
    m_bottomRow = new QComboBox(bottomBox);
    m_bottomRow->setObjectName(QStringLiteral("cbBottomRow"));
    // The order must match the BottomRowOption values 0 to 3, because accept() stores the index
    // itself: "Reduced Spacing" is entry 2 and is saved as 2.
    m_bottomRow->addItems({QStringLiteral("Default"), QStringLiteral("Reduced Font"),
                           QStringLiteral("Reduced Spacing"),
                           QStringLiteral("Reduced Font & Reduced Spacing")});
    bottomRow->addWidget(m_bottomRow);
    right->addWidget(bottomBox);

    auto* buttons = new QHBoxLayout;
    // The connections below pick the buttons by position, 3 being OK and 4 Cancel, so reordering
    // this table means changing those indexes as well.
    const struct {
        const char* caption;
        const char* name;
    } defs[] = {{"Restore Defaults", "btnRestoreDefaults"},
                {"Restore Saved", "btnRestoreSaved"},
                {"Help", "btnHelp"},
                {"OK", "btnOK"},
                {"Cancel", "btnCancel"}};
    QPushButton* made[5] = {};
    for (int i = 0; i < 5; ++i) {
        made[i] = new QPushButton(QString::fromLatin1(defs[i].caption), this);
        made[i]->setObjectName(QString::fromLatin1(defs[i].name));
        buttons->addWidget(made[i]);
    }
    left->addLayout(buttons);
    made[3]->setDefault(true);
    connect(made[0], &QPushButton::clicked, this, &TdlgHCFASettings::restoreDefaults);
    connect(made[1], &QPushButton::clicked, this, &TdlgHCFASettings::restoreSaved);
    connect(made[2], &QPushButton::clicked, this, [] {
        // The help is a PDF next to the program's executable, opened in whatever viewer the system
        // uses for it.
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QStringLiteral("printerhelp.pdf"))));
    });
    connect(made[3], &QPushButton::clicked, this, &TdlgHCFASettings::accept);
    connect(made[4], &QPushButton::clicked, this, &TdlgHCFASettings::reject);

    // Must come last: it writes to the labels, the combo box and the panels created above.
    restoreSaved();
}

QPushButton* TdlgHCFASettings::arrow(const QString& caption, const QString& glyph, Value v,
                                     int delta) {
    auto* b = new QPushButton(glyph, this);
    b->setToolTip(caption);
    b->setAccessibleName(caption);
    // Gives names such as "btn0_minus" for Move Left of All Text, where 0 is the number of FormX
    // in the enum. Reordering the enum renames the buttons.
    b->setObjectName(QStringLiteral("btn%1_%2").arg(int(v)).arg(delta > 0 ? "plus" : "minus"));
    // A held button keeps sending clicked, so the value runs on until step() refuses it at the
    // limit.
    b->setAutoRepeat(true);
    b->setMaximumWidth(44);
    // The value and direction are captured by copy because the handler runs long after this call
    // has returned.
    connect(b, &QPushButton::clicked, this, [this, v, delta] { stepValue(v, delta); });
    return b;
}

void TdlgHCFASettings::stepValue(Value v, int delta) {
    // At the end of the range nothing changes: neither the number nor the drawing.
    if (!THCFAPrintSettings::step(m_values[v], delta))
        return;
    // The value after the step. The parity test below compares the remainder with 0 and not with
    // 1, because in C++ -3 % 2 is -1; negative odd values thus count as odd too.
    const int now = m_values[v];
    switch (v) {
    case FormX:
    case FormY:
    case CarrierX:
    case CarrierY: {
        // The drawing follows every second step.
        if (now % 2 != 0 && std::abs(now) < THCFAPrintSettings::MaxStep) {
            // The same rule serves both panels: the value picks which one moves and along which
            // axis, and delta gives the direction by one pixel.
            QFrame* panel = (v == FormX || v == FormY) ? m_allText : m_carrier;
            const bool horizontal = v == FormX || v == CarrierX;
            panel->move(panel->pos() + (horizontal ? QPoint(delta, 0) : QPoint(0, delta)));
        }
        break;
    }
    case VSpace:
        // Spacing steps resize the panel each time, by one pixel, and leave its top-left corner in
        // place.
        m_allText->resize(m_allText->width(), m_allText->height() + delta);
        break;
    case HSpace:
        m_allText->resize(m_allText->width() + delta, m_allText->height());
        break;
    case ValueCount:
        break;
    }
    showValues();
}

void TdlgHCFASettings::showValues() {
    for (int v = 0; v < ValueCount; ++v)
        m_valueLabels[v]->setText(QString::number(m_values[v]));
}

void TdlgHCFASettings::placePanels() {
    // Computes the geometry from the values instead of from the current position, so it does not
    // depend on earlier moves. With FormX 5 and HSpace -3 the panel starts at x = 77 and is 177
    // wide.
    m_allText->setGeometry(72 + m_values[FormX], 72 + m_values[FormY],
                           PanelWidth + m_values[HSpace], PanelHeight + m_values[VSpace]);
    // Relative to the All Text panel: at offset 0 the 50 pixel wide carrier box spans 124 to 174
    // of the panel's 180, near its top-right corner.
    m_carrier->move(124 + m_values[CarrierX], 4 + m_values[CarrierY]);
}

void TdlgHCFASettings::showFont() {
    m_fontLabel->setText(THCFAPrintSettings::fontLabel(m_font));
    // The label is drawn in the chosen font, so it doubles as a sample.
    m_fontLabel->setFont(m_font);
}

// Resets the working copy only. The settings object and the file keep their values until OK, and
// Restore Saved can still bring them back.
void TdlgHCFASettings::restoreDefaults() {
    for (int& v : m_values)
        v = 0;
    m_bottomRow->setCurrentIndex(0);
    m_font = THCFAPrintSettings::defaultFont();
    showValues();
    showFont();
    placePanels();
}

// Copies from the settings object in memory, without rereading the file. Offsets are taken as they
// are, even outside the range of the arrows.
void TdlgHCFASettings::restoreSaved() {
    m_values[FormX] = m_settings->formOffsetX;
    m_values[FormY] = m_settings->formOffsetY;
    m_values[CarrierX] = m_settings->carrierOffsetX;
    m_values[CarrierY] = m_settings->carrierOffsetY;
    m_values[VSpace] = m_settings->verticalSpacing;
    m_values[HSpace] = m_settings->horizontalSpacing;
    // A stored 7 selects entry 3 and a stored -1 entry 0. Without the clamp, -1 would leave the
    // combo box with no selection.
    m_bottomRow->setCurrentIndex(std::clamp(m_settings->bottomRowOption, 0, 3));
    m_font = m_settings->font;
    showValues();
    showFont();
    placePanels();
}

// Copies all the working values into the settings before saving, since save() writes from that
// object. The dialog closes only if the file was written.
void TdlgHCFASettings::accept() {
    m_settings->formOffsetX = m_values[FormX];
    m_settings->formOffsetY = m_values[FormY];
    m_settings->carrierOffsetX = m_values[CarrierX];
    m_settings->carrierOffsetY = m_values[CarrierY];
    m_settings->verticalSpacing = m_values[VSpace];
    m_settings->horizontalSpacing = m_values[HSpace];
    m_settings->bottomRowOption = m_bottomRow->currentIndex();
    m_settings->font = m_font;
    if (!m_settings->save()) {
        // The dialog stays open: closing it would pretend the positions were kept.
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Cannot save the print positions in %1.")
                                 .arg(QDir::toNativeSeparators(m_settings->path())));
        return;
    }
    QDialog::accept();
}

} // namespace z6::print
