#include "claims/ui/ClaimFormView.h"

#include <QApplication>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyle>
#include <QSvgRenderer>
#include <QToolButton>
#include <cmath>

namespace z6 {

using ClaimFormBoxes::Kind;
using ClaimFormBoxes::Lookup;

namespace {

// Boxes lie transparent over the picture; the focused one is filled. Name and code boxes
// (the completing ones) carry a frame: grey, blue under the mouse, and with the focus a blue
// frame around light cyan. A box the check found wanting is red.
const char* const kStyle = R"(
QLineEdit { background: transparent; border: 1px solid transparent; padding: 0px; margin: 0px; }
QLineEdit[lookup="true"] { border: 1px solid rgb(190, 190, 190); }
QLineEdit[lookup="true"]:hover { border: 1px solid rgb(51, 153, 255); }
QLineEdit[marked="true"] { background: rgb(255, 140, 140); }
QLineEdit:focus { background: rgb(255, 255, 210); border: 1px solid rgb(51, 153, 255); }
QLineEdit[lookup="true"]:focus { background: rgb(129, 237, 234); border: 1px solid rgb(51, 153, 255); }
QLabel[boxLabel="true"] { color: rgb(60, 60, 60); }
)";

const QColor kCheckFocus(0, 200, 0, 150);

// The height a box's editor needs to show whole letters: the line of text (as tall as its
// tallest letters with the lowest tails, which at some sizes is more than the font's height)
// and the one-pixel frame above and below it that the style sheet gives every box.
int textHeight(const QFontMetrics& fm) {
    return qMax(fm.height(), fm.boundingRect(QStringLiteral("\u00c9gjpqy,|")).height()) + 2;
}
const QColor kMarkFrame(230, 0, 0);

} // namespace

// --- check box ------------------------------------------------------------------------------

FormCheckBox::FormCheckBox(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void FormCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (hasFocus())
        p.fillRect(r, kCheckFocus);
    if (isChecked()) {
        QPen pen(Qt::black, std::max(1.2, width() / 8.0));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const QRectF x =
            r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    }
}

// --- canvas ---------------------------------------------------------------------------------

class ClaimFormView::Canvas : public QWidget {
public:
    Canvas(ClaimFormView* view) : QWidget(view), m_view(view) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setScale(double scale) {
        m_scale = scale;
        m_picture = QPixmap();
        const QSizeF size = m_view->m_form.canvasSize * scale;
        setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), Qt::white);
        if (m_picture.isNull())
            renderPicture();
        const QPointF origin = m_view->m_form.pictureOrigin * m_scale;
        p.drawPixmap(QPointF(std::round(origin.x()), std::round(origin.y())), m_picture);
        // Check-box groups the check found wanting get a frame around all their boxes.
        p.setPen(QPen(kMarkFrame, 1.5));
        for (const Mark& m : m_view->m_marks) {
            for (const QString& column : m.groups + m.columns) {
                const std::vector<QAbstractButton*> boxes = m_view->group(column);
                if (boxes.empty())
                    continue;
                QRect frame;
                for (QAbstractButton* b : boxes)
                    frame = frame.united(b->geometry());
                p.drawRect(frame.adjusted(-2, -2, 1, 1));
            }
        }
    }

private:
    void renderPicture() {
        const qreal dpr = devicePixelRatioF();
        const QSizeF pictureSize = m_view->m_form.pictureSize * m_scale;
        QPixmap pm(QSize(int(std::ceil(pictureSize.width() * dpr)),
                         int(std::ceil(pictureSize.height() * dpr))));
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::white);
        QSvgRenderer svg(m_view->m_form.picture);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), pictureSize));
        p.end();
        m_picture = pm;
    }

    ClaimFormView* m_view;
    double m_scale = 1.0;
    QPixmap m_picture;
};

// --- view -----------------------------------------------------------------------------------

ClaimFormView::ClaimFormView(ClaimFormBoxes::Edition edition, QWidget* parent)
    : QScrollArea(parent), m_form(ClaimFormBoxes::form(edition)) {
    setObjectName(QStringLiteral("ClaimFormView"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_canvas = new Canvas(this);
    m_canvas->setObjectName(QStringLiteral("FormCanvas"));
    m_canvas->setStyleSheet(QString::fromLatin1(kStyle));
    build();
    setWidget(m_canvas);
    setWidgetResizable(false);
    setZoom(0);
}

QWidget* ClaimFormView::canvas() const {
    return m_canvas;
}

void ClaimFormView::build() {
    QWidget* previous = nullptr;
    for (const ClaimFormBoxes::Box& b : m_form.boxes) {
        QWidget* w = nullptr;
        if (b.kind == Kind::Check) {
            auto* c = new FormCheckBox(m_canvas);
            c->setObjectName(b.column + QLatin1Char('_') + QString::number(b.code));
            w = c;
        } else {
            auto* e = new QLineEdit(m_canvas);
            e->setObjectName(b.column);
            e->setFrame(false);
            switch (b.align) {
            case print::Align::Right:
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                break;
            case print::Align::Center:
                e->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
                break;
            case print::Align::Left:
                e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                break;
            }
            if (b.kind == Kind::Name || b.kind == Kind::Code) {
                e->setProperty("lookup", true);
                e->setCompleter(completer(b.lookup));
            } else if (b.kind == Kind::State) {
                e->setMaxLength(2);
                e->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[A-Za-z]{0,2}")), e));
            }
            w = e;
        }
        w->installEventFilter(this);
        m_editors.push_back(w);
        m_boxOf.insert(w, &b);
        m_byColumn[b.column.toLower()].push_back(w);
        m_byName.insert(w->objectName().toLower(), w);
        if (!b.label.isEmpty()) {
            auto* label = new QLabel(b.label, m_canvas);
            label->setObjectName(b.column + QStringLiteral("_label"));
            label->setProperty("boxLabel", true);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setProperty("forColumn", b.column);
        }
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    for (size_t i = 0; i < m_form.lineClear.size(); ++i) {
        const int line = int(i) + 1;
        auto* b = new QToolButton(m_canvas);
        b->setObjectName(QStringLiteral("btnClearLine%1").arg(line));
        b->setText(QStringLiteral("\u00d7"));
        b->setToolTip(QStringLiteral("Clear Line %1").arg(line));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, line] { Q_EMIT lineClearClicked(line); });
        m_lineClear.push_back(b);
    }
    setPoBoxVisible(false);
}

QCompleter* ClaimFormView::completer(Lookup lookup) {
    if (QCompleter* c = m_completers.value(int(lookup)))
        return c;
    auto* model = new QStringListModel(this);
    auto* c = new QCompleter(model, this);
    // Completes in place as the user types; the list may be long (ICD-10), so it is searched
    // as it stands rather than sorted again.
    c->setCompletionMode(QCompleter::InlineCompletion);
    c->setCaseSensitivity(Qt::CaseInsensitive);
    c->setModelSorting(QCompleter::UnsortedModel);
    m_completers.insert(int(lookup), c);
    m_completionModels.insert(int(lookup), model);
    return c;
}

void ClaimFormView::setCompletionList(Lookup lookup, const QStringList& items) {
    completer(lookup);
    QStringListModel* model = m_completionModels.value(int(lookup));
    if (model->stringList() != items)
        model->setStringList(items);
}

QStringList ClaimFormView::completionList(Lookup lookup) const {
    const QStringListModel* model = m_completionModels.value(int(lookup));
    return model ? model->stringList() : QStringList();
}

QWidget* ClaimFormView::editor(const QString& column, int code) const {
    const auto it = m_byColumn.constFind(column.toLower());
    if (it == m_byColumn.constEnd())
        return nullptr;
    for (QWidget* w : *it) {
        const ClaimFormBoxes::Box* b = m_boxOf.value(w);
        if (code == 0 || (b && b->code == code))
            return w;
    }
    return nullptr;
}

QLineEdit* ClaimFormView::lineEdit(const QString& column) const {
    return qobject_cast<QLineEdit*>(editor(column));
}

std::vector<QAbstractButton*> ClaimFormView::group(const QString& column) const {
    std::vector<QAbstractButton*> out;
    for (QWidget* w : m_byColumn.value(column.toLower()))
        if (auto* b = qobject_cast<FormCheckBox*>(w))
            out.push_back(b);
    return out;
}

const ClaimFormBoxes::Box* ClaimFormView::boxOf(const QWidget* editor) const {
    return m_boxOf.value(editor);
}

QString ClaimFormView::columnOf(const QWidget* editor) const {
    const ClaimFormBoxes::Box* b = boxOf(editor);
    return b ? b->column : QString();
}

double ClaimFormView::scale() const {
    return ClaimFormBoxes::zoomScale(m_zoom);
}

void ClaimFormView::setZoom(int step) {
    step = qBound(-2, step, 5);
    const bool changed = step != m_zoom;
    m_zoom = step;
    QFont f = m_canvas->font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPointSize(ClaimFormBoxes::fontPointSize(step));
    m_canvas->setFont(f);
    // A style sheet stops the font from reaching the children by itself.
    for (QWidget* w : m_canvas->findChildren<QWidget*>())
        w->setFont(f);
    m_canvas->setScale(scale());
    layoutEditors();
    if (changed)
        Q_EMIT zoomChanged(step);
}

void ClaimFormView::layoutEditors() {
    const double s = scale();
    // Rounded inwards, so that an editor never reaches over the rules around its box.
    auto toPixels = [s](const QRectF& r) {
        const int left = int(std::ceil(r.left() * s));
        const int top = int(std::ceil(r.top() * s));
        const int right = int(std::floor(r.right() * s));
        const int bottom = int(std::floor(r.bottom() * s));
        return QRect(QPoint(left, top), QSize(right - left, bottom - top));
    };
    for (QWidget* w : m_editors) {
        QRect r = toPixels(m_boxOf.value(w)->rect);
        // The font of a zoom step is taller than its box: the editor grows about the box's
        // middle until whole letters fit (a comma must not read as a full stop). Its frame
        // and fill may then lie over the form's rules by a pixel or two; the text keeps to
        // the box.
        if (qobject_cast<QLineEdit*>(w)) {
            const int needed = textHeight(w->fontMetrics());
            if (r.height() < needed) {
                r.setTop(r.top() - (needed - r.height()) / 2);
                r.setHeight(needed);
            }
        }
        w->setGeometry(r);
    }
    for (size_t i = 0; i < m_lineClear.size() && i < m_form.lineClear.size(); ++i)
        m_lineClear[i]->setGeometry(toPixels(m_form.lineClear[i]));
    for (QLabel* label : m_canvas->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QString column = label->property("forColumn").toString();
        if (const ClaimFormBoxes::Box* b = m_form.box(column)) {
            const int width = label->fontMetrics().horizontalAdvance(label->text()) + 4;
            const QRect r = toPixels(b->rect);
            label->setGeometry(r.left() - width - 3, r.top(), width, r.height());
        }
    }
    for (Mark& m : m_marks) {
        QWidget* anchor = editorByName(m.anchor);
        if (!m.icon || !anchor)
            continue;
        const int size = int(std::round(11 * s));
        const QRect r = anchor->geometry();
        int left = r.left() - size - 1;
        if (left < 0)
            left = r.right() + 2;
        m.icon->setGeometry(left, r.center().y() - size / 2, size, size);
        m.icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    }
}

void ClaimFormView::setPoBoxVisible(bool visible) {
    m_poVisible = visible;
    for (const ClaimFormBoxes::Box& b : m_form.boxes) {
        if (!b.column.startsWith(QLatin1String("edt_provider_po_"), Qt::CaseInsensitive))
            continue;
        if (QWidget* w = editor(b.column))
            w->setVisible(visible);
        if (auto* label = m_canvas->findChild<QLabel*>(b.column + QStringLiteral("_label")))
            label->setVisible(visible);
    }
}

// --- marks ----------------------------------------------------------------------------------

void ClaimFormView::setMarkedLook(QWidget* editor, bool marked) {
    if (!qobject_cast<QLineEdit*>(editor) || editor->property("marked").toBool() == marked)
        return;
    editor->setProperty("marked", marked);
    editor->style()->unpolish(editor);
    editor->style()->polish(editor);
    editor->update();
}

QWidget* ClaimFormView::editorByName(const QString& name) const {
    if (QWidget* w = m_byName.value(name.toLower()))
        return w;
    return editor(name);
}

void ClaimFormView::addMark(const QString& anchor, const QStringList& columns,
                            const QStringList& groups, const QString& hint) {
    Mark m;
    m.anchor = anchor;
    m.columns = columns;
    m.groups = groups;
    m.hint = hint;
    const QWidget* a = editorByName(anchor);
    const ClaimFormBoxes::Box* first = a ? boxOf(a) : nullptr;
    m.top = first ? first->rect.top() : 0;
    auto* icon = new QLabel(m_canvas);
    icon->setObjectName(QStringLiteral("mark_") + anchor);
    icon->setToolTip(hint);
    icon->setScaledContents(true);
    icon->show();
    m.icon = icon;
    for (const QString& c : columns)
        for (QWidget* w : m_byColumn.value(c.toLower()))
            setMarkedLook(w, true);
    m_marks.push_back(m);
    layoutEditors();
    m_canvas->update();
}

void ClaimFormView::clearMarks() {
    for (Mark& m : m_marks) {
        delete m.icon.data();
        for (const QString& c : m.columns)
            for (QWidget* w : m_byColumn.value(c.toLower()))
                setMarkedLook(w, false);
    }
    m_marks.clear();
    m_canvas->update();
}

QString ClaimFormView::topMarkColumn() const {
    const Mark* top = nullptr;
    for (const Mark& m : m_marks)
        if (!top || m.top < top->top)
            top = &m;
    return top ? top->anchor : QString();
}

QStringList ClaimFormView::markHints() const {
    std::vector<const Mark*> sorted;
    for (const Mark& m : m_marks)
        sorted.push_back(&m);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Mark* a, const Mark* b) { return a->top < b->top; });
    QStringList out;
    for (const Mark* m : sorted)
        out << m->hint;
    return out;
}

bool ClaimFormView::isMarked(const QString& column) const {
    for (const Mark& m : m_marks)
        for (const QString& c : m.columns + m.groups)
            if (c.compare(column, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// --- focus ----------------------------------------------------------------------------------

void ClaimFormView::focusBox(const QString& column, int code) {
    QWidget* w = code ? editor(column, code) : editorByName(column);
    if (!w || !w->isVisibleTo(m_canvas))
        return;
    w->setFocus(Qt::OtherFocusReason);
    ensureWidgetVisible(w, 40, 40);
}

void ClaimFormView::scrollToTop() {
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

QString ClaimFormView::focusedColumn() const {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (const ClaimFormBoxes::Box* b = m_boxOf.value(w))
            return b->column;
    return {};
}

QRectF ClaimFormView::editorRectInUnits(const QWidget* editor) const {
    const QRect g = editor->geometry();
    const double s = scale();
    return QRectF(g.left() / s, g.top() / s, g.width() / s, g.height() / s);
}

bool ClaimFormView::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const ClaimFormBoxes::Box* b = w ? m_boxOf.value(w) : nullptr;
    if (!b)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        ensureWidgetVisible(w, 40, 40);
        Q_EMIT boxEntered(b->column);
        break;
    case QEvent::FocusOut:
        Q_EMIT boxLeft(b->column);
        break;
    case QEvent::MouseButtonDblClick:
        Q_EMIT boxDoubleClicked(b->column);
        return b->kind != Kind::Check;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl && key->key() == Qt::Key_D) {
            Q_EMIT boxPickKey(b->column, false);
            return true;
        }
        if (ctrl && key->key() == Qt::Key_A && b->lookup == Lookup::Patient) {
            Q_EMIT boxPickKey(b->column, true);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Q_EMIT boxReturn(b->column);
            break;
        }
        if (b->kind == Kind::State) {
            auto* e = static_cast<QLineEdit*>(w);
            if (key->key() == Qt::Key_Delete && !ctrl) {
                // Delete empties a state box whatever is selected.
                e->selectAll();
                e->del();
                return true;
            }
            const QString text = key->text();
            if (!ctrl && text.size() == 1 && text.front().isLetter() && text != text.toUpper()) {
                e->insert(text.toUpper());
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace z6
