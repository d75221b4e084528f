// The program's style: the bars' extension icons are the application
// style's own when drawn, and building a menu bar reads no image (which
// would load every image-format plugin); the title-bar icons are the
// application style's own, made once for every window.

#include "app/forms/programstyle.h"

#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>

namespace {

// Looks in the process's memory map for a library loaded from an imageformats folder; false when
// the map cannot be read.
bool imageFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/imageformats/");
}

} // namespace

// Tests ProgramStyle's standard icons against a plain fusion style built by QStyleFactory.
class TstProgramStyle : public QObject
{
    Q_OBJECT

private slots:
    // First, while this process has read no image yet.
    void menuBar_readsNoImageUntilItsExtensionIsDrawn()
    {
        // The plugin check reads /proc, so the test is skipped where it is absent.
        if (!QFile::exists(QStringLiteral("/proc/self/maps")))
            QSKIP("needs /proc");
        // Must hold before anything in the process has read an image, which is why this test runs
        // first.
        QVERIFY(!imageFormatPluginLoaded());
        ProgramStyle::install();
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("Fichier"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Building and showing the menu bar loaded no image plugin; only asking for the icon and
        // drawing it below gives a non-empty pixmap.
        QVERIFY(!imageFormatPluginLoaded());
        const QIcon icon = window.style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &window);
        QVERIFY(!icon.pixmap(16).isNull());
    }

    // The rows cover both toolbar extension icons, with and without a widget, an icon that is not
    // deferred, and two title-bar icons.
    void icon_isTheBaseStylesWhenDrawn_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("withWidget");
        QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << true;
        QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton) << true;
        QTest::newRow("horizontal, no widget") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << false;
        QTest::newRow("another icon, not deferred") << int(QStyle::SP_MessageBoxWarning) << true;
        QTest::newRow("title-bar close") << int(QStyle::SP_TitleBarCloseButton) << true;
        QTest::newRow("title-bar menu, no widget") << int(QStyle::SP_TitleBarMenuButton) << false;
    }

    void icon_isTheBaseStylesWhenDrawn()
    {
        QFETCH(int, which);
        QFETCH(bool, withWidget);
        const auto icon = QStyle::StandardPixmap(which);
        QWidget widget;
        const QWidget *asking = withWidget ? &widget : nullptr;
        ProgramStyle style(QStringLiteral("fusion"));
        std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("fusion")));
        // Both icons are drawn at 16 by 16 and compared as images, so a deferred icon must draw
        // exactly what fusion draws.
        const QImage deferred = style.standardIcon(icon, nullptr, asking).pixmap(QSize(16, 16)).toImage();
        const QImage own = base->standardIcon(icon, nullptr, asking).pixmap(QSize(16, 16)).toImage();
        QVERIFY(!own.isNull());
        QCOMPARE(deferred, own);
    }

    void titleBarIcon_isMadeOnceForEveryWindow()
    {
        ProgramStyle style(QStringLiteral("fusion"));
        QWidget first, second;
        const QIcon made = style.standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, &first);
        // A second window gets the very same icon, shown by its cache key, while another title-bar
        // icon gets its own.
        QCOMPARE(style.standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, &second).cacheKey(), made.cacheKey());
        QVERIFY(style.standardIcon(QStyle::SP_TitleBarMinButton, nullptr, &first).cacheKey() != made.cacheKey());
        // An icon made for an option is that option's own.
        QStyleOption option;
        option.initFrom(&first);
        // Passing an option gives an icon made for that option, not the shared one.
        QVERIFY(style.standardIcon(QStyle::SP_TitleBarCloseButton, &option, &first).cacheKey() != made.cacheKey());
    }

    void icon_ofAWidgetGoneIsEmpty()
    {
        ProgramStyle style(QStringLiteral("fusion"));
        auto widget = std::make_unique<QWidget>();
        const QIcon icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, widget.get());
        // Once the widget is gone, drawing the icon gives an empty pixmap.
        widget.reset();
        QVERIFY(icon.pixmap(16).isNull());
    }
};

QTEST_MAIN(TstProgramStyle)
#include "tst_programstyle.moc"
