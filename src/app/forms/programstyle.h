#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The program's style: the application's own, except for two of its
// icons' habits.
// - The icons of the extension buttons of menu bars and tool bars (the arrow
//   that shows when a bar is too narrow for its entries) are made when first
//   drawn instead of when the bar is built. Making one reads an image file,
//   and the first image read loads every image-format plugin: the main
//   window's menu bar did that at every start for a button that is rarely
//   shown.
// - The title-bar icons are made once: every window of the MDI area asks for
//   them when it is made, and making them reads and decodes their images
//   again each time.
class ProgramStyle : public QProxyStyle
{
public:
    // Wraps the style of that name (the application's style by default).
    explicit ProgramStyle(const QString &baseStyleName);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

    // Installs it over the application's current style.
    static void install();

private:
    mutable QHash<int, QIcon> m_titleBarIcons;
};
