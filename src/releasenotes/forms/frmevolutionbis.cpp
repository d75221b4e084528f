/*
 * Builds the release-notes window: a two-tab widget holding one grid of new features and one of
 * corrections, a search box and four buttons, all placed in twips through twips(). The constructor
 * creates the widgets, then Form_Load translates them, sizes the columns, fills both grids through
 * RempliGrille and picks the opening tab; m_opening points at the LocalFile only during that load.
 * A left click on a grid row toggles that note's seen mark in ReleaseNotes and redraws its box,
 * and the erase button marks every note seen, then redraws the boxes from the stored marks. Most
 * routines run inside ErrorTrap::guard, tagged with this form's name and the routine.
 */
#include "releasenotes/forms/frmevolutionbis.h"
#include "common/waitpointer.h"
#include "common/forms/windowplacement.h"

#include <algorithm>

#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/numbers.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>

using ReleaseNotes::Kind;

namespace {

// Used only by columnWidths, to turn the grid's pixel width into twips before the percentages are
// taken.
constexpr int TwipsPerPixel = 15;
// Column 3 shows the seen box; column 4 holds the note's number, which a click reads back.
constexpr int ColumnBox = 3;
constexpr int ColumnNumero = 4;

// Each of the four values goes through twips() separately.
QRect twipRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

ErrorTrap::Where here(const char *routine)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("FrmEvolutionBis"), QString::fromLatin1(routine)};
}

QString kindText(Kind kind)
{
    return kind == Kind::New ? QStringLiteral("New") : QStringLiteral("Bug");
}

// Makes a pixmap 14 pixels wide with a 13 by 13 box on its bottom edge; the ticked one, one pixel
// taller, puts its box a pixel lower, and only the tick is antialiased.
QPixmap drawBox(int height, bool ticked)
{
    QPixmap box(14, height);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::Antialiasing, ticked);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0.5, height - 13.5, 13, 13));
    if (ticked) {
        QPen pen(QColor(0, 0, 0));
        pen.setWidthF(2.0);
        painter.setPen(pen);
        const qreal top = height - 14;
        painter.drawPolyline(QPolygonF({QPointF(3, top + 7), QPointF(6, top + 10), QPointF(12, top + 2)}));
    }
    return box;
}

// Column widths of a grid W twips wide, worked out in twips as the form's
// layout was: 8 %, 14 %, 69 %, 8 % less 100 twips, 1 % less 100 twips.
QList<int> columnWidths(int gridWidthPixels)
{
    // A grid 800 pixels wide gives 12000 twips: 960, 1680, 8280, 860 and 20 twips, each rounded
    // half to even and then turned back by twips().
    const float w = float(gridWidthPixels * TwipsPerPixel);
    const double lengths[] = {w * 8.0f / 100.0f, w * 14.0f / 100.0f, w * 69.0f / 100.0f,
                              w * 8.0f / 100.0f - 100.0f, w / 100.0f - 100.0f};
    QList<int> pixels;
    for (double t : lengths)
        pixels << twips(int(Numbers::roundHalfEven(t)));
    return pixels;
}

} // namespace

FrmEvolutionBis::FrmEvolutionBis(QWidget *parent, ReleaseNotes::LocalFile *local)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_imgCase(drawBox(14, false))
    , m_imgCaseCochee(drawBox(15, true))
{
    setObjectName(QStringLiteral("FrmEvolutionBis"));
    // Closing the form, CmdFermer included, also deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    Conversions::markAsForm(this);
    setWindowTitle(QStringLiteral("Evolutions"));
    Translation::setTag(this, 1778);
    setFixedSize(twips(13800), twips(10500));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipRect(240, 240, 13335, 8415));
    auto *pageNew = new QWidget;
    auto *pageBug = new QWidget;
    // The tabs start without text; InitAffichage gives them their translated captions.
    SSTab1->addTab(pageNew, QString());
    SSTab1->addTab(pageBug, QString());
    MsfNew = new QTableWidget(pageNew);
    MsfNew->setObjectName(QStringLiteral("MsfNew"));
    MsfBug = new QTableWidget(pageBug);
    MsfBug->setObjectName(QStringLiteral("MsfBug"));
    // The tab strip sits above the page here: the grid keeps the form's
    // margins inside the page.
    for (QTableWidget *g : {MsfNew, MsfBug}) {
        g->setGeometry(twips(240), twips(120), twips(12855), twips(7695));
        initGrid(g);
    }

    TxtRecherche = new QLineEdit(this);
    TxtRecherche->setObjectName(QStringLiteral("TxtRecherche"));
    TxtRecherche->setGeometry(twipRect(240, 8880, 3375, 285));
    // Enter in the search box runs the same search as CmdRechercher, on the current tab.
    connect(TxtRecherche, &QLineEdit::returnPressed, this, &FrmEvolutionBis::TxtRecherche_KeyPress);

    const auto button = [this](const char *name, const QString &caption, int tag, QRect geometry) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(geometry);
        b->setAutoDefault(false);
        Translation::setTag(b, tag);
        return b;
    };
    CmdRechercher = button("CmdRechercher", QStringLiteral("Rechercher"), 1771, twipRect(240, 9360, 1575, 375));
    CmdVoirToutEvolution = button("CmdVoirToutEvolution", QStringLiteral("Voir toute l'évolution"), 1779,
                                  twipRect(4200, 8880, 5055, 375));
    CmdEffacerInfo = button("CmdEffacerInfo",
                            QStringLiteral("Ne plus voir ces informations lors de la prochaine ouverture"), 1780,
                            twipRect(4200, 9480, 5175, 375));
    CmdFermer = button("CmdFermer", QStringLiteral("Fermer"), 57, twipRect(12000, 9480, 1575, 375));
    connect(CmdRechercher, &QPushButton::clicked, this, &FrmEvolutionBis::CmdRechercher_Click);
    connect(CmdVoirToutEvolution, &QPushButton::clicked, this, &FrmEvolutionBis::CmdVoirToutEvolution_Click);
    connect(CmdEffacerInfo, &QPushButton::clicked, this, &FrmEvolutionBis::CmdEffacerInfo_Click);
    connect(CmdFermer, &QPushButton::clicked, this, &FrmEvolutionBis::CmdFermer_Click);

    Label2 = new QLabel(QStringLiteral("Cliquez sur la case d'une ligne pour ne plus afficher cette information."),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipRect(240, 10080, 10095, 255));
    Translation::setTag(Label2, 1781);

    // Label1 is never shown: InitAffichage hides it, and AjusteHauteurCellule uses it to measure
    // how tall a wrapped text is.
    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipRect(960, 0, 975, 255));

    // Opens on the corrections unless the opening choice says otherwise.
    SSTab1->setCurrentIndex(1);

    // Without a LocalFile from the caller, this local one serves Form_Load; m_opening is cleared
    // before the constructor ends, so nothing keeps pointing at it.
    ReleaseNotes::LocalFile own;
    Form_Load(local ? *local : own);

    // Centred at the size its texts gave it, and wholly on the screen.
    if (const QScreen *s = screen()) {
        const QRect free = s->availableGeometry();
        const QPoint centred = free.center() - rect().center();
        // Centred, then held inside the available area: on a 1920-pixel screen a 920-pixel form
        // starts at x 500, within 0 to 1000; qMax keeps the left or top edge on screen when the
        // form is larger than the screen.
        move(qBound(free.left(), centred.x(), qMax(free.left(), free.right() + 1 - width())),
             qBound(free.top(), centred.y(), qMax(free.top(), free.bottom() + 1 - height())));
    }
}

void FrmEvolutionBis::initGrid(QTableWidget *g)
{
    // Five columns: release, date, text, box, number.
    g->setColumnCount(5);
    g->setRowCount(0);
    g->verticalHeader()->hide();
    g->setWordWrap(true);
    // Cells are never edited; clicks reach the form through the viewport's event filter installed
    // below.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The number column is meant to be all but invisible.
    g->horizontalHeader()->setMinimumSectionSize(1);
    g->horizontalHeader()->setHighlightSections(false);
    g->viewport()->installEventFilter(this);
}

QColor FrmEvolutionBis::bandColour()
{
    return QColor(161, 210, 238);
}

QTableWidget *FrmEvolutionBis::grid(Kind kind) const
{
    return kind == Kind::New ? MsfNew : MsfBug;
}

QTableWidget *FrmEvolutionBis::grid(const QString &kind) const
{
    Kind k;
    // A text parseKind rejects gives nullptr, which selectCell and ColorGrid treat as nothing to
    // do.
    return ReleaseNotes::parseKind(kind, &k) ? grid(k) : nullptr;
}

void FrmEvolutionBis::Form_Load(ReleaseNotes::LocalFile &local)
{
    m_opening = &local;
    // m_opening is reset however Form_Load ends, so every later fill passes a null LocalFile to
    // ReleaseNotes::notes.
    const auto opened = qScopeGuard([this] { m_opening = nullptr; });
    WaitPointer wait;
    ErrorTrap::guard(here("Form_Load"), [this] { TraduitForm(this); });
    // The translated captions are often wider than the buttons drawn for the
    // original font: widen them up to the close button, never over it.
    for (QPushButton *b : {CmdVoirToutEvolution, CmdEffacerInfo}) {
        // The room ends 120 twips short of the close button; max keeps a button at least as wide
        // as drawn when its caption is narrower.
        const int room = CmdFermer->x() - twips(120) - b->x();
        b->resize(std::max(b->width(), std::min(b->sizeHint().width(), room)), b->height());
    }
    InitAffichage();
    // Both grids are filled before OngletAtOpen chooses the tab shown first.
    RempliGrille(QStringLiteral("Initial"), QStringLiteral("New"));
    RempliGrille(QStringLiteral("Initial"), QStringLiteral("Bug"));
    OngletAtOpen();
}

void FrmEvolutionBis::InitAffichage()
{
    ErrorTrap::guard(here("InitAffichage"), [this] {
        SSTab1->setTabText(0, TexteTraduction(QStringLiteral("1772")));
        SSTab1->setTabText(1, TexteTraduction(QStringLiteral("1773")));
        for (QTableWidget *g : {MsfNew, MsfBug}) {
            const QList<int> widths = columnWidths(g->width());
            for (int c = 0; c < widths.size(); ++c)
                g->setColumnWidth(c, widths.at(c));
            // Only the first four columns get header texts, messages 1767 to 1770; the number
            // column's header stays empty.
            for (int c = 0; c < 4; ++c)
                g->setHorizontalHeaderItem(c, new QTableWidgetItem(TexteTraduction(QString::number(1767 + c))));
            g->setHorizontalHeaderItem(ColumnNumero, new QTableWidgetItem(QString()));
        }
        Label1->setFrameShape(QFrame::NoFrame);
        Label1->setWordWrap(true);
        Label1->setFont(MsfNew->font());
        Label1->hide();
    });
}

void FrmEvolutionBis::RempliGrille(const QString &mode, const QString &kind)
{
    ErrorTrap::guard(here("RempliGrille"), [&] {
        ReleaseNotes::Mode m;
        Kind k;
        // An unknown mode or kind text leaves the grid as it is.
        if (!ReleaseNotes::parseMode(mode, &m) || !ReleaseNotes::parseKind(kind, &k))
            return;
        WaitPointer wait;
        QString search = TxtRecherche->text();
        // Only spaces are trimmed from the ends of the search; tabs stay.
        while (search.startsWith(QLatin1Char(' ')))
            search.remove(0, 1);
        while (search.endsWith(QLatin1Char(' ')))
            search.chop(1);
        // Everything is read before the grid is touched: a failing query
        // leaves the rows it shows.
        const QList<ReleaseNotes::Note> notes = ReleaseNotes::notes(m, k, Variables::Langue, search, m_opening);

        QTableWidget *g = grid(k);
        // Repaints are off while the rows are rebuilt and back on before the selection is cleared.
        g->setUpdatesEnabled(false);
        g->setRowCount(0);
        for (const ReleaseNotes::Note &note : notes) {
            const int r = g->rowCount();
            g->insertRow(r);
            // The box cell starts with no text; only its pixmap shows.
            const QString cells[] = {note.release, note.dateRelease, note.text, QString(), note.numero};
            for (int c = 0; c < 5; ++c)
                g->setItem(r, c, new QTableWidgetItem(cells[c]));
            // The box and the height go through the same routines a click uses, each making its
            // cell current; the setCurrentCell(-1, -1) below clears that afterwards.
            AfficheCelluleAvecCase(kind, r, ColumnBox, note.ticked);
            // The height is fitted to the text column only.
            AjusteHauteurCellule(kind, r, 2);
        }
        // Banding runs once all rows exist, so every second row is coloured whatever the number of
        // notes.
        ColorGrid(kind);
        g->setUpdatesEnabled(true);
        g->setCurrentCell(-1, -1);
        g->scrollToTop();
    });
}

void FrmEvolutionBis::OngletAtOpen()
{
    ErrorTrap::guard(here("OngletAtOpen"), [this] {
        SSTab1->setCurrentIndex(ReleaseNotes::firstTab(m_opening));
    });
}

QTableWidget *FrmEvolutionBis::selectCell(const QString &kind, int row, int column)
{
    QTableWidget *g = grid(kind);
    if (!g)
        return nullptr;
    // An out-of-range cell throws SubscriptOutOfRange; every caller here runs it inside
    // ErrorTrap::guard.
    if (row < 0 || row >= g->rowCount() || column < 0 || column >= g->columnCount())
        throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    g->setCurrentCell(row, column);
    return g;
}

void FrmEvolutionBis::setBox(QTableWidget *g, int row, int column, bool ticked)
{
    // A cell without an item gets one, so a box can be set on any cell.
    QTableWidgetItem *item = g->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        g->setItem(row, column, item);
    }
    item->setData(Qt::DecorationRole, ticked ? m_imgCaseCochee : m_imgCase);
}

void FrmEvolutionBis::AfficheCelluleAvecCase(const QString &kind, int row, int column, bool ticked)
{
    ErrorTrap::guard(here("AfficheCelluleAvecCase"), [&] {
        if (QTableWidget *g = selectCell(kind, row, column))
            setBox(g, row, column, ticked);
    });
}

void FrmEvolutionBis::AjusteHauteurCellule(const QString &kind, int row, int column)
{
    ErrorTrap::guard(here("AjusteHauteurCellule"), [&] {
        QTableWidget *g = selectCell(kind, row, column);
        if (!g)
            return;
        // Measured 6 pixels narrower than the column, never under 1.
        const int width = qMax(1, g->columnWidth(column) - 6);
        const QTableWidgetItem *item = g->item(row, column);
        Label1->setFixedWidth(width);
        Label1->setText(item ? item->text() : QString());
        // A text needing 45 pixels asks for 48; a row already taller keeps its height.
        const int height = 3 + Label1->heightForWidth(width);
        if (g->rowHeight(row) < height)
            g->setRowHeight(row, height);
    });
}

void FrmEvolutionBis::ColorGrid(const QString &kind)
{
    ErrorTrap::guard(here("ColorGrid"), [&] {
        QTableWidget *g = grid(kind);
        if (!g)
            return;
        // Every second note: the second, the fourth...
        for (int r = 1; r < g->rowCount(); r += 2) {
            for (int c = 0; c < g->columnCount(); ++c) {
                // Cells without an item get an empty one, so the whole row takes the band.
                QTableWidgetItem *item = g->item(r, c);
                if (!item) {
                    item = new QTableWidgetItem;
                    g->setItem(r, c, item);
                }
                item->setBackground(bandColour());
            }
        }
    });
}

bool FrmEvolutionBis::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse releases are looked at, and every event is still passed on to
    // QWidget::eventFilter.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == MsfNew->viewport())
            rowMouseUp(Kind::New, mouse->button(), mouse->position().toPoint());
        else if (watched == MsfBug->viewport())
            rowMouseUp(Kind::Bug, mouse->button(), mouse->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void FrmEvolutionBis::rowMouseUp(Kind kind, Qt::MouseButton button, const QPoint &position)
{
    ErrorTrap::guard(here(kind == Kind::New ? "MsfNew_MouseUp" : "MsfBug_MouseUp"), [&] {
        if (button != Qt::LeftButton)
            return;
        QTableWidget *g = grid(kind);
        // A point below the last row gives -1, and nothing happens.
        const int row = g->rowAt(position.y());
        if (row < 0)
            return;
        // The clicked row is selected on its number column.
        g->setCurrentCell(row, ColumnNumero);
        const QTableWidgetItem *item = g->item(row, ColumnNumero);
        const QString numero = item ? item->text() : QString();
        // A row without a number is not toggled.
        if (numero.isEmpty())
            return;
        // The value toggleSeen returns decides whether the ticked box is drawn.
        const bool unseen = ReleaseNotes::toggleSeen(kind, Numbers::toInt32(numero));
        AfficheCelluleAvecCase(kindText(kind), row, ColumnBox, unseen);
    });
}

void FrmEvolutionBis::refreshBoxes(Kind kind)
{
    // Only rows whose number parses and has a stored mark get their box redrawn; the others keep
    // theirs.
    const QHash<qint64, bool> marks = ReleaseNotes::seenMarks(kind);
    QTableWidget *g = grid(kind);
    for (int r = 0; r < g->rowCount(); ++r) {
        const QTableWidgetItem *item = g->item(r, ColumnNumero);
        bool ok = false;
        const qint64 numero = item ? item->text().toLongLong(&ok) : 0;
        const auto it = marks.constFind(numero);
        if (ok && it != marks.constEnd())
            setBox(g, r, ColumnBox, *it);
    }
}

void FrmEvolutionBis::CmdEffacerInfo_Click()
{
    ErrorTrap::guard(here("CmdEffacerInfo_Click"), [this] {
        // Every note is marked first, then both grids are redrawn from the stored marks.
        ReleaseNotes::markAllSeen();
        // The boxes say what is stored.
        refreshBoxes(Kind::New);
        refreshBoxes(Kind::Bug);
    });
}

void FrmEvolutionBis::searchCurrentTab(const char *routine)
{
    ErrorTrap::guard(here(routine), [this] {
        // Tab 0 is the new-feature grid and any other index the corrections; only that tab's grid
        // is refilled.
        RempliGrille(QStringLiteral("Recherche"), SSTab1->currentIndex() == 0 ? QStringLiteral("New")
                                                                               : QStringLiteral("Bug"));
    });
}

void FrmEvolutionBis::CmdRechercher_Click()
{
    searchCurrentTab("CmdRechercher_Click");
}

void FrmEvolutionBis::TxtRecherche_KeyPress()
{
    searchCurrentTab("TxtRecherche_KeyPress");
}

void FrmEvolutionBis::CmdVoirToutEvolution_Click()
{
    // Both grids are refilled in mode "Tout", still with the search box's text passed along.
    RempliGrille(QStringLiteral("Tout"), QStringLiteral("New"));
    RempliGrille(QStringLiteral("Tout"), QStringLiteral("Bug"));
}

void FrmEvolutionBis::CmdFermer_Click()
{
    // The form is deleted on close, so a later opening builds a new one.
    close();
}
