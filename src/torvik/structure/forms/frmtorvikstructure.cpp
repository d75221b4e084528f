#include "torvik/structure/forms/frmtorvikstructure.h"
#include "common/unloadedforms.h"
#include "common/waitpointer.h"
#include "common/forms/singlewindow.h"
#include "common/forms/windowplacement.h"

#include "common/conversions.h"
#include "common/database.h"
#include "common/forms/writeprogresswindow.h"
#include "torvik/structure/nodekey.h"
#include "torvik/structure/forms/structureimagelist.h"
#include "torvik/structure/structuretrap.h"
#include "torvik/structure/forms/structuretreemodel.h"
#include "torvik/structure/forms/structuretreeview.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

FrmTorvikStructure::EditingFactory FrmTorvikStructure::s_editingFactory;

namespace {

SingleWindow<FrmTorvikStructure> &openStructure()
{
    static SingleWindow<FrmTorvikStructure> window;
    return window;
}

int twipsOf(int pixels)
{
    return pixels * 15;
}

QLabel *boldLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(9.75);
    label->setFont(font);
    return label;
}


// The construction shows its progress in the shared write-progress window,
// drawn at most every PaintIntervalMs, the first time PaintIntervalMs after
// the structure window was made: painting the bar costs more than building
// dozens of nodes, the eye does not need it more often, and a construction
// over before then would only flash bars that never move. The window is
// loaded when its first bar is drawn, so that a pass over before then
// (each pass asks for the window afresh) costs no window at all.
class ThrottledProgressWindow : public WriteProgressWindow
{
public:
    static constexpr int PaintIntervalMs = 50;

    ThrottledProgressWindow() { m_sincePaint.start(); }

    void show() override
    {
        m_wanted = true;
        m_caption.clear();
    }

    void setCaption(const QString &text) override
    {
        m_caption = text;
        if (WriteProgressWindow::isShown())
            WriteProgressWindow::setCaption(text);
    }

    void setPercent(int percent) override
    {
        if (m_sincePaint.isValid() && m_sincePaint.elapsed() < PaintIntervalMs)
            return;
        m_sincePaint.start();
        if (m_wanted && !WriteProgressWindow::isShown()) {
            WriteProgressWindow::show();
            WriteProgressWindow::setCaption(m_caption);
        }
        WriteProgressWindow::setPercent(percent);
        // Paint events only: a click now would reach a half-built window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    void close() override
    {
        m_wanted = false;
        WriteProgressWindow::close();
    }

private:
    QElapsedTimer m_sincePaint;
    bool m_wanted = false;
    QString m_caption;
};

} // namespace

FrmTorvikStructure::FrmTorvikStructure(QWidget *parent)
    : QWidget(parent)
    , TrvStructure(new StructureTreeView(this))
    , Label1(boldLabel(this))
    , ProgressBar1(new QProgressBar(this))
    , LblPourCent(boldLabel(this))
    , CmdStopperScanBouton(new QPushButton(this))
    , CmdFermer(new QPushButton(this))
    , TmrScanBouton(new QTimer(this))
    , m_document(std::make_unique<StructureDocument>(Variables::CheminFichierClient))
    , m_progress(std::make_unique<ThrottledProgressWindow>())
{
    setObjectName(QStringLiteral("FrmTorvikStructure"));
    Conversions::markAsForm(this);
    Translation::setTag(this, 71);
    Translation::setTag(Label1, 175);
    Translation::setTag(CmdStopperScanBouton, 57);
    Translation::setTag(CmdFermer, 57);

    TrvStructure->setObjectName(QStringLiteral("TrvStructure"));
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    LblPourCent->setObjectName(QStringLiteral("LblPourCent"));
    CmdStopperScanBouton->setObjectName(QStringLiteral("CmdStopperScanBouton"));
    CmdFermer->setObjectName(QStringLiteral("CmdFermer"));
    TmrScanBouton->setObjectName(QStringLiteral("TmrScanBouton"));

    place(TrvStructure, 120, 120, 8775, 6255);
    place(Label1, 120, 8880, 8655, 255);
    place(ProgressBar1, 120, 9360, 5055, 255);
    place(LblPourCent, 5400, 9360, 1095, 255);
    place(CmdStopperScanBouton, 5760, 9240, 1575, 375);
    place(CmdFermer, 10920, 9240, 1575, 375);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    TmrScanBouton->setInterval(500);
    resize(twips(DesignWidth), twips(DesignHeight));

    TrvStructure->setTree(tree());
    TrvStructure->structureModel()->setImageList(StructureImages::imageList());
    builder().setProgress(m_progress.get());
    programSteps().setAfterChange([this] { AfficheRessources(); });
    connect(CmdFermer, &QPushButton::clicked, this, &FrmTorvikStructure::CmdFermer_Click);
    // Qt moves the current item on any press and reports clicks on the
    // release: the tree's clicks are taken here, before the view sees them.
    TrvStructure->viewport()->installEventFilter(this);
    // The keys go through the editing as the clicks do.
    connect(TrvStructure, &StructureTreeView::nodeChosenByKeyboard, this, [this](StructureTree::Node node) {
        if (m_editing)
            m_editing->keyboardMove(node);
        else
            tree().setSelected(node);
    });
    connect(TrvStructure, &StructureTreeView::contextMenuKeyPressed, this, [this] {
        if (m_editing)
            m_editing->contextMenuKey();
    });
    if (s_editingFactory)
        m_editing = s_editingFactory(*this);
}

FrmTorvikStructure::~FrmTorvikStructure()
{
    // The plug-in may still reach the window's members while it goes.
    m_editing.reset();
    // The view listens to the tree: it goes before it.
    TrvStructure->viewport()->removeEventFilter(this);
    delete std::exchange(TrvStructure, nullptr);
}

void FrmTorvikStructure::setEditingFactory(EditingFactory factory)
{
    s_editingFactory = std::move(factory);
}

void FrmTorvikStructure::setEditing(std::unique_ptr<StructureEditingPlugin> editing)
{
    m_editing = std::move(editing);
}

FrmTorvikStructure *FrmTorvikStructure::instance()
{
    return openStructure().held();
}

FrmTorvikStructure *FrmTorvikStructure::openWindow(QMdiArea *area, int height, int top)
{
    FrmTorvikStructure *form = openStructure().load([] { return new FrmTorvikStructure; },
                                                    [area](FrmTorvikStructure *form) {
        form->Form_Load();
        QMdiSubWindow *window = area->addSubWindow(form, Qt::SubWindow | Qt::CustomizeWindowHint
                                                             | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                             | Qt::WindowCloseButtonHint);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(window->sizeHint().expandedTo(QSize(twips(DesignWidth), twips(DesignHeight))));
        const QRect free = area->viewport()->rect();
        window->move(qMax(0, (free.width() - window->width()) / 2), window->y());
    });
    if (!form)
        return nullptr;
    if (auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
        // The border is fixed: only the program sizes the window.
        window->setFixedSize(window->width(), height);
        window->move(window->x(), top);
        window->show();
        area->setActiveSubWindow(window);
        window->raise();
    } else {
        form->show();
    }
    return form;
}

void FrmTorvikStructure::Form_Load()
{
    WaitPointer wait;
    TraduitForm(this);

    TmrScanBouton->stop();
    CmdStopperScanBouton->hide();
    // One connection serves the names, the construction and the gauge.
    const std::unique_ptr<DbConnection> db = m_document->openForReading();
    m_document->load(db.get());
    // The gauge has no trap of its own; the load must not end on its error.
    StructureTrap::guard("Form_Load", StructureTrap::Wording::Standard, [&] { AfficheRessources(db.get()); });
}

void FrmTorvikStructure::AfficheRessources(DbConnection *connection)
{
    PourcentRessources = ProgramSteps::percentOfSteps(programSteps().stepsInUse(connection));
    ProgressBar1->setValue(PourcentRessources);
    LblPourCent->setText(QString::number(PourcentRessources) + QStringLiteral(" %"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QWidget *FrmTorvikStructure::outerWindow()
{
    if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return window;
    return this;
}

void FrmTorvikStructure::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QWidget *outer = outerWindow();
    Form_Resize(twipsOf(outer->height()), twipsOf(outer->width()));
}

void FrmTorvikStructure::Form_Resize(int h, int w)
{
    // A window too small for the layout keeps the controls where they are,
    // from the first step that would not fit on.
    if (w - 400 <= 0 || h - 2000 <= 0)
        return;
    TrvStructure->resize(twips(w - 400), twips(h - 2000));
    CmdFermer->move(CmdFermer->x(), twips(h - 1110));
    Label1->move(Label1->x(), twips(h - 1470));
    ProgressBar1->move(ProgressBar1->x(), twips(h - 990));
    LblPourCent->move(LblPourCent->x(), twips(h - 990));
    CmdStopperScanBouton->move(CmdStopperScanBouton->x(), twips(h - 990));
}

void FrmTorvikStructure::CmdFermer_Click()
{
    if (m_editing)
        m_editing->closeButtonClicked();
    else
        unloadByProgram();
}

void FrmTorvikStructure::unloadByProgram()
{
    CloseRequest::ProgramClose byProgram;
    outerWindow()->close();
}

void FrmTorvikStructure::closeEvent(QCloseEvent *event)
{
    if (UnloadedForms::isUnloaded(this)) {
        event->accept();
        return;
    }
    if (m_editing && !m_editing->queryUnload(CloseRequest::current())) {
        event->ignore();
        return;
    }
    UnloadedForms::markUnloaded(this);
    if (m_editing)
        m_editing->unloading();
    event->accept();
}

bool FrmTorvikStructure::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != TrvStructure->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return true;
        StructureTree::Node item = TrvStructure->nodeAt(mouse->position().toPoint());
        if (!item)
            return true;
        const bool left = mouse->button() == Qt::LeftButton;
        // The fold mark left of the node unfolds it and clicks nothing.
        if (mouse->position().x() < TrvStructure->nodeRect(item).left())
            return !left;
        // A right press chooses its node as a left one does: the menu that
        // opens at the release is that node's.
        TrvStructure->setFocus(Qt::MouseFocusReason);
        if (m_editing)
            m_editing->nodeClicked(item);
        else
            tree().setSelected(item);
        if (left && event->type() == QEvent::MouseButtonDblClick && tree().childCount(item) > 0)
            tree().setExpanded(item, !tree().isExpanded(item));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_editing)
            m_editing->mouseReleased(mouse->button());
        return true;
    }
    case QEvent::ContextMenu:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
