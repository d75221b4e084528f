// Every window of the program opened in each of the four languages, as an
// installer sees it on a 1280x800 screen: no label, button, check box,
// option button or frame caption whose text does not fit its control; no
// control run over by another that the design keeps apart from it; controls
// that line up on the left or at the top in the design still do; check boxes
// of lists whole on their rows; the window within the screen.

#include "customerfixture.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "app/forms/frmnouveaunom.h"
#include "app/forms/mdiprincipale.h"
#include "common/forms/frmattente.h"
#include "common/forms/frmlangue.h"
#include "common/forms/frmmessage.h"
#include "common/forms/frmnomtech.h"
#include "common/forms/frmwindebug.h"
#include "common/variables.h"
#include "helvan/progresswindow.h"
#include "helvan/forms/frmhelvanconnecte.h"
#include "link/forms/frmcommunicationcentrale.h"
#include "link/forms/frmselectport.h"
#include "link/framesender.h"
#include "link/linkmessages.h"
#include "common/translation.h"
#include "ostrel/forms/frmafficheinfo.h"
#include "ostrel/forms/frmipparametrecarte.h"
#include "qelaudio/forms/frmqelaudio.h"
#include "qelaudio/forms/frmqelaudiotestha.h"
#include "releasenotes/forms/frmevolutionbis.h"
#include "torvik/editing/forms/frmidentificationbouton.h"
#include "torvik/editing/editorhandback.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/editors/forms/frmtorvikeditionsortie.h"
#include "torvik/editors/forms/frmtorviktypezone.h"
#include "torvik/groups/forms/frmnommerbornetorvik.h"
#include "torvik/groups/forms/frmnommerrelais.h"
#include "torvik/groups/forms/relaygroupwindow.h"
#include "torvik/structure/forms/frmtorvikstructure.h"
#include "torvik/transfer/forms/frmdevices.h"
#include "torvik/transfer/forms/frmetatzonesurpcb.h"
#include "torvik/transfer/forms/frmjumperreset.h"
#include "torvik/transfer/forms/frmtestrelaishelvan.h"
#include "torvik/transfer/forms/frmtransfertpc_systeme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QScrollBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QtTest>
#include <functional>
#include <optional>

namespace {

// A bus where nobody answers.
class SilentBus : public FrameSender
{
public:
    QByteArray send(quint8, quint8, const QByteArray &, int, int) override { return QByteArrayLiteral("NOK"); }
};

// The dialogs of a window opened with every text emptied (for its design
// places): they have no text to check, and are answered as the scripted
// prompter answers them in the translated opening (the default button, or
// the first).
class QuietPrompter : public Prompter
{
public:
    QuietPrompter() { Prompter::setInstance(this); }
    ~QuietPrompter() override { Prompter::setInstance(nullptr); }
    Button message(const Message &m) override
    {
        if (m.defaultButton != NoButton)
            return m.defaultButton;
        for (int bit = 0; bit < 32; ++bit)
            if (m.buttons.testFlag(static_cast<Button>(1u << bit)))
                return static_cast<Button>(1u << bit);
        return Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

class NoWaitWindow : public ProgressWindow
{
public:
    void open(const QString &) override {}
    void advance(int) override {}
    void close() override {}
};

QString mnemonicFree(QString text)
{
    return text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// What does not fit in one control, or "".
QString clipped(const QWidget *control)
{
    const QFontMetrics metrics(control->font());
    const QSize size = control->size();
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        if (label->wordWrap()) {
            if (label->heightForWidth(size.width()) > size.height())
                return QStringLiteral("%1 high for %2").arg(label->heightForWidth(size.width())).arg(size.height());
            return {};
        }
        const QSize hint = label->sizeHint();
        if (hint.width() > size.width() || hint.height() > size.height())
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(hint.width()).arg(hint.height()).arg(size.width()).arg(size.height());
        return {};
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        if (button->text().isEmpty())
            return {};
        int needed = 0;
        if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button))
            needed = button->sizeHint().width();
        else if (qobject_cast<const QPushButton *>(button))
            needed = metrics.horizontalAdvance(mnemonicFree(button->text()))
                     + 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        else
            return {};
        return needed > size.width() ? QStringLiteral("needs %1 wide, has %2").arg(needed).arg(size.width())
                                     : QString();
    }
    if (const auto *box = qobject_cast<const QGroupBox *>(control)) {
        if (box->title().isEmpty())
            return {};
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        option.textAlignment = box->alignment();
        const QRect caption = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return caption.left() < 0 || caption.right() >= size.width()
                   ? QStringLiteral("caption %1..%2 in %3").arg(caption.left()).arg(caption.right()).arg(size.width())
                   : QString();
    }
    return {};
}

// The text a label, button or frame shows ("" for other controls).
QString shownText(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return box->title();
    return {};
}

// Each control of a form whose text does not fit, with its text.
QStringList clippedControls(const QWidget *form)
{
    QStringList found;
    for (const QWidget *control : form->findChildren<QWidget *>()) {
        // Windows of their own and the insides of Qt's item views are not the form's.
        if (control->window() != form->window() && control->window() != form)
            continue;
        const QString what = clipped(control);
        if (what.isEmpty())
            continue;
        found << QStringLiteral("%1 \"%2\": %3").arg(control->objectName(), shownText(control).simplified(), what);
    }
    return found;
}

// The screen the program must fit, and what a window's frame adds to it:
// a title bar above a window of its own, the main window's title, menu and
// status bars around a window inside it.
const QSize Screen(1280, 800);
constexpr int TitleBar = 30;
constexpr int MainWindowBars = 80;

// Where the controls of a form are, each by the place it holds among its
// parent's children (so that two openings of a window can be compared).
struct Placed
{
    QString parent;
    QString name;
    QRect geometry;
    bool hidden = false;
    bool centredLabel = false;
};
using Places = QMap<QString, Placed>;

QString describe(const QWidget *control)
{
    const QString text = shownText(control);
    const QString name = control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                         : control->objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text.simplified());
}

// Widgets whose children are controls the form places: the form, plain
// widgets and frames, group boxes, stacks (a tab widget's pages too) and
// the program's own panels; not the insides of Qt's other controls.
bool placesControls(const QWidget *widget, const QWidget *form)
{
    const QMetaObject *meta = widget->metaObject();
    return widget == form || meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject
           || meta == &QGroupBox::staticMetaObject || meta == &QStackedWidget::staticMetaObject
           || meta->className()[0] != 'Q';
}

void collectPlaces(const QWidget *container, const QString &path, const QWidget *form, Places &places)
{
    int index = 0;
    for (const QObject *object : container->children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (!child || child->isWindow() || qobject_cast<const QMdiSubWindow *>(child))
            continue;
        const QString at = path + QLatin1Char('/') + QString::number(index++);
        const auto *label = qobject_cast<const QLabel *>(child);
        places.insert(at, Placed{path, describe(child), child->geometry(), child->isHidden(),
                                 label && (label->alignment() & Qt::AlignHCenter)});
        if (placesControls(child, form))
            collectPlaces(child, at, form, places);
    }
}

Places placesOf(const QWidget *form)
{
    Places places;
    collectPlaces(form, QString(), form, places);
    return places;
}

// Siblings that the design keeps apart and the translated window lays over
// one another, or that line up on the left (a centred label aside) or at the
// top in the design and no longer do.
QStringList misplacedControls(const Places &design, const Places &now)
{
    QStringList found;
    const QStringList paths = now.keys();
    for (int i = 0; i < paths.size(); ++i) {
        const Placed &a = now[paths[i]];
        if (a.hidden || a.geometry.isEmpty() || !design.contains(paths[i]))
            continue;
        const Placed &da = design[paths[i]];
        for (int j = i + 1; j < paths.size(); ++j) {
            const Placed &b = now[paths[j]];
            if (b.parent != a.parent || b.hidden || b.geometry.isEmpty() || !design.contains(paths[j]))
                continue;
            const Placed &db = design[paths[j]];
            if (a.geometry.intersects(b.geometry) && !da.geometry.intersects(db.geometry))
                found << QStringLiteral("%1 runs over %2").arg(a.name, b.name);
            if (da.geometry.left() == db.geometry.left() && a.geometry.left() != b.geometry.left()
                && !a.centredLabel && !b.centredLabel)
                found << QStringLiteral("%1 (left %2) and %3 (left %4) no longer line up on the left")
                             .arg(a.name).arg(a.geometry.left()).arg(b.name).arg(b.geometry.left());
            if (da.geometry.top() == db.geometry.top() && a.geometry.top() != b.geometry.top())
                found << QStringLiteral("%1 (top %2) and %3 (top %4) no longer line up at the top")
                             .arg(a.name).arg(a.geometry.top()).arg(b.name).arg(b.geometry.top());
        }
    }
    return found;
}

// Lists of check boxes whose rows are not higher than the box.
QStringList cutCheckBoxes(const QWidget *form)
{
    QStringList found;
    for (const QAbstractItemView *view : form->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *model = view->model();
        if (!model || model->rowCount() == 0)
            continue;
        const QModelIndex first = model->index(0, 0, view->rootIndex());
        if (!first.data(Qt::CheckStateRole).isValid())
            continue;
        const int box = view->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view);
        const int row = view->visualRect(first).height();
        if (row < box + 2)
            found << QStringLiteral("%1: rows %2 px high for check boxes %3 px high").arg(describe(view)).arg(row).arg(box);
    }
    return found;
}

// A window larger than the screen, frame included.
QString offTheScreen(const QWidget *form)
{
    const auto *inside = qobject_cast<const QMdiSubWindow *>(form->parentWidget());
    const QWidget *window = inside ? static_cast<const QWidget *>(inside) : form;
    const QSize room = Screen - QSize(0, inside ? MainWindowBars : TitleBar);
    if (window->width() <= room.width() && window->height() <= room.height())
        return {};
    return QStringLiteral("the window is %1x%2, the screen has room for %3x%4")
        .arg(window->width()).arg(window->height()).arg(room.width()).arg(room.height());
}

// The translation file with every text emptied: windows then open at their
// design places and sizes, as no text needs more room than the design's.
void emptyEveryText(const TestEnvironment &env)
{
    const QString connection = QStringLiteral("textsfit-empty");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(env.path(QStringLiteral("Sebrin.001")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("UPDATE [traduction] SET [Francais] = '', [Anglais] = '', "
                                          "[Allemand] = '', [Neerlandais] = ''")));
    }
    QSqlDatabase::removeDatabase(connection);
}

using Opener = std::function<QWidget *(QMdiArea &area)>;

struct Window
{
    const char *name;
    Opener open;
};

// Every window of the program, opened as the program opens it.
QList<Window> windows(SilentBus &bus, NoWaitWindow &noWait)
{
    return {
        {"FrmLangue", [](QMdiArea &) { return new FrmLangue; }},
        {"FrmNomTech", [](QMdiArea &) { return new FrmNomTech; }},
        {"FrmAttenteLit", [](QMdiArea &) { return new FrmAttenteLit; }},
        {"FrmAttenteEcrit", [](QMdiArea &) { return new FrmAttenteEcrit; }},
        {"FrmMessage", [](QMdiArea &) { return new FrmMessage; }},
        {"FrmWinDebug", [](QMdiArea &) { return new FrmWinDebug; }},
        {"FrmNouveauNom", [](QMdiArea &) { return new FrmNouveauNom; }},
        {"MDIPrincipale",
         [](QMdiArea &) {
             // Maximised on the smallest screen the program is used on.
             auto *window = new MDIPrincipale;
             window->resize(1280, 800);
             return window;
         }},
        {"FrmSelectPort", [](QMdiArea &) { return new FrmSelectPort; }},
        {"FrmCommunicationCentrale", [](QMdiArea &) { return FrmCommunicationCentrale::load(); }},
        {"FrmIPParametreCarte", [](QMdiArea &) { return FrmIPParametreCarte::open(); }},
        {"FrmAfficheInfo", [](QMdiArea &) { return new FrmAfficheInfo; }},
        {"FrmQelAudio", [](QMdiArea &area) { return FrmQelAudio::ouvrir(&area); }},
        {"FrmQelAudioTestHA", [&bus](QMdiArea &) { return new FrmQelAudioTestHA(nullptr, bus); }},
        {"FrmEvolutionBis", [](QMdiArea &) { return new FrmEvolutionBis; }},
        {"FrmIdentificationBouton", [](QMdiArea &) { return new FrmIdentificationBouton; }},
        {"FrmTorvikEditionCommande",
         [](QMdiArea &) {
             CommandEditorInput input;
             input.Fonction = CommandEditorMode::Creation;
             input.P_CleNoeud = QStringLiteral("N000-000-904-007");
             return FrmTorvikEditionCommande::openWindow(nullptr, input, nullptr);
         }},
        {"FrmTorvikEditionSortie",
         [](QMdiArea &) {
             return FrmTorvikEditionSortie::openWindow(
                 nullptr, RelaySelectionInput{QString(64, QLatin1Char('0')), QStringLiteral("N000-000-904-007"), false},
                 nullptr);
         }},
        {"FrmTorvikTypeZone",
         [](QMdiArea &) {
             return FrmTorvikTypeZone::openWindow(nullptr, InputTypeInput{qint16(2), "", 3, 22, "N000-000-903"},
                                                  nullptr);
         }},
        {"FrmNommerBorneTorvik", [](QMdiArea &) { return FrmNommerBorneTorvik::openWindow(); }},
        {"FrmNommerRelais", [](QMdiArea &) { return FrmNommerRelais::openWindow(); }},
        {"RelayGroupWindow switch-off",
         [](QMdiArea &) { return RelayGroupWindow::openWindow(RelayGroupKind::SwitchOff); }},
        {"RelayGroupWindow remote switch",
         [](QMdiArea &) { return RelayGroupWindow::openWindow(RelayGroupKind::RemoteSwitch); }},
        {"FrmTorvikStructure", [](QMdiArea &area) { return FrmTorvikStructure::openWindow(&area, 600, 0); }},
        {"FrmDevices", [&bus](QMdiArea &) { return new FrmDevices(bus, [](qint16) { return true; }); }},
        {"FrmEtatZoneSurPCB", [&bus](QMdiArea &) { return new FrmEtatZoneSurPCB(bus, [](qint16) { return true; }); }},
        {"FrmTestRelaisHelvan",
         [&bus](QMdiArea &) { return new FrmTestRelaisHelvan(bus, [](qint16) { return true; }); }},
        {"FrmJumperReset", [](QMdiArea &) { return FrmJumperReset::showWindow(); }},
        {"FrmTransfertPC_Systeme", [](QMdiArea &) { return FrmTransfertPC_Systeme::showWindow(); }},
        {"FrmHelvanConnecte",
         [&bus, &noWait](QMdiArea &area) { return FrmHelvanConnecte::openWindow(&area, bus, &noWait); }},
    };
}

const char *const Languages[] = {"French", "English", "German", "Dutch"};

} // namespace

class TestTextsFit : public QObject
{
    Q_OBJECT

    // Opens a window as the program opens it, in a language, lets `look` at
    // it once shown, and closes it.
    enum class Texts { Translated, Empty };

    template<typename Look>
    static auto openAndCheck(int window, int language, Texts texts, Look look)
    {
        TestEnvironment env;
        if (texts == Texts::Empty)
            emptyEveryText(env);
        std::optional<ScriptedPrompter> prompter;
        std::optional<QuietPrompter> quiet;
        if (texts == Texts::Empty)
            quiet.emplace();
        else
            prompter.emplace();
        StepFixture fixture(env);
        Variables::Langue = qint16(language);
        SilentBus bus;
        NoWaitWindow noWait;
        QMdiArea area;
        area.resize(1600, 1200);
        QPointer<QWidget> form = windows(bus, noWait).at(window).open(area);
        decltype(look(form.data())) seen{};
        if (form) {
            form->show();
            // Controls on pages not shown yet get the places their layouts give them.
            for (QLayout *layout : form->findChildren<QLayout *>())
                layout->activate();
            seen = look(form.data());
        }
        delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Variables::Langue = 1;
        return seen;
    }

private slots:
    void everyTextFits_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("language");
        SilentBus bus;
        NoWaitWindow noWait;
        const QList<Window> all = windows(bus, noWait);
        for (int w = 0; w < all.size(); ++w)
            for (int language = 1; language <= 4; ++language)
                QTest::addRow("%s, %s", all.at(w).name, Languages[language - 1]) << w << language;
    }
    void everyTextFits()
    {
        QFETCH(int, window);
        QFETCH(int, language);
        static QHash<int, Places> designs;
        if (!designs.contains(window))
            designs.insert(window, openAndCheck(window, 1, Texts::Empty, [](const QWidget *form) { return placesOf(form); }));
        const Places design = designs.value(window);
        const QStringList found = openAndCheck(window, language, Texts::Translated, [&design](const QWidget *form) {
            QStringList found = clippedControls(form) + misplacedControls(design, placesOf(form)) + cutCheckBoxes(form);
            if (const QString off = offTheScreen(form); !off.isEmpty() && qstrcmp(form->metaObject()->className(), "MDIPrincipale") != 0)
                found << off;
            return found;
        });
        if (!found.isEmpty())
            QFAIL(qPrintable(QStringLiteral("\n  ") + found.join(QStringLiteral("\n  "))));
    }

    // The port window's result line, written after the window opened,
    // holds either answer of the link test whole.
    void portTestAnswersFit_data()
    {
        QTest::addColumn<int>("language");
        for (int language = 1; language <= 4; ++language)
            QTest::addRow("%s", Languages[language - 1]) << language;
    }
    void portTestAnswersFit()
    {
        QFETCH(int, language);
        TestEnvironment env;
        ScriptedPrompter prompter;
        Variables::Langue = qint16(language);
        FrmSelectPort form;
        form.show();
        QStringList cut;
        for (int answer : {LinkMessage::CommunicationOk, LinkMessage::CommunicationFailed}) {
            form.LblResultatCommunication->setText(TexteTraduction(answer));
            if (const QString what = clipped(form.LblResultatCommunication); !what.isEmpty())
                cut << form.LblResultatCommunication->text() + QStringLiteral(": ") + what;
        }
        Variables::Langue = 1;
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // The output editor's relay list shows the eight relays of a module and
    // the whole name of each, without scroll bars, even a long one of
    // another module.
    void relayListShowsEveryName()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        const QString longName = QStringLiteral("WOHNZIMMER WAND1"); // 16 characters, the most a name has
        fixture.exec("UPDATE [RelaisHelvan] SET [Nom] = ? WHERE [NumRelais] = 21", {longName}); // QEL 3, relay 5
        QPointer<FrmTorvikEditionSortie> form = FrmTorvikEditionSortie::openWindow(
            nullptr, RelaySelectionInput{QString(64, QLatin1Char('0')), QStringLiteral("N000-000-904-007"), false},
            nullptr);
        form->show();
        QListWidget *list = form->LstSortie;
        QCOMPARE(list->count(), 8);
        for (int module : {0, 2}) {
            form->CmdQEL[module]->click();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QCOMPARE(list->verticalScrollBar()->maximum(), 0);
            QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
            QVERIFY(list->visualItemRect(list->item(7)).bottom() < list->viewport()->height());
        }
        QVERIFY(list->findItems(longName, Qt::MatchExactly).size() == 1);
        delete form;
    }
};

QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
