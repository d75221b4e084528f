#pragma once

// Drives the function and parameter frames as the QEL Audio window does:
// the lists filled for the module, the function entries added and the
// command's function selected while loading, then the row shown.

#include "audiofixture.h"
#include "common/translation.h"
#include "qelaudio/audiofunction.h"
#include "qelaudio/forms/audioparameterframes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QListWidget>

namespace FramesDriver {

inline void load(AudioParameterFrames &frames, const QString &file, int module, const QString &config, int command)
{
    frames.InitParametreFonction(module, config);
    frames.setChargementEnCours(true);
    QComboBox *combo = frames.CmbFonctionAudio;
    combo->clear();
    for (int code : AudioFunction::offeredCodes(AudioFunction::isStereo(config)))
        combo->addItem(TexteTraduction(AudioFunction::messageOf(code)), code);
    const int stored = AudioFixture::row(file, module, command).function;
    for (int i = 0; i < combo->count(); ++i) {
        combo->setCurrentIndex(i);
        if (combo->itemData(i).toInt() == stored)
            break;
    }
    frames.MAJ_ParametreFonction(module, command);
    frames.setChargementEnCours(false);
    QCoreApplication::processEvents(); // the load's own selections are over
}

inline void choose(AudioParameterFrames &frames, int code)
{
    frames.CmbFonctionAudio->setCurrentIndex(frames.CmbFonctionAudio->findData(code));
}

inline void loseFocus(QWidget *control)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(control, &out);
}

// "1010": entry 0 and 2 ticked.
inline QString ticks(const QListWidget *list)
{
    QString t;
    for (int i = 0; i < list->count(); ++i)
        t += list->item(i)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    return t;
}

inline void setTicks(QListWidget *list, const QString &ticks)
{
    for (int i = 0; i < list->count() && i < ticks.size(); ++i)
        list->item(i)->setCheckState(ticks.at(i) == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
}

} // namespace FramesDriver
